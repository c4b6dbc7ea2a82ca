// qrt --export csv against the sample contacts: the file a spreadsheet opens (UTF-8 with its mark, a
// header of the field names, CSV quoting, CR LF), read back by the external import without a map into
// the emptied table, which then holds the same contacts; and the misuses.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/pg_fixture.h"
#include "tests/support/qrt_runner.h"
#include "tests/support/sample_contacts.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

constexpr char kHeader[] =
    "\xEF\xBB\xBFRAZON_SOCIAL,NOMBRE,DIRECCION,CP,POBLACION,TELEFONO,MOVIL,EMAIL,OTROS,OBSERVACIONES\r\n";

class QrtSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadSampleContacts(db_);
        WriteSqlParams(folder_, db_);
    }
    QrtRun Qrt(const std::string& args) { return QrtIn(folder_.path(), args); }
    // Every field of every contact (UTF-8), a NULL and an empty text alike (the runtime's blank field),
    // in key order.
    std::string Rows() {
        std::string fields;
        for (const char* f : {"RAZON_SOCIAL", "NOMBRE", "DIRECCION", "CP", "POBLACION", "TELEFONO", "MOVIL", "EMAIL",
                              "OTROS", "OBSERVACIONES"})
            fields += std::string(fields.empty() ? "" : ", ") + "coalesce(\"" + f + "\", '')";
        return db_.Value("SELECT string_agg(concat_ws('|', " + fields + "), E'\\n' ORDER BY \"RAZON_SOCIAL\" "
                         "COLLATE \"C\") FROM contactos;");
    }
    PgDatabase db_;
    TempFolder folder_;
};

TEST_F(QrtSheetTest, TheSampleContactsGoToASpreadsheetFileAndComeBackTheSame) {
    const std::string before = Rows();
    const std::string count = db_.Value("SELECT count(*) FROM contactos;");
    ASSERT_NE(before.find("Muñoz"), std::string::npos) << "the sample holds accented contacts";

    QrtRun r = Qrt("--export csv hoja.csv");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, count + " contacts written to hoja.csv\n");
    const std::string sheet = folder_.Read("hoja.csv");
    ASSERT_EQ(sheet.substr(0, sizeof(kHeader) - 1), kHeader) << "the mark, then the fields' names";
    // One line per contact after the header, each ended by CR LF; accents in UTF-8; a comma inside a
    // value stays inside its quotes.
    std::size_t lines = 0;
    for (std::size_t at = sheet.find("\r\n"); at != std::string::npos; at = sheet.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(std::to_string(lines - 1), count);
    EXPECT_EQ(sheet.substr(sheet.size() - 2), "\r\n");
    EXPECT_NE(sheet.find("\r\n\"Alfarería Hermanos Muñoz\",\"Joaquín Muñoz Gil\",\"Calle del Barro, 7\","),
              std::string::npos);

    db_.ExecOk("DELETE FROM contactos;");
    r = Qrt("--import external hoja.csv");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Contados " + count + " registros en contactos\n");
    EXPECT_EQ(Rows(), before) << "the same contacts, field for field";
    EXPECT_FALSE(folder_.Exists("config.txt")) << "a header of the fields' own names needs no map to remember";
}

TEST_F(QrtSheetTest, FormulaCellsAreWrittenAsTextAndComeBackByteForByte) {
    // Each value (UTF-8) as a contact's name, with the cell the file holds for it.
    struct Case { const char* value; const char* cell; };
    const Case cases[] = {
        {"=HYPERLINK(\"http://malo.example\";\"Pulse\")", "\"'=HYPERLINK(\"\"http://malo.example\"\";\"\"Pulse\"\")\""},
        {"=cmd|' /C calc'!A0", "\"'=cmd|' /C calc'!A0\""},
        {"+1+2", "\"'+1+2\""},
        {"@SUM(1)", "\"'@SUM(1)\""},
        {"-2+3", "\"'-2+3\""},
        {"\t=1+1", "\"'\t=1+1\""},
        {"+34 600 111 222", "\"'+34 600 111 222\""},
        {"-12,5", "\"-12,5\""},       // a plain number stays a number
        {"'=ya marcado", "\"''=ya marcado\""},
        {"'texto", "\"'texto\""},     // an apostrophe before no formula is the value's own
        {"Peña = Ruiz", "\"Peña = Ruiz\""},
    };
    db_.ExecOk("DELETE FROM contactos;");
    int n = 0;
    for (const Case& c : cases) {
        PgResultPtr done(PQexecParams(db_.conn(), "INSERT INTO contactos (\"RAZON_SOCIAL\", \"NOMBRE\") VALUES ($1, $2)",
                                      2, nullptr, std::vector<const char*>{("Caso " + std::to_string(++n)).c_str(), c.value}.data(),
                                      nullptr, nullptr, 0));
        ASSERT_EQ(PQresultStatus(done.get()), PGRES_COMMAND_OK) << c.value;
    }
    db_.ExecOk("INSERT INTO contactos (\"RAZON_SOCIAL\", \"EMAIL\") VALUES ('=1+1', '@malo');");
    const std::string before = Rows();

    QrtRun r = Qrt("--export csv hoja.csv");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string sheet = folder_.Read("hoja.csv");
    n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_NE(sheet.find("\r\n\"Caso " + std::to_string(++n) + "\"," + c.cell + ","), std::string::npos);
    }
    EXPECT_NE(sheet.find("\r\n\"'=1+1\",\"\",\"\",\"\",\"\",\"\",\"\",\"'@malo\","), std::string::npos) << sheet;

    db_.ExecOk("DELETE FROM contactos;");
    r = Qrt("--import external hoja.csv");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Rows(), before) << "every value as it was, byte for byte";

    // The plain-text exports are data files, not spreadsheets: they write the values as they are.
    r = Qrt("--transfer 52 texto.txt FILE=contactos");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = folder_.Read("texto.txt");
    EXPECT_NE(text.find("\"=1+1\""), std::string::npos) << text;
    EXPECT_EQ(text.find("'=1+1"), std::string::npos) << text;
}

TEST_F(QrtSheetTest, AnUnknownTableOrAMissingFileNameIsAMisuse) {
    EXPECT_EQ(Qrt("--export csv hoja.csv --table nada").status, 1);
    EXPECT_FALSE(folder_.Exists("hoja.csv"));
    EXPECT_EQ(Qrt("--export csv").status, 2);
    EXPECT_EQ(Qrt("--export xls hoja.xls").status, 2);
}

}  // namespace
}  // namespace rt::test
