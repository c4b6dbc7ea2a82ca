// The external import's texts: lines cut by the CSV rule (the delimited reader's), the ';' rewrite,
// maps put in header order, and the column dialog's working list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/formats/delimited.h"
#include "runtime/import/import_text.h"

namespace rt::test {
namespace {

using Items = std::vector<std::string>;

TEST(ImportTextTest, LinesAreCutOnlyOutsideValuesThatStartWithAQuote) {
    struct Case {
        std::string line;
        Items items;
    };
    const Case cases[] = {
        {"a,\"b,c\",d", {"a", "\"b,c\"", "d"}},
        {"O'Brien,x'y", {"O'Brien", "x'y"}},
        {"\"He said \"\"hi, there\"\"\",", {"\"He said \"\"hi, there\"\"\"", ""}},
        {"", {""}},
        {"ab\"c,d", {"ab\"c", "d"}},
    };
    for (const Case& c : cases) EXPECT_EQ(DelimItems(c.line, ','), c.items) << c.line;
    struct Unquoted {
        std::string value;
        std::string want;
    };
    const Unquoted values[] = {
        {"\"Bar \"\"El Sol\"\"\"", "Bar \"El Sol\""},
        {"\"unterminated", "unterminated"},
        {"plain\"x", "plain\"x"},
    };
    for (const Unquoted& c : values) EXPECT_EQ(DelimUnquote(c.value), c.want) << c.value;
    // The cursor the transfers read lines with gives the same values (a record of nothing has none).
    for (const Case& c : cases) {
        Items want, got;
        for (const std::string& item : c.items) want.push_back(DelimUnquote(item));
        if (c.line.empty()) want.clear();
        DelimCursor cursor(StrDesc{c.line.data(), static_cast<std::uint16_t>(c.line.size())}, ',');
        std::string scratch;
        StrDesc value;
        while (cursor.Next(&value, &scratch)) got.emplace_back(value.ptr, value.len);
        EXPECT_EQ(got, want) << c.line;
    }
}

TEST(ImportTextTest, SemicolonLinesBecomeCommaLinesHoldingTheSameValues) {
    struct Case {
        std::string line;
        bool semicolon;
        std::string comma;
    };
    const Case cases[] = {
        {"NOMBRE;TELEFONO", true, "NOMBRE,TELEFONO"},
        {"NOMBRE,TELEFONO", false, ""},
        {"\"a;b\",c", false, ""},
        {"\"x,y\";1;2", true, "\"x,y\",1,2"},
        // A plain value holding a comma is quoted so that it stays one value.
        // Detection counts items (two either way here); data lines are rewritten once the header was.
        {"Talleres Sur, S.A.;555", false, "\"Talleres Sur, S.A.\",555"},
        {"O'Brien;\"Bar \"\"El Sol\"\"\"", true, "O'Brien,\"Bar \"\"El Sol\"\"\""},
        {"a, \"b\";c", false, "\"a, \"\"b\"\"\",c"},
        // A quoted value with a comma after its closing quote is written quoted whole.
        {"\"a\"b, c;d;e", true, "\"ab, c\",d,e"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImportIsSemicolonLine(c.line), c.semicolon) << c.line;
        if (!c.comma.empty()) {
            EXPECT_EQ(ImportCommaLine(c.line), c.comma) << c.line;
            std::vector<std::string> before, after;
            for (const auto& v : DelimItems(c.line, ';')) before.push_back(DelimUnquote(v));
            for (const auto& v : DelimItems(ImportCommaLine(c.line), ',')) after.push_back(DelimUnquote(v));
            EXPECT_EQ(before, after) << c.line;
        }
    }
}

TEST(ImportTextTest, MapsAreOrderedByTheHeaderAndUnknownColumnsNamed) {
    std::string unknown;
    EXPECT_EQ(ImportMapInHeaderOrder("A,\"B\",C", "C=Z,A=X", &unknown), "A=X,C=Z");
    EXPECT_EQ(unknown, "");
    EXPECT_EQ(ImportMapInHeaderOrder("A,B", "A=X,Q=Y,A=W", &unknown), "A=W");
    EXPECT_EQ(unknown, "Q");
    EXPECT_EQ(ImportMapItems("A=X,junk,B=C=D").size(), 2u);
    EXPECT_EQ(ImportMapItems("A=X,junk,B=C=D")[1].field, "D");
}

TEST(ImportTextTest, TheWorkingListShowsTheStoredAssignments) {
    std::vector<ImportMapItem> w =
        ImportWorkingList("\"NOMBRE\",TELEFONO,FAX", "FAX=MOVIL,NOMBRE=RAZON_SOCIAL,OTRA=X");
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0].column + "|" + w[0].field + "|" + w[1].column + "|" + w[1].field + "|" + w[2].field,
              "NOMBRE|RAZON_SOCIAL|TELEFONO||MOVIL");
    EXPECT_EQ(ImportWorkingMap(w), "NOMBRE=RAZON_SOCIAL,FAX=MOVIL");
    EXPECT_EQ(ImportWorkingMap(ImportWorkingList("A,B", "")), "");
}

// Columns holding ',' or '=' stay whole through the working list and the stored map (and the plan,
// ImportRunTest.ThePlanFollowsTheHeaderAndStopsWhenTheMapIsExhausted):
// a column with a ',' is quoted in the map, and one with a '=' is not taken for an assignment.
TEST(ImportTextTest, ColumnsWithCommasAndEqualSignsStayWhole) {
    const std::string header = "\"Apellido, Nombre\",a=b,TEL";
    std::vector<ImportMapItem> w = ImportWorkingList(header, "");
    EXPECT_EQ(ImportWorkingMap(w), "") << "a column with '=' is not assigned by itself";
    w[0].field = "NOMBRE";
    w[2].field = "TELEFONO";
    const std::string map = ImportWorkingMap(w);
    EXPECT_EQ(map, "\"Apellido, Nombre\"=NOMBRE,TEL=TELEFONO");
    std::string unknown;
    EXPECT_EQ(ImportMapInHeaderOrder(header, map, &unknown), map);
    EXPECT_EQ(unknown, "");
    EXPECT_EQ(ImportMapInHeaderOrder(header, "a=b=MOVIL", &unknown), "a=b=MOVIL");
    EXPECT_EQ(unknown, "");
    EXPECT_EQ(ImportWorkingMap(ImportWorkingList(header, map)), map) << "the stored map shows again as it was";
}

}  // namespace
}  // namespace rt::test
