// Keys in the column's own order: one table of keys in Spanish order (ICU) and the same keys in
// code-point order (C). Steps, ranges and counts must follow the server's order on both, and a range's
// last key must take in every key that starts with it without a filler character that only code-point
// order puts last.
#include <string>
#include <vector>

#include "runtime/access/blocks.h"
#include "runtime/data/file_open.h"
#include "runtime/data/file_table.h"
#include "runtime/data/fields.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_buffer.h"
#include "runtime/sql/sql_conditions.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/sql/sql_params.h"
#include "runtime/sql/sql_read.h"
#include "runtime/text/dyn_strings.h"
#include "tests/runtime/sql/sql_fixture.h"

namespace rt::test {
namespace {

// The keys in Windows-1252, as the runtime reads them: Ñandú, Óptica, Zapatería.
const char* const kKeys[] = {"Zapater\xED" "a", "Oro", "\xD3ptica", "Mar", "\xD1" "and\xFA", "Nube", "Ortega", "Pan"};

class SqlCollationTest : public SqlTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        SqlTest::SetUp();
        db().ExecOk(std::string("CREATE TABLE claves (\"CLAVE\" varchar(20) COLLATE \"") + GetParam() +
                    "\" PRIMARY KEY, \"N\" integer);");
        std::string values;
        for (const char* k : kKeys) values += std::string(values.empty() ? "" : ", ") + "('" + k + "', 0)";
        db().ExecOk("INSERT INTO claves VALUES " + values + ";");
        ASSERT_EQ(Connect(), 0) << Detail();
        file_ = FileByName(S("claves"));
        ASSERT_EQ(FileOpen(file_, 1), 0);
    }
    bool Spanish() const { return std::string(GetParam()) == "es-x-icu"; }

    std::string Key() {
        DynScope scope;
        std::string k = Str(FieldGet(file_, 1));
        while (!k.empty() && k.back() == ' ') k.pop_back();
        return k;
    }
    // Every key met by stepping in mode (next or previous) from the first or the last record.
    std::vector<std::string> Walk(std::uint8_t mode) {
        std::vector<std::string> keys;
        RecBlank(file_, 1);
        std::uint8_t step = mode == kReadNext ? kReadFirstRecord : kReadLast;
        for (;;) {
            DynScope scope;
            if (SqlRead(file_, KeyValue(file_, 1), step, S(""), S("")) != 0) break;
            step = mode;
            if (SqlRowToRecord(file_, kLoadBoth, 0, SqlHomeSlot()) != 0) break;
            keys.push_back(Key());
        }
        return keys;
    }
    // The keys of a range as a transfer walks it, and the range's count.
    std::vector<std::string> Range(const char* low, const char* high, std::uint32_t* count) {
        DynScope scope;
        *count = SqlCount(SqlCountSelect(file_, 1, StrFromC(low), StrFromC(high), S("")));
        std::vector<std::string> keys;
        BlockIter it;
        ErrCode r = BlockStart(it, file_, 1, StrFromC(low), StrFromC(high), S(""));
        while (r == 0) {
            keys.push_back(Key());
            r = BlockNext(it);
        }
        SqlBlockDrop(file_);
        return keys;
    }
    std::uint8_t file_ = 0;
};

using Keys = std::vector<std::string>;

TEST_P(SqlCollationTest, StepsFollowTheColumnsOrderBothWays) {
    const Keys spanish = {"Mar", "Nube", "\xD1" "and\xFA", "\xD3ptica", "Oro", "Ortega", "Pan", "Zapater\xED" "a"};
    const Keys codePoint = {"Mar", "Nube", "Oro", "Ortega", "Pan", "Zapater\xED" "a", "\xD1" "and\xFA", "\xD3ptica"};
    const Keys& order = Spanish() ? spanish : codePoint;
    EXPECT_EQ(Walk(kReadNext), order);
    EXPECT_EQ(Walk(kReadPrevious), Keys(order.rbegin(), order.rend()));
    // The letter O lands on the first key at or after it: Óptica in Spanish, Oro by code point.
    ASSERT_EQ(SqlFindSelect(file_, 1, S("O"), kReadAtOrAfter), 0);
    ASSERT_EQ(SqlRowToRecord(file_, kLoadBoth, 0, SqlHomeSlot()), 0);
    EXPECT_EQ(Key(), Spanish() ? "\xD3ptica" : "Oro");
}

TEST_P(SqlCollationTest, ARangeTakesEveryKeyStartingWithItsLastKeyAndItsCountAgrees) {
    struct Case {
        const char* low;
        const char* high;
        Keys spanish, codePoint;
        const char* why;
    };
    const Case cases[] = {
        {"N", "O", {"Nube", "\xD1" "and\xFA", "\xD3ptica", "Oro", "Ortega"}, {"Nube", "Oro", "Ortega"},
         "a letter with a plain successor: < 'P', which keeps Ó with the O's in Spanish"},
        {"M", "M", {"Mar"}, {"Mar"}, "the same first and last key is every key starting with it"},
        {"Or", "Or", {"Oro", "Ortega"}, {"Oro", "Ortega"}, "a prefix of two letters"},
        {"O", "Z", {"\xD3ptica", "Oro", "Ortega", "Pan", "Zapater\xED" "a"}, {"Oro", "Ortega", "Pan", "Zapater\xED" "a"},
         "Z has no plain successor: the first character is compared with it"},
        {"\xD1", "\xD3", {"\xD1" "and\xFA", "\xD3ptica", "Oro", "Ortega"}, {"\xD1" "and\xFA", "\xD3ptica"},
         "accented bounds: in Spanish Oro's O sorts before Ó"},
        {"", "Nu", {"Mar", "Nube"}, {"Mar", "Nube"}, "an open start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.low) + " to " + c.high + ": " + c.why);
        std::uint32_t count = 0;
        const Keys keys = Range(c.low, c.high, &count);
        EXPECT_EQ(keys, Spanish() ? c.spanish : c.codePoint);
        EXPECT_EQ(count, keys.size());
    }
}

TEST_P(SqlCollationTest, NoFillerStandsForTheGreatest) {
    DynScope scope;
    // Each condition as it is sent: its text with $n and its values after it.
    const std::string up = Str(SqlShown(SqlRangeCondition(file_, 1, S("A"), S("O"), S(""), kCmpGreaterEq)));
    EXPECT_EQ(up, "\"CLAVE\" >= $1 AND \"CLAVE\" < $2 [$1 = 'A', $2 = 'P']");
    const std::string z = Str(SqlShown(SqlRangeCondition(file_, 1, S("A"), S("AZ"), S(""), kCmpGreaterEq)));
    EXPECT_EQ(z, "\"CLAVE\" >= $1 AND left(\"CLAVE\", 2) <= $2 [$1 = 'A', $2 = 'AZ']");
}

INSTANTIATE_TEST_SUITE_P(Collations, SqlCollationTest, ::testing::Values("es-x-icu", "C"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "C" ? std::string("CodePoint") : std::string("Spanish");
                         });

}  // namespace
}  // namespace rt::test
