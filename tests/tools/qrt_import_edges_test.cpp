// qrt --import at the edges of what a file or a server gives: a key given on several lines, a line too
// long to import, a role the server lets only read, and a header in the window's captions. Each run is
// checked by its lines on standard error, its exit status and what the table holds afterwards.
#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/pg_fixture.h"
#include "tests/support/qrt_runner.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

class QrtImportEdgesTest : public ::testing::Test {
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

// Of a key given on several lines the last line stands, whether the key is new or stored, in one block
// or in two (a block holds 2,000 lines); the count names each contact once, the closing note counts the
// repeated keys and names the first, and the log names every one with its lines.
TEST_F(QrtImportEdgesTest, AKeyGivenTwiceKeepsItsLastLineAndIsTold) {
    folder_.Write("twice.txt", "ANA,Ana1,1\r\nBEA,Bea1,2\r\nANA,Ana2,3\r\nBEA,Bea2,4\r\nCIRO,Ciro,5\r\n");
    QrtRun r = Qrt("--import standard twice.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Contados 3 registros en contactos\n2 claves dadas en m\xC3\xA1s de una l\xC3\xADnea: vale la "
                     "\xC3\xBAltima (la primera, ANA)\n");
    EXPECT_EQ(Rows(), "ANA|Ana2|3;BEA|Bea2|4;CIRO|Ciro|5");
    std::string log = folder_.Read("log.txt");
    EXPECT_NE(log.find("key ANA given on lines 1, 3; line 3 stands"), std::string::npos) << log;
    EXPECT_NE(log.find("key BEA given on lines 2, 4; line 4 stands"), std::string::npos) << log;

    // The same keys again, their lines 2,101 apart: in different blocks of both passes.
    std::string lines = "ANA,AnaX,7\r\nDORA,Dora1,8\r\n";
    for (int i = 0; i < 2100; ++i) lines += "F" + std::to_string(10000 + i) + ",f,0\r\n";
    lines += "ANA,AnaY,9\r\nDORA,Dora2,10\r\n";
    folder_.Write("apart.txt", lines);
    r = Qrt("--import standard apart.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Contados 2102 registros en contactos\n2 claves dadas en m\xC3\xA1s de una l\xC3\xADnea: vale "
                     "la \xC3\xBAltima (la primera, ANA)\n");
    EXPECT_EQ(db_.Value("SELECT \"NOMBRE\" || \"TELEFONO\" FROM contactos WHERE \"RAZON_SOCIAL\" IN ('ANA', 'DORA') "
                        "ORDER BY 1;"),
              "AnaY9");
    EXPECT_EQ(db_.Value("SELECT \"NOMBRE\" || \"TELEFONO\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'DORA';"),
              "Dora210");
    EXPECT_EQ(db_.Value("SELECT count(*) FROM contactos;"), "2104");

    // Record by record (a table keyed by two fields), the same rule and the same note.
    db_.ExecOk("CREATE TABLE pares (\"RAZON_SOCIAL\" varchar(60), \"NOMBRE\" varchar(60), \"TELEFONO\" varchar(20), "
               "PRIMARY KEY (\"RAZON_SOCIAL\", \"NOMBRE\"));");
    db_.ExecOk("INSERT INTO pares VALUES ('ANA', 'Ana', '111');");
    folder_.Write("pairs.txt", "ANA,Ana,1\r\nBEA,Bea,2\r\nANA,Ana,3\r\nBEA,Bea,4\r\nCIRO,Ciro,5\r\n");
    r = Qrt("--import standard pairs.txt --table pares");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Contados 3 registros en pares\n2 claves dadas en m\xC3\xA1s de una l\xC3\xADnea: vale la "
                     "\xC3\xBAltima (la primera, ANA)\n");
    EXPECT_EQ(db_.Value("SELECT string_agg(\"RAZON_SOCIAL\" || '|' || \"TELEFONO\", ';' ORDER BY 1) FROM pares;"),
              "ANA|3;BEA|4;CIRO|5");
    log = folder_.Read("log.txt");
    EXPECT_NE(log.find("key BEA given on lines 2 and 4; line 4 stands"), std::string::npos) << log;
}

