// The pair search as a caller's rule asks it, on a table that is no contact table: the value folded by
// the database function the rule names, the least length a value needs, the limit of records a shared
// value may have, a place that must match or be blank, the reasons adding up; a rule whose columns the
// table lacks is refused with their names.
#include <string>
#include <vector>

#include "runtime/data/file_open.h"
#include "runtime/data/file_table.h"
#include "runtime/sql/sql_duplicates.h"
#include "runtime/text/err_codes.h"
#include "tests/runtime/sql/sql_fixture.h"

namespace rt::test {
namespace {

// Never used: the database has upper() and lower().
std::string NoFold(const std::string&) { return "NULL"; }

constexpr SqlDuplicateKind kKinds[] = {
    // A code in any case, of three characters at least, in either of two columns.
    {{{"CODIGO", nullptr}, {"CODIGO_PROVEEDOR", nullptr}}, "upper", NoFold, {3, false},
     SqlDuplicatePairing::kAnywhere, 1},
    // A name of two words in the same store, or where one has none.
    {{{"NOMBRE", nullptr}, {}}, "lower", NoFold, {0, true}, SqlDuplicatePairing::kSamePlace, 2},
};
constexpr SqlDuplicateRequest kRule{kKinds, "ALMACEN", 2};

class SqlDuplicateRuleTest : public SqlTest {
protected:
    void SetUp() override {
        SqlTest::SetUp();
        db().ExecOk("CREATE TABLE piezas (\"CLAVE\" varchar(10) PRIMARY KEY, \"CODIGO\" varchar(10), "
                    "\"CODIGO_PROVEEDOR\" varchar(10), \"NOMBRE\" varchar(30), \"ALMACEN\" varchar(10));"
                    "INSERT INTO piezas VALUES "
                    "('p1', 'ab-100', '', 'Tornillo largo', 'Norte'),"
                    "('p2', 'AB-100', '', 'tornillo LARGO', 'Sur'),"    // the code in another case
                    "('p3', 'x1', '', 'Arandela', ''),"                // a code too short to count
                    "('p4', 'X1', 'zz-7', 'arandela', ''),"            // a one-word name counts neither
                    "('p5', '', 'ab-200', 'Tuerca fina', ''),"         // no store: meets either store
                    "('p6', 'AB-200', '', 'tuerca fina', 'Sur'),"      // a code in the other column
                    "('p7', 'cc-1', '', 'Muelle corto', 'Norte'),"
                    "('p8', 'CC-1', '', 'Muelle largo', 'Norte'),"
                    "('p9', 'cc-1', '', 'Muelle ancho', 'Norte');"  // shared by three: no pairs
                    "CREATE TABLE otras (\"CLAVE\" varchar(10) PRIMARY KEY, \"CODIGO\" varchar(10));");
        ASSERT_EQ(Connect(), 0) << Detail();
        file_ = FileByName(S("piezas"));
        ASSERT_EQ(FileOpen(file_, 1), 0);
    }
    std::uint8_t file_ = 0;
};

TEST_F(SqlDuplicateRuleTest, TheRuleDecidesThePairsAndTheirReasons) {
    std::vector<SqlDuplicatePair> pairs;
    ASSERT_EQ(SqlDuplicatePairs(file_, kRule, 100, &pairs), 0) << Detail();
    std::vector<std::string> lines;
    for (const SqlDuplicatePair& p : pairs) lines.push_back(p.keyA + " " + p.keyB + " " + std::to_string(p.reasons));
    EXPECT_EQ(lines, (std::vector<std::string>{"p5 p6 3", "p1 p2 1"}));
}

TEST_F(SqlDuplicateRuleTest, ATableWithoutTheRulesColumnsIsRefusedWithTheirNames) {
    const std::uint8_t otras = FileByName(S("otras"));
    ASSERT_EQ(FileOpen(otras, 1), 0);
    std::vector<SqlDuplicatePair> pairs;
    EXPECT_EQ(SqlDuplicatePairs(otras, kRule, 100, &pairs), kErrData);
    EXPECT_NE(Detail().find("CODIGO_PROVEEDOR, NOMBRE, ALMACEN"), std::string::npos) << Detail();
    EXPECT_TRUE(pairs.empty());
}

}  // namespace
}  // namespace rt::test
