// Whole evaluations: statements, assignments to variables and array elements, failures with their
// reports, the entry points built on ExpEval, and how the arena is left.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/vars/var_arrays.h"
#include "runtime/vars/var_system.h"
#include "tests/runtime/expr/exp_fixture.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

using ExpEvalTest = ExpTest;

// Runs whole evaluations through the ExpTest fixture, whose Eval also checks that a success leaves
// exactly one entry on the arena and a failure leaves none. Most tests are tables of rows run in
// order, so a later row can read what an earlier one assigned. They cover statement separators,
// assignment chains, array elements as targets, failure codes with their detail texts, and the
// entry points ExpCondition, ExpInteger, ExpText and ExpRun. Numbers carry two decimals, so 400
// stands for 4.00.
TEST_F(ExpEvalTest, StatementsRunInOrderAndGiveTheLastValue) {
    ExpectAll({
        IsNum("A$='X':B#=2;D#=B#*2", 400),
        VarIsText("A$", "X"),
        VarIsNum("B#", 200),
        VarIsNum("D#", 400),
        IsText("1;'last'", "last"),
        IsNum("'first',7", 700),
        IsNum("5;", 500),
        IsNum(";", 0),
        IsNum("A=>B", 0),  // "=>" is no operator: it ends the statement like a separator
    });
}

// A name with no type sign, such as I, holds a rounded integer: 2.5 reads back as 3.00 and -2.5 as
// -3.00. 70000 comes back as 4464.00, which is 70000 minus 65536, the same wrap ExpInteger shows
// below as an int16_t.
TEST_F(ExpEvalTest, AssignmentsToVariables) {
    ExpectAll({
        IsNum("TOTAL#=TOTAL#+12.5*2", 2500),
        IsNum("TOTAL#=TOTAL#+12.5*2", 5000),
        IsNum("A=B=C=7", 700),
        VarIsNum("A", 700),
        VarIsNum("B", 700),
        VarIsNum("C", 700),
        IsNum("I=2.5;I", 300),
        IsNum("I=-2.5;I", -300),
        IsNum("I=70000;I", 446400),
        IsText("N$='a'+'b';N$+N$", "abab"),
        IsText("X$=Y$='q'", "q"),
        VarIsText("X$", "q"),
        IsNum("Z#=(1+2)*3==9", 100),  // a comparison binds tighter than '='
        VarIsNum("Z#", 100),
        IsNum("_PRECIS", 200),
        IsText(".lf$+.tab$", "\r\n\t"),
    });
}

// The first read of T#(3) creates elements 0 through 3, so T#(4) then fails with 168. An
// assignment to U#, which no read has created, fails with 149, and so does an access with five
// indices.
TEST_F(ExpEvalTest, AssignmentsToArrayElements) {
    ExpectAll({
        IsNum("T#(3)", 0),  // the first read creates four elements
        IsNum("T#(1+2)=1.5;T#(3)+T#(0)", 150),
        Fails("T#(4)", 168),
        Fails("U#(1)=5", 149),
        IsNum("M(2;3)", 0),
        IsNum("M(1;2)=9;M(1;2)", 900),
        IsText("S$(4)", ""),
        IsText("S$(2)='xy';S$(2)+S$(1)", "xy"),
        Fails("S$(2)=1", 128),
        Fails("T#(1)='a'", 128),
        Fails("T#('a')", 128),
        Fails("Q#(1;1;1;1;1)", 149),
        IsNum("_#(5)=2", 200),
    });
    // The accumulator element set by _#(5)=2 is read back outside the evaluator through
    // VarArrayGetNumber with one index.
    FixedNumber n = 0;
    std::int32_t five = 5;
    ASSERT_EQ(VarArrayGetNumber(S("_#"), &five, 1, &n), 0);
    EXPECT_EQ(n, 200);
}

// A code below 128 counts as success and is compared as 0. Spacing matters: "A+ B" and "A +B"
// evaluate, while "A B" and a leading or trailing space fail with 147.
TEST_F(ExpEvalTest, FailuresStopTheEvaluationButKeepEarlierAssignments) {
    struct Case { const char* expr; ErrCode code; } cases[] = {
        {"A B", 147},      {"A+ B", 0},      {"A +B", 0},       {" A", 147},       {"A ", 147},
        {"(A", 129},       {"A)", 129},      {")A(", 129},      {"'X'=5", 147},    {"2*", 147},
        {"'A'+", 147},     {"'A'+-1", 147},  {"A$=1", 128},     {"A#='x'", 128},   {"1+A=5", 147},
        {"(A)=5", 147},    {"5=5", 147},     {"A(1)B", 147},    {"A(1)(2)", 147},  {"' a ' +' b'", 0},
        {"'a' 'b'", 147},
    };
    for (const auto& c : cases) {
        ErrCode code = Eval(c.expr).code;
        EXPECT_EQ(code >= 128 ? code : 0, c.code) << c.expr;
    }
    // The second statement fails with 128, so K1# keeps its value and the third statement never
    // runs, leaving K3# undefined.
    EXPECT_EQ(Eval("K1#=1;K2$=2;K3#=3").code, 128);
    EXPECT_EQ(VarNum("K1#"), 100);
    EXPECT_EQ(VarFind(S("K3#")).slot, kNone);
}

