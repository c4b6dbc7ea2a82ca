// The history of the default schema on the sample contacts: changes by another client and by the
// runtime listed newest first with their old values, a restore of the oldest version byte for byte, a
// rename that keeps the versions, a restore refused when the contact changed meanwhile, the purge,
// and an editor role that reads the history but can neither change nor empty it.
#include <string>
#include <vector>

#include "runtime/data/file_open.h"
#include "runtime/data/file_table.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_history.h"
#include "runtime/text/err_codes.h"
#include "tests/runtime/sql/sql_fixture.h"
#include "tests/support/sample_contacts.h"

namespace rt::test {
namespace {

constexpr const char* kKey = "Editorial Añil";
constexpr const char* kKey1252 = "Editorial A\xF1il";
constexpr const char* kRow = "SELECT c::text FROM contactos c WHERE \"RAZON_SOCIAL\" = 'Editorial Añil'";

class SqlHistoryTest : public SqlTest {
protected:
    void SetUp() override {
        SqlTest::SetUp();
        PQsetClientEncoding(db().conn(), "UTF8");
        db().ExecOk(SampleContactsSql());
        ASSERT_EQ(Connect(), 0) << Detail();
        file_ = FileByName(S("contactos"));
        ASSERT_EQ(FileOpen(file_, 1), 0);
    }
    std::vector<SqlHistoryVersion> List(const char* key, std::vector<std::string>* current = nullptr) {
        std::vector<SqlHistoryVersion> versions;
        std::vector<std::string> now;
        DynScope scope;
        EXPECT_EQ(SqlHistoryList(file_, D(key), &versions, current != nullptr ? current : &now), 0) << Detail();
        return versions;
    }
    std::string Count() { return db().Value("SELECT count(*) FROM quintara.historial"); }
    std::uint8_t file_ = 0;
};

TEST_F(SqlHistoryTest, ChangesByAnyClientAreListedAndTheOldestComesBackByteForByte) {
    // The oldest version holds what a careless program would mangle: quotes, backslashes, a line
    // break, the euro sign and a field with no value at all.
    db().ExecOk("UPDATE contactos SET \"OBSERVACIONES\" = E'Dijo \"vale\" y \\'ya\\' C:\\\\dir\\\\\\nsegunda línea 12 €',"
                " \"OTROS\" = NULL WHERE \"RAZON_SOCIAL\" = 'Editorial Añil'; DELETE FROM quintara.historial;");
    const std::string oldest = db().Value(kRow);
    // Two changes by another client, one that changes nothing, and one by the program's connection.
    db().ExecOk("UPDATE contactos SET \"NOMBRE\" = 'Nuria C.', \"OTROS\" = 'x' WHERE \"RAZON_SOCIAL\" = 'Editorial Añil'");
    db().ExecOk("UPDATE contactos SET \"OBSERVACIONES\" = 'Nada' WHERE \"RAZON_SOCIAL\" = 'Editorial Añil'");
    db().ExecOk("UPDATE contactos SET \"NOMBRE\" = 'Nuria C.' WHERE \"RAZON_SOCIAL\" = 'Editorial Añil'");
    std::uint32_t rows = 0;
    ASSERT_EQ(SqlExecCommand("UPDATE contactos SET \"POBLACION\" = 'Alcal\xE1' WHERE \"RAZON_SOCIAL\" = 'Editorial "
                             "A\xF1il';",
                             &rows),
              0)
        << Detail();

    std::vector<std::string> current;
    std::vector<SqlHistoryVersion> versions = List(kKey1252, &current);
    ASSERT_EQ(versions.size(), 3u);
    EXPECT_GT(versions[0].id, versions[1].id);
    EXPECT_GT(versions[1].id, versions[2].id);
    EXPECT_EQ(versions[0].fields[4], "Madrid");  // before the program's change
    EXPECT_EQ(versions[1].fields[9].substr(0, 10), "Dijo \"vale");  // before the second
    EXPECT_EQ(versions[2].fields[1], "Nuria Casta\xF1o");  // before the first
    EXPECT_EQ(versions[2].fields[9], "Dijo \"vale\" y 'ya' C:\\dir\\\nsegunda l\xEDnea 12 \x80");
    EXPECT_EQ(current[1], "Nuria C.");
    EXPECT_EQ(current[4], "Alcal\xE1");
    EXPECT_EQ(versions[0].user, User());
    EXPECT_EQ(versions[0].when.size(), 22u) << versions[0].when;  // 2026-01-02T03:04:05+00
    EXPECT_EQ(versions[0].when[10], 'T');

    // The oldest back, as the contact's newest version was when listed: the row exactly as it was
    // (the null included), and the restore is itself a new version.
    EXPECT_EQ(SqlHistoryRestore(file_, versions[2].id, versions[0].id), 0) << Detail();
    EXPECT_EQ(db().Value(kRow), oldest);
    EXPECT_EQ(db().Value("SELECT \"OTROS\" IS NULL FROM contactos WHERE \"RAZON_SOCIAL\" = 'Editorial Añil'"), "t");
    versions = List(kKey1252);
    ASSERT_EQ(versions.size(), 4u);
    EXPECT_EQ(versions[0].fields[4], "Alcal\xE1");
}

TEST_F(SqlHistoryTest, ARenameKeepsTheVersionsUnderTheNewKey) {
    db().ExecOk("UPDATE contactos SET \"NOMBRE\" = 'Otra' WHERE \"RAZON_SOCIAL\" = 'Editorial Añil'");
    db().ExecOk("UPDATE contactos SET \"RAZON_SOCIAL\" = 'Editorial Añil Nueva' WHERE \"RAZON_SOCIAL\" = 'Editorial Añil'");
    EXPECT_TRUE(List(kKey1252).empty());
    std::vector<SqlHistoryVersion> versions = List("Editorial A\xF1il Nueva");
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0].fields[0], kKey1252);  // the row as it was, under its old key
    EXPECT_EQ(versions[1].fields[1], "Nuria Casta\xF1o");
    // A restore keeps the key the contact has now.
    EXPECT_EQ(SqlHistoryRestore(file_, versions[1].id, versions[0].id), 0) << Detail();
    EXPECT_EQ(db().Value("SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Editorial Añil Nueva'"),
              "Nuria Castaño");

