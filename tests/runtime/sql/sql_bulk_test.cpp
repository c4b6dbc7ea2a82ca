// The block writes of the imports: a block whose rows the server refuses on their way in (here a
// domain's check, which the temporary table keeps) writes nothing and leaves the session outside any
// transaction, so that the next block, and each of its records alone, land as if nothing had failed.
#include <string>
#include <vector>

#include "runtime/data/fields.h"
#include "runtime/data/file_open.h"
#include "runtime/data/record_buffer.h"
#include "runtime/env/errors.h"
#include "runtime/sql/sql_bulk.h"
#include "runtime/sql/sql_control.h"
#include "runtime/text/err_codes.h"
#include "tests/runtime/sql/sql_fixture.h"

namespace rt::test {
namespace {

class SqlBulkTest : public SqlTest {
protected:
    void SetUp() override {
        SqlTest::SetUp();
        db().ExecOk("CREATE DOMAIN corto AS varchar(20) CHECK (VALUE <> 'malo');");
        db().ExecOk("CREATE TABLE b (\"K\" varchar(10) PRIMARY KEY, \"V\" corto, \"W\" varchar(20));");
        ASSERT_EQ(Connect(), 0) << Detail();
        file_ = FileByName(S("b"));
        ASSERT_NE(file_, 0);
        ASSERT_EQ(FileOpen(file_, 1), 0);
        ASSERT_EQ(SqlBulkOpen(file_), 0) << Detail();
    }
    void TearDown() override {
        SqlBulkClose();
        SqlTest::TearDown();
    }
    // A block of "key=value" rows (W always "w"), in the form the imports build.
    SqlBulkRows Block(const std::vector<std::pair<std::string, std::string>>& rows) {
        SqlBulkRows block;
        SqlCopyLayout layout = SqlCopyLayoutOf(file_);
        for (const auto& [key, value] : rows) {
            RecBlank(file_, 1);
            EXPECT_EQ(FieldSet(file_, 1, D(key)), 0);
            EXPECT_EQ(FieldSet(file_, 2, D(value)), 0);
            EXPECT_EQ(FieldSet(file_, 3, D("w")), 0);
            std::string row, keyValue;
            EXPECT_EQ(SqlRecordCopyRow(layout, &row), 0);
            SqlCopyValue(D(key), 'A', &keyValue);
            block.Add(row, keyValue);
        }
        return block;
    }
    std::string Rows() {
        return db().Value("SELECT coalesce(string_agg(\"K\" || '=' || \"V\" || \"W\", ',' ORDER BY \"K\"), '') FROM b;");
    }
    std::uint8_t file_ = 0;
};

// A value as a COPY column says what its literal says: cut at a NUL, trailing blanks dropped (a
// number's leading ones too), empty as NULL, and COPY's own characters escaped.
TEST(SqlCopyValueTest, ValuesReadAsTheirLiteralsDo) {
    struct Case {
        std::string value;
        char type;
        std::string copy;
    } cases[] = {
        {"Ana   ", 'A', "Ana"},
        {"  Ana", 'A', "  Ana"},
        {"   12", 'N', "12"},
        {"", 'A', "\\N"},
        {"    ", 'N', "\\N"},
        {"C:\\new\ttab\r\nline", 'A', "C:\\\\new\\ttab\\r\\nline"},
        {std::string("ab \t\0zz  ", 8), 'A', "ab"},
        {std::string("\0ab", 3), 'A', "\\N"},
        {"\\N", 'A', "\\\\N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string out = "x\t";
        SqlCopyValue(StrDesc{c.value.data(), static_cast<std::uint16_t>(c.value.size())}, c.type, &out);
        EXPECT_EQ(out, "x\t" + c.copy);
    }
}

TEST_F(SqlBulkTest, ARefusedBlockWritesNothingAndTheNextOneLands) {
    std::uint32_t rows = 99;
    // Inserting: the refused block leaves the table as it was.
    EXPECT_EQ(SqlBulkInsert(file_, 1, Block({{"A", "uno"}, {"B", "malo"}, {"C", "tres"}}), &rows), kErrSqlError);
    EXPECT_EQ(rows, 0u);
    EXPECT_NE(Str(ErrDetail()).find("corto"), std::string::npos) << Detail();
    EXPECT_EQ(Rows(), "");
    EXPECT_FALSE(SqlConnectionLost());
    // Record by record, as the imports retry it: the good ones land and are seen by another session.
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{{"A", "uno"}, {"C", "tres"}}) {
        EXPECT_EQ(SqlBulkInsert(file_, 1, Block({{key, value}}), &rows), 0) << Detail();
        EXPECT_EQ(rows, 1u);
    }
    EXPECT_EQ(Rows(), "A=unow,C=tresw");
    // Updating: the same.
    EXPECT_EQ(SqlBulkUpdate(file_, 1, {2}, Block({{"A", "otro"}, {"C", "malo"}}), &rows), kErrSqlError);
    EXPECT_EQ(Rows(), "A=unow,C=tresw");
    EXPECT_EQ(SqlBulkUpdate(file_, 1, {2}, Block({{"A", "otro"}, {"C", "mas"}, {"Z", "nadie"}}), &rows), 0) << Detail();
    EXPECT_EQ(rows, 2u);
    EXPECT_EQ(Rows(), "A=otrow,C=masw");
    // The temporary table emptied with each block: a block after them holds only its own rows.
    EXPECT_EQ(SqlBulkInsert(file_, 1, Block({{"D", "cuatro"}}), &rows), 0) << Detail();
    EXPECT_EQ(rows, 1u);
    EXPECT_EQ(Rows(), "A=otrow,C=masw,D=cuatrow");
}

// A block left in flight owns the connection until it is collected: a statement sent meanwhile through
// the SQL layer collects it first, so that it runs after the block (and sees its rows), never in the
// middle of it nor inside the transaction of a refused one; the outcome still comes to the sender.
TEST_F(SqlBulkTest, AStatementSentWhileABlockIsInFlightRunsAfterIt) {
    std::uint32_t rows = 99;
    SqlBulkInsertSend(file_, 1, Block({{"A", "uno"}, {"B", "dos"}}));
    ASSERT_EQ(SqlExec(S("SELECT count(*) FROM b;")), 0) << Detail();
    EXPECT_EQ(Str(SqlValue(0, 0, kSqlCurrent)), "2");
    EXPECT_EQ(SqlBulkCollect(&rows), 0) << Detail();
    EXPECT_EQ(rows, 2u);
    // A refused block: rolled back before the statement runs, and told to the sender.
    SqlBulkUpdateSend(file_, 1, {2}, Block({{"A", "malo"}, {"B", "tres"}}));
    ASSERT_EQ(SqlExec(S("SELECT string_agg(\"V\", ',' ORDER BY \"K\") FROM b;")), 0) << Detail();
    EXPECT_EQ(Str(SqlValue(0, 0, kSqlCurrent)), "uno,dos");
    EXPECT_EQ(SqlBulkCollect(&rows), kErrSqlError);
    EXPECT_EQ(rows, 0u);
    EXPECT_FALSE(SqlConnectionLost());
    // Nothing in flight: nothing to tell.
    EXPECT_EQ(SqlBulkCollect(&rows), 0);
    EXPECT_EQ(SqlBulkUpdate(file_, 1, {2}, Block({{"B", "tres"}}), &rows), 0) << Detail();
    EXPECT_EQ(Rows(), "A=unow,B=tresw");
}

}  // namespace
}  // namespace rt::test