// A key that was new when the update pass looked but that another run wrote before the add pass: the
// line is not added over it, and it is counted, named and logged, never passed over in silence; the
// run is not whole. (The other run is a trigger of the update pass's statement, which writes BEA.)
TEST_F(QrtImportEdgesTest, ALineAnotherRunWroteTheKeyOfFirstIsToldNotSkipped) {
    db_.ExecOk("CREATE FUNCTION qnt_other() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               "INSERT INTO contactos VALUES ('BEA', 'otra', '9') ON CONFLICT DO NOTHING; RETURN NULL; END $$;");
    db_.ExecOk("CREATE TRIGGER qnt_other AFTER UPDATE ON contactos FOR EACH STATEMENT EXECUTE FUNCTION qnt_other();");
    folder_.Write("three.txt", "ANA,a,1\r\nBEA,b,2\r\nCIRO,c,3\r\n");
    QrtRun r = Qrt("--import standard three.txt");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "Contados 2 registros en contactos\n1 l\xC3\xADnea no a\xC3\xB1" "adida: otra importaci\xC3\xB3n "
                     "grab\xC3\xB3 antes su clave (BEA)\n");
    EXPECT_EQ(Rows(), "ANA|a|1;BEA|otra|9;CIRO|c|3");
    std::string log = folder_.Read("log.txt");
    EXPECT_NE(log.find("key BEA (line 2) not added: another run wrote it first"), std::string::npos) << log;
}

// A line too long to import, whatever its length, is skipped, counted with its number in the note, and
// the exit status says that not everything landed; the lines around it land.
TEST_F(QrtImportEdgesTest, ALineTooLongIsCountedWithItsNumberAndTheRunIsNotWhole) {
    for (std::size_t length : {std::size_t{70000}, std::size_t{3} << 20}) {
        SCOPED_TRACE(length);
        db_.ExecOk("DELETE FROM contactos;");
        folder_.Write("long.txt", "BEA,b,1\r\nLARGO," + std::string(length, 'x') + ",2\r\nCIRO,c,3\r\n");
        QrtRun r = Qrt("--import standard long.txt");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err, "Contados 2 registros en contactos\n1 l\xC3\xADnea demasiado larga no importada (la "
                         "l\xC3\xADnea 2)\n");
        EXPECT_EQ(Rows(), "BEA|b|1;CIRO|c|3");
    }
}

