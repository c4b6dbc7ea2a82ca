// qrt --find against the sample contacts: the matching contacts as the export's delimited lines in key
// order with their count on standard error, nothing (and 0) for no match, the matches of another table,
// more matches than one page holds, and the misuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/pg_fixture.h"
#include "tests/support/qrt_runner.h"
#include "tests/support/sample_contacts.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

// Each test gets its own database loaded with the sample contacts and its own temporary folder, so
// every qrt run here sees the same starting data.
class QrtFindTest : public ::testing::Test {
protected:
    // The contacts are loaded before the connection parameters are written into the folder, so
    // every Qrt call finds both a database with data and the parameters to reach it.
    void SetUp() override {
        LoadSampleContacts(db_);
        WriteSqlParams(folder_, db_);
    }
    // Runs qrt with the test's folder as its working folder, where the parameters were written,
    // and returns its standard output, standard error and exit status.
    QrtRun Qrt(const std::string& args) { return QrtIn(folder_.path(), args); }
    PgDatabase db_;
    TempFolder folder_;
};

TEST_F(QrtFindTest, PrintsTheMatchesAsDelimitedLinesInKeyOrderAndTheirCount) {
    // Each case names the exact standard output, standard error and exit status expected; an empty
    // out means no line was printed at all.
    struct Case { const char* args; const char* out; const char* err; int status; };
    const Case cases[] = {
        {"--find munoz",
         "\"Alfarería Hermanos Muñoz\",\"Joaquín Muñoz Gil\",\"Calle del Barro, 7\",\"45600\",\"Talavera de la "
         "Reina\",\"925 80 14 22\",\"\",\"taller@alfareriamunoz.es\",\"\",\"Cerámica pintada a mano.\"\n",
         "1 contacto\n", 0},
        {"--find 'GRANADA' --table contactos",
         "\"Construcciones Ortega e Hijos\",\"Sebastián Ortega\",\"Calle de la Cantera, 2\",\"18014\",\"Granada\",\"958 "
         "27 44 19\",\"650 771 302\",\"obras@ortegaehijos.es\",\"Cliente\",\"Reforma de la oficina de la calle "
         "Recogidas.\"\n"
         "\"Hotel Mirador de la Alhambra\",\"Inés Morales\",\"Cuesta de Gomérez, 30\",\"18009\",\"Granada\",\"958 22 "
         "61 90\",\"\",\"recepcion@hotelmiradoralhambra.es\",\"Cliente\",\"Convenio para empleados: 15 % de "
         "descuento.\"\n",
         "2 contactos\n", 0},
        {"--find 'no hay tal cosa'", "", "0 contactos\n", 0},
        // The count in the run's language.
        {"--find 'no hay tal cosa' --lang en", "", "0 contacts\n", 0},
        {"--find x --table nada", "", "error 163: no data file is named nada\n", 1},
        {"--find-index",
         "CREATE INDEX IF NOT EXISTS \"contactos_buscar\" ON \"contactos\" USING gin (quintara_fold(coalesce("
         "\"RAZON_SOCIAL\"::text, '') || chr(31) || coalesce(\"NOMBRE\"::text, '') || chr(31) || coalesce("
         "\"DIRECCION\"::text, '') || chr(31) || coalesce(\"CP\"::text, '') || chr(31) || coalesce(\"POBLACION\"::"
         "text, '') || chr(31) || coalesce(\"TELEFONO\"::text, '') || chr(31) || coalesce(\"MOVIL\"::text, '') || "
         "chr(31) || coalesce(\"EMAIL\"::text, '') || chr(31) || coalesce(\"OTROS\"::text, '') || chr(31) || "
         "coalesce(\"OBSERVACIONES\"::text, '')) gin_trgm_ops);\n",
         "", 0},
    };
    for (const Case& c : cases) {
        // Labels any failing expectation in this round with the case's arguments, so the failing
        // case can be told apart.
        SCOPED_TRACE(c.args);
        QrtRun r = Qrt(c.args);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, c.status);
    }
    // Misuses are checked only by exit status 2 and by how their standard error begins, so the
    // usage text after "usage: qrt" may change without breaking the test.
    struct Misuse { const char* args; const char* err; };
    const Misuse misuses[] = {
        {"--find", "qrt: --find needs a TEXT (qrt --help shows the usage)\n"},
        {"--find x --table", "qrt: --table needs a NAME (qrt --help shows the usage)\n"},
        {"--table contactos", "usage: qrt"},  // belongs to no command: the usage
    };
    for (const Misuse& m : misuses) {
        QrtRun r = Qrt(m.args);
        EXPECT_EQ(r.status, 2) << m.args;
        // Compares only the first characters of err, as many as the expected text has; a longer
        // err still passes if it starts the same way.
        EXPECT_EQ(r.err.substr(0, std::string(m.err).size()), m.err) << m.args;
    }
}

TEST_F(QrtFindTest, MoreMatchesThanAPageHoldsComeWholeAndInOrder) {
    // Adds 1,234 contacts keyed "Lote 0001" to "Lote 1234", which sort in number order because of
    // the zero padding; only OTROS is set, in lower case, so the upper-case search below must
    // match regardless of case.
    db_.ExecOk("INSERT INTO contactos (\"RAZON_SOCIAL\", \"OTROS\") "
               "SELECT 'Lote ' || lpad(n::text, 4, '0'), 'qxlote' FROM generate_series(1, 1234) AS n;");
    QrtRun r = Qrt("--find QXLOTE");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "1234 contactos\n");
    std::string expected;
    for (int n = 1; n <= 1234; ++n) {
        char key[16];
        // Pads n to four digits as lpad does in the insert, e.g. n = 7 gives "Lote 0007".
        std::snprintf(key, sizeof key, "Lote %04d", n);
        // The key comes first and qxlote ninth of the ten quoted fields; every field left unset
        // comes out as "".
        expected += std::string("\"") + key + "\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"qxlote\",\"\"\n";
    }
    // EXPECT_TRUE is used instead of EXPECT_EQ so that a failure prints only the two sizes, not
    // two strings of many kilobytes.
    EXPECT_TRUE(r.out == expected) << r.out.size() << " bytes, " << expected.size() << " expected";
}

}  // namespace
}  // namespace rt::test
