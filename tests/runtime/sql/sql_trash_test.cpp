// The trash of the default schema on the sample contacts: a transfer's mass delete kept whole and put
// back, a key in use refused and restored under another key, a restore that fails keeping its entry,
// the purge of old entries, the list in pages, and a database without the trash.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/data/file_open.h"
#include "runtime/data/file_table.h"
#include "runtime/sql/sql_trash.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/slot_map.h"
#include "runtime/text/slot_table.h"
#include "runtime/trans/trans_mode.h"
#include "runtime/trans/trans_run.h"
#include "runtime/vars/parm_blocks.h"
#include "tests/runtime/sql/sql_fixture.h"
#include "tests/support/sample_contacts.h"

namespace rt::test {
namespace {

// Every contact as one text, to tell that a row came back exactly as it was.
constexpr const char* kAllRows = "SELECT string_agg(c::text, '|' ORDER BY c.\"RAZON_SOCIAL\") FROM contactos c";

class SqlTrashTest : public SqlTest {
protected:
    void SetUp() override {
        SqlTest::SetUp();
        PQsetClientEncoding(db().conn(), "UTF8");
        db().ExecOk(SampleContactsSql());
        ASSERT_EQ(Connect(), 0) << Detail();
        file_ = FileByName(S("contactos"));
        ASSERT_EQ(FileOpen(file_, 1), 0);
    }
    std::vector<SqlTrashEntry> List(std::int64_t before = 0, std::uint16_t count = 100) {
        std::vector<SqlTrashEntry> entries;
        EXPECT_EQ(SqlTrashList(file_, before, count, &entries), 0) << Detail();
        return entries;
    }
    ErrCode Restore(std::int64_t id, const char* newKey = nullptr) {
        DynScope scope;
        return SqlTrashRestore(file_, id, newKey != nullptr ? D(newKey) : StrError(kNone));
    }
    std::int64_t IdOf(const std::string& key) {
        return std::stoll(db().Value("SELECT max(\"ID\") FROM papelera WHERE \"FILA\"->>'RAZON_SOCIAL' = '" + key + "'"));
    }
    std::string Count(const char* table) { return db().Value(std::string("SELECT count(*) FROM ") + table); }
    std::uint8_t file_ = 0;
};

TEST_F(SqlTrashTest, ATransfersMassDeleteIsKeptWholeAndComesBack) {
    const std::string before = db().Value(kAllRows);
    // A deleting transfer over the keys from B to C, as a saved definition runs it.
    ASSERT_EQ(SlotPush(kParmStackGroup, D("FILE=contactos LIMITS$=\"'B','Cz'\"")), 0);
    EXPECT_EQ(TransRunBatch(D("stdout"), kTransDeleting | kTransBatch, TransHooks{}), 0) << Detail();
    ParmPop();
    EXPECT_EQ(Count("contactos"), "32");
    EXPECT_EQ(Count("papelera"), "6");
    EXPECT_EQ(db().Value("SELECT count(*) FROM papelera WHERE \"USUARIO\" = current_user AND \"BORRADO\" > now() - "
                         "interval '1 minute'"),
              "6");

    // Newest first: the transfer deleted in key order, so the last key comes first.
    std::vector<SqlTrashEntry> entries = List();
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries.front().fields[0], "Construcciones Ortega e Hijos");
    EXPECT_EQ(entries.back().fields[0], "Bodegas Pe\xF1" "alba");
    EXPECT_EQ(entries.back().fields[1], "\xCD\xF1igo Pe\xF1" "alba Ruiz");  // Windows-1252, as the dialog gets it
    EXPECT_EQ(entries.back().key.substr(0, 15), "Bodegas Pe\xF1" "alba");
    EXPECT_EQ(entries.back().when.size(), 19u);  // YYYY-MM-DD HH:MM:SS
    for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_GT(entries[i - 1].id, entries[i].id);

