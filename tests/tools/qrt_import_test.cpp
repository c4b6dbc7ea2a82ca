// qrt --import against a real database: an external import with --map remembered in config.txt and
// used again without it, the clear failures (no map, a column the header lacks), and a standard import.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/pg_fixture.h"
#include "tests/support/qrt_runner.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

class QrtImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_.ExecOk("CREATE TABLE contactos (\"RAZON_SOCIAL\" varchar(60) PRIMARY KEY, \"NOMBRE\" varchar(60), "
                   "\"TELEFONO\" varchar(20));");
        db_.ExecOk("INSERT INTO contactos VALUES ('ANA', 'Ana', '111');");
        WriteSqlParams(folder_, db_);
    }
    QrtRun Qrt(const std::string& args) { return QrtIn(folder_.path(), args); }
    std::string Rows() {
        return db_.Value("SELECT string_agg(\"RAZON_SOCIAL\" || '|' || coalesce(\"NOMBRE\", '') || '|' || "
                         "coalesce(\"TELEFONO\", ''), ';' ORDER BY \"RAZON_SOCIAL\") FROM contactos;");
    }
    PgDatabase db_;
    TempFolder folder_;
};

TEST_F(QrtImportTest, ExternalImportWithAMapThenWithTheRememberedOne) {
    folder_.Write("a.csv", "TEL;EMPRESA\r\n222;ANA\r\n333;BEA\r\n");
    QrtRun r = Qrt("--import external a.csv");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error 163: no --map given and config.txt holds no map for the header TEL,EMPRESA\n");
    r = Qrt("--import external a.csv --map 'EMPRESA=RAZON_SOCIAL,FAX=TELEFONO'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error 163: the column FAX is not in the header TEL,EMPRESA\n");
    // The map's order does not matter; the header's does.
    r = Qrt("--import external a.csv --map 'EMPRESA=RAZON_SOCIAL,TEL=TELEFONO'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Contados 2 registros en contactos\n");
    EXPECT_EQ(Rows(), "ANA|Ana|222;BEA||333");
    EXPECT_EQ(folder_.Read("config.txt"), "TEL,EMPRESA\r\nTEL=TELEFONO,EMPRESA=RAZON_SOCIAL\r\n");
    folder_.Write("a.csv", "TEL;EMPRESA\r\n444;CIRO\r\n");
    r = Qrt("--import external a.csv --table contactos");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Rows(), "ANA|Ana|222;BEA||333;CIRO||444");
}

TEST_F(QrtImportTest, StandardImportAndMisuse) {
    folder_.Write("s.txt", "ANA,Ana Mar\xC3\xAD" "a,555\r\nDAVID,,9\r\n");
    QrtRun r = Qrt("--import standard s.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Contados 2 registros en contactos\n");
    EXPECT_EQ(Rows(), "ANA|Ana Mar\xC3\xAD" "a|555;DAVID||9");
    EXPECT_EQ(Qrt("--import standard s.txt --table nada").status, 1);
    EXPECT_EQ(Qrt("--import sideways s.txt").status, 2);
    EXPECT_EQ(Qrt("--import standard").status, 2);
}

// config.txt is a file anyone may edit: a remembered map whose field is an expression refuses the
// import naming it, with nothing written.
TEST_F(QrtImportTest, ARememberedMapNamingAnExpressionRefusesTheImport) {
    folder_.Write("a.csv", "TEL;EMPRESA\r\n222;ANA\r\n333;BEA\r\n");
    const std::string config = "TEL,EMPRESA\r\nTEL=TELEFONO{});NOMBRE{}=FN$MIDS(...);TELEFONO,EMPRESA=RAZON_SOCIAL\r\n";
    folder_.Write("config.txt", config);
    QrtRun r = Qrt("--import external a.csv");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error 163: Error de Datos: El mapa de columnas nombra un campo que el fichero no tiene: "
                     "FN$MIDS(...);TELEFONO\n");
    EXPECT_EQ(Rows(), "ANA|Ana|111");
    EXPECT_EQ(folder_.Read("config.txt"), config);
}

