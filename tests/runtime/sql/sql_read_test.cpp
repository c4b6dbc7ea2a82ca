// Keyed reads and conditions: literals, orders, comparisons, the statement of every positioning read
// (checked through the trace), loading rows, counts, the multi-read, block reads and SqlWhere.
#include <string>
#include <vector>

#include "runtime/data/fields.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_buffer.h"
#include "runtime/sql/sql_conditions.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/sql/sql_multi_read.h"
#include "runtime/sql/sql_params.h"
#include "runtime/sql/sql_read.h"
#include "runtime/sql/sql_where.h"
#include "runtime/vars/var_system.h"
#include "runtime/text/err_codes.h"
#include "tests/runtime/sql/sql_fixture.h"

namespace rt::test {
namespace {

class SqlLiteralTest : public RuntimeTest {};

TEST_F(SqlLiteralTest, LiteralsQuoteTextsSendNumbersBareAndBlanksAsNull) {
    struct Case { std::string value; char type; const char* literal; };
    const Case cases[] = {
        {"ANA       ", 'A', "'ANA'"},
        {"  ANA", 'A', "'  ANA'"},
        {"          ", 'A', "NULL"},
        {"", 'D', "NULL"},
        {"   ", 'N', "NULL"},
        {"     12.50", '2', "12.50"},
        {"-7", 'N', "-7"},
        {"1;DELETE", 'N', "'1;DELETE'"},  // not a number: quoted, never SQL
        {"O'Brien", 'A', "E'O\\x27Brien'"},
        {"say \"hi\"", 'A', "E'say \\x22hi\\x22'"},
        // A backslash always takes the E'' form, doubled: the plain form would read it as an escape on
        // a server without standard_conforming_strings.
        {"a\\b", 'A', "E'a\\\\b'"},
        {"a\\", 'A', "E'a\\\\'"},
        {"a\\'b", 'A', "E'a\\\\\\x27b'"},
        {std::string("x\0y", 3), 'A', "'x'"},
        {"20100531", 'D', "'20100531'"},
    };
    for (const Case& c : cases) {
        DynScope scope;
        EXPECT_EQ(Str(SqlLiteral(D(c.value), c.type)), c.literal) << c.value;
    }
}

TEST_F(SqlLiteralTest, ComparisonsTakeNullRowsWhereNullsSortAndCombineParenthesisesMixedWords) {
    struct Case { std::uint8_t mode; const char* literal; char type; bool notNull; const char* cond; };
    const Case cases[] = {
        {kCmpEqual, "NULL", 'A', false, "(\"F\" = '' OR \"F\" IS NULL)"},
        {kCmpEqual, "NULL", 'N', false, "(\"F\" = 0 OR \"F\" IS NULL)"},
        {kCmpGreater, "NULL", 'A', false, "\"F\" > ''"},
        {kCmpGreater, "'ANA'", 'A', false, "\"F\" > 'ANA'"},
        {kCmpLess, "'ANA'", 'A', false, "(\"F\" < 'ANA' OR \"F\" IS NULL)"},
        {kCmpLessEq, "NULL", 'A', false, "(\"F\" <= '' OR \"F\" IS NULL)"},
        {kCmpGreaterEq, "'ANA'", 'A', false, "\"F\" >= 'ANA'"},
        {kCmpLess, "'ANA'", 'A', true, "\"F\" < 'ANA'"},
        {kCmpEqual, "NULL", 'A', true, "\"F\" = ''"},
    };
    for (const Case& c : cases) EXPECT_EQ(SqlCompare("F", c.mode, c.literal, c.type, c.notNull), c.cond) << c.cond;
    EXPECT_EQ(SqlCombine("a OR b", kJoinAnd, "c"), "(a OR b) AND c");
    EXPECT_EQ(SqlCombine("(a OR b)", kJoinAnd, "c AND d"), "(a OR b) AND c AND d");
    EXPECT_EQ(SqlCombine("a", kJoinOr, ""), "a");
    EXPECT_EQ(SqlCombine("", kJoinOr, "x = 'p AND q'"), "x = 'p AND q'");
}

class SqlReadTest : public SqlTest {
protected:
    void SetUp() override {
        SqlTest::SetUp();
        // agenda: a nullable key on NOMBRE; agenda2: a key on two fields; fichas: a primary key.
        db().ExecOk("CREATE TABLE agenda (\"NOMBRE\" varchar(10), \"POBLACION\" varchar(10), \"EDAD\" integer, "
                    "\"ALTA\" date);");
        db().ExecOk("CREATE INDEX agenda_nombre ON agenda (\"NOMBRE\");");
        db().ExecOk("CREATE TABLE agenda2 (\"NOMBRE\" varchar(10), \"POBLACION\" varchar(10));");
        db().ExecOk("CREATE INDEX agenda2_np ON agenda2 (\"NOMBRE\", \"POBLACION\");");
        db().ExecOk("CREATE TABLE fichas (\"NOMBRE\" varchar(10) PRIMARY KEY, \"POBLACION\" varchar(10));");
        ASSERT_EQ(Connect(), 0) << Detail();
        agenda_ = FileByName(S("agenda"));
        agenda2_ = FileByName(S("agenda2"));
        fichas_ = FileByName(S("fichas"));
        for (std::uint8_t f : {agenda_, agenda2_, fichas_}) ASSERT_EQ(FileOpen(f, 1), 0);
        ClearTrace();
    }
    // The statement a read in mode would send from the current record's key value.
    std::string Step(std::uint8_t file, std::uint8_t mode) {
        DynScope scope;
        return Str(SqlStepSelect(file, KeyValue(file, FileCtrl(file).activeKey), mode, S(""), S("")));
    }
    // A built statement as it is sent: its text with $n and its values after it.
    static std::string Shown(const std::string& built) {
        DynScope scope;
        return Str(SqlShown(D(built)));
    }
    void Set(std::uint8_t file, std::uint16_t field, const char* value) {
        ASSERT_EQ(FieldSet(file, field, StrFromC(value)), 0);
    }
    std::uint8_t agenda_ = 0, agenda2_ = 0, fichas_ = 0;
};

TEST_F(SqlReadTest, EveryPositioningReadHasItsStatement) {
    const std::string order = "\"NOMBRE\" NULLS FIRST,\"POBLACION\" NULLS FIRST,\"EDAD\" NULLS FIRST";
    const std::string back = "\"NOMBRE\" DESC NULLS LAST,\"POBLACION\" DESC NULLS LAST,\"EDAD\" DESC NULLS LAST";
    RecBlank(agenda_, 1);
    EXPECT_EQ(Step(agenda_, kReadNext), "SELECT * FROM \"agenda\" WHERE \"NOMBRE\" > '' ORDER BY " + order + " LIMIT 1;");
    EXPECT_EQ(Step(agenda_, kReadByKey), "SELECT * FROM \"agenda\" WHERE (\"NOMBRE\" = '' OR \"NOMBRE\" IS NULL) ORDER BY " +
                                             order + " LIMIT 1;");
    EXPECT_EQ(Step(agenda_, kReadFirstRecord), "SELECT * FROM \"agenda\" ORDER BY " + order + " LIMIT 1;");
    EXPECT_EQ(Step(agenda_, kReadLast), "SELECT * FROM \"agenda\" ORDER BY " + back + " LIMIT 1;");
    Set(agenda_, 1, "ANA");
    EXPECT_EQ(Shown(Step(agenda_, kReadPrevious)), "SELECT * FROM \"agenda\" WHERE (\"NOMBRE\" < $1 OR \"NOMBRE\" IS NULL) "
                                                   "ORDER BY " + back + " LIMIT 1; [$1 = 'ANA']");
    EXPECT_EQ(Shown(Step(agenda_, kReadAtOrAfter)), "SELECT * FROM \"agenda\" WHERE \"NOMBRE\" >= $1 ORDER BY " + order +
                                                        " LIMIT 1; [$1 = 'ANA']");
    // A NOT NULL key column gets neither the or-null form nor the NULLS clauses.
    Set(fichas_, 1, "ANA");
    EXPECT_EQ(Shown(Step(fichas_, kReadPrevious)),
              "SELECT * FROM \"fichas\" WHERE \"NOMBRE\" < $1 ORDER BY \"NOMBRE\" DESC,\"POBLACION\" DESC NULLS LAST LIMIT 1; "
              "[$1 = 'ANA']");
    // Two key fields: lexicographic, the strict form on the first.
    Set(agenda2_, 1, "ANA");
    Set(agenda2_, 2, "VIGO");
    EXPECT_EQ(Shown(Step(agenda2_, kReadNext)),
              "SELECT * FROM \"agenda2\" WHERE \"NOMBRE\" > $1 OR (\"NOMBRE\" = $2 AND \"POBLACION\" > $3) "
              "ORDER BY \"NOMBRE\" NULLS FIRST,\"POBLACION\" NULLS FIRST LIMIT 1; [$1 = 'ANA', $2 = 'ANA', $3 = 'VIGO']");
    // Plain ordering for servers that reject NULLS clauses.
    SysBitsSet(kSysSysCompat, kSysCompatPlainOrder);
    EXPECT_EQ(Shown(Step(agenda_, kReadNext)), "SELECT * FROM \"agenda\" WHERE \"NOMBRE\" > $1 ORDER BY "
                                               "\"NOMBRE\",\"POBLACION\",\"EDAD\" LIMIT 1; [$1 = 'ANA']");
    EXPECT_EQ(Step(agenda_, kReadLast), "SELECT * FROM \"agenda\" ORDER BY \"NOMBRE\" DESC,\"POBLACION\" DESC,\"EDAD\" DESC LIMIT 1;");
    SysBitsSet(kSysSysCompat, 0);
    // Nothing to build without an active key.
    FileCtrl(agenda_).activeKey = 0;
    EXPECT_EQ(Step(agenda_, kReadNext), "<error 65535>");
}

TEST_F(SqlReadTest, PreviousFindsTheRowOfTheWholeConditionWithThePlainComparisonFirst) {
    // Stored empty texts and NULLs in either field, so that the NULL groups meet rows of every kind.
    const char* rows = " VALUES ('ANA', 'VIGO'), ('ANA', NULL), ('ANA', ''), (NULL, 'LUGO'), (NULL, NULL), ('', 'SORIA'),"
                       " ('', NULL), ('BEA', 'AVILA'), ('CIRO', NULL), ('CIRO', 'ORENSE');";
    db().ExecOk(std::string("INSERT INTO agenda (\"NOMBRE\", \"POBLACION\")") + rows);
    db().ExecOk(std::string("INSERT INTO agenda2") + rows);
    auto found = [&](ErrCode r) {
        if (r != 0) return "status " + std::to_string(r);
        std::string row;
        for (std::uint16_t c = 0; c < 2; ++c) row += "[" + Str(SqlValue(0, c, SqlHomeSlot())) + "]";
        return row;
    };
    const char* starts[][2] = {{"ANA", "VIGO"}, {"ANA", "LUGO"}, {"ANA", ""}, {"", "LUGO"}, {"", ""}, {"BEA", "AVILA"},
                               {"B", "Z"}, {"CIRO", "ORENSE"}, {"ZOE", ""}, {"A", ""}};
    // Also where the server refused NULLS clauses: its plain order puts NULLs first going back.
    const std::uint16_t compat = SysBits(kSysSysCompat);
    for (bool plainOrder : {false, true})
    for (std::uint8_t f : {agenda_, agenda2_}) {
        SysBitsSet(kSysSysCompat, plainOrder ? compat | kSysCompatPlainOrder : compat);
        for (auto& start : starts) {
            RecBlank(f, 1);
            Set(f, 1, start[0]);
            Set(f, 2, start[1]);
            DynScope scope;
            StrDesc value = KeyValue(f, 1);
            std::string statement = Step(f, kReadPrevious);
            std::string whole = found(SqlExec(D(statement)));
            ClearTrace();
            std::string split = found(SqlRead(f, value, kReadPrevious, S(""), S("")));
            if (split == "status 1") split = "status 2";  // SqlRead's "another key" for no row
            EXPECT_EQ(split, whole) << int(f) << " from " << start[0] << "/" << start[1] << " plain " << plainOrder;
            // One field nullable and compared: the plain comparison first, then at most the NULL group.
            if (f == agenda_ && start[0][0] != '\0' && !plainOrder) {
                std::vector<std::string> sent = Statements();
                ASSERT_FALSE(sent.empty());
                EXPECT_EQ(sent[0].find("IS NULL"), std::string::npos) << sent[0];
                EXPECT_LE(sent.size(), 2u);
                if (std::string(start[0]) == "BEA") {
                    EXPECT_EQ(sent.size(), 1u);
                }
            }
        }
    }
    SysBitsSet(kSysSysCompat, compat);
    // The NULL group of a value before which nothing else is.
    db().ExecOk("DELETE FROM agenda WHERE \"NOMBRE\" = '';");
    RecBlank(agenda_, 1);
    Set(agenda_, 1, "A");
    ClearTrace();
    ASSERT_EQ(SqlRead(agenda_, KeyValue(agenda_, 1), kReadPrevious, S(""), S("")), 0);
    const std::string back = " ORDER BY \"NOMBRE\" DESC NULLS LAST,\"POBLACION\" DESC NULLS LAST,\"EDAD\" DESC NULLS LAST LIMIT 1;";
    EXPECT_EQ(Statements(), (std::vector<std::string>{"SELECT * FROM \"agenda\" WHERE \"NOMBRE\" < $1" + back + " [$1 = 'A']",
                                                      "SELECT * FROM \"agenda\" WHERE \"NOMBRE\" IS NULL" + back}));
}

TEST_F(SqlReadTest, ADuplicateIsCountedOnlyWhereTheServerAllowsOne) {
    db().ExecOk("CREATE TABLE unicos (\"NOMBRE\" varchar(10), \"POBLACION\" varchar(10));");
    db().ExecOk("CREATE UNIQUE INDEX unicos_n ON unicos (\"NOMBRE\");");
    db().ExecOk("INSERT INTO unicos VALUES ('ANA', 'VIGO'), (NULL, 'LUGO'), (NULL, 'SORIA');");
    db().ExecOk("INSERT INTO fichas VALUES ('ANA', 'VIGO');");
    SqlStartHook(kSqlHookEnd);
    FileTableReset();  // discovered again, with the new table
    ASSERT_EQ(Connect(), 0) << Detail();
    std::uint8_t unicos = FileByName(S("unicos"));
    fichas_ = FileByName(S("fichas"));
    ASSERT_EQ(FileOpen(unicos, 1), 0);
    ASSERT_EQ(FileOpen(fichas_, 1), 0);
    ClearTrace();
    // A primary key or a unique index: a value is never counted.
    EXPECT_FALSE(SqlDuplicates(fichas_, 1, S("ANA       ")));
    EXPECT_FALSE(SqlDuplicates(unicos, 1, S("ANA       ")));
    EXPECT_TRUE(Statements().empty());
    // NULLs never collide in a unique index: a blank key value is counted, and here it is shared.
    EXPECT_TRUE(SqlDuplicates(unicos, 1, S("          ")));
    EXPECT_EQ(Statements().size(), 1u);
}

TEST_F(SqlReadTest, KeyAndRangeConditions) {
    DynScope scope;
    // A value longer than a one-field key compares only that field, with >= reduced to >.
    EXPECT_EQ(Shown(Str(SqlKeyCondition(S("ANA       X"), agenda_, 1, kCmpGreaterEq))), "\"NOMBRE\" > $1 [$1 = 'ANA']");
    EXPECT_EQ(Shown(Str(SqlKeyCondition(S("ANA"), agenda2_, 1, kCmpGreaterEq))), "\"NOMBRE\" >= $1 [$1 = 'ANA']");
    EXPECT_EQ(Str(SqlKeyCondition(S(""), agenda2_, 1, kCmpEqual)), "");
    // Low and high agree on the first field: an equality, then the second field between them; the high
    // value ends inside the field, so it is a prefix: every POBLACION starting with M is in.
    EXPECT_EQ(Shown(Str(SqlRangeCondition(agenda2_, 1, S("ANA       A"), S("ANA       M"), S("\"X\" = 1"), kCmpGreaterEq))),
              "\"NOMBRE\" = $1 AND \"POBLACION\" >= $2 AND (\"POBLACION\" < $3 OR \"POBLACION\" IS NULL) AND \"X\" = 1 "
              "[$1 = 'ANA', $2 = 'A', $3 = 'N']");
    // A high value of the field's whole width is that value.
    EXPECT_EQ(Shown(Str(SqlRangeCondition(agenda2_, 1, S("ANA       A"), S("ANA       M         "), S(""), kCmpGreaterEq))),
              "\"NOMBRE\" = $1 AND \"POBLACION\" >= $2 AND (\"POBLACION\" <= $3 OR \"POBLACION\" IS NULL) "
              "[$1 = 'ANA', $2 = 'A', $3 = 'M']");
    EXPECT_EQ(Shown(Str(SqlRangeCondition(agenda2_, 1, S("B"), S("\xFF"), S(""), kCmpGreaterEq))), "\"NOMBRE\" >= $1 [$1 = 'B']");
    EXPECT_EQ(Shown(Str(SqlCountSelect(agenda_, 1, S("ANA       "), S("ANA       "), S("")))),
              "SELECT COUNT (*) FROM \"agenda\" WHERE \"NOMBRE\" = $1; [$1 = 'ANA']");
    // A value shorter than its field is a prefix: from ANA to every key starting with ANA.
    EXPECT_EQ(Shown(Str(SqlCountSelect(agenda_, 1, S("ANA"), S("ANA"), S("")))),
              "SELECT COUNT (*) FROM \"agenda\" WHERE \"NOMBRE\" >= $1 AND (\"NOMBRE\" < $2 OR \"NOMBRE\" IS NULL); "
              "[$1 = 'ANA', $2 = 'ANB']");
    EXPECT_EQ(Str(SqlCountSelect(agenda_, 0, S("ANA"), S("ANA"), S("\"X\" = 1"))), "SELECT COUNT (*) FROM \"agenda\";");
}

TEST_F(SqlReadTest, ReadsLoadRowsIntoBothRecordsAndReportWhatTheyFound) {
    db().ExecOk("INSERT INTO agenda VALUES ('BEA', 'VIGO', 30, '2010-05-31'), ('ANA', NULL, NULL, NULL), "
                "(NULL, 'LUGO', 1, NULL);");
    RecBlank(agenda_, 1);
    ASSERT_EQ(SqlRead(agenda_, KeyValue(agenda_, 1), kReadNext, S(""), S("")), 0);
    ASSERT_EQ(SqlRowToRecord(agenda_, kLoadBoth, 0, SqlHomeSlot()), 0);
    EXPECT_EQ(Str(FieldGet(agenda_, 1)), "ANA       ");  // the blank key is skipped: NULLs come first
    EXPECT_EQ(Str(FieldGet(agenda_, 2)), "          ");
    EXPECT_FALSE(RecChanged(agenda_));
    ASSERT_EQ(SqlRead(agenda_, KeyValue(agenda_, 1), kReadNext, S(""), S("")), 0);
    // Only the current record: the reference record keeps ANA.
    ASSERT_EQ(SqlRowToRecord(agenda_, kLoadCurrent, 0, SqlHomeSlot()), 0);
    EXPECT_EQ(Str(FieldGet(agenda_, 4)), "20100531");
    EXPECT_EQ(Str(FieldRaw(agenda_, 1, kRecReference)), "ANA       ");
    EXPECT_EQ(SqlRead(agenda_, KeyValue(agenda_, 1), kReadNext, S(""), S("")), kStatusNoRecord);
    RecBlank(agenda_, 1);
    Set(agenda_, 1, "ANA");
    // Before the first record with a key: another key, not the end of the file.
    ASSERT_EQ(SqlRead(agenda_, KeyValue(agenda_, 1), kReadPrevious, S(""), S("")), 0);  // the NULL row
    Set(fichas_, 1, "A");
    EXPECT_EQ(SqlRead(fichas_, KeyValue(fichas_, 1), kReadPrevious, S(""), S("")), kStatusOtherKey);

    ClearTrace();
    EXPECT_EQ(SqlFindSelect(agenda_, 1, S("O'B"), kReadAtOrAfter), kStatusNoRecord);
    EXPECT_EQ(SqlFindSelect(agenda_, 1, S(""), 0), kStatusNoRecord);  // no statement at all
    EXPECT_EQ(SqlFindSelect(agenda_, 1, S("BEA"), 0), 0);
    EXPECT_EQ(Statements(), (std::vector<std::string>{
        "SELECT * FROM \"agenda\" WHERE \"NOMBRE\" >= $1 ORDER BY \"NOMBRE\" NULLS FIRST,\"POBLACION\" NULLS FIRST,"
        "\"EDAD\" NULLS FIRST LIMIT 1; [$1 = 'O''B']",
        "SELECT * FROM \"agenda\" WHERE \"NOMBRE\" = $1 ORDER BY \"NOMBRE\" NULLS FIRST,\"POBLACION\" NULLS FIRST,"
        "\"EDAD\" NULLS FIRST LIMIT 1; [$1 = 'BEA']",
    }));
}

TEST_F(SqlReadTest, TheMultiReadStepsThroughTheRowsOfOneKeyValue) {
    db().ExecOk("INSERT INTO agenda VALUES ('ANA', 'LUGO', 1, NULL), ('ANA', 'VIGO', 2, NULL), ('ANA', 'AVILA', 3, NULL),"
                " ('BEA', 'SORIA', 4, NULL);");
    DynScope scope;
    StrDesc ana = StrCopy(S("ANA       "));
    EXPECT_TRUE(SqlDuplicates(agenda_, 1, ana));
    EXPECT_FALSE(SqlDuplicates(agenda_, 1, S("BEA       ")));
    ClearTrace();
    ASSERT_EQ(MultiReadStart(agenda_, ana, kReadNext), 0);
    EXPECT_EQ(Statements(), std::vector<std::string>{
        "SELECT * FROM \"agenda\" WHERE \"NOMBRE\" = $1 ORDER BY \"NOMBRE\" NULLS FIRST,\"POBLACION\" NULLS FIRST,"
        "\"EDAD\" NULLS FIRST; [$1 = 'ANA']"});
    std::vector<std::string> seen;
    do {
        ASSERT_EQ(MultiReadLoad(agenda_), 0);
        seen.push_back(Str(FieldGet(agenda_, 2)));
    } while (MultiReadStep(agenda_, kReadNext) == 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"AVILA     ", "LUGO      ", "VIGO      "}));
    EXPECT_FALSE(MultiReadActive(agenda_));
    // No duplicates are counted while a multi-read is active.
    ASSERT_EQ(MultiReadStart(agenda_, ana, kReadPrevious), 0);
    EXPECT_EQ(FileCtrl(agenda_).multiRow, 2);  // toward the start: the last row first
    EXPECT_FALSE(SqlDuplicates(agenda_, 1, ana));
    // Fewer than two rows: another user changed the table.
    EXPECT_EQ(MultiReadStart(agenda_, S("BEA       "), kReadNext), kErrInternal);
    EXPECT_EQ(Detail(), "sqlMultiRead: key=BEA       ");
    EXPECT_FALSE(MultiReadActive(agenda_));
    // The written row is found again by comparing the rows with the reference record (its NULL ALTA
    // reads as a blank date).
    RecBlank(agenda_, 1);
    Set(agenda_, 1, "ANA");
    Set(agenda_, 2, "VIGO");
    Set(agenda_, 3, "2");
    RecCopy(agenda_, 1);
    ASSERT_EQ(MultiReadLocate(agenda_), 0);
    EXPECT_EQ(FileCtrl(agenda_).multiRow, 2);
    MultiReadEnd(agenda_);
}

