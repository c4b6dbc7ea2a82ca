// qrt --trash and --restore-deleted on the sample contacts: the deleted contacts newest first with their
// number, when and by whom, their count, more than one page of them; a restore by key or by number, a
// key no entry has, a key in use, a key with leading blanks, an entry holding a character
// Windows-1252 lacks, a database without the trash, and the misuses.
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

class QrtTrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadSampleContacts(db_);
        WriteSqlParams(folder_, db_);
    }
    QrtRun Qrt(const std::string& args) { return QrtIn(folder_.path(), args); }
    // The prefix of a listed line: the entry's number (the nth newest, from 0), when and by whom (the
    // test's own user, deleting just now).
    std::string Prefix(int newest = 0) {
        return db_.Value("SELECT \"ID\" FROM papelera ORDER BY \"ID\" DESC OFFSET " + std::to_string(newest)) +
               ",\"" + db_.Value("SELECT to_char(max(\"BORRADO\"), 'YYYY-MM-DD HH24:MI:SS') FROM papelera") +
               "\",\"" + PgSetting("user") + "\",";
    }
    PgDatabase db_;
    TempFolder folder_;
};

TEST_F(QrtTrashTest, ListsTheDeletedContactsNewestFirstAndRestoresOneByItsKey) {
    db_.ExecOk("DELETE FROM contactos WHERE \"RAZON_SOCIAL\" = 'Café Gijón del Norte';"
               "DELETE FROM contactos WHERE \"RAZON_SOCIAL\" = 'Editorial Añil';");
    QrtRun r = Qrt("--trash");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "2 contactos en la papelera\n");
    EXPECT_EQ(r.out, Prefix() +
                         "\"Editorial Añil\",\"Nuria Castaño\",\"Calle de Atocha, 101\",\"28012\",\"Madrid\",\"914 29 "
                         "30 31\",\"661 220 440\",\"redaccion@editorialanil.es\",\"\",\"Catálogo de otoño pendiente de "
                         "recibir.\"\n" +
                         Prefix(1) +
                         "\"Café Gijón del Norte\",\"Begoña Álvarez\",\"Calle Corrida, 18\",\"33206\",\"Gijón\",\"985 "
                         "34 12 90\",\"\",\"reservas@cafegijonnorte.es\",\"Cliente\",\"\"\n");

    struct Case { const char* args; const char* err; int status; };
    const Case cases[] = {
        {"--restore-deleted 'Editorial Añil'", "1 contacto recuperado de la papelera\n", 0},
        {"--restore-deleted 'Editorial Añil'", "status 1: Clave no encontrada\n", 1},  // restored already
        {"--restore-deleted Nadie", "status 1: Clave no encontrada\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        QrtRun run = Qrt(c.args);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, c.status);
    }
    EXPECT_EQ(db_.Value("SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Editorial Añil'"), "Nuria Castaño");
    EXPECT_EQ(db_.Value("SELECT count(*) FROM papelera"), "1");

    // A contact holding the key again: refused, and both the contact and the entry stay.
    db_.ExecOk("INSERT INTO contactos (\"RAZON_SOCIAL\", \"NOMBRE\") VALUES ('Café Gijón del Norte', 'Otro');");
    r = Qrt("--restore-deleted 'Café Gijón del Norte'");
    EXPECT_EQ(r.err, "status 6: Clave Repetida\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(db_.Value("SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Café Gijón del Norte'"), "Otro");
    EXPECT_EQ(db_.Value("SELECT count(*) FROM papelera"), "1");
}

TEST_F(QrtTrashTest, MoreEntriesThanAPageHoldsComeWholeAndNewestFirst) {
    db_.ExecOk("INSERT INTO contactos (\"RAZON_SOCIAL\") SELECT 'Lote ' || lpad(n::text, 4, '0') "
               "FROM generate_series(1, 1234) AS n;");
    // One row at a time, in key order, so that the newest entry is the last key.
    db_.ExecOk("DO $$ DECLARE k text; BEGIN FOR k IN SELECT \"RAZON_SOCIAL\" FROM contactos WHERE \"RAZON_SOCIAL\" "
               "LIKE 'Lote %' ORDER BY 1 LOOP DELETE FROM contactos WHERE \"RAZON_SOCIAL\" = k; END LOOP; END $$;");
    QrtRun r = Qrt("--trash");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "1234 contactos en la papelera\n");
    std::string expected;
    const long newest = std::stol(db_.Value("SELECT max(\"ID\") FROM papelera"));
    const std::string rest = Prefix().substr(Prefix().find(','));
    for (int n = 1234; n >= 1; --n) {
        char key[16];
        std::snprintf(key, sizeof key, "%04d", n);
        expected += std::to_string(newest - (1234 - n)) + rest + "\"Lote " + key +
                    "\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\n";
    }
    EXPECT_EQ(r.out, expected);
}

