// qrt --import vcard at the edges, against a real database: a note longer than OBSERVACIONES is cut
// and counted, a card inside a card and a card too large for one are refused naming their lines while
// the others land, and a stream of zeros ends with a clear outcome in bounded memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/pg_fixture.h"
#include "tests/support/qrt_runner.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

class QrtCardBoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_.ExecOk("CREATE TABLE contactos (\"RAZON_SOCIAL\" varchar(60) PRIMARY KEY, \"NOMBRE\" varchar(60), "
                   "\"OBSERVACIONES\" varchar(250));");
        WriteSqlParams(folder_, db_);
    }
    QrtRun Qrt(const std::string& args) { return QrtIn(folder_.path(), args); }
    std::string Rows() {
        return db_.Value("SELECT string_agg(\"RAZON_SOCIAL\" || '|' || coalesce(\"NOMBRE\", '') || '|' || "
                         "coalesce(length(\"OBSERVACIONES\"), 0), ';' ORDER BY \"RAZON_SOCIAL\") FROM contactos;");
    }
    PgDatabase db_;
    TempFolder folder_;
};

TEST_F(QrtCardBoundsTest, ALongNoteIsCutAndCountedAndNestedOrHugeCardsAreRefusedByLine) {
    // The note of 70,000 characters once made a line no import reads: the card landed with it empty
    // and nothing said.
    folder_.Write("nota.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ana Gil\r\nORG:LARGA\r\nNOTE:" + std::string(70000, 'n') +
                                  "\r\nEND:VCARD\r\n");
    QrtRun r = Qrt("--import vcard nota.vcf");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Contados 1 registros en contactos\n"
                     "1 valor recortado al ancho del campo (en LARGA)\n");
    EXPECT_EQ(Rows(), "LARGA|Ana Gil|250");

    // 100,000 cards begun inside the first once took its place without a word; a photo of 2 MB is no
    // person's card.
    std::string cards = "BEGIN:VCARD\r\nFN:Bea\r\nORG:FUERA\r\n";
    for (int i = 0; i < 100000; ++i) cards += "BEGIN:VCARD\r\nFN:dentro\r\n";
    for (int i = 0; i < 100000; ++i) cards += "END:VCARD\r\n";
    cards += "END:VCARD\r\nBEGIN:VCARD\r\nORG:FOTO\r\nPHOTO:" + std::string(2000000, 'A') + "\r\nEND:VCARD\r\n";
    folder_.Write("anidadas.vcf", cards);
    r = Qrt("--import vcard anidadas.vcf");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Contados 1 registros en contactos\n"
                     "2 tarjetas no importadas por su tama\xC3\xB1o o por estar anidadas (la primera empieza en la "
                     "l\xC3\xADnea 4)\n");
    EXPECT_EQ(Rows(), "FUERA|Bea|0;LARGA|Ana Gil|250");
}

// A link to /dev/zero once read until the memory ran out (bad_alloc, SIGABRT): the import ends, says
// that no card was found, and imports nothing.
TEST_F(QrtCardBoundsTest, AStreamOfZerosEndsWithNothingImported) {
    ASSERT_EQ(symlink("/dev/zero", folder_.File("ceros.vcf").c_str()), 0);
    QrtRun r = Qrt("--import vcard ceros.vcf");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(r.err.empty());
    EXPECT_EQ(Rows(), "");
}

}  // namespace
}  // namespace rt::test
