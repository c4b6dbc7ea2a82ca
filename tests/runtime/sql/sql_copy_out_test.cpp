// COPY's text format as the stream of an export reads it: the values of a row cut at its tabs, its
// escapes undone, NULL told from an empty text and from a text that only reads like it. The server
// sends only some escapes (the export tests meet those through a real server); the rest of the
// format is read as it is written down, so that a row never loses or changes a byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/sql/sql_copy_out.h"

namespace rt::test {
namespace {

std::vector<std::string> Split(std::string row) {
    std::vector<StrDesc> values;
    SqlCopySplit(row.data(), row.size(), &values);
    std::vector<std::string> out;
    for (StrDesc v : values) out.emplace_back(v.ptr, v.len);
    return out;
}

TEST(SqlCopySplitTest, ValuesAreCutAtTabsAndTheirEscapesUndone) {
    struct Case {
        const char* why;
        std::string row;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {"plain values, the line feed ending the row", "ana\tGarc\xED" "a\n", {"ana", "Garc\xED" "a"}},
        {"empty values, also the last one", "\t\t", {"", "", ""}},
        {"an empty row is one empty value", "", {""}},
        {"NULL alone is the empty text", "\\N\tx\t\\N\n", {"", "x", ""}},
        {"an escaped backslash before N is a text", "\\\\N", {"\\N"}},
        {"N after other bytes is the letter", "a\\Nb", {"aNb"}},
        {"the server's escapes", "a\\tb\\nc\\rd\\\\e\\bf\\fg\\vh", {"a\tb\nc\rd\\e\bf\fg\vh"}},
        {"octal, one to three digits", "\\101\\7x\\0101", {"A\x07x\x08" "1"}},
        {"hex, one or two digits; none is the letter", "\\x41\\x4g\\xg", {"A\x04gxg"}},
        {"any other escaped byte is itself", "\\\"\\;\\a", {"\";a"}},
        {"a backslash ending the row stays", "ab\\", {"ab\\"}},
        {"values before and after an escape keep their places", "uno\tdo\\ts\ttres\n", {"uno", "do\ts", "tres"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Split(c.row), c.values) << c.why;
}

TEST(SqlCopySplitTest, AValueLongerThanARuntimeTextIsCutThere) {
    const std::string longest(0xFFFF, 'x');
    EXPECT_EQ(Split(longest + "yz\tb"), (std::vector<std::string>{longest, "b"}));
    EXPECT_EQ(Split(longest + "\\\\z\tb"), (std::vector<std::string>{longest, "b"}));
}

}  // namespace
}  // namespace rt::test
