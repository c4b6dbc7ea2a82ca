// qrt --check-connection: what a connection reached, on the test run's TLS server (TLS on, its version
// and cipher, the tables with and without the find's index and what the role may do on each, the
// history's size) and on its plain one (TLS off); a refused connection exits 2 with the server's message.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/pg_fixture.h"
#include "tests/support/qrt_runner.h"
#include "tests/support/sample_contacts.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

TEST(QrtCheckConnectionTest, TellsTheServerTlsUserDatabaseAndEachTablesFindIndex) {
    if (PgTlsServer().empty()) GTEST_SKIP() << "no TLS server (scripts/test.sh starts one)";
    PgDatabase db("UTF8", PgTlsServer());
    LoadSampleContacts(db);
    db.ExecOk("CREATE TABLE notas (k integer PRIMARY KEY, texto varchar(40));");
    db.ExecOk("UPDATE contactos SET \"NOMBRE\" = 'Otro' WHERE \"RAZON_SOCIAL\" = 'Editorial Añil';");
    TempFolder folder;
    WriteTlsSqlParams(folder, db, PgTlsSetting("QUINTARA_TLS_USER"), PgTlsSetting("QUINTARA_TLS_PASSWORD"));
    QrtRun r = QrtIn(folder.path(), "--check-connection");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string version = db.Value("SELECT current_setting('server_version');");
    EXPECT_EQ(r.out, "server: PostgreSQL " + version + "\n" +
                         "tls: on, TLSv1.3, " + db.Value("SELECT cipher FROM pg_stat_ssl WHERE ssl LIMIT 1;") + "\n" +
                         "user: " + PgTlsSetting("QUINTARA_TLS_USER") + "\n" + "database: " + db.name() + "\n" +
                         "table: contactos (find index: yes; may: read, write, delete)\n" +
                         "table: notas (find index: no; may: read, write, delete)\n" +
                         "table: papelera (find index: no; may: read, write, delete)\n" +
                         "history: 1 version, " +
                         db.Value("SELECT pg_total_relation_size('quintara.historial')") + " bytes\n");

    // A wrong password: exit 2 and the server's message, nothing on standard output.
    WriteTlsSqlParams(folder, db, PgTlsSetting("QUINTARA_TLS_USER"), "no es esta");
    r = QrtIn(folder.path(), "--check-connection");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("password authentication failed"), std::string::npos) << r.err;
}

TEST(QrtCheckConnectionTest, APlainConnectionSaysTlsIsOff) {
    PgDatabase db;
    TempFolder folder;
    WriteSqlParams(folder, db);
    QrtRun r = QrtIn(folder.path(), "--check-connection");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\ntls: off\nuser: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\ndatabase: " + db.name() + "\n"), std::string::npos) << r.out;
    // Without connection parameters there is nothing to check.
    TempFolder empty;
    r = QrtIn(empty.path(), "--check-connection");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no connection"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace rt::test