// A role that may only read the table: every import says in words that the server gives no privilege on
// the table and names it, counts its lines as not imported (never "No hay datos") and writes nothing.
TEST_F(QrtImportEdgesTest, AReadOnlyRoleIsToldTheServerGivesNoPrivilegeOnTheTable) {
    const std::string role = "qnt_reader_" + db_.name();
    db_.ExecOk("CREATE ROLE " + role + " LOGIN PASSWORD 'lector';");
    db_.ExecOk("CREATE TABLE pares (\"RAZON_SOCIAL\" varchar(60), \"NOMBRE\" varchar(60), \"TELEFONO\" varchar(20), "
               "PRIMARY KEY (\"RAZON_SOCIAL\", \"NOMBRE\"));");
    db_.ExecOk("GRANT SELECT ON contactos, pares TO " + role + ";");
    folder_.Write("sqlparams.dat", "sqlhost='" + PgSetting("host") + "' database='" + db_.name() + "' user='" + role +
                                       "' passw='lector'\r\n");
    folder_.Write("three.txt", "ANA,a,1\r\nBEA,b,2\r\nCIRO,c,3\r\n");
    folder_.Write("three.csv", "EMPRESA,TEL\r\nANA,1\r\nBEA,2\r\nCIRO,3\r\n");
    struct Case {
        const char* args;
        const char* table;
    };
    const Case cases[] = {
        {"--import standard three.txt", "contactos"},
        {"--import external three.csv --map EMPRESA=RAZON_SOCIAL,TEL=TELEFONO", "contactos"},
        {"--import standard three.txt --table pares", "pares"},  // record by record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        QrtRun r = Qrt(c.args);
        EXPECT_EQ(r.status, 1) << r.err;
        const std::string first = r.err.substr(0, r.err.find('\n'));
        EXPECT_EQ(first.rfind("error 162: ", 0), 0u) << r.err;
        EXPECT_NE(first.find(std::string("El servidor no le da permiso sobre la tabla ") + c.table), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("\n3 l\xC3\xADneas no importadas"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("No hay datos"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("COPY"), std::string::npos) << r.err;
    }
    EXPECT_EQ(Rows(), "ANA|Ana|111");
    EXPECT_EQ(db_.Value("SELECT count(*) FROM pares;"), "0");
    std::string log = folder_.Read("log.txt");
    EXPECT_NE(log.find("no le da permiso sobre la tabla contactos"), std::string::npos) << log;
    EXPECT_NE(log.find("for key CIRO (line 3)"), std::string::npos) << log;
    db_.ExecOk("DROP OWNED BY " + role + ";");
    db_.ExecOk("DROP ROLE " + role + ";");
}

// A first line that names the fields by their column names or by the window's captions, however a
// person spells them (case, accents, blanks, '_', '-', '.'), is a header: the standard import skips it
// and says so, and the external import pairs its columns with those fields without a map.
TEST_F(QrtImportEdgesTest, AHeaderInTheWindowsCaptionsIsSkippedOrPaired) {
    db_.ExecOk("ALTER TABLE contactos ADD \"CP\" varchar(5), ADD \"EMAIL\" varchar(60);");
    struct Case {
        const char* header;  // UTF-8
        const char* key;
    };
    const Case standard[] = {
        {"RAZON SOCIAL,NOMBRE,TELEFONO,C.P.,E-MAIL", "BEA"},
        {"Raz\xC3\xB3n social,nombre,Tel\xC3\xA9" "fono,CP,email", "CIRO"},
        {"razon_social, Nombre ,TEL\xC3\x89" "FONO,c.p,E_Mail", "DORA"},
    };
    for (const Case& c : standard) {
        SCOPED_TRACE(c.header);
        folder_.Write("head.txt", std::string(c.header) + "\r\n" + c.key + ",n,5,28001,x@y.es\r\n");
        QrtRun r = Qrt("--import standard head.txt");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "Contados 1 registros en contactos\n1 l\xC3\xADnea de cabecera con los nombres de los campos "
                         "omitida\n");
    }
    EXPECT_EQ(Rows(), "ANA|Ana|111;BEA|n|5;CIRO|n|5;DORA|n|5");
    EXPECT_EQ(db_.Value("SELECT count(*) FROM contactos WHERE \"CP\" = '28001' AND \"EMAIL\" = 'x@y.es';"), "3");

    // The external import: the columns in another order, paired by caption, nothing asked.
    folder_.Write("sheet.csv", "E-MAIL;Raz\xC3\xB3n Social;C.P.\r\ne@f.es;EVA;28002\r\n");
    QrtRun r = Qrt("--import external sheet.csv");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Contados 1 registros en contactos\n");
    EXPECT_EQ(db_.Value("SELECT \"EMAIL\" || '|' || \"CP\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'EVA';"),
              "e@f.es|28002");
}

// A count of one is worded as one: "1 clave dada", not "1 claves dadas".
TEST_F(QrtImportEdgesTest, ACountOfOneIsWordedAsOne) {
    folder_.Write("once.txt", "ANA,Ana1,1\r\nANA,Ana2,2\r\n");
    QrtRun r = Qrt("--import standard once.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Contados 1 registros en contactos\n1 clave dada en m\xC3\xA1s de una l\xC3\xADnea: vale la "
                     "\xC3\xBAltima (ANA)\n");
}

// A pipe or a device is no file to import: a pipe's open would wait for a writer for ever and a device
// such as /dev/zero never ends. Every import refuses it at once, names it, and leaves the table as it was.
TEST_F(QrtImportEdgesTest, APipeOrADeviceIsRefusedAtOnceByEveryImport) {
    const std::string pipe = folder_.path() + "/lista.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (folder_.path() + "/ceros.vcf").c_str()), 0);
    const std::string before = Rows();
    struct Case {
        const char* args;
        const char* named;
    };
    for (const Case& c : {Case{"--import standard lista.txt", "lista.txt"}, Case{"--import external lista.txt", "lista.txt"},
                          Case{"--import vcard lista.txt", "lista.txt"}, Case{"--import standard ceros.vcf", "ceros.vcf"},
                          Case{"--import vcard ceros.vcf", "ceros.vcf"}}) {
        QrtRun r = Qrt(c.args);
        EXPECT_NE(r.status, 0) << c.args;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find("no es un fichero sino una tuber\xC3\xAD" "a o un dispositivo"), std::string::npos)
            << c.args << ": " << r.err;
        EXPECT_EQ(Rows(), before) << c.args;
    }
}

}  // namespace
}  // namespace rt::test