    // Several keys changed at once: each row pairs with the one whose other fields it kept.
    db().ExecOk("UPDATE contactos SET \"NOMBRE\" = 'Antes' WHERE \"RAZON_SOCIAL\" LIKE 'B%' OR \"RAZON_SOCIAL\" LIKE 'Caf%'");
    db().ExecOk("UPDATE contactos SET \"RAZON_SOCIAL\" = upper(\"RAZON_SOCIAL\") WHERE \"RAZON_SOCIAL\" LIKE 'B%' OR "
                "\"RAZON_SOCIAL\" LIKE 'Caf%'");
    EXPECT_EQ(db().Value("SELECT string_agg(\"CLAVE\" || ':' || (\"FILA\"->>'RAZON_SOCIAL'), '|' ORDER BY \"ID\") FROM "
                         "quintara.historial WHERE \"CLAVE\" LIKE 'B%' OR \"CLAVE\" LIKE 'C%'"),
              "BODEGAS PEÑALBA:Bodegas Peñalba|CAFÉ GIJÓN DEL NORTE:Café Gijón del Norte|"
              "BODEGAS PEÑALBA:Bodegas Peñalba|CAFÉ GIJÓN DEL NORTE:Café Gijón del Norte");
}

TEST_F(SqlHistoryTest, ARestoreIsRefusedWhenTheContactChangedMeanwhileOrIsGone) {
    db().ExecOk("UPDATE contactos SET \"NOMBRE\" = 'Una' WHERE \"RAZON_SOCIAL\" = 'Editorial Añil'");
    std::vector<SqlHistoryVersion> seen = List(kKey1252);
    ASSERT_EQ(seen.size(), 1u);
    db().ExecOk("UPDATE contactos SET \"NOMBRE\" = 'Otra' WHERE \"RAZON_SOCIAL\" = 'Editorial Añil'");
    const std::string before = db().Value(kRow);
    EXPECT_EQ(SqlHistoryRestore(file_, seen[0].id, seen[0].id), kStatusDataChanged);
    EXPECT_EQ(db().Value(kRow), before);
    EXPECT_EQ(Count(), "2");

    db().ExecOk("DELETE FROM contactos WHERE \"RAZON_SOCIAL\" = 'Editorial Añil'");
    EXPECT_EQ(SqlHistoryRestore(file_, seen[0].id, 0), kStatusOtherKey);
    EXPECT_EQ(SqlHistoryRestore(file_, 999999, 0), kStatusNoRecord);
    // The deleted contact's versions stay under its key, beside its trash entry.
    EXPECT_EQ(List(kKey1252).size(), 2u);
}

