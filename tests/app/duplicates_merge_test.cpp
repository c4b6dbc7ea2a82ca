// What a merge proposes, field by field: the fuller value, the kept key, and every value not taken kept
// in OTROS (a spare phone or e-mail) or as a line of OBSERVACIONES, whose own texts are joined. A table
// of cases, each with its reason; no database.
#include <gtest/gtest.h>

#include <QStringList>

#include "app/duplicates_merge.h"

namespace rt::test {
namespace {

const QStringList kNames = {"RAZON_SOCIAL", "NOMBRE", "DIRECCION", "CP",    "POBLACION",
                            "TELEFONO",     "MOVIL",  "EMAIL",     "OTROS", "OBSERVACIONES"};

// A contact of the ten fields from the ones given (the rest empty).
QStringList Contact(std::initializer_list<std::pair<int, QString>> fields) {
    QStringList out(kNames.size());
    for (const auto& [i, value] : fields) out[i] = value;
    return out;
}

TEST(MergeProposalTest, KeepsEveryValueThatDiffered) {
    struct Case {
        QStringList kept, other, expected;
        const char* why;
    };
    const Case cases[] = {
        {Contact({{0, "Talleres Sur S.L."}, {1, "Pedro"}, {5, "954 111 222"}}),
         Contact({{0, "Talleres Sur, S.L."}, {1, "Pedro Gómez Ruiz"}, {4, "Sevilla"}}),
         Contact({{0, "Talleres Sur S.L."}, {1, "Pedro Gómez Ruiz"}, {4, "Sevilla"}, {5, "954 111 222"},
                  {9, "RAZON_SOCIAL: Talleres Sur, S.L.\r\nNOMBRE: Pedro"}}),
         "the kept key stays; the fuller name wins; an empty field takes the other's; what lost is noted"},
        {Contact({{0, "A"}, {5, "954 111 222"}, {7, "a@x.es"}}),
         Contact({{0, "A"}, {5, "600 000 000"}, {7, "A@X.ES"}}),
         Contact({{0, "A"}, {5, "954 111 222"}, {7, "a@x.es"}, {8, "600 000 000"}}),
         "a second phone goes to an empty OTROS; an e-mail in another case is the same"},
        {Contact({{0, "A"}, {5, "1"}, {6, "2"}, {8, "web"}}), Contact({{0, "A"}, {5, "3"}, {6, "4"}}),
         Contact({{0, "A"}, {5, "1"}, {6, "2"}, {8, "web"}, {9, "TELEFONO: 3\r\nMOVIL: 4"}}),
         "with OTROS taken, spare phones are lines of OBSERVACIONES"},
        {Contact({{0, "A"}, {9, "Paga a 30 días."}}), Contact({{0, "A"}, {9, "Cliente desde 2019."}}),
         Contact({{0, "A"}, {9, "Paga a 30 días.\r\nCliente desde 2019."}}), "differing notes are joined"},
        {Contact({{0, "A"}, {9, "Cliente desde 2019. Paga a 30 días."}}), Contact({{0, "A"}, {9, "paga a 30 DÍAS."}}),
         Contact({{0, "A"}, {9, "Cliente desde 2019. Paga a 30 días."}}), "notes the kept ones hold already"},
        {Contact({{0, "A"}, {2, "Calle Mayor, 1"}}), Contact({{0, "A"}, {2, " calle mayor, 1 "}}),
         Contact({{0, "A"}, {2, "Calle Mayor, 1"}}), "the same value in other case and blanks is no difference"},
    };
    for (const Case& c : cases) EXPECT_EQ(MergeProposal(c.kept, c.other, kNames), c.expected) << c.why;
}

}  // namespace
}  // namespace rt::test
