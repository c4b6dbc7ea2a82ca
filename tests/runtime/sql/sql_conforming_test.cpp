// Literals mean the same on every server: on a database whose default reads backslashes in plain
// literals as escapes (standard_conforming_strings = off), the runtime's connections set the standard
// reading, and every statement the runtime writes (saves, block imports, conditions, finds) keeps each
// odd value exact under either setting, so that no text of the data ever becomes SQL.
#include <algorithm>
#include <string>
#include <vector>

#include "runtime/data/fields.h"
#include "runtime/data/file_open.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_buffer.h"
#include "runtime/sql/sql_bulk.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_find.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/sql/sql_read.h"
#include "runtime/sql/sql_where.h"
#include "runtime/sql/sql_write.h"
#include "runtime/text/err_codes.h"
#include "tests/runtime/sql/sql_fixture.h"

namespace rt::test {
namespace {

// Values that end a plain literal early, escape its quote, or read as SQL when taken for it.
const std::vector<std::string> kOddValues = {
    "O'Brien",
    "say \"hi\"",
    "a\\",
    "C:\\new\\table",
    "\\'",
    "'); CREATE TABLE pwned(); --",
    "a\\\"); CREATE TABLE pwned(); --",
    "x\\'); CREATE TABLE pwned(); --",
    "$$ dollar $$",
    "semi; colon -- dash",
    "line\r\nbreak",
    "tab\there",
    "100% _under_ \\back",
    "1000 xunder",  // what "100% _*" would match if % and _ were wildcards
    "E'\\x41'",
};

class SqlConformingTest : public SqlTest {
protected:
    void SetUp() override {
        SqlTest::SetUp();
        db().ExecOk("ALTER DATABASE \"" + db().name() + "\" SET standard_conforming_strings = off;");
        db().ExecOk("CREATE TABLE t (\"K\" varchar(20) PRIMARY KEY, \"V\" varchar(255));");
        ASSERT_EQ(Connect(), 0) << Detail();
        file_ = FileByName(S("t"));
        ASSERT_NE(file_, 0);
        ASSERT_EQ(FileOpen(file_, 1), 0);
        FileSelect(file_);  // the file of the conditions' field references
    }
    // The first value of a statement run on the runtime's connection.
    std::string RuntimeValue(const std::string& statement) {
        DynScope scope;
        ErrCode r = SqlExec(D(statement));
        if (r != 0) return "E" + std::to_string(r) + " " + Detail();
        return Str(SqlValue(0, 0, SqlHomeSlot()));
    }
    // The stored value of a key, read on the test's own connection.
    std::string Stored(const std::string& key) {
        return db().Value("SELECT \"V\" FROM t WHERE \"K\" = E'" + key + "';");
    }
    void Record(const std::string& key, const std::string& value) {
        RecBlank(file_, 1);
        ASSERT_EQ(FieldSet(file_, 1, D(key)), 0);
        ASSERT_EQ(FieldSet(file_, 2, D(value)), 0);
    }
    // The key of the record a find from the start gives, "" for none.
    std::string Find(const std::string& text) {
        DynScope scope;
        ErrCode r = SqlFindNext(file_, D(text), StrError(kNone));
        if (r == kStatusNoRecord) return "";
        if (r != 0) return "E" + std::to_string(r) + " " + Detail();
        return Str(SqlValue(0, 0, SqlHomeSlot()));
    }
    // The number of rows the translated condition selects.
    std::string Matching(const std::string& condition) {
        DynScope scope;
        std::string where = Str(SqlWhere(D(condition)));
        return RuntimeValue("SELECT count(*) FROM \"t\" WHERE " + where + ";");
    }
    std::uint8_t file_ = 0;
};

TEST_F(SqlConformingTest, EachConnectionReadsLiteralsAsTheStandardSays) {
    PgConnPtr other(PQconnectdb(("dbname='" + db().name() + "'").c_str()));
    PgResultPtr shown(PQexec(other.get(), "SHOW standard_conforming_strings;"));
    ASSERT_EQ(PQresultStatus(shown.get()), PGRES_TUPLES_OK) << PQerrorMessage(other.get());
    EXPECT_STREQ(PQgetvalue(shown.get(), 0, 0), "off") << "the database's own default";
    EXPECT_EQ(RuntimeValue("SHOW standard_conforming_strings;"), "on");
}

// Under the setting the connection makes and under the database's own one: saves, block writes,
// conditions and finds each keep every odd value exact, and none of them runs a statement of its own.
TEST_F(SqlConformingTest, OddValuesRoundTripUnderEitherSetting) {
    for (const char* setting : {"on", "off"}) {
        SCOPED_TRACE(std::string("standard_conforming_strings = ") + setting);
        db().ExecOk("DELETE FROM t;");
        {
            DynScope scope;
            ASSERT_EQ(SqlExec(D(std::string("SET standard_conforming_strings = ") + setting + ";")), 0) << Detail();
        }
        ASSERT_EQ(RuntimeValue("SHOW standard_conforming_strings;"), setting);
        for (std::size_t i = 0; i < kOddValues.size(); ++i) {
            const std::string& value = kOddValues[i];
            SCOPED_TRACE(value);
            const std::string key = "k" + std::to_string(i);
            // Insert, then an update whose check compares the value read with the one stored.
            Record(key, value);
            ASSERT_EQ(FileInsert(file_), 0) << Detail();
            EXPECT_EQ(Stored(key), value);
            {
                DynScope scope;
                ASSERT_EQ(SqlFindSelect(file_, 1, KeyValue(file_, 1), 0), 0) << Detail();
                ASSERT_EQ(SqlRowToRecord(file_, kLoadBoth, 0, SqlHomeSlot()), 0);
            }
            ASSERT_EQ(FieldSet(file_, 2, D(value + "|" + value)), 0);
            EXPECT_EQ(FileUpdate(file_, 0), 0) << Detail();
            EXPECT_EQ(Stored(key), value + "|" + value);
            // A condition on the value, written in the quote it does not hold.
            const std::string quote = value.find('\'') == std::string::npos ? "'" : "\"";
            EXPECT_EQ(Matching("V{}==" + quote + value + "|" + value + quote), "1");
            // A find of the value finds a record holding it.
            const std::string found = Find(value);
            ASSERT_FALSE(found.empty());
            std::string held = Stored(found), wanted = value;
            std::transform(held.begin(), held.end(), held.begin(), ::tolower);
            std::transform(wanted.begin(), wanted.end(), wanted.begin(), ::tolower);
            EXPECT_NE(held.find(wanted), std::string::npos) << found << ": " << held;
        }
        // LIKE's own characters in a wildcard condition and in a find stand for themselves.
        EXPECT_EQ(Matching("V{}=='100% _*'"), "1");
        EXPECT_EQ(Find("0% _"), "k12");

        // The block writes of an import: every row copied in and inserted, then copied in and updated.
        ASSERT_EQ(SqlBulkOpen(file_), 0) << Detail();
        for (const char* suffix : {"", "+"}) {
            SqlBulkRows block;
            for (std::size_t i = 0; i < kOddValues.size(); ++i) {
                Record("b" + std::to_string(i), kOddValues[i] + suffix);
                DynScope scope;
                std::string row, key;
                ASSERT_EQ(SqlRecordCopyRow(SqlCopyLayoutOf(file_), &row), 0);
                SqlCopyValue(FieldGet(file_, 1), 'A', &key);
                block.Add(row, key);
            }
            std::uint32_t rows = 0;
            if (*suffix == 0) ASSERT_EQ(SqlBulkInsert(file_, 1, block, &rows), 0) << Detail();
            else ASSERT_EQ(SqlBulkUpdate(file_, 1, {1, 2}, block, &rows), 0) << Detail();
            EXPECT_EQ(rows, kOddValues.size());
            for (std::size_t i = 0; i < kOddValues.size(); ++i)
                EXPECT_EQ(Stored("b" + std::to_string(i)), kOddValues[i] + suffix);
        }
        SqlBulkClose();
        EXPECT_EQ(db().Value("SELECT to_regclass('pwned') IS NULL;"), "t") << "a value ran as SQL";
    }
}

}  // namespace
}  // namespace rt::test
