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
    // A UTF-8 file is read as UTF-8 (the test's connection reads Windows-1252).
    EXPECT_EQ(Rows(), "ANA|Ana Mar\xED" "a|555;DAVID||9");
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
    EXPECT_EQ(r.err, "1 contacto\n");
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
                     "1 tarjeta sin nombre, organizaci\xC3\xB3n, correo ni tel\xC3\xA9" "fono omitida\n");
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
    EXPECT_EQ(Qrt("--export xls out.xls").status, 2);
    EXPECT_EQ(Qrt("--import vcard missing.vcf").status, 1);
}

// A session the server ends in the middle of a run (a trigger ends its own backend when the key
// K02500 arrives) stops the run at that statement: exit status 1, the server's message, and a count
// equal to the rows the table holds (in blocks: the first block of 2,000; record by record: the 2,499
// before it). Once sessions live again, the same run converges to the whole file. A table whose key
// has two fields is imported record by record.
TEST_F(QrtImportTest, ASessionEndedMidRunStopsItWithTheCountTheTableHolds) {
    constexpr int kLines = 3000;
    std::string lines;
    for (int i = 1; i <= kLines; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "K%05d", i);
        lines += std::string(key) + ",n,1\r\n";
    }
    folder_.Write("many.txt", lines);
    db_.ExecOk("CREATE TABLE porpar (\"RAZON_SOCIAL\" varchar(60), \"NOMBRE\" varchar(60), \"TELEFONO\" varchar(20), "
               "PRIMARY KEY (\"RAZON_SOCIAL\", \"NOMBRE\"));");
    db_.ExecOk("CREATE FUNCTION qnt_end() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               "IF NEW.\"RAZON_SOCIAL\" = 'K02500' THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; "
               "RETURN NEW; END $$;");
    struct Case {
        const char* how;
        const char* table;
        const char* args;
        int written;  // rows the server committed before the session ended
    };
    const Case cases[] = {
        {"an import in blocks", "contactos", "--import standard many.txt", 2000},
        {"an import record by record", "porpar", "--import standard many.txt --table porpar", 2499},
        {"a transfer record by record", "contactos", "--transfer 309 many.txt FILE=contactos", 2499},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const std::string table = c.table;
        db_.ExecOk("DELETE FROM " + table + ";");
        db_.ExecOk("CREATE TRIGGER qnt_end BEFORE INSERT ON " + table + " FOR EACH ROW EXECUTE FUNCTION qnt_end();");
        QrtRun r = Qrt(c.args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("error 162: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("server closed the connection"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(std::to_string(c.written) + " registros quedaron grabados en " + table +
                             " antes del fallo"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("Contados"), std::string::npos) << r.err;
        EXPECT_EQ(db_.Value("SELECT count(*) FROM " + table + ";"), std::to_string(c.written));
        db_.ExecOk("DROP TRIGGER qnt_end ON " + table + ";");
        r = Qrt(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(db_.Value("SELECT count(*) FROM " + table + ";"), std::to_string(kLines));
    }
}

// Nothing imported is never success: status kErrNoData with the reason when one is known. A card the end of
// the file cuts off lands as far as it was read and is named; UTF-16 without its mark is read as such;
// the standard import reads a UTF-8 file with a header of field names as the external import would;
// a value longer than its field lands cut and is counted.
TEST_F(QrtImportTest, WhatDidNotLandIsToldAndNothingImportedIsNoSuccess) {
    db_.ExecOk("ALTER TABLE contactos ADD CHECK (\"TELEFONO\" <> '000');");
    std::string utf16;
    for (char c : std::string("BEGIN:VCARD\r\nFN:Dora\r\nORG:DORA\r\nTEL:4\r\nEND:VCARD\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    const std::string longName(80, 'x');
    struct Case {
        const char* what;
        const char* name;
        std::string bytes;
        const char* args;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"no card begins", "nobegin.vcf", "VERSION:3.0\r\nFN:Eva\r\nTEL:5\r\nEND:VCARD\r\n", "--import vcard nobegin.vcf",
         1, "status 127: No hay datos\nNo se ha encontrado ninguna tarjeta (falta BEGIN:VCARD)\n"},
        {"the last card cut off", "cut.vcf",
         "BEGIN:VCARD\r\nFN:Bea\r\nORG:BEA\r\nEND:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ciro\r\nORG:CIRO\r\nTEL:3",
         "--import vcard cut.vcf", 0,
         "Contados 2 registros en contactos\nLa tarjeta CIRO est\xC3\xA1 cortada por el final del fichero: importada "
         "hasta donde se ley\xC3\xB3\n"},
        {"UTF-16 without a mark", "wide.vcf", utf16, "--import vcard wide.vcf", 0, "Contados 1 registros en contactos\n"},
        {"a header of field names in UTF-8", "head.txt", "RAZON_SOCIAL,NOMBRE,TELEFONO\r\n\xC3\x81NGEL,Jos\xC3\xA9,7\r\n",
         "--import standard head.txt", 0,
         "Contados 1 registros en contactos\n1 l\xC3\xADnea de cabecera con los nombres de los campos omitida\n"},
        {"every line refused", "refused.txt", "FINA,f,000\r\nGEMA,g,000\r\n", "--import standard refused.txt", 1,
         "status 127: No hay datos\n2 l\xC3\xADneas no importadas: las nombra log.txt con su n\xC3\xBAmero de "
         "l\xC3\xADnea\n"},
        {"an empty file", "empty.txt", "", "--import standard empty.txt", 1, "status 127: No hay datos\n"},
        {"a value longer than its field", "long.csv", "EMPRESA,NOMBRE\r\nHUGO," + longName + "\r\n",
         "--import external long.csv --map EMPRESA=RAZON_SOCIAL,NOMBRE=NOMBRE", 0,
         "Contados 1 registros en contactos\n1 valor recortado al ancho del campo (en HUGO)\n"},
        // One of a kind is worded as one.
        {"one line refused", "one.txt", "JUAN,j,000\r\nKIKO,k,8\r\n", "--import standard one.txt", 1,
         "Contados 1 registros en contactos\n1 l\xC3\xADnea no importada: la nombra log.txt con su n\xC3\xBAmero de "
         "l\xC3\xADnea\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder_.Write(c.name, c.bytes);
        QrtRun r = Qrt(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(Rows(), "ANA|Ana|111;BEA|Bea|;CIRO|Ciro|3;DORA|Dora|4;HUGO|" + std::string(60, 'x') +
                          "|;KIKO|k|8;\xC1NGEL|Jos\xE9|7");
    std::string log = folder_.Read("log.txt");
    EXPECT_NE(log.find("(line 1)"), std::string::npos) << log;
    EXPECT_NE(log.find("(line 2)"), std::string::npos) << log;
}

}  // namespace
}  // namespace rt::test