// A key deleted, taken by a new contact, changed and deleted again, then taken once more: each trash
// entry lists only the versions of its own contact, up to its delete, beside the row as it was deleted.
TEST_F(SqlHistoryTest, ADeletedContactListsOnlyItsOwnVersionsBeforeItsDelete) {
    const std::string where = " WHERE \"RAZON_SOCIAL\" = 'Editorial Añil'";
    const std::string add = "INSERT INTO contactos (\"RAZON_SOCIAL\", \"NOMBRE\") VALUES ('Editorial Añil', 'Nueva')";
    db().ExecOk("UPDATE contactos SET \"NOMBRE\" = 'Una'" + where);
    db().ExecOk("DELETE FROM contactos" + where);
    db().ExecOk(add);
    db().ExecOk("UPDATE contactos SET \"NOMBRE\" = 'Dos'" + where);
    db().ExecOk("UPDATE contactos SET \"POBLACION\" = 'Soria'" + where);
    db().ExecOk("DELETE FROM contactos" + where);
    db().ExecOk(add);
    db().ExecOk("UPDATE contactos SET \"NOMBRE\" = 'Tres'" + where);
    const std::string entries = db().Value("SELECT string_agg(\"ID\"::text, ' ' ORDER BY \"ID\") FROM papelera "
                                           "WHERE \"FILA\"->>'RAZON_SOCIAL' = 'Editorial Añil'");
    const std::int64_t first = std::stoll(entries), second = std::stoll(entries.substr(entries.find(' ')));

    std::vector<SqlHistoryVersion> versions;
    std::vector<std::string> deleted;
    ASSERT_EQ(SqlHistoryListDeleted(file_, second, &versions, &deleted), 0) << Detail();
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0].fields[1], "Dos");  // before the change of POBLACION
    EXPECT_EQ(versions[0].fields[4], "");
    EXPECT_EQ(versions[1].fields[1], "Nueva");
    EXPECT_EQ(deleted[1], "Dos");
    EXPECT_EQ(deleted[4], "Soria");

    ASSERT_EQ(SqlHistoryListDeleted(file_, first, &versions, &deleted), 0) << Detail();
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0].fields[1], "Nuria Casta\xF1o");
    EXPECT_EQ(deleted[1], "Una");

    EXPECT_EQ(SqlHistoryListDeleted(file_, second + 1000, &versions, &deleted), kStatusNoRecord);
    EXPECT_TRUE(versions.empty());
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(List(kKey1252).size(), 4u);  // the contact of the key now lists every one
}