TEST_F(SqlReadTest, BlockReadsStackTheirResultSlots) {
    db().ExecOk("INSERT INTO agenda VALUES ('ANA', 'LUGO', 1, NULL), ('BEA', 'VIGO', 2, NULL), ('CIRO', 'AVILA', 3, NULL);");
    ClearTrace();
    ASSERT_EQ(SqlBlockSelect(agenda_, 1, S("B"), S("\xFF"), 512, kCmpGreaterEq, S("EDAD{agenda}<3")), 0) << Detail();
    EXPECT_EQ(Statements(), std::vector<std::string>{
        "SELECT * FROM \"agenda\" WHERE  \"NOMBRE\" >= $1 AND (\"EDAD\" IS NULL OR \"EDAD\" < $2) ORDER BY \"NOMBRE\" NULLS FIRST,"
        "\"POBLACION\" NULLS FIRST,\"EDAD\" NULLS FIRST LIMIT 512; [$1 = 'B', $2 = '3']"});
    std::uint16_t first = FileCtrl(agenda_).resultSlots[0];
    EXPECT_NE(first, 0);
    EXPECT_EQ(SqlRows(first), 1);
    ASSERT_EQ(SqlBlockSelect(agenda_, 1, S(""), S(""), 2, kCmpGreaterEq, S("")), 0);
    ASSERT_EQ(SqlBlockSelect(agenda_, 1, S(""), S(""), 2, kCmpGreaterEq, S("")), 0);
    EXPECT_EQ(FileCtrl(agenda_).resultSlots[2], first);
    EXPECT_EQ(SqlBlockSelect(agenda_, 1, S(""), S(""), 2, kCmpGreaterEq, S("")), kErrDataOutBound);
    for (int i = 0; i < 3; ++i) SqlBlockDrop(agenda_);
    EXPECT_EQ(FileCtrl(agenda_).resultSlots[0], 0);
    EXPECT_EQ(SqlBlockSelect(agenda_, 2, S(""), S(""), 2, kCmpGreaterEq, S("")), kErrData);  // no key 2
}