// A config.txt that is there but cannot be read is told as such, never taken for one without maps.
TEST_F(QrtImportTest, AConfigFileThatCannotBeReadIsNamed) {
    folder_.Write("a.csv", "TEL;EMPRESA\r\n222;ANA\r\n");
    std::filesystem::create_directory(folder_.File("config.txt"));
    QrtRun r = Qrt("--import external a.csv");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error 131: " + folder_.path() + "/config.txt: no se puede leer (Is a directory)\n");
    r = Qrt("--import external a.csv --map 'EMPRESA=RAZON_SOCIAL,TEL=TELEFONO'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(folder_.path() + "/config.txt: no se puede leer (Is a directory)"), std::string::npos)
        << r.err;
    EXPECT_EQ(Rows(), "ANA|Ana|111");
}

// A database whose sessions read backslashes in plain literals as escapes: a standard import of lines
// made to end a literal early stores each value as it stands and runs nothing of theirs, and a find of
// "9%" matches only the contact that holds those two characters.
TEST_F(QrtImportTest, OnADatabaseReadingBackslashEscapesValuesStayValues) {
    db_.ExecOk("ALTER DATABASE \"" + db_.name() + "\" SET standard_conforming_strings = off;");
    folder_.Write("s.txt", "\"a\\\",\"); CREATE TABLE pwned(); --\",\"\"\r\n"
                           "C:\\new\\table,\"it's \"\"quoted\"\"; -- $$x$$\",9%\r\n"
                           "tab\there,back\\\\slash\\,99\r\n");
    QrtRun r = Qrt("--import standard s.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Contados 3 registros en contactos\n");
    EXPECT_EQ(Rows(), "ANA|Ana|111;C:\\new\\table|it's \"quoted\"; -- $$x$$|9%;a\\|); CREATE TABLE pwned(); --|;"
                      "tab\there|back\\\\slash\\|99");
    EXPECT_EQ(db_.Value("SELECT to_regclass('pwned') IS NULL;"), "t") << "a value ran as SQL";
    r = Qrt("--find '9%'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "1\n");
    EXPECT_EQ(r.out, "\"C:\\new\\table\",\"it's \"\"quoted\"\"; -- $$x$$\",\"9%\"\n");
}

// Two imports at once in one working folder, on different files into one table: each run's work files
// are its own, so neither applies the other's records, and config.txt keeps both maps.
TEST_F(QrtImportTest, TwoImportsAtOnceInOneFolderKeepEveryContactAndBothMaps) {
    constexpr int kRounds = 20;
    const std::string temp = folder_.File("tmp");
    ASSERT_TRUE(std::filesystem::create_directory(temp));
    const std::string qrt = "TEMP=" + ShellQuote(temp) + " " + ShellQuote(QRT_BINARY) + " --import external ";
    const std::string both = "cd " + ShellQuote(folder_.path()) + " && (" + qrt +
                             "a.csv --map 'EMPRESA=RAZON_SOCIAL,TEL=TELEFONO' </dev/null 2>a.err; echo $? >a.rc) & (" +
                             "cd " + ShellQuote(folder_.path()) + " && " + qrt +
                             "b.csv --map 'EMPRESA=RAZON_SOCIAL,NOMBRE=NOMBRE' </dev/null 2>b.err; echo $? >b.rc) & wait";
    const std::set<std::string> kept = {"sqlparams.dat", "a.csv", "b.csv", "a.err", "b.err", "a.rc", "b.rc",
                                        "config.txt", "tmp"};
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        db_.ExecOk("DELETE FROM contactos; INSERT INTO contactos VALUES ('ANA', 'Ana', '111'), ('BEA', 'Bea', '999');");
        std::filesystem::remove(folder_.File("config.txt"));
        const std::string n = std::to_string(round);
        folder_.Write("a.csv", "TEL;EMPRESA\r\n2" + n + ";ANA\r\n3" + n + ";CIRO\r\n");
        folder_.Write("b.csv", "EMPRESA;NOMBRE\r\nBEA;Bea " + n + "\r\nDORA;Dora " + n + "\r\n");
        ASSERT_EQ(std::system(both.c_str()), 0);
        EXPECT_EQ(folder_.Read("a.rc") + folder_.Read("b.rc"), "0\n0\n");
        EXPECT_EQ(folder_.Read("a.err"), "Contados 2 registros en contactos\n");
        EXPECT_EQ(folder_.Read("b.err"), "Contados 2 registros en contactos\n");
        EXPECT_EQ(Rows(), "ANA|Ana|2" + n + ";BEA|Bea " + n + "|999;CIRO||3" + n + ";DORA|Dora " + n + "|");
        std::string config = folder_.Read("config.txt");
        EXPECT_NE(config.find("TEL,EMPRESA\r\nTEL=TELEFONO,EMPRESA=RAZON_SOCIAL\r\n"), std::string::npos) << config;
        EXPECT_NE(config.find("EMPRESA,NOMBRE\r\nEMPRESA=RAZON_SOCIAL,NOMBRE=NOMBRE\r\n"), std::string::npos) << config;
        for (const auto& e : std::filesystem::directory_iterator(folder_.path()))
            EXPECT_TRUE(kept.count(e.path().filename().string())) << "left behind: " << e.path();
        EXPECT_TRUE(std::filesystem::is_empty(temp)) << "a work file is left in the temporary folder";
        if (HasFailure()) break;
    }
}

// vCard in and out, and a mail program's CSV without a map: the table here has three of the ten
// fields, so each card brings those and nothing else (a character lost in a field the table lacks is not
// counted); the notes of the run come on lines of their own.
TEST_F(QrtImportTest, VcardInAndOutAndAMailProgramCsvWithoutAMap) {
    folder_.Write("in.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bea Gil\r\nORG:BEA\r\nTEL;TYPE=WORK:222\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:\xE5\xBC\xA0\r\nORG:CHEN\r\nNOTE:\xE5\xBC\xA0\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:nada\r\nEND:VCARD\r\n");
    QrtRun r = Qrt("--import vcard in.vcf");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Contados 2 registros en contactos\n"
                     "1 caracteres sin equivalente sustituidos por '?' (el primero en CHEN)\n"
                     "1 tarjetas sin nombre, organizaci\xC3\xB3n, correo ni tel\xC3\xA9" "fono omitidas\n");
    EXPECT_EQ(Rows(), "ANA|Ana|111;BEA|Bea Gil|222;CHEN|?|");

    r = Qrt("--export vcard out.vcf --table contactos");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "3 contacts written to out.vcf\n");
    const std::string first =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ana\r\nN:;Ana;;;\r\nORG:ANA\r\nTEL;TYPE=WORK:111\r\nEND:VCARD\r\n";
    EXPECT_EQ(folder_.Read("out.vcf").substr(0, first.size()), first);
    db_.ExecOk("DELETE FROM contactos;");
    EXPECT_EQ(Qrt("--import vcard out.vcf").status, 0);
    EXPECT_EQ(Rows(), "ANA|Ana|111;BEA|Bea Gil|222;CHEN|?|");

    folder_.Write("tb.csv", "First Name,Last Name,Display Name,Primary Email,Work Phone,Organization\r\n"
                            "Dora,Sanz,Dora Sanz,dora@sanz.es,444,\r\n");
    r = Qrt("--import external tb.csv");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "recognised format: Thunderbird\nContados 1 registros en contactos\n");
    EXPECT_EQ(Rows(), "ANA|Ana|111;BEA|Bea Gil|222;CHEN|?|;Dora Sanz|Dora Sanz|444");
    EXPECT_FALSE(std::filesystem::exists(folder_.File("config.txt")));
    EXPECT_EQ(Qrt("--export csv out.csv").status, 2);
    EXPECT_EQ(Qrt("--import vcard missing.vcf").status, 1);
}

}  // namespace
}  // namespace rt::test
