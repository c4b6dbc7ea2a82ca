// qrt --duplicates on the default schema: the pairs as tab-separated lines, strongest first, their
// count on standard error; none on the sample contacts alone.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/pg_fixture.h"
#include "tests/support/qrt_runner.h"
#include "tests/support/sample_contacts.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

// On the sample contacts alone there is no pair, and the count on standard error still uses the
// plural form, "0 pares".
TEST(QrtDuplicatesTest, PrintsThePairsWithTheirReasons) {
    PgDatabase db;
    LoadSampleContacts(db);
    TempFolder folder;
    WriteSqlParams(folder, db);
    QrtRun r = QrtIn(folder.path(), "--duplicates");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "0 pares de posibles duplicados\n");

    // Each new row is built to look like a sample contact. The expected output shows that the
    // first matches on email, phone and name, and the second on email alone.
    db.ExecOk("INSERT INTO contactos (\"RAZON_SOCIAL\", \"POBLACION\", \"TELEFONO\", \"EMAIL\") VALUES "
              "('Bodegas Peñalba, S.L.', 'Haro', '+34 941 31 07 55', 'INFO@bodegaspenalba.es'), "
              "('Joaquín (taller)', '', '', 'taller@alfareriamunoz.es');");
    r = QrtIn(folder.path(), "--duplicates --table contactos");
    EXPECT_EQ(r.status, 0) << r.err;
    // Each line holds the existing name, the new name and the reasons, separated by tabs. The pair
    // with three reasons comes before the pair with one, so the order is strongest first.
    EXPECT_EQ(r.out, "Bodegas Peñalba\tBodegas Peñalba, S.L.\temail,phone,name\n"
                     "Alfarería Hermanos Muñoz\tJoaquín (taller)\temail\n");
    EXPECT_EQ(r.err, "2 pares de posibles duplicados\n");

    // One pair is one "par".
    db.ExecOk("DELETE FROM contactos WHERE \"RAZON_SOCIAL\" = 'Joaquín (taller)';");
    // Without --table the run still reads contactos. With one pair left, the count switches to the
    // singular "par".
    r = QrtIn(folder.path(), "--duplicates");
    EXPECT_EQ(r.err, "1 par de posibles duplicados\n");
}

// socios has EMAIL and two rows that share it, yet the run must fail with status 1, because the
// comparison needs fields this table lacks.
TEST(QrtDuplicatesTest, ATableWithoutTheFieldsItComparesSaysWhichInOneLine) {
    PgDatabase db;
    LoadSampleContacts(db);
    db.ExecOk("CREATE TABLE socios (\"NOMBRE\" varchar(60) PRIMARY KEY, \"EMAIL\" varchar(60), \"CUOTA\" integer);"
              "INSERT INTO socios VALUES ('Ana Gil', 'ana@example.org', 10), ('Luis Gil', 'ana@example.org', 12);");
    TempFolder folder;
    WriteSqlParams(folder, db);
    QrtRun r = QrtIn(folder.path(), "--duplicates --table socios");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // When the first newline is the last character, the whole message is a single line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.find("La tabla socios no tiene los campos que compara la búsqueda de duplicados: TELEFONO, "
                         "MOVIL, RAZON_SOCIAL, POBLACION\n"),
              std::string::npos)
        << r.err;
    // The message must not carry any query text, such as SELECT, from the failed lookup.
    EXPECT_EQ(r.err.find("SELECT"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace rt::test