TEST_F(SqlReadTest, ExpressionConditionsBecomeSql) {
    db().ExecOk("CREATE TABLE lineas (\"N_LINE\" integer, \"NOMBRE\" varchar(20));");
    struct Case { const char* expression; const char* sql; };
    const Case cases[] = {
        {"NOMBRE{agenda}=='GARCIA*'", "\"NOMBRE\" ILIKE $1 [$1 = 'GARCIA%']"},
        // Only '*' is a wildcard, as the evaluator reads "==": LIKE's own characters are escaped.
        {"NOMBRE{agenda}=='50%_a\\*'", "\"NOMBRE\" ILIKE $1 [$1 = '50\\%\\_a\\\\%']"},
        {"EDAD{agenda}<8000", "(\"EDAD\" IS NULL OR \"EDAD\" < $1) [$1 = '8000']"},
        {"EDAD{agenda}==0", "(\"EDAD\" IS NULL OR \"EDAD\" = $1) [$1 = '0']"},
        {"NOMBRE{agenda}=='ANA' && 1+2==3", "\"NOMBRE\" = $1 [$1 = 'ANA']"},
        {"NOMBRE{agenda}=='ANA' || POBLACION{agenda}>='VI'", "\"NOMBRE\" = $1 OR \"POBLACION\" >= $2 [$1 = 'ANA', $2 = 'VI']"},
        {"(EDAD{agenda}>1 && EDAD{agenda}<=5) && NOMBRE{agenda}<>''",
         "(\"EDAD\" > $1 AND (\"EDAD\" IS NULL OR \"EDAD\" <= $2)) AND \"NOMBRE\" <> NULL [$1 = '1', $2 = '5']"},
        {"NOMBRE{agenda}==\"O'B\"", "\"NOMBRE\" = $1 [$1 = 'O''B']"},
        {"EDAD{agenda}==2.5", "\"EDAD\" = $1::numeric [$1 = '2.5']"},
        {"", ""},
    };
    for (const Case& c : cases) {
        DynScope scope;
        EXPECT_EQ(Shown(Str(SqlWhere(StrFromC(c.expression)))), c.sql) << c.expression;
    }
    DynScope scope;
    EXPECT_EQ(Shown(Str(SqlWhereList(S("EDAD{agenda}==5;NOMBRE{agenda}=='X'")))), "\"EDAD\" = $1,\"NOMBRE\" = $2 [$1 = '5', $2 = 'X']");
    SysBitsSet(kSysAuxStat, static_cast<std::uint16_t>(SysBits(kSysAuxStat) | kAuxRawSql));
    EXPECT_EQ(Str(SqlWhere(S("\"A\" = 1"))), "\"A\" = 1");
}

}  // namespace
}  // namespace rt::test
