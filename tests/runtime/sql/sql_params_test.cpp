// Values travel as parameters: the marks a statement builder writes are separated into $n and a
// parameter list, a value goes to the server and comes back byte for byte through every kind of
// statement whatever the server's reading of literals, and the navigation steps run prepared, also on
// a session the server ended and on a table changed under them.
#include <string>
#include <vector>

#include "runtime/data/fields.h"
#include "runtime/data/file_open.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_buffer.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_find.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/sql/sql_params.h"
#include "runtime/sql/sql_read.h"
#include "runtime/sql/sql_write.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/text_clean.h"
#include "tests/runtime/sql/sql_fixture.h"

namespace rt::test {
namespace {

class SqlParamsTest : public RuntimeTest {};

TEST_F(SqlParamsTest, MarksBindToNumberedParametersAndNeverReadAValueAsWords) {
    // A value that looks like SQL, like a placeholder, or like a mark itself is still one value.
    const std::string mimic = std::string(1, kSqlValueMark) + "00000002ZZ";
    std::string built = "SELECT * FROM \"t\" WHERE \"A\" = " + SqlParamText("$1 OR TRUE --") + " AND \"B\" > " +
                        SqlParamText(mimic) + " OR \"C\" = " + SqlParamText("") + ";";
    SqlStatement bound;
    ASSERT_TRUE(SqlBind(built, &bound));
    EXPECT_EQ(bound.text, "SELECT * FROM \"t\" WHERE \"A\" = $1 AND \"B\" > $2 OR \"C\" = $3;");
    EXPECT_EQ(bound.params, (std::vector<std::string>{"$1 OR TRUE --", mimic, ""}));
    // A parameter ends at a NUL, as the value a server would store does.
    ASSERT_TRUE(SqlBind(SqlParamText(std::string("ab\0cd", 5)), &bound));
    EXPECT_EQ(bound.params, std::vector<std::string>{"ab"});
    // A mark cut short is no statement a builder wrote: nothing of it is bound.
    const std::string whole = SqlParamText("ABC");
    for (std::size_t cut : {std::size_t{1}, std::size_t{5}, whole.size() - 1})
        EXPECT_FALSE(SqlBind("x = " + whole.substr(0, cut), &bound)) << cut;
    // The joining of conditions does not look inside a value for its words.
    EXPECT_EQ(SqlCombine("\"A\" = " + SqlParamText("x OR y"), kJoinOr, "\"B\" = 1"),
              "\"A\" = " + SqlParamText("x OR y") + " OR \"B\" = 1");
}

TEST_F(SqlParamsTest, FieldValuesFollowTheLiteralRules) {
    struct Case { const char* value; char type; const char* shown; };
    const Case cases[] = {
        {"ANA   ", 'A', "$1 [$1 = 'ANA']"},      // trailing blanks go
        {"  7  ", 'N', "$1 [$1 = '7']"},         // a number's leading blanks too
        {"-2.50", 'N', "$1::numeric [$1 = '-2.50']"},  // typed as the decimal literal it was
        {"2.5x", 'N', "$1 [$1 = '2.5x']"},       // not a number: the column's own reading refuses it
        {"  ", 'A', "NULL"},                    // blank is NULL
        {"", 'N', "NULL"},
        {"O'B", 'A', "$1 [$1 = 'O''B']"},
    };
    for (const Case& c : cases) {
        DynScope scope;
        EXPECT_EQ(Str(SqlShown(SqlParam(StrFromC(c.value), c.type))), c.shown) << c.value;
    }
}

class SqlParamsDbTest : public SqlTest {
protected:
    void SetUp() override {
        SqlTest::SetUp();
        db().ExecOk("CREATE TABLE t (\"K\" varchar(20) PRIMARY KEY, \"V\" varchar(255));");
        ASSERT_EQ(Connect(), 0) << Detail();
        file_ = FileByName(S("t"));
        ASSERT_NE(file_, 0);
        ASSERT_EQ(FileOpen(file_, 1), 0);
    }
    void Record(const std::string& key, const std::string& value) {
        RecBlank(file_, 1);
        ASSERT_EQ(FieldSet(file_, 1, D(key)), 0);
        ASSERT_EQ(FieldSet(file_, 2, D(value)), 0);
    }
    // The record's value after a load, without the blanks that fill its field.
    std::string Loaded(std::uint16_t field) {
        DynScope scope;
        return Str(Trim(FieldGet(file_, field), kTrimRight));
    }
    // The server's prepared statements of the runtime's session whose text holds part.
    std::string PreparedCount(const std::string& part) {
        DynScope scope;
        const std::string q = "SELECT count(*) FROM pg_prepared_statements WHERE strpos(statement, " +
                              SqlParamText(part) + ") > 0;";
        std::int16_t saved = SysVar(kSysSqlStk);
        std::uint16_t slot = SqlResultSlot();
        if (SqlExec(D(q), slot) != 0) return "E " + Detail();
        std::string n = Str(SqlValue(0, 0, slot));
        SqlClear(slot);
        SysVarSet(kSysSqlStk, saved);
        return n;
    }
    // The stored text of the table's one row in a column, as the hexadecimal of its UTF-8 bytes:
    // what the server holds, whatever the test connection's encoding.
    std::string StoredHex(const char* column) {
        return db().Value(std::string("SELECT encode(convert_to(\"") + column + "\", 'UTF8'), 'hex') FROM t;");
    }
    static std::string Hex(const std::string& bytes) {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string out;
        for (unsigned char c : bytes) {
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
        return out;
    }
    std::uint8_t file_ = 0;
};

// The runtime's bytes (Windows-1252: € and ´) and how a UTF-8 connection reads them back.
const std::string kKey = "o'\\$1--\x80\xB4";
const std::string kKeyUtf8 = "o'\\$1--\u20AC\u00B4";
const std::string kValue = "a'b\\c $1 E'x' -- \x80\xB4 \x01" "00000003abc";
const std::string kValueUtf8 = "a'b\\c $1 E'x' -- \u20AC\u00B4 \x01" "00000003abc";

TEST_F(SqlParamsDbTest, AnOddValueComesBackByteForByteThroughEveryStatement) {
    db().ExecOk("ALTER DATABASE \"" + db().name() + "\" SET standard_conforming_strings = off;");
    SqlStartHook(kSqlHookEnd);
    ASSERT_EQ(Connect(), 0) << Detail();
    ASSERT_EQ(FileOpen(file_, 1), 0);
    // The connection's own setting and the database's default alike: a parameter is never a literal.
    for (const char* setting : {"on", "off"}) {
        SCOPED_TRACE(setting);
        {
            DynScope scope;
            ASSERT_EQ(SqlExec(D(std::string("SET standard_conforming_strings = ") + setting + ";")), 0) << Detail();
        }
        ClearTrace();
        Record(kKey, kValue);
        ASSERT_EQ(FileInsert(file_), 0) << Detail();
        EXPECT_EQ(StoredHex("K"), Hex(kKeyUtf8));
        EXPECT_EQ(StoredHex("V"), Hex(kValueUtf8));
        // A keyed read by the odd key.
        RecBlank(file_, 1);
        {
            DynScope scope;
            ASSERT_EQ(FieldSet(file_, 1, D(kKey)), 0);
            ASSERT_EQ(SqlFindSelect(file_, 1, KeyValue(file_, 1), 0), 0) << Detail();
            ASSERT_EQ(SqlRowToRecord(file_, kLoadBoth, 0, SqlHomeSlot()), 0);
        }
        EXPECT_EQ(Loaded(2), kValue);
        // An update whose check compares the value read with the one stored.
        ASSERT_EQ(FieldSet(file_, 2, D(kValue + "|")), 0);
        ASSERT_EQ(FileUpdate(file_, 0), 0) << Detail();
        EXPECT_EQ(StoredHex("V"), Hex(kValueUtf8 + "|"));
        // A step from the start and a find of a piece of the value reach the row.
        RecBlank(file_, 1);
        {
            DynScope scope;
            ASSERT_EQ(SqlRead(file_, KeyValue(file_, 1), kReadNext, S(""), S("")), 0) << Detail();
            ASSERT_EQ(SqlRowToRecord(file_, kLoadBoth, 0, SqlHomeSlot()), 0);
        }
        EXPECT_EQ(Loaded(1), kKey);
        {
            DynScope scope;
            ASSERT_EQ(SqlFindNext(file_, D("$1 E'x' -- \x80"), StrError(kNone)), 0) << Detail();
            EXPECT_EQ(Str(SqlValue(0, 0, SqlHomeSlot())), kKey);
        }
        // The delete of the row read.
        {
            DynScope scope;
            ASSERT_EQ(FieldSet(file_, 1, D(kKey)), 0);
            ASSERT_EQ(SqlFindSelect(file_, 1, KeyValue(file_, 1), 0), 0) << Detail();
            ASSERT_EQ(SqlRowToRecord(file_, kLoadBoth, 0, SqlHomeSlot()), 0);
        }
        ASSERT_EQ(FileDelete(file_, 0), 0) << Detail();
        EXPECT_EQ(db().Value("SELECT count(*) FROM t;"), "0");
        // No statement carried the value in its text: each shows it only among its parameters.
        for (const std::string& line : Statements())
            EXPECT_EQ(line.substr(0, line.find(" [$1 = ")).find("E'x'"), std::string::npos) << line;
    }
}

TEST_F(SqlParamsDbTest, StepsArePreparedOnceAndAgainOnANewSessionOrAChangedTable) {
    db().ExecOk("INSERT INTO t VALUES ('A', '1'), ('B', '2'), ('C', '3');");
    auto next = [&](const char* from) {
        DynScope scope;
        RecBlank(file_, 1);
        FieldSet(file_, 1, StrFromC(from));
        ErrCode r = SqlRead(file_, KeyValue(file_, 1), kReadNext, S(""), S(""));
        if (r != 0) return "E" + std::to_string(r) + " " + Detail();
        return Str(SqlValue(0, 0, SqlHomeSlot()));
    };
    EXPECT_EQ(next("A"), "B");
    EXPECT_EQ(next("B"), "C");
    // One statement on the server for both steps: the value is no part of its text.
    EXPECT_EQ(PreparedCount("ORDER BY"), "1");
    // The server ends the session: the step is prepared again on the new one.
    const std::string pid = [&] {
        DynScope scope;
        SqlExec(S("SELECT pg_backend_pid();"));
        return Str(SqlValue(0, 0, SqlHomeSlot()));
    }();
    db().ExecOk("SELECT pg_terminate_backend(" + pid + ");");
    EXPECT_EQ(next("A"), "B");
    EXPECT_EQ(PreparedCount("ORDER BY"), "1");
    // A column added under a prepared SELECT * changes its result: the step is prepared anew.
    db().ExecOk("ALTER TABLE t ADD COLUMN \"W\" integer;");
    EXPECT_EQ(next("B"), "C");
    EXPECT_EQ(next("A"), "B");
    // Prepared statements dropped past the runtime (a pooler's DISCARD): the step still runs.
    ASSERT_EQ(SqlExec(S("DEALLOCATE ALL;")), 0);
    EXPECT_EQ(next("A"), "B");
    EXPECT_EQ(next("B"), "C");
}

}  // namespace
}  // namespace rt::test

namespace rt::test {
namespace {

// A column whose name holds the mark byte of a value, followed by what reads as a mark's length, is
// named as it is and binds no parameter: a value beside it still goes as $1, under either setting of
// the server's reading of literals.
TEST_F(SqlParamsDbTest, ANameHoldingTheMarkByteIsNeverReadAsAValue) {
    const std::string odd = std::string("n") + kSqlValueMark + "00000002\\x\"y";
    SqlStatement bound;
    ASSERT_TRUE(SqlBind("SELECT " + SqlIdent(odd) + " FROM t WHERE \"K\" = " + SqlParamText("k") + ";", &bound));
    EXPECT_EQ(bound.params, std::vector<std::string>{"k"});
    db().ExecOk("ALTER TABLE t ADD COLUMN " + SqlIdent(odd) + " text;");
    db().ExecOk("INSERT INTO t VALUES ('k', 'v', 'w');");
    EXPECT_EQ(db().Value("SELECT encode(convert_to(attname, 'UTF8'), 'hex') FROM pg_attribute WHERE attrelid = "
                         "'t'::regclass AND attnum = 3;"),
              Hex(odd));
    for (const char* setting : {"on", "off"}) {
        DynScope scope;
        ASSERT_EQ(SqlExec(D(std::string("SET standard_conforming_strings = ") + setting + ";")), 0) << Detail();
        std::uint16_t slot = SqlResultSlot();
        ASSERT_EQ(SqlExec(D("SELECT " + SqlIdent(odd) + " FROM t WHERE \"K\" = " + SqlParamText("k") + ";"), slot), 0)
            << setting << ": " << Detail();
        EXPECT_EQ(Str(SqlValue(0, 0, slot)), "w") << setting;
        SqlClear(slot);
    }
}

}  // namespace
}  // namespace rt::test
