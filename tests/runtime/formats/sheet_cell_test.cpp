// The spreadsheet's formula mark: which values carry it, and that reading takes off exactly the mark
// writing put on, for every value up to four characters over the characters that matter.
#include <gtest/gtest.h>

#include <string>

#include "runtime/formats/sheet_cell.h"
#include "runtime/text/str_bridge.h"

namespace rt::test {
namespace {

// The cell the spreadsheet export writes for value.
std::string Written(const std::string& value) {
    return SheetCellMarked(StrViewStd(value)) ? std::string(1, kSheetCellMark) + value : value;
}

std::string Read(const std::string& cell) { return StrToStd(SheetCellUnmarked(StrViewStd(cell))); }

TEST(SheetCellTest, FormulaStartsAreMarkedAndPlainNumbersAndTextsAreNot) {
    struct Case { const char* value; bool marked; };
    const Case cases[] = {
        {"=HYPERLINK(\"http://x\";\"clic\")", true}, {"=cmd|' /C calc'!A0", true}, {"+1+2", true},
        {"@SUM(1)", true}, {"-2+3", true}, {"\tx", true}, {"\rx", true}, {"-", true}, {"+", true},
        {"+34 600 111 222", true}, {"'=ya", true}, {"''-1", true}, {"''", false}, {"'texto", false},
        {"-12", false}, {"+3.5", false}, {"-0,75", false}, {"-.5", false}, {"12", false}, {"-1.2.3", true},
        {"", false}, {"texto = otro", false}, {" =x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SheetCellMarked(StrViewStd(c.value)), c.marked);
        EXPECT_EQ(Read(Written(c.value)), c.value);
    }
    // A cell of another program without the mark is taken as it is.
    EXPECT_EQ(Read("=A1"), "=A1");
    EXPECT_EQ(Read("'abc"), "'abc");
}

TEST(SheetCellTest, EveryShortValueComesBackAndNoneWrittenStartsAFormulaButANumber) {
    const std::string alphabet = std::string("'=-+@\t\r1,a ");
    std::string value;
    std::size_t checked = 0;
    // Every value of up to four characters of the alphabet, as the digits of a counter.
    for (std::size_t length = 0; length <= 4; ++length) {
        std::size_t total = 1;
        for (std::size_t i = 0; i < length; ++i) total *= alphabet.size();
        for (std::size_t n = 0; n < total; ++n) {
            value.clear();
            for (std::size_t i = 0, k = n; i < length; ++i, k /= alphabet.size()) value += alphabet[k % alphabet.size()];
            const std::string cell = Written(value);
            ASSERT_EQ(Read(cell), value) << "cell " << cell;
            if (!cell.empty() && std::string("=+-@\t\r").find(cell[0]) != std::string::npos)
                ASSERT_TRUE(cell == value && cell.find_first_not_of("+-1,") == std::string::npos)
                    << "a formula start written bare: " << cell;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 1u + 11u + 121u + 1331u + 14641u);
}

}  // namespace
}  // namespace rt::test
