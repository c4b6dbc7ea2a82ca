// qrt --history and --restore-version on the sample contacts: an import that updates 2,000 contacts
// leaves one version of each; a contact's versions newest first with the fields each change replaced;
// a restore, a version that is gone, a contact deleted meanwhile, and the misuse.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/pg_fixture.h"
#include "tests/support/qrt_runner.h"
#include "tests/support/sample_contacts.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

class QrtHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadSampleContacts(db_);
        WriteSqlParams(folder_, db_);
    }
    QrtRun Qrt(const std::string& args) { return QrtIn(folder_.path(), args); }
    // Gives the ID of the version that is newest places from the newest: 0 is the newest and 1 the
    // one before it. This relies on IDs growing with each version recorded.
    std::string Id(int newest) {
        return db_.Value("SELECT \"ID\" FROM quintara.historial ORDER BY \"ID\" DESC OFFSET " + std::to_string(newest) +
                         " LIMIT 1");
    }
    std::string When(const std::string& id) {
        // Formats a version's time the way --history prints it: the date, a literal T, the time to
        // the second, and the UTC offset.
        return db_.Value("SELECT to_char(\"CUANDO\", 'YYYY-MM-DD\"T\"HH24:MI:SSOF') FROM quintara.historial WHERE \"ID\" = " + id);
    }
    PgDatabase db_;
    TempFolder folder_;
};

TEST_F(QrtHistoryTest, AnImportOfTwoThousandUpdatesLeavesOneVersionOfEach) {
    // 2,000 contacts all with NOMBRE 'Antes', so the import below changes every one of them.
    db_.ExecOk("INSERT INTO contactos (\"RAZON_SOCIAL\", \"NOMBRE\") SELECT 'Lote ' || lpad(n::text, 4, '0'), 'Antes' "
               "FROM generate_series(1, 2000) AS n;");
    // A semicolon-separated sheet with CRLF line ends; the --map below pairs its two columns with
    // RAZON_SOCIAL and NOMBRE.
    std::string csv = "EMPRESA;NOM\r\n";
    for (int n = 1; n <= 2000; ++n) {
        char line[40];
        std::snprintf(line, sizeof line, "Lote %04d;Ahora\r\n", n);
        csv += line;
    }
    folder_.Write("a.csv", csv);
    QrtRun r = Qrt("--import external a.csv --map 'EMPRESA=RAZON_SOCIAL,NOM=NOMBRE'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db_.Value("SELECT count(*) FROM contactos WHERE \"NOMBRE\" = 'Ahora'"), "2000");
    // Three counts joined by '/': the versions, their distinct keys, and the versions whose stored
    // row holds the old NOMBRE and whose CLAVE equals that row's RAZON_SOCIAL.
    EXPECT_EQ(db_.Value("SELECT count(*) || '/' || count(DISTINCT \"CLAVE\") || '/' || "
                        "count(*) FILTER (WHERE \"FILA\"->>'NOMBRE' = 'Antes' AND \"FILA\"->>'RAZON_SOCIAL' = \"CLAVE\") "
                        "FROM quintara.historial"),
              "2000/2000/2000");
    // The same import again changes nothing, and keeps nothing.
    r = Qrt("--import external a.csv --map 'EMPRESA=RAZON_SOCIAL,NOM=NOMBRE'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db_.Value("SELECT count(*) FROM quintara.historial"), "2000");
}

TEST_F(QrtHistoryTest, ListsTheVersionsNewestFirstAndRestoresOne) {
    db_.ExecOk("UPDATE contactos SET \"NOMBRE\" = 'Nuria C.', \"OBSERVACIONES\" = E'Una\\tdos\\nC:\\\\' "
               "WHERE \"RAZON_SOCIAL\" = 'Editorial Añil';");
    db_.ExecOk("UPDATE contactos SET \"POBLACION\" = 'Alcalá', \"OBSERVACIONES\" = '' WHERE \"RAZON_SOCIAL\" = 'Editorial Añil';");
    const std::string newest = Id(0), oldest = Id(1);
    const std::string user = PgSetting("user");
    QrtRun r = Qrt("--history 'Editorial Añil'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "2\n");
    // Each version line holds its ID, its time and the server user, then one FIELD=value pair for
    // each field that change replaced, holding the value from before the change.
    EXPECT_EQ(r.out, newest + "\t" + When(newest) + "\t" + user + "\tPOBLACION=Madrid\tOBSERVACIONES=Una\\tdos\\nC:\\\\\n" +
                         oldest + "\t" + When(oldest) + "\t" + user +
                         "\tNOMBRE=Nuria Castaño\tOBSERVACIONES=Catálogo de otoño pendiente de recibir.\n");
    EXPECT_EQ(Qrt("--history Nadie").err, "0\n");

    struct Case { std::string args; std::string err; int status; };
    // Restoring the oldest version brings back the whole row as it stood before the first update,
    // POBLACION included, as the check after the loop shows.
    const Case cases[] = {
        {"--restore-version " + oldest, "1\n", 0},
        {"--restore-version 99999", "error 163: Esa versión ya no está en el historial\n", 1},
        {"--restore-version x", "", 2},
        {"--restore-version", "", 2},
        {"--history", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        QrtRun run = Qrt(c.args);
        EXPECT_EQ(run.out, "");
        // For the exit-status-2 misuses only the status and the empty output are checked, not the
        // wording of the usage text.
        if (c.status != 2) {
            EXPECT_EQ(run.err, c.err);
        }
        EXPECT_EQ(run.status, c.status);
    }
    EXPECT_EQ(db_.Value("SELECT \"NOMBRE\" || '/' || \"POBLACION\" || '/' || \"OBSERVACIONES\" FROM contactos WHERE "
                        "\"RAZON_SOCIAL\" = 'Editorial Añil'"),
              "Nuria Castaño/Madrid/Catálogo de otoño pendiente de recibir.");
    // The two updates and the restore make three versions.
    EXPECT_EQ(db_.Value("SELECT count(*) FROM quintara.historial"), "3");

    // The contact deleted: its versions stay, and none of them can come back into it.
    db_.ExecOk("DELETE FROM contactos WHERE \"RAZON_SOCIAL\" = 'Editorial Añil';");
    // Once the contact is gone, a restore fails with status 1, yet --history still lists all three
    // of its versions.
    r = Qrt("--restore-version " + oldest);
    EXPECT_EQ(r.err, "status 1: Clave no encontrada\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Qrt("--history 'Editorial Añil'").err, "3\n");
}

}  // namespace
}  // namespace rt::test
