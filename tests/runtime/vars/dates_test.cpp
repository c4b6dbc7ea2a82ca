// Date and time texts: parsing in the language's order, showing, parts, arithmetic and times.
#include "runtime/vars/dates.h"

#include <string>

#include "platform/process.h"
#include "runtime/env/catalog.h"
#include "runtime/vars/var_system.h"
#include "runtime/vars/variables.h"
#include "tests/runtime/vars/locale_fixture.h"
#include "tests/support/runtime_fixture.h"

namespace rt {
namespace {

using test::D;
using test::Str;

// Each helper turns the result into a std::string inside its own DynScope, so the text is read
// while that scope is still open.
class DateTest : public test::LocaleTest {
protected:
    static std::string Parse(const std::string& text) {
        DynScope scope;
        return Str(DateParse(D(text)));
    }
    static std::string Show(const std::string& date, std::uint16_t mode) {
        DynScope scope;
        return Str(DateShow(D(date), mode));
    }
    static std::string Today() {
        DynScope scope;
        return Str(DateToday());
    }
};

struct TextCase {
    const char* text;
    const char* want;
};

// Spanish order is day, month, year. Six digits with no separator are read as DDMMYY, and eight as
// YYYYMMDD. Blanks around the text are skipped. Any impossible day, month or year gives an empty
// text, as does a missing part or a five-digit year.
TEST_F(DateTest, ParseInSpanishOrder) {
    const TextCase cases[] = {
        {"5/3/25", "20250305"},     {"050325", "20250305"},     {"05-03-2025", "20250305"},
        {"5.3.85", "19850305"},     {"20250305", "20250305"},   {" 5/3/25 ", "20250305"},
        {"31/02/25", ""},           {"31/04/2025", ""},         {"5/13/2025", ""},
        {"0/3/25", ""},             {"5/0/25", ""},             {"5/3/", ""},
        {"5/3", ""},                {"a/b/c", ""},              {"1/1/10000", ""},
        {"29/02/2024", "20240229"}, {"29/02/2025", ""},
        // Gregorian leap years: century years only when divisible by 400.
        {"29/02/2000", "20000229"}, {"29/02/2100", ""},         {"29/02/1900", ""},
    };
    // A failing case prints its own input text.
    for (const TextCase& c : cases) EXPECT_EQ(Parse(c.text), c.want) << c.text;
}

// By default the base year is 2000 and the pivot is 80. A two-digit year below the pivot takes the
// base year: 79 gives 2079. A year at or above it takes the century before: 80 gives 1980. With
// base 1900 and pivot 50, 49 gives 1949 and 50 gives 1850.
TEST_F(DateTest, TwoDigitYearsFollowBaseYearAndPivot) {
    const TextCase defaults[] = {{"1/1/79", "20790101"}, {"1/1/80", "19800101"}};
    for (const TextCase& c : defaults) EXPECT_EQ(Parse(c.text), c.want) << c.text;
    // Both setters must return 0 before the moved cases mean anything.
    ASSERT_EQ(SysVarSet(kSysBYear, 1900), 0);
    ASSERT_EQ(SysVarSet(kSysBkYear, 50), 0);
    const TextCase moved[] = {{"1/1/49", "19490101"}, {"1/1/50", "18500101"}};
    for (const TextCase& c : moved) EXPECT_EQ(Parse(c.text), c.want) << c.text;
}

// English reverses only the slashed form: 5/3/25 is May 3. The leap-year rule is unchanged.
TEST_F(DateTest, ParseInEnglishOrder) {
    English();
    const TextCase cases[] = {
        {"5/3/25", "20250503"},
        {"050325", "20250305"},  // six digits are always day, month, year
        {"2/29/2100", ""},
        {"2/29/2000", "20000229"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(Parse(c.text), c.want) << c.text;
}

// German writes the day first, as Spanish does; only English puts the month first.
TEST_F(DateTest, GermanOrderIsDayFirst) {
    // The record is the number descriptor, then the twelve month names, then the long-date pattern
    // that mode 4 fills with [D], [M] and [Y].
    test::SetLocale("DE", ",.'0123456789,-D',' NJ','  ,NEIN,JA'",
              "'Januar,Februar,M\xE4rz,April,Mai,Juni,Juli,August,September,Oktober,November,Dezember',"
              "'[D]. [M] [Y]'");
    EXPECT_EQ(Parse("5.3.25"), "20250305");
    EXPECT_EQ(Show("20250305", 2), "05-03-2025");
    EXPECT_EQ(Show("20250305", 4), "05. M\xE4rz 2025");
}

// Today's date is built from PlatformNow as YYYYMMDD. An empty text parses, and shows in mode 0,
// as that date. Once bit 64 of _AUXSTAT is set, an empty text gives eight blanks instead.
TEST_F(DateTest, EmptyTextIsTodayUnlessTheOptionBitIsSet) {
    PlatformDateTime now = PlatformNow();
    char want[16];
    std::snprintf(want, sizeof want, "%04d%02d%02d", now.year, now.month, now.day);
    EXPECT_EQ(Today(), want);
    EXPECT_EQ(Parse(""), Today());
    EXPECT_EQ(Show("", 0), Today());
    ASSERT_EQ(SysVarSet(kSysAuxStat, 64), 0);
    EXPECT_EQ(Parse(""), "        ");
    EXPECT_EQ(Show("", 1), "        ");
}

struct ShowCase {
    const char* date;
    std::uint16_t mode;
    const char* want;
};

TEST_F(DateTest, ShowModes) {
    // Mode 0 is YYYYMMDD, 1 is DD-MM-YY, 2 is DD-MM-YYYY, 3 is the short month with the year, and
    // 4 is the long form. An impossible date shows as blanks as wide as the valid form in modes 1
    // and 2 (8 and 10 characters), and as an empty text in modes 0 and 3. Input in parse form,
    // such as 5/3/25, is also accepted.
    const ShowCase cases[] = {
        {"20250305", 0, "20250305"},   {"20250305", 1, "05-03-25"}, {"20250305", 2, "05-03-2025"},
        {"20250305", 3, "Mar 2025"},   {"20250305", 4, "05 de Marzo de 2025"},
        {"20250305", 5, ""},           {"5/3/25", 2, "05-03-2025"},
        {"20250231", 0, ""},           {"20250231", 1, "        "},  {"20250231", 2, "          "},
        {"20250231", 3, ""},           {"garbage", 1, "        "},  {"21000229", 2, "          "},
    };
    for (const auto& c : cases) EXPECT_EQ(Show(c.date, c.mode), c.want) << c.date << " mode " << c.mode;
}

// English puts the month first in modes 1 and 2. Mode 4 follows the English pattern.
TEST_F(DateTest, ShowModesInEnglish) {
    English();
    const ShowCase cases[] = {
        {"20250305", 1, "03-05-25"}, {"20250305", 2, "03-05-2025"},
        {"20250305", 3, "Mar 2025"}, {"20250305", 4, "March 05, 2025"},
    };
    for (const auto& c : cases) EXPECT_EQ(Show(c.date, c.mode), c.want) << c.date << " mode " << c.mode;
}

TEST_F(DateTest, Parts) {
    // An unknown part code such as 3 gives 0. An unknown letter maps to code 0 as well.
    struct PartCase { std::uint16_t code; std::int64_t want; } parts[] = {
        {kDateDay, 5}, {kDateMonth, 3}, {kDateYear, 2025}, {kDateValue, 20250305}, {3, 0},
    };
    for (const PartCase& c : parts) EXPECT_EQ(DatePart(S("20250305"), c.code), c.want) << "code " << c.code;
    struct CodeCase { char letter; std::uint16_t code; } codes[] = {{'m', kDateMonth}, {'V', kDateValue}, {'x', 0}};
    for (const CodeCase& c : codes) EXPECT_EQ(DateCodeOf(c.letter), c.code) << c.letter;
}

TEST_F(DateTest, Shifts) {
    struct Case { const char* date; std::int64_t amount; std::uint16_t code; std::int64_t want; };
    // Shifting by months keeps the day but cuts it to the length of the new month. Shifting 29 Feb
    // 2024 by one year gives 29 Feb 2025, and the one day past the 28th carries into 1 March.
    // Shifting with the value code leaves the date as it is.
    const Case cases[] = {
        {"20250131", 1, kDateMonth, 20250228},    // the day shrinks to the new month
        {"20240131", 1, kDateMonth, 20240229},
        {"20251115", 3, kDateMonth, 20260215},
        {"20250115", -1, kDateMonth, 20241215},
        {"20250115", -25, kDateMonth, 20221215},
        {"20241231", 1, kDateDay, 20250101},
        {"20250301", -1, kDateDay, 20250228},
        {"20240301", -1, kDateDay, 20240229},
        {"21000301", -1, kDateDay, 21000228},
        {"20250305", 365, kDateDay, 20260305},
        {"20240229", 1, kDateYear, 20250301},     // days beyond the month carry into the next
        {"20250305", -5, kDateYear, 20200305},
        {"20250305", 7, kDateValue, 20250305},
        // A second date: differences.
        {"20250305", 20250101, kDateMonth, 2},
        {"20250305", 20231201, kDateMonth, 15},
        {"20250305", 20240305, kDateYear, 1},
        {"20250305", 20250101, kDateDay, 63},
        {"20250101", 20241231, kDateDay, 1},
        {"20250305", 20250101, kDateValue, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateShift(StrFromC(c.date), c.amount, c.code), c.want) << c.date << " " << c.amount << " " << c.code;
    // Amounts far out of range stay bounded and never hang.
    EXPECT_LT(DateShift(S("20250305"), -9000000000000000000LL, kDateDay), 0);
}

TEST_F(DateTest, TimesParseAndShow) {
    struct Case { const char* text; std::int64_t want; };
    // TimeParse returns milliseconds since midnight. Two fields are hours and minutes: 12:30 is
    // 12·3600+30·60 = 45000 s = 45000000 ms. A bare number is seconds. Digits past the third after
    // the point are dropped: 1.1234 s gives 1123 ms.
    const Case cases[] = {
        {"12:30", 750000},          // minutes and seconds
        {"1:02:03.5", 3723500},     {".25", 250},     {"45", 45000},
        {"09:30:15.250", 34215250}, {"0:0:1.1234", 1123},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeParse(StrFromC(c.text)), c.want) << c.text;
    // An empty text gives the current time, so only its range within one day can be checked.
    std::int64_t now = TimeParse(S(""));
    EXPECT_GE(now, 0);
    EXPECT_LT(now, 86400000);

    DynScope scope;
    // Mode 0 is HHMM, 1 is HH:MM, 3 adds the seconds and 7 adds the milliseconds. A negative time
    // shows as 00:00.
    struct ShowTime { std::int64_t time; std::uint16_t mode; const char* want; } shown[] = {
        {34215250, 0, "0930"}, {34215250, 1, "09:30"}, {34215250, 3, "09:30:15"},
        {34215250, 7, "09:30:15.250"}, {-5, 1, "00:00"},
    };
    for (const ShowTime& c : shown) EXPECT_EQ(Str(TimeShow(c.time, c.mode)), c.want) << c.time << " mode " << c.mode;
}

}  // namespace
}  // namespace rt