    for (const SqlTrashEntry& e : entries) EXPECT_EQ(Restore(e.id), 0) << Detail();
    EXPECT_EQ(db().Value(kAllRows), before);
    EXPECT_EQ(Count("papelera"), "0");
    // An entry restored already is gone.
    EXPECT_EQ(Restore(entries.front().id), kStatusNoRecord);
}

TEST_F(SqlTrashTest, AKeyInUseIsRefusedAndTheContactComesBackUnderAnotherKey) {
    db().ExecOk("DELETE FROM contactos WHERE \"RAZON_SOCIAL\" = 'Editorial Añil';"
                "INSERT INTO contactos (\"RAZON_SOCIAL\", \"NOMBRE\") VALUES ('Editorial Añil', 'Otra');");
    const std::int64_t id = IdOf("Editorial Añil");
    EXPECT_EQ(Restore(id), kTrashKeyInUse);
    EXPECT_EQ(Restore(id, "   "), kTrashKeyBlank);
    EXPECT_EQ(Restore(id, "Editorial A\xF1il"), kTrashKeyInUse);
    // A key too long for the column: the insert fails, and the entry stays with it.
    EXPECT_EQ(Restore(id, std::string(61, 'x').c_str()), kErrSqlError);
    EXPECT_EQ(Count("papelera"), "1");
    EXPECT_EQ(db().Value("SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Editorial Añil'"), "Otra");

    EXPECT_EQ(Restore(id, " Editorial A\xF1il (2) "), 0) << Detail();
    EXPECT_EQ(db().Value("SELECT \"NOMBRE\" || '/' || \"POBLACION\" FROM contactos WHERE \"RAZON_SOCIAL\" = "
                         "'Editorial Añil (2)'"),
              "Nuria Castaño/Madrid");
    EXPECT_EQ(Count("papelera"), "0");
}

TEST_F(SqlTrashTest, ThePurgeRemovesOnlyEntriesOlderThanNinetyDays) {
    db().ExecOk("DELETE FROM contactos WHERE \"RAZON_SOCIAL\" < 'C';"  // 4 entries
                "UPDATE papelera SET \"BORRADO\" = now() - interval '91 days' WHERE \"FILA\"->>'RAZON_SOCIAL' < 'B';"
                "UPDATE papelera SET \"BORRADO\" = now() - interval '89 days' WHERE \"FILA\"->>'RAZON_SOCIAL' >= 'B';");
    std::uint32_t purged = 0;
    EXPECT_EQ(SqlTrashPurge(&purged), 0) << Detail();
    EXPECT_EQ(purged, 3u);
    EXPECT_EQ(db().Value("SELECT string_agg(\"FILA\"->>'RAZON_SOCIAL', ',') FROM papelera"), "Bodegas Peñalba");
}

TEST_F(SqlTrashTest, TheListComesInPagesNewestFirstAndAKeyFindsItsNewestEntry) {
    db().ExecOk("DELETE FROM contactos WHERE \"RAZON_SOCIAL\" = 'Joyería Marqués';"
                "INSERT INTO contactos (\"RAZON_SOCIAL\") VALUES ('Joyería Marqués');"
                "DELETE FROM contactos;");
    EXPECT_EQ(SqlTrashCount(), 39u);
    std::vector<SqlTrashEntry> all;
    for (std::vector<SqlTrashEntry> page = List(0, 10); !page.empty(); page = List(page.back().id, 10))
        all.insert(all.end(), page.begin(), page.end());
    ASSERT_EQ(all.size(), 39u);
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_GT(all[i - 1].id, all[i].id);

    std::int64_t id = 0;
    DynScope scope;
    EXPECT_EQ(SqlTrashFindKey(file_, D("Joyer\xED" "a Marqu\xE9s"), &id), 0);
    EXPECT_EQ(id, IdOf("Joyería Marqués"));
    EXPECT_EQ(SqlTrashFindKey(file_, D("Nadie"), &id), kStatusNoRecord);
}

// A table of the user's own: no trash, and deletes as ever. A table that merely bears the name is
// not taken for the trash.
TEST_F(SqlTrashTest, WithoutTheTrashDeletesWorkAsEver) {
    EXPECT_TRUE(SqlTrashPresent());
    db().ExecOk("DROP TABLE papelera;");
    EXPECT_FALSE(SqlTrashPresent());
    // The trigger left behind by a trash dropped by hand lets deletes through.
    db().ExecOk("DELETE FROM contactos WHERE \"RAZON_SOCIAL\" < 'C';");
    EXPECT_EQ(Count("contactos"), "34");
    db().ExecOk("CREATE TABLE papelera (\"ID\" integer, \"NOTA\" text);");
    EXPECT_FALSE(SqlTrashPresent());
}

}  // namespace
}  // namespace rt::test