TEST_F(QrtTrashTest, WithoutTheTrashAndWithoutAKeyItSaysSo) {
    db_.ExecOk("DROP TABLE papelera;");
    for (const char* args : {"--trash", "--restore-deleted x"}) {
        QrtRun r = Qrt(args);
        EXPECT_EQ(r.err, "error 163: La papelera no está disponible en esta base de datos\n") << args;
        EXPECT_EQ(r.status, 1) << args;
    }
    QrtRun r = Qrt("--restore-deleted");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "qrt: --restore-deleted needs a KEY (qrt --help shows the usage)\n");
    for (const char* misuse : {"--restore-deleted --id", "--restore-deleted --id 0",
                               "--restore-deleted --id 12x", "--restore-deleted --id -3"}) {
        QrtRun r = Qrt(misuse);
        EXPECT_EQ(r.status, 2) << misuse;
        EXPECT_EQ(r.err.rfind("usage: qrt", 0), 0u) << misuse;
    }
}

TEST_F(QrtTrashTest, AKeyWithLeadingBlanksIsListedAsStoredAndRestoredExactly) {
    // An import keeps a key's leading blanks; the trash gives the key back as it was.
    db_.ExecOk("INSERT INTO contactos (\"RAZON_SOCIAL\", \"NOMBRE\") VALUES ('  Ferretería Sol', 'Con blancos');"
               "DELETE FROM contactos WHERE \"RAZON_SOCIAL\" = '  Ferretería Sol';");
    QrtRun r = Qrt("--trash");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, Prefix() + "\"  Ferretería Sol\",\"Con blancos\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\n");
    r = Qrt("--restore-deleted '  Ferretería Sol'");
    EXPECT_EQ(r.err, "1 contacto recuperado de la papelera\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(db_.Value("SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = '  Ferretería Sol'"), "Con blancos");
    EXPECT_EQ(db_.Value("SELECT count(*) FROM papelera"), "0");

    // The same key without its blanks still finds it when no entry holds that key exactly; by its
    // number it comes back too, and a number no entry has is not found.
    db_.ExecOk("DELETE FROM contactos WHERE \"RAZON_SOCIAL\" = '  Ferretería Sol';");
    r = Qrt("--restore-deleted 'Ferretería Sol'");
    EXPECT_EQ(r.err, "1 contacto recuperado de la papelera\n");
    EXPECT_EQ(db_.Value("SELECT count(*) FROM contactos WHERE \"RAZON_SOCIAL\" = '  Ferretería Sol'"), "1");
    db_.ExecOk("DELETE FROM contactos WHERE \"RAZON_SOCIAL\" = '  Ferretería Sol';");
    const std::string id = db_.Value("SELECT max(\"ID\") FROM papelera");
    r = Qrt("--restore-deleted --id " + id);
    EXPECT_EQ(r.err, "1 contacto recuperado de la papelera\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(db_.Value("SELECT count(*) FROM contactos WHERE \"RAZON_SOCIAL\" = '  Ferretería Sol'"), "1");
    r = Qrt("--restore-deleted --id " + id);
    EXPECT_EQ(r.err, "status 1: Clave no encontrada\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(QrtTrashTest, AnEntryWithACharacterWindows1252LacksIsListedMarkedAndRestoredWhole) {
    // Another program, speaking UTF-8, deleted a contact holding Ω; the others still list around it.
    db_.ExecOk("SET client_encoding TO 'UTF8';"
               "INSERT INTO contactos (\"RAZON_SOCIAL\", \"NOMBRE\") VALUES ('Ωmega Sistemas', 'Ω ≠ €');"
               "DELETE FROM contactos WHERE \"RAZON_SOCIAL\" = 'Editorial Añil';"
               "DELETE FROM contactos WHERE \"RAZON_SOCIAL\" = 'Ωmega Sistemas';");
    QrtRun r = Qrt("--trash");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "2 contactos en la papelera\n");
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
              Prefix() + "\"?mega Sistemas\",\"? ? €\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\n");
    EXPECT_NE(r.out.find(Prefix(1) + "\"Editorial Añil\""), std::string::npos);

    r = Qrt("--restore-deleted --id " + db_.Value("SELECT max(\"ID\") FROM papelera"));
    EXPECT_EQ(r.err, "1 contacto recuperado de la papelera\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(db_.Value("SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Ωmega Sistemas'"), "Ω ≠ €");
    EXPECT_EQ(db_.Value("SELECT count(*) FROM papelera"), "1");
}

}  // namespace
}  // namespace rt::test
