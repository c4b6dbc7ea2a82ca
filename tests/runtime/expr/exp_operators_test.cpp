// Operators of the expression language: priorities and grouping, the number and text columns,
// wildcard comparison, literals and named constants.
#include <gtest/gtest.h>

#include "runtime/vars/var_system.h"
#include "tests/runtime/expr/exp_fixture.h"

namespace rt::test {
namespace {

using ExpOperatorsTest = ExpTest;

// Tables pair an expression with its expected number, read through Num, which also checks the
// arena. The cases cover priorities and grouping from the left, each numeric operator, saturation
// at the ends of the 64-bit range, literal forms and constants named with a leading dot, text
// comparison, and wildcard equality with and without a status bit. The last test shows how truth
// values and rounding follow _PRECIS.
struct NumberCase {
    const char* expr;
    FixedNumber value;  // with two decimals
};

// A sign takes one term: 2*-3+1 is (2*-3)+1, -5.00. In "6&3==2" the comparison binds tighter, so
// it is 6&0, which gives 0.
TEST_F(ExpOperatorsTest, PrioritiesGroupFromTheLeftAndSignsTakeOneTerm) {
    const NumberCase cases[] = {
        {"2+3*4", 1400},   {"(2+3)*4", 2000}, {"10-4-3", 300},   {"-5+2", -300},   {"3*-2", -600},
        {"2*-3+1", -500},  {"2*-3*4", -2400}, {"2--3", 500},     {"8/2/2", 200},   {"2+3|4", 900},
        {"1+2==3", 100},   {"1<2&&2<3", 100}, {"2*(3+(4-1))", 1200}, {"-(2+3)", -500}, {"", 0},
        {"1+2>2+0", 100},  {"6&3==2", 0},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(Num(c.expr), c.value) << c.expr;
}

// Results round to two decimals: 1/3 is 0.33, 2/3 is 0.67 and 0.02*0.3 is 0.01. Division by zero
// gives 0. 10%15 is fifteen percent of ten, 1.50. The literal 2.345 is already 2.35, so rounding
// it to one decimal with !1 gives 2.40. Bitwise operands drop their decimals, so 7.9&3 is 7&3,
// which is 3.
TEST_F(ExpOperatorsTest, NumberColumn) {
    const NumberCase cases[] = {
        {"1/3", 33},        {"2/3", 67},        {"7/0", 0},          {"0.02*0.3", 1},    {"10%15", 150},
        {"200\xF7" "10", 18000}, {"2.345!1", 240}, {"2.34!1", 230}, {"1.5!0", 200},     {"12.3!3", 12300},
        {"5>3", 100},       {"5<3", 0},         {"5==5", 100},       {"5>=6", 0},        {"5<=5", 100},
        {"5<>4", 100},      {"6&3", 200},       {"4|1", 500},        {"5|1", 0},         {"4@1", 500},
        {"1@@0", 100},      {"1@@1", 0},        {"0@@0", 0},         {"0.5&&1", 100},    {"0&&1", 0},
        {"0||0.01", 100},   {"0||0", 0},        {"7.9&3", 300},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(Num(c.expr), c.value) << c.expr;
}

// Sums saturate at INT64_MAX and INT64_MIN instead of wrapping around.
TEST_F(ExpOperatorsTest, SumsHoldAtTheEndsOfTheRange) {
    ExpectAll({IsNum("92233720368547758.07+1", INT64_MAX), IsNum("-92233720368547758.07-2", INT64_MIN)});
}

// 12D3 is 12 times 10 to the third. Literals round to two decimals, so 1.005 becomes 1.01. Dot
// constants are lower case only, and an unknown one gives 0. "12ab" reads as 12. Unquoted text is
// upper-cased, and a doubled quote stays doubled.
TEST_F(ExpOperatorsTest, LiteralsAndNamedConstants) {
    const NumberCase cases[] = {
        {"12D3", 1200000}, {"1.005", 101}, {"2.344", 234}, {".5", 50},   {"007", 700},
        {".envvar", 900},  {".dialog", 700}, {".iscgi", 1638400}, {".datey", 1000000},
        {".nosuch", 0},    {".ENVVAR", 0},  {"12ab", 1200},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(Num(c.expr), c.value) << c.expr;
    ExpectAll({
        IsText("'a b'", "a b"),
        IsText("\"dq\"", "dq"),
        IsText("'a'+\"b\"", "ab"),
        IsText("ab'c", "AB'C"),  // not enclosed: upper case
        IsText("'x\"'", "x\""),
        IsText("'it''s'", "it''s"),
    });
}

// Texts compare byte by byte with case kept, so '\xE1' sorts above 'z'. Of the arithmetic
// operators only + joins texts; the others fail with 147. Mixing a text and a number fails with
// 128.
TEST_F(ExpOperatorsTest, TextColumn) {
    ExpectAll({IsText("'A'+'B'", "AB"), IsText("'A'+''+'C'", "AC")});
    const NumberCase cases[] = {
        {"'abc'<'abd'", 100}, {"'ab'<'abc'", 100}, {"'b'>'abc'", 100}, {"'abc'=='abc'", 100},
        {"'abc'>='abc'", 100}, {"'abc'<='abb'", 0}, {"'a'<>'b'", 100},   {"'\xE1'>'z'", 100},
        {"'abc'=='ABC'", 0},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(Num(c.expr), c.value) << c.expr;
    for (const char* e : {"'A'-'B'", "'A'*'B'", "'A'&&'B'", "'A'|'B'", "'A'!'B'"}) EXPECT_EQ(Eval(e).code, 147) << e;
    for (const char* e : {"'A'+1", "1+'A'", "'A'==1"}) EXPECT_EQ(Eval(e).code, 128) << e;
}

// A pattern on the right of == or <> matches case-insensitively, and * stands for any run of
// characters. A pattern on the left matches nothing. With bit 128 of kSysAuxStat set, both case
// folding and wildcards stop, and only identical texts are equal.
TEST_F(ExpOperatorsTest, WildcardsInEquality) {
    const NumberCase cases[] = {
        {"'MADRID'=='mad*'", 100}, {"'MADRID'=='*dri*'", 100}, {"'MADRID'=='*DRID'", 100},
        {"'MADRID'=='X*'", 0},     {"'MADRID'=='*xx*'", 0},    {"'MA'=='MAD*'", 0},
        {"'MADRID'=='*'", 100},    {"'MADRID'<>'mad*'", 100},  {"'mad*'=='MADRID'", 0},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(Num(c.expr), c.value) << c.expr;
    ASSERT_EQ(SysBitsSet(kSysAuxStat, 128), 0);
    ExpectAll({IsNum("'MADRID'=='mad*'", 0), IsNum("'MADRID'=='*dri*'", 0), IsNum("'MAD*'=='MAD*'", 100)});
}

// With _PRECIS at 0, true is 1 and 7/2 rounds to 4. With 4, true is 10000, 1/3 is 0.3333 and
// 1.23456 rounds to 1.2346.
TEST_F(ExpOperatorsTest, TruthFollowsThePrecision) {
    ASSERT_EQ(SysVarSet(kSysPrecis, 0), 0);
    ExpectAll({IsNum("5>3", 1), IsNum("7/2", 4), IsNum("6&3", 2)});
    ASSERT_EQ(SysVarSet(kSysPrecis, 4), 0);
    ExpectAll({IsNum("5>3", 10000), IsNum("1/3", 3333), IsNum("1.23456", 12346)});
}

}  // namespace
}  // namespace rt::test
