// qrt --transfer as a script runs it against a real database: an export to standard output with the
// bytes an export file holds, an OVERWRITE import from standard input, counts, and the outcome line
// and exit status of each.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/pg_fixture.h"
#include "tests/support/qrt_runner.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

class QrtTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_.ExecOk("CREATE TABLE contactos (\"RAZON_SOCIAL\" varchar(60) PRIMARY KEY, \"NOMBRE\" varchar(60), "
                   "\"N\" integer);");
        db_.ExecOk("INSERT INTO contactos VALUES ('Bar \"El Sol\"', 'O''Brien', 7), ('Talleres Sur, S.A.', 'Ventas', 0);");
        WriteSqlParams(folder_, db_);
    }
    // Runs qrt --transfer in the folder that holds sqlparams.dat, input on standard input.
    QrtRun Transfer(const std::string& mode, const std::string& target, const std::string& block,
                    const std::string& input = "") {
        return QrtIn(folder_.path(), "--transfer " + ShellQuote(mode) + " " + ShellQuote(target) + " " + ShellQuote(block),
                     input);
    }
    std::string Value(const std::string& sql) { return db_.Value(sql); }

    PgDatabase db_;
    TempFolder folder_;
};

TEST_F(QrtTransferTest, ExportsToStandardOutputAsToAFile) {
    QrtRun r = Transfer("52", "stdout", "FILE=contactos");
    EXPECT_EQ(r.out, "\"Bar \"\"El Sol\"\"\",\"O'Brien\",7\r\n\"Talleres Sur, S.A.\",\"Ventas\",\r\n");
    EXPECT_EQ(r.err, "Contados 2 registros en contactos\n");
    EXPECT_EQ(r.status, 0);
    QrtRun file = Transfer("52", folder_.path() + "/all.csv", "FILE=contactos");
    EXPECT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(folder_.Read("all.csv"), r.out);
    // A run that moves nothing fails with its code; so does a table that is not there.
    r = Transfer("52", "stdout", "FILE=contactos COND$='N{}>100'");
    EXPECT_EQ(r.err, "status 127: No hay datos\n");
    EXPECT_EQ(r.status, 1);
    r = Transfer("52", "stdout", "FILE=nada");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("error 163"), std::string::npos) << r.err;
    // Without FILE the only table is the data file; with two, neither is chosen for the user.
    QrtRun only = Transfer("52", "stdout", "");
    EXPECT_EQ(only.status, 0) << only.err;
    EXPECT_EQ(only.out, folder_.Read("all.csv"));
    db_.ExecOk("CREATE TABLE otra (\"A\" varchar(5) PRIMARY KEY);");
    db_.ExecOk("ALTER TABLE contactos RENAME TO agenda;");
    EXPECT_EQ(Transfer("52", "stdout", "").status, 1) << "no current file among two tables";
}

TEST_F(QrtTransferTest, ImportsFromStandardInputAndCounts) {
    std::string block = "FILE=contactos UNICKEY$=\"1{}\" MERGE$=\"NOMBRE{}=FN$FLDS(NOMBRE{};2)\"";
    QrtRun r = Transfer("821", "stdin", block, "Talleres Sur, S.A.,Compras\r\nNuevo,Nadie\r\n");
    EXPECT_EQ(r.err, "status 127: No hay datos\n") << "the unquoted comma cuts the key: nothing matches";
    EXPECT_EQ(r.status, 1);
    r = Transfer("821", "stdin", block, "\"Talleres Sur, S.A.\",Compras\r\nNuevo,Nadie\r\n");
    EXPECT_EQ(r.err, "Contados 1 registros en contactos\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Value("SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Talleres Sur, S.A.';"), "Compras");
    EXPECT_EQ(Value("SELECT count(*) FROM contactos;"), "2") << "OVERWRITE adds nothing";
    r = Transfer("128", "", "FILE=contactos LIMITS$=\"'A','C'\"");
    EXPECT_EQ(r.err, "Contados 1 registros en contactos\n");
    EXPECT_EQ(r.status, 0);
}

}  // namespace
}  // namespace rt::test