TEST_F(SqlHistoryTest, ThePurgeRemovesOnlyVersionsOlderThanAYearAndTheSizeIsTold) {
    db().ExecOk("UPDATE contactos SET \"NOMBRE\" = 'x' WHERE \"RAZON_SOCIAL\" LIKE 'C%'");
    db().ExecOk("UPDATE quintara.historial SET \"CUANDO\" = now() - interval '366 days' WHERE \"CLAVE\" LIKE 'Caf%'");
    db().ExecOk("UPDATE quintara.historial SET \"CUANDO\" = now() - interval '364 days' WHERE \"CLAVE\" LIKE 'Cl%'");
    std::int64_t rows = 0, bytes = 0;
    EXPECT_EQ(SqlHistorySize(&rows, &bytes), 0) << Detail();
    EXPECT_EQ(rows, 5);
    EXPECT_GT(bytes, 0);
    std::uint32_t purged = 0;
    EXPECT_EQ(SqlHistoryPurge(&purged), 0) << Detail();
    EXPECT_EQ(purged, 1u);
    EXPECT_EQ(Count(), "4");
    EXPECT_EQ(db().Value("SELECT count(*) FROM quintara.historial WHERE \"CLAVE\" LIKE 'Caf%'"), "0");
    EXPECT_TRUE(SqlHistoryPresent());
    db().ExecOk("DROP TABLE quintara.historial");
    EXPECT_FALSE(SqlHistoryPresent());
    // A history dropped by hand does not make changes fail.
    db().ExecOk("UPDATE contactos SET \"NOMBRE\" = 'y' WHERE \"RAZON_SOCIAL\" LIKE 'C%'");
}

TEST_F(SqlHistoryTest, AnEditorReadsTheHistoryButCanNeitherChangeNorEmptyIt) {
    const std::string editor = "hist_editor_" + db().name();
    db().ExecOk("CREATE ROLE " + editor + " NOLOGIN IN ROLE quintara_editor");
    db().ExecOk("UPDATE contactos SET \"NOMBRE\" = 'Antes' WHERE \"RAZON_SOCIAL\" = 'Editorial Añil'");
    db().ExecOk("UPDATE quintara.historial SET \"CUANDO\" = now() - interval '400 days'");
    // The purge at an editor's start (on the program's own connection) is nothing to do, not a refusal.
    std::uint32_t rows = 0, purged = 9;
    ASSERT_EQ(SqlExecCommand("SET ROLE " + editor + ";", &rows), 0) << Detail();
    EXPECT_EQ(SqlHistoryPurge(&purged), 0) << Detail();
    EXPECT_EQ(purged, 0u);
    ASSERT_EQ(SqlExecCommand("RESET ROLE;", &rows), 0) << Detail();
    db().ExecOk("SET ROLE " + editor);
    // Its own change of a contact is kept, by the trigger that runs as the schema's owner.
    db().ExecOk("UPDATE contactos SET \"NOMBRE\" = 'Después' WHERE \"RAZON_SOCIAL\" = 'Editorial Añil'");
    EXPECT_EQ(db().Value("SELECT count(*) FROM quintara.historial"), "2");
    const char* const refused[] = {
        "DELETE FROM quintara.historial",
        "TRUNCATE quintara.historial",
        "UPDATE quintara.historial SET \"FILA\" = '{}'",
        "INSERT INTO quintara.historial (\"CLAVE\", \"FILA\") VALUES ('x', '{}')",
        "DROP TABLE quintara.historial",
        "ALTER TABLE contactos DISABLE TRIGGER contactos_historial",
        "CREATE OR REPLACE FUNCTION public.quintara_historial() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN "
        "NULL; END$$",
    };
    for (const char* statement : refused) {
        SCOPED_TRACE(statement);
        PgResultPtr r(PQexec(db().conn(), statement));
        EXPECT_EQ(PQresultStatus(r.get()), PGRES_FATAL_ERROR);
    }
    db().ExecOk("RESET ROLE");
    EXPECT_EQ(Count(), "2");
    db().ExecOk("DROP OWNED BY " + editor + "; DROP ROLE " + editor);
}

}  // namespace
}  // namespace rt::test
