// qrt --sync's account file refused in words before anything is sent: missing, readable by others
// (it holds a password), an item no account has, no url; and --table without its name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/pg_fixture.h"
#include "tests/support/qrt_runner.h"
#include "tests/support/sample_contacts.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

// Each case clears carddav.dat, writes it again only when the case gives one, and runs qrt in the
// folder. Every refusal must be one exact message on standard error, with nothing on standard
// output and a nonzero status.
TEST(QrtSyncAccountTest, AnAccountThatCannotServeIsRefusedInWords) {
    PgDatabase db;
    LoadSampleContacts(db);
    TempFolder folder;
    WriteSqlParams(folder, db);
    struct Case {
        const char* name;
        const char* account;  // nullptr: no file
        int mode;
        const char* args;
        const char* err;
    };
    // The "nobody listening" account is well formed and readable only by its owner, so its refusal
    // comes from the connection to port 9 and not from the file's checks.
    const Case cases[] = {
        {"missing", nullptr, 0600, "--sync", "qrt: No se encuentra la cuenta de sincronización carddav.dat\n"},
        {"readable by others", "url='http://127.0.0.1:9/' user='a' password='b'\r\n", 0644, "--sync",
         "qrt: La cuenta carddav.dat guarda una contraseña y otros pueden leerla: déjela solo para su dueño (chmod 600)\n"},
        {"an unknown item", "url='http://127.0.0.1:9/' usuario='a'\r\n", 0600, "--sync",
         "qrt: La cuenta carddav.dat contiene usuario, que no es un dato de la cuenta (url, user, password, sslrootcert)\n"},
        {"no url", "user='a' password='b'\r\n", 0600, "--sync",
         "qrt: La cuenta carddav.dat no indica la dirección de la libreta (url)\n"},
        {"nobody listening", "url='http://127.0.0.1:9/' user='a' password='b'\r\n", 0600, "--sync",
         "qrt: No se puede conectar con http://127.0.0.1:9/: Connection refused\n"},
        {"--table without its name", nullptr, 0600, "--sync --table", "qrt: --table needs a TABLE (qrt --help shows the usage)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first means the cases without an account truly run with no file,
        // whatever an earlier case wrote.
        std::remove(folder.File("carddav.dat").c_str());
        if (c.account != nullptr) {
            folder.Write("carddav.dat", c.account);
            // The mode is set after the write, so "readable by others" gets 0644 and the other
            // cases get 0600.
            chmod(folder.File("carddav.dat").c_str(), static_cast<mode_t>(c.mode));
        }
        const QrtRun r = QrtIn(folder.path(), c.args);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.status, 0);
    }
    // This is checked once, after every case: no refused run stored any card in quintara.tarjetas.
    EXPECT_EQ(db.Value("SELECT count(*) FROM quintara.tarjetas"), "0");
}

}  // namespace
}  // namespace rt::test
