// Wide text columns through qrt against a real database: a text column and a varchar without a length
// go out and come back whole by every route (the spreadsheet export and the external import, the
// delimited transfer and the standard import), a new row keeps its long value, a value longer than
// the field is refused with a note instead of being cut (by an import and by an export), and a table
// with a varchar(32767) beside
// contactos leaves every command working, said in one warning.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/pg_fixture.h"
#include "tests/support/qrt_runner.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

class QrtWideTest : public ::testing::Test {
protected:
    QrtRun Qrt(const std::string& args) { return QrtIn(folder_.path(), args); }
    // Each row's key and the length and checksum of its two wide values.
    std::string Wide() {
        return db_.Value("SELECT string_agg(\"RAZON_SOCIAL\" || '|' || coalesce(length(\"OTROS\"), -1) || ':' || "
                         "coalesce(md5(\"OTROS\"), '') || '|' || coalesce(length(\"OBSERVACIONES\"), -1) || ':' || "
                         "coalesce(md5(\"OBSERVACIONES\"), ''), ';' ORDER BY \"RAZON_SOCIAL\") FROM contactos;");
    }
    void Empty() { db_.ExecOk("UPDATE contactos SET \"OTROS\" = NULL, \"OBSERVACIONES\" = NULL;"); }
    PgDatabase db_;
    TempFolder folder_;
};

TEST_F(QrtWideTest, TextColumnsWithoutALengthGoOutAndComeBackWholeAndALongerValueIsRefused) {
    db_.ExecOk("CREATE TABLE contactos (\"RAZON_SOCIAL\" varchar(60) PRIMARY KEY, \"NOMBRE\" varchar(60), "
               "\"OTROS\" text, \"OBSERVACIONES\" varchar);");
    // Commas, quotes, an accented letter, blanks inside: all of it must come back (blanks at a value's
    // end are a field's padding, as in every field).
    db_.ExecOk("INSERT INTO contactos VALUES ('ANA', 'Ana', repeat('a, \"b\" \xE9  ', 300) || '.', "
               "repeat('observaci\xF3n larga; ', 250) || 'FIN');");
    WriteSqlParams(folder_, db_);
    const std::string stored = Wide();
    ASSERT_EQ(stored.substr(0, 9), "ANA|3001:");

    QrtRun r = Qrt("--export csv hoja.csv");
    ASSERT_EQ(r.status, 0) << r.err;
    Empty();
    r = Qrt("--import external hoja.csv");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Wide(), stored);

    r = Qrt("--transfer 52 lineas.txt ''");
    ASSERT_EQ(r.status, 0) << r.err;
    Empty();
    r = Qrt("--import standard lineas.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Wide(), stored);

    // A new contact keeps its long value; a value longer than the field can hold is refused for its
    // line and said, and the longer value the table holds is not written back cut.
    const std::string fits(4000, 'n');
    folder_.Write("nuevo.txt", "BEA,Bea,corto," + fits + "\r\n");
    r = Qrt("--import standard nuevo.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db_.Value("SELECT length(\"OBSERVACIONES\") FROM contactos WHERE \"RAZON_SOCIAL\" = 'BEA';"), "4000");
    folder_.Write("largo.txt", "ANA,Ana Nueva," + std::string(40000, 'x') + ",\r\n");
    r = Qrt("--import standard largo.txt");
    EXPECT_NE(r.err.find("1 l\xC3\xADnea no importada"), std::string::npos) << r.err;
    EXPECT_EQ(db_.Value("SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'ANA';"), "Ana");
    EXPECT_EQ(Wide().substr(0, stored.size()), stored);

    // A stored value longer than the field leaves its record out of an export, said, never cut.
    db_.ExecOk("INSERT INTO contactos VALUES ('ZOE', 'Zoe', repeat('z', 9000), NULL);");
    r = Qrt("--export csv todo.csv");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("2 contacts written to todo.csv\n1 registro no exportado por un valor m\xC3\xA1s largo "
                         "que su campo"), std::string::npos) << r.err;
    const std::string sheet = folder_.Read("todo.csv");
    EXPECT_NE(sheet.find("\"BEA\""), std::string::npos);
    EXPECT_EQ(sheet.find("ZOE"), std::string::npos);
}

TEST_F(QrtWideTest, AWideTableBesideContactosLeavesEveryCommandWorkingWithOneWarning) {
    db_.ExecOk("CREATE TABLE contactos (\"RAZON_SOCIAL\" varchar(60) PRIMARY KEY, \"NOMBRE\" varchar(60));");
    db_.ExecOk("INSERT INTO contactos VALUES ('ANA', 'Ana');");
    db_.ExecOk("CREATE TABLE ancha (id integer PRIMARY KEY, texto varchar(32767));");
    db_.ExecOk("INSERT INTO ancha VALUES (1, 'uno');");
    WriteSqlParams(folder_, db_);
    const std::string warning = "qrt: La columna texto de la tabla ancha guarda aqu\xC3\xAD hasta 17848 caracteres: "
                                "un valor m\xC3\xA1s largo no se lee ni se escribe\n";
    QrtRun r = Qrt("--check-connection");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, warning);
    EXPECT_NE(r.out.find("table: ancha"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("table: contactos"), std::string::npos) << r.out;
    r = Qrt("-e '2+3*4'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "14\n");
    r = Qrt("--export csv hoja.csv");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, warning + "1 contacts written to hoja.csv\n");
    r = Qrt("--export csv ancha.csv --table ancha");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(folder_.Read("ancha.csv").find("1,\"uno\""), std::string::npos) << r.err << folder_.Read("ancha.csv");
}

}  // namespace
}  // namespace rt::test