// The detail is the text from the failing part to the end. For 149 it holds the failing operand,
// then CR LF and the whole statement it sits in.
TEST_F(ExpEvalTest, FailuresAreReportedWithTheirTexts) {
    struct Case { const char* expr; ErrCode code; const char* detail; } cases[] = {
        {"A B", 147, " B"},
        {"(A+1", 129, "(A+1"},
        {"X=1;'a'+1;Y=2", 128, "'a'+1;Y=2"},
        {"Y=1;T#(9)+V#(1;2;3;4;5)", 149, "V#(1;2;3;4;5)\r\nT#(9)+V#(1;2;3;4;5)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Eval(c.expr).code, c.code) << c.expr;
        EXPECT_EQ(Str(ErrDetail()), c.detail) << c.expr;
    }
    // The first serious error of the run is noted with the evaluator's area.
    EXPECT_EQ(ErrNoted(), (std::uint32_t(kAreaExpExec) << 16) | 147u);
}

// ExpCondition gives 1 for an empty text and for a true comparison. It gives 0 for a false one and
// for a text value, and the code when evaluation fails. ExpInteger rounds half away from zero.
TEST_F(ExpEvalTest, ConditionIntegerTextAndRun) {
    struct Condition { const char* expr; ErrCode want; } conditions[] = {
        {"", 1}, {"2>1", 1}, {"1>2", 0}, {"'x'", 0}, {"'x'+1", 128},
    };
    for (const auto& c : conditions) EXPECT_EQ(ExpCondition(StrFromC(c.expr)), c.want) << c.expr;
    struct Integer { const char* expr; std::int16_t want; } integers[] = {{"2.5", 3}, {"-2.5", -3}, {"70000", 4464}};
    for (const auto& c : integers) EXPECT_EQ(ExpInteger(StrFromC(c.expr)), c.want) << c.expr;
    {
        DynScope scope;
        // ExpText writes one half as ".5" with no leading zero, and the number 0 becomes the empty
        // text.
        struct TextCase { const char* expr; const char* want; } texts[] = {{"1/2", ".5"}, {"'a'+'b'", "ab"}, {"0", ""}};
        for (const auto& c : texts) EXPECT_EQ(Str(ExpText(StrFromC(c.expr))), c.want) << c.expr;
        // A failed ExpText gives an error descriptor whose len holds the code.
        StrDesc failed = ExpText(S("'a'+1"));
        EXPECT_TRUE(failed.IsError());
        EXPECT_EQ(failed.len, 128);
    }
    // ExpRun leaves the arena as it found it, even when the last statement gives a text. On
    // failure it keeps the assignments made before the failing statement.
    std::uint16_t mark = DynMark();
    EXPECT_EQ(ExpRun(S("R#=5;'text'")), 0);
    EXPECT_EQ(DynMark(), mark);
    EXPECT_EQ(VarNum("R#"), 500);
    EXPECT_EQ(ExpRun(S("R#=6;R#='a'")), 128);
    EXPECT_EQ(VarNum("R#"), 600);
}

// A text where an integer is wanted leaves a trail in assertions.log and gives 0; the process goes on.
TEST_F(ExpEvalTest, IntegerOfATextGivesZeroAndIsLogged) {
    TempFolder folder(true);
    ASSERT_FALSE(folder.path().empty());
    EXPECT_EQ(ExpInteger(S("'abc'")), 0);
    EXPECT_EQ(ExpInteger(S("A B")), 0);
    std::ifstream log(folder.File("assertions.log"), std::ios::binary);
    std::stringstream content;
    content << log.rdbuf();
    // Each logged line carries the code and the expression in parentheses: 1 for a text result,
    // 147 for the unparsable "A B".
    EXPECT_NE(content.str().find("Errode:1 ('abc')"), std::string::npos) << content.str();
    EXPECT_NE(content.str().find("Errode:147 (A B)"), std::string::npos) << content.str();
}

// Chains of 300 operands and 150 levels of parentheses evaluate. 5000 parentheses, 5000 signs in a
// row or 1000 chained assignments fail with 155 instead, and the arena mark ends at 0.
TEST_F(ExpEvalTest, LongAndDeepExpressionsStayWithinTheArena) {
    std::string chain = "'x'";
    for (int i = 0; i < 300; ++i) chain += "+'y'";
    EXPECT_EQ(Text(chain).size(), 301u);
    std::string sum = "0";
    for (int i = 0; i < 500; ++i) sum += "+1";
    EXPECT_EQ(Num(sum), 50000);
    std::string nested(150, '(');
    nested += "1" + std::string(150, ')');
    EXPECT_EQ(Num(nested), 100);
    std::string deep(5000, '(');
    deep += "1" + std::string(5000, ')');
    EXPECT_EQ(Eval(deep).code, 155);
    std::string signs(5000, '-');
    EXPECT_EQ(Eval("1" + signs + "1").code, 155);
    std::string assigns;
    for (int i = 0; i < 1000; ++i) assigns += "A=";
    EXPECT_EQ(Eval(assigns + "1").code, 155);
    // Nothing is left behind by a failure or by a run.
    EXPECT_EQ(DynMark(), 0);
}

}  // namespace
}  // namespace rt::test
