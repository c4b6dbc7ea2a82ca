// The contacts' duplicate rule on the default schema: the pairs that must be found (an e-mail in another case, a phone
// written three ways, a company name with and without its comma) and those that must not (a company
// phone shared by two people is that reason alone; namesakes in two towns are no pair), the same pairs
// on a table without the stored keys (folded by the database's functions, or by the same text on a
// database without them), a pair marked as different never shown again, and the merge, its
// undo and the trash: every value that differed is kept, and nothing changes when a contact changed
// since it was read.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "contacts/contact_duplicates.h"
#include "runtime/data/file_open.h"
#include "runtime/data/file_table.h"
#include "runtime/sql/sql_trash.h"
#include "runtime/text/err_codes.h"
#include "tests/runtime/sql/sql_fixture.h"
#include "tests/support/sample_contacts.h"

namespace rt::test {
namespace {

// The test's contacts: RAZON SOCIAL, NOMBRE, POBLACION, TELEFONO, MOVIL, EMAIL (UTF-8).
constexpr const char* kContacts =
    "INSERT INTO %T (\"RAZON_SOCIAL\", \"NOMBRE\", \"POBLACION\", \"TELEFONO\", \"MOVIL\", \"EMAIL\", \"OBSERVACIONES\") "
    "VALUES "
    "('Talleres Sur S.L.', 'Pedro Gómez', 'Sevilla', '954 111 222', '', 'pedro@tallersur.es', 'Cliente desde 2019.'),"
    "('Talleres Sur, S.L.', 'Pedro Gómez Ruiz', 'Sevilla', '954 111 223', '', 'PEDRO@TallerSur.es', 'Paga a 30 días.'),"
    "('Pedro Gómez (móvil)', '', '', '+34 654 333 444', '', '', ''),"
    "('Taller Pedro', '', '', '0034654333444', '', '', ''),"
    "('Pedro G.', '', '', '', '654-33-34-44', '', ''),"
    "('Oficinas Norte Ana', 'Ana Ruiz', 'Madrid', '911 000 111', '', 'ana@norte.es', ''),"
    "('Oficinas Norte Luis', 'Luis Pérez', 'Madrid', '911 000 111', '', 'luis@norte.es', ''),"
    "('Carlos Martín Madrid', 'Carlos Martín', 'Madrid', '', '', 'c1@x.es', ''),"
    "('Carlos Martín Bilbao', 'Carlos Martín', 'Bilbao', '', '', 'c2@x.es', '');";

std::string Contacts(const std::string& table) {
    std::string sql = kContacts;
    sql.replace(sql.find("%T"), 2, table);
    return sql;
}

class SqlDuplicatesTest : public SqlTest {
protected:
    void SetUp() override {
        SqlTest::SetUp();
        PQsetClientEncoding(db().conn(), "UTF8");
        db().ExecOk(SampleContactsSql());
        db().ExecOk("DELETE FROM contactos; DELETE FROM papelera;");
        db().ExecOk(Contacts("contactos"));
        // A table of the user's own, of the same fields, without the default schema's stored keys.
        db().ExecOk("CREATE TABLE agenda (\"RAZON_SOCIAL\" varchar(60) PRIMARY KEY, \"NOMBRE\" varchar(60), "
                    "\"DIRECCION\" varchar(60), \"CP\" varchar(5), \"POBLACION\" varchar(40), \"TELEFONO\" "
                    "varchar(20), \"MOVIL\" varchar(20), \"EMAIL\" varchar(60), \"OTROS\" varchar(60), "
                    "\"OBSERVACIONES\" varchar(250));");
        db().ExecOk(Contacts("agenda"));
        PQsetClientEncoding(db().conn(), "WIN1252");
        ASSERT_EQ(Connect(), 0) << Detail();
        file_ = FileByName(S("contactos"));
        ASSERT_EQ(FileOpen(file_, 1), 0);
    }
    // The pairs as "A | B | reasons" lines, Windows-1252.
    std::vector<std::string> Pairs(std::uint8_t file) {
        std::vector<SqlDuplicatePair> pairs;
        EXPECT_EQ(SqlDuplicatePairs(file, ContactDuplicateRule(), 100, &pairs), 0) << Detail();
        std::vector<std::string> lines;
        for (const SqlDuplicatePair& p : pairs) lines.push_back(p.keyA + " | " + p.keyB + " | " + std::to_string(p.reasons));
        return lines;
    }
    std::vector<std::string> Read(const std::string& key) {
        std::vector<std::string> fields;
        EXPECT_EQ(SqlDuplicateRead(file_, D(key), &fields), 0) << key;
        return fields;
    }
    std::uint8_t file_ = 0;
};

// Every pair, strongest first: e-mail and name (7 would be all three), then the phones, and no pair of
// namesakes in two towns.
const std::vector<std::string> kExpected = {
    "Talleres Sur S.L. | Talleres Sur, S.L. | 5",      // the e-mail in another case, and the name
    "Oficinas Norte Ana | Oficinas Norte Luis | 2",    // one company phone: that reason only
    "Pedro G. | Pedro G\xF3mez (m\xF3vil) | 2",         // +34 654 333 444 and 654-33-34-44
    "Pedro G. | Taller Pedro | 2",                      // 0034654333444
    "Pedro G\xF3mez (m\xF3vil) | Taller Pedro | 2",
};

TEST_F(SqlDuplicatesTest, FindsThePairsByEmailPhoneAndNameAndNoNamesakesOfTwoTowns) {
    EXPECT_EQ(Pairs(file_), kExpected);
}

TEST_F(SqlDuplicatesTest, ATableWithoutTheStoredKeysGivesTheSamePairs) {
    const std::uint8_t agenda = FileByName(S("agenda"));
    ASSERT_EQ(FileOpen(agenda, 1), 0);
    EXPECT_EQ(Pairs(agenda), kExpected);
    // The default schema's stored keys are no fields of the data file.
    EXPECT_EQ(FieldCount(FileByName(S("contactos"))), 10);
}

// The folds are the database's functions, called by name: a table without the stored keys follows a
// function changed in the database, and without the functions the rule's own text folds the same.
TEST_F(SqlDuplicatesTest, ATableOfOnesOwnFoldsByTheDatabasesFunctionsOrTheSameTextWithoutThem) {
    const std::uint8_t agenda = FileByName(S("agenda"));
    ASSERT_EQ(FileOpen(agenda, 1), 0);
    db().ExecOk("CREATE OR REPLACE FUNCTION quintara_phone(text) RETURNS text LANGUAGE sql IMMUTABLE "
                "RETURN NULL::text;");
    EXPECT_EQ(Pairs(agenda), (std::vector<std::string>{kExpected[0]}));
    // contactos keeps the values its stored columns were given.
    EXPECT_EQ(Pairs(file_), kExpected);

    db().ExecOk("DROP FUNCTION quintara_phone(text), quintara_name_key(text) CASCADE;");
    EXPECT_EQ(Pairs(agenda), kExpected);
    EXPECT_EQ(Pairs(file_), kExpected);
}

// A second contact of one name told apart by " (2)" (as the sync names a card whose key is taken) pairs
// with the first by name, through the stored key, the function and the rule's own text alike; a number
// that belongs to the name does not make a pair.
TEST_F(SqlDuplicatesTest, ANameToldApartByANumberInBracketsPairsWithTheFirst) {
    const char* more = "INSERT INTO %s (\"RAZON_SOCIAL\", \"POBLACION\") VALUES ('Hotel Sol', 'Toledo'), "
                       "('Hotel Sol (2)', 'Toledo'), ('Hotel 2', 'Toledo'), ('Hotel 3', 'Toledo');";
    char sql[256];
    for (const char* table : {"contactos", "agenda"}) {
        std::snprintf(sql, sizeof sql, more, table);
        db().ExecOk(sql);
    }
    const std::uint8_t agenda = FileByName(S("agenda"));
    ASSERT_EQ(FileOpen(agenda, 1), 0);
    std::vector<std::string> expected = kExpected;
    expected.push_back("Hotel Sol | Hotel Sol (2) | 1");  // one reason: after the phones
    EXPECT_EQ(Pairs(file_), expected);
    EXPECT_EQ(Pairs(agenda), expected);
    db().ExecOk("DROP FUNCTION quintara_phone(text), quintara_name_key(text) CASCADE;");
    EXPECT_EQ(Pairs(agenda), expected);
}

TEST_F(SqlDuplicatesTest, APairMarkedAsDifferentIsNeverShownAgain) {
    // Given either way round.
    ASSERT_EQ(SqlDuplicateReject(file_, S("Taller Pedro"), D("Pedro G\xF3mez (m\xF3vil)")), 0) << Detail();
    ASSERT_EQ(SqlDuplicateReject(file_, S("Oficinas Norte Ana"), S("Oficinas Norte Luis")), 0) << Detail();
    ASSERT_EQ(SqlDuplicateReject(file_, S("Oficinas Norte Luis"), S("Oficinas Norte Ana")), 0) << Detail();
    EXPECT_EQ(Pairs(file_), (std::vector<std::string>{kExpected[0], kExpected[2], kExpected[3]}));
}

TEST_F(SqlDuplicatesTest, AMergeKeepsEveryValueThatDifferedAndItsUndoAndTheTrashBringTheOtherBack) {
    const std::vector<std::string> kept = Read("Talleres Sur S.L.");
    const std::vector<std::string> dropped = Read("Talleres Sur, S.L.");
    std::vector<std::string> merged = kept;
    merged[1] = "Pedro G\xF3mez Ruiz";
    merged[9] = "Cliente desde 2019.\r\nPaga a 30 d\xEDas.\r\nNOMBRE: Pedro G\xF3mez\r\nTELEFONO: 954 111 223";
    ASSERT_EQ(SqlDuplicateMerge(file_, kept, dropped, merged), 0) << Detail();
    EXPECT_EQ(Read("Talleres Sur S.L."), merged);
    std::vector<std::string> gone;
    EXPECT_EQ(SqlDuplicateRead(file_, S("Talleres Sur, S.L."), &gone), kStatusNoRecord);
    std::int64_t id = 0;
    ASSERT_EQ(SqlTrashFindKey(file_, S("Talleres Sur, S.L."), &id), 0);

    // Undo: both as they were, the trash entry gone with the contact's return.
    ASSERT_EQ(SqlDuplicateUnmerge(file_, kept, dropped, merged), 0) << Detail();
    EXPECT_EQ(Read("Talleres Sur S.L."), kept);
    EXPECT_EQ(Read("Talleres Sur, S.L."), dropped);
    EXPECT_EQ(SqlTrashFindKey(file_, S("Talleres Sur, S.L."), &id), kStatusNoRecord);

    // Merged again, the other contact comes back from the trash later.
    ASSERT_EQ(SqlDuplicateMerge(file_, kept, dropped, merged), 0) << Detail();
    ASSERT_EQ(SqlTrashFindKey(file_, S("Talleres Sur, S.L."), &id), 0);
    ASSERT_EQ(SqlTrashRestore(file_, id, StrError(kNone)), 0) << Detail();
    EXPECT_EQ(Read("Talleres Sur, S.L."), dropped);
}

TEST_F(SqlDuplicatesTest, NothingChangesWhenAContactChangedSinceItWasRead) {
    const std::vector<std::string> kept = Read("Pedro G.");
    const std::vector<std::string> dropped = Read("Taller Pedro");
    std::vector<std::string> merged = kept;
    merged[5] = "0034654333444";
    // A colleague changes the contact that would go: neither is touched.
    db().ExecOk("UPDATE contactos SET \"OTROS\" = 'cambiado' WHERE \"RAZON_SOCIAL\" = 'Taller Pedro';");
    EXPECT_EQ(SqlDuplicateMerge(file_, kept, dropped, merged), kStatusDataChanged);
    EXPECT_EQ(Read("Pedro G."), kept);
    EXPECT_EQ(Read("Taller Pedro")[8], "cambiado");
    // And an undo over a kept contact changed since the merge is refused the same way.
    const std::vector<std::string> now = Read("Taller Pedro");
    ASSERT_EQ(SqlDuplicateMerge(file_, kept, now, merged), 0) << Detail();
    db().ExecOk("UPDATE contactos SET \"NOMBRE\" = 'otro' WHERE \"RAZON_SOCIAL\" = 'Pedro G.';");
    EXPECT_EQ(SqlDuplicateUnmerge(file_, kept, now, merged), kStatusDataChanged);
    std::vector<std::string> gone;
    EXPECT_EQ(SqlDuplicateRead(file_, S("Taller Pedro"), &gone), kStatusNoRecord);
}

}  // namespace
}  // namespace rt::test
