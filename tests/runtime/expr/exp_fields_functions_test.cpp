// Field references and built-in function calls as operands and assignment targets.
#include <gtest/gtest.h>

#include "runtime/data/fields.h"
#include "runtime/data/file_open.h"
#include "runtime/data/record_buffer.h"
#include "runtime/vars/var_system.h"
#include "tests/runtime/expr/exp_fixture.h"

namespace rt::test {
namespace {

// Adds "otros" with one 3-character text field and "contactos" with text, numeric, two-decimal and
// date fields, opens files 1 and 2, and makes file 2 current so that an empty "{}" names it. Field
// copies out the raw bytes of a field of the current record. The tests assign through field
// references and compare the stored bytes, read fields back by their type and check bad
// references. A second fixture runs built-in calls as operands and targets, the accumulator array
// and the dialog macros.
class ExpFieldsTest : public ExpTest {
protected:
    void SetUp() override {
        ExpTest::SetUp();
        AddFile("otros", {{"X", 3, 'A'}});
        AddFile("contactos", {{"NOMBRE", 10, 'A'}, {"N_LINE", 5, 'N'}, {"IMPORTE", 8, '2'}, {"ALTA", 8, 'D'}});
        ASSERT_EQ(SysVarSet(kSysCurFil, 2), 0);
        ASSERT_EQ(FileOpen(1, 2), 0);
        ASSERT_EQ(FileOpen(2, 2), 0);
    }
    std::string Field(std::uint8_t file, std::uint16_t field) {
        DynScope scope;
        return Str(FieldRaw(file, field, kRecCurrent));
    }
};

// A field can be named by number or name, with the file by name, by number or left empty. Text is
// padded with spaces or cut to the width, "abcdef" to "abc". Numbers are right-aligned, and the
// '2' type keeps two decimals.
TEST_F(ExpFieldsTest, AssignmentsStoreTheFieldsForm) {
    // Each assignment, then what the record holds in the field it named.
    struct Case { ExpRow assignment; std::uint8_t file; std::uint16_t field; const char* stored; } cases[] = {
        {IsNum("1{}=5", 500), 2, 1, "5         "},
        {IsText("NOMBRE{contactos}='Ana'", "Ana"), 2, 1, "Ana       "},
        {IsNum("IMPORTE{}=12.5", 1250), 2, 3, "   12.50"},
        {IsText("N_LINE{2}='42'", "42"), 2, 2, "   42"},
        {IsText("X{otros}='abcdef'", "abcdef"), 1, 1, "abc"},
    };
    for (const Case& c : cases) {
        Expect(c.assignment);
        EXPECT_EQ(Field(c.file, c.field), c.stored) << c.assignment.subject;
    }
    Expect(Fails("IMPORTE{}=123456789", 168));
}

// N_LINE 3 plus IMPORTE 12.5 gives 15.50. A numeric field on the left of == reads a text on its
// right as a number, but with the field on the right or in parentheses the comparison fails with
// 128. "{contactos}" alone gives the file's number, 2.
TEST_F(ExpFieldsTest, ReadsGiveTextsAndNumbersByType) {
    ASSERT_EQ(ExpRun(S("NOMBRE{}='Madrid':IMPORTE{}=12.5:N_LINE{}=3:ALTA{}=20250305")), 0);
    ExpectAll({
        IsText("NOMBRE{}", "Madrid    "),
        IsNum("IMPORTE{}*2", 2500),
        IsNum("N_LINE{}+IMPORTE{}", 1550),
        IsText("ALTA{}", "20250305"),
        IsNum("NOMBRE{}=='mad*'", 100),
        IsNum("NOMBRE{}=='Madrid'", 0),   // the field keeps its padding
        IsNum("IMPORTE{}=='12.5'", 100),  // a number field reads a text on its right as a number
        Fails("'12.5'==IMPORTE{}", 128),
        Fails("(IMPORTE{})=='12.5'", 128),
        IsNum("{contactos}", 200),
        IsNum("T#=IMPORTE{}+N_LINE{}*2;T#", 1850),
    });
}

// An unknown field fails with 147 and an unknown file with 161, and the reference becomes the
// detail text. Text after a reference, or field 9 of a file of four fields, fails with 147.
TEST_F(ExpFieldsTest, BadReferencesFail) {
    ExpectAll({Fails("NADA{}", 147), Fails("NOMBRE{zzz}", 161)});
    EXPECT_EQ(Str(ErrDetail()), "NOMBRE{zzz}");
    ExpectAll({Fails("NOMBRE{}x=1", 147), Fails("9{}=1", 147)});
}

using ExpFunctionsTest = ExpTest;

// CHK# picks its second or third argument, so the sum is 5 plus 6, 11.00. Function names ignore
// case. A wrong argument type fails with 128 and a wrong argument count with 147.
TEST_F(ExpFunctionsTest, CallsGiveTheirValuesToTheOperators) {
    ExpectAll({
        IsNum("FN#SLEN('abc')*2", 600),
        IsText("A$=' hola  ';FN$TRIM(FN$MIDS(A$;2;5))", "hola"),
        IsText("fn$trim('  x  ';'LEFTTRIM')+'|'", "x  |"),
        IsNum("CHK#(1;5;6)+CHK#(0;5;6)", 1100),
        IsText("FN$CHRS(65;3)", "AAA"),
        IsNum("FN#PARM('a,b,c')+(1)", 400),
        Fails("FN#SLEN(5)", 128),
        Fails("FN#SLEN('a';'b')", 147),
        Fails("FN$MIDS('ABCDE')+1", 147),
    });
}

// After _ACUMX$ is set, names index the array from 0: 'IVA' is element 1. 'DIM' with a number
// addresses that element directly. An unknown name fails with 168, and a function call as a target
// fails with 147.
TEST_F(ExpFunctionsTest, AccumulatorElementsAreTargetsAndValues) {
    ExpectAll({IsNum("_#(5)=2;_#(5)+_#(4;1)", 400)});
    ASSERT_EQ(ExpRun(S("_ACUMX$='NETO,IVA'")), 0);
    ExpectAll({
        IsNum("_#('IVA')=21;_#(1)", 2100),
        IsNum("_#('DIM';7)=3;_#(7)", 300),
        Fails("_#('NADA')=1", 168),
        Fails("_#(1)='x'", 128),
        Fails("FN#SLEN('x')=1", 147),
    });
}

TEST_F(ExpFunctionsTest, AChoiceOfTheOtherKindEndsAsTheEmptyText) {
    ExpectAll({
        IsText("CHK$(1;5)", ""),
        // On the left of an operator it is the kind's empty value, never the other kind's bytes.
        IsText("CHK$(1;5)+'a'", "a"),
        IsNum("CHK#(1;'abcdefgh')+1", 100),
    });
}

// _$ with .envvar and .dialog sets the dialog's items. _ACCEPT#(2) reads 2.5, doubled to 5.00, and
// _ACCEPT$(3) gives " tres " trimmed and in upper case.
TEST_F(ExpFunctionsTest, DialogMacrosReadTheDialogsItems) {
    ASSERT_EQ(ExpRun(S("_$(.envvar;.dialog;'uno,2.5, tres ')")), 0);
    ExpectAll({IsNum("_ACCEPT#(2)*2", 500), IsText("_ACCEPT$(3)", "TRES")});
}

}  // namespace
}  // namespace rt::test
