// An address book over https whose certificate a private authority signed: the account's sslrootcert
// makes it trusted; without it, or with a file that holds no certificate, the sync fails in words and
// sends nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "sync/carddav_account.h"
#include "sync/dav_client.h"
#include "tests/support/pg_fixture.h"
#include "tests/support/qrt_runner.h"
#include "tests/support/sample_contacts.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v == nullptr ? std::string() : std::string(v);
}

TEST(CarddavTlsTest, TheAccountsAuthorityMakesThePrivateCertificateTrusted) {
    const std::string url = Env("QUINTARA_RADICALE_HTTPS_URL"), ca = Env("QUINTARA_RADICALE_CA");
    ASSERT_FALSE(url.empty() || ca.empty()) << "no https server: run under scripts/dav-servers.sh";
    PgDatabase db;
    LoadSampleContacts(db);
    db.ExecOk("TRUNCATE contactos; DELETE FROM papelera;"
              "INSERT INTO contactos (\"RAZON_SOCIAL\", \"TELEFONO\") VALUES ('Cifrado Seguro', '910 00 00 01')");
    TempFolder folder;
    WriteSqlParams(folder, db);
    folder.Write("no-es-un-certificado.pem", "nada\n");
    // An address book of the test's own, made over http: both servers keep the same collections.
    sync::DavAccount plain{Env("QUINTARA_RADICALE_URL"), Env("QUINTARA_RADICALE_USER"), Env("QUINTARA_RADICALE_PASSWORD"), ""};
    const std::string book = plain.user + "/" + PgUniqueName("cifrada") + "/";
    sync::DavClient client(plain, nullptr);
    const QByteArray mkcol =
        "<?xml version=\"1.0\"?><d:mkcol xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\"><d:set><d:prop>"
        "<d:resourcetype><d:collection/><c:addressbook/></d:resourcetype></d:prop></d:set></d:mkcol>";
    ASSERT_EQ(client.Send("MKCOL", client.Resolve(QString::fromStdString("/" + book)), {{"Content-Type", "application/xml"}}, mkcol)
                  .status,
              201);

    struct Case {
        const char* name;
        std::string sslrootcert;  // empty: none given
        int status;
        const char* said;         // on standard output, or on standard error when it failed
    };
    const Case cases[] = {
        {"no authority", "", 1, "No se puede conectar con https://localhost:"},
        {"a file without a certificate", folder.File("no-es-un-certificado.pem"), 1,
         "No se puede leer el certificado de la autoridad"},
        {"the authority", ca, 0, "1 enviado, 0 recibidos, 0 borrados, 0 conflictos\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write("carddav.dat", "url='" + url + book + "' user='" +
                                        Env("QUINTARA_RADICALE_USER") + "' password='" +
                                        Env("QUINTARA_RADICALE_PASSWORD") + "'" +
                                        (c.sslrootcert.empty() ? "" : " sslrootcert='" + c.sslrootcert + "'") + "\r\n");
        chmod(folder.File("carddav.dat").c_str(), 0600);
        const QrtRun r = QrtIn(folder.path(), "--sync");
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.said), std::string::npos) << r.out << r.err;
        if (c.status != 0) EXPECT_EQ(db.Value("SELECT count(*) FROM quintara.tarjetas"), "0");
    }
}

}  // namespace
}  // namespace rt::test
