// Data-file functions: field texts, key texts, file status, nested SQL contexts.
#include <string>

#include "runtime/data/fields.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_buffer.h"
#include "runtime/vars/var_system.h"
#include "tests/runtime/data/data_fixture.h"
#include "tests/runtime/expr/fn_fixture.h"

namespace rt::test {
namespace {

// Gives each test the file "contactos", with a 6-character text field and a 3-digit number field
// and its default keys. The file is opened and made current, and NOMBRE is set to "Ana". Rows
// compare evaluations with a quoted text, a '#' number or 'E' and a failure code. TearDown closes
// file_ before the base teardown.
class FnDataTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        file_ = AddFile("contactos", {{"NOMBRE", 6, 'A'}, {"EDAD", 3, 'N'}});
        ASSERT_EQ(KeyDefaults(file_), 0);
        ASSERT_EQ(FileOpen(file_, 2), 0);
        ASSERT_EQ(SysVarSet(kSysCurFil, file_), 0);
        ASSERT_EQ(FieldSet(file_, 1, S("Ana")), 0);
    }
    void TearDown() override {
        FileClose(file_);
        DataTest::TearDown();
    }
    std::uint8_t file_ = 0;
};

// FN$FLDS gives the text of a field, a text variable, a system variable or an array element, and a
// number comes out as its digits, such as '1.5'. An unknown field or variable fails with 147, and
// a text second argument fails with 128.
TEST_F(FnDataTest, FieldTextsOfRecordsVariablesAndArrays) {
    ExpectAll({
        {"FN$FLDS(NOMBRE{})", "'Ana   '"},
        {"FN$FLDS(NOMBRE{};2)", "'      '"},
        {"FN$FLDS(1{contactos};1)", "'Ana   '"},
        {"FN$FLDS(NADA{})", "E147"},
        {"A$='v'", "'v'"},
        {"FN$FLDS(A$)", "'v'"},
        {"_PRECIS", "#2"},
        {"FN$FLDS(_PRECIS)", "'2'"},
        {"T#(3)", "#0"},
        {"T#(2)=1.5", "#1.5"},
        {"FN$FLDS(T#(1+1))", "'1.5'"},
        {"FN$FLDS(NOPE$)", "E147"},
        {"FN$FLDS(A$;'x')", "E128"},
    });
}

// IER reports the read status set just above as 2, for the current file or for one named.
TEST_F(FnDataTest, KeyTextsAndStatus) {
    FileCtrl(file_).status = ReadStatus::kNoRecord;
    ExpectAll({
        {"KEY$()", "'Ana   '"},
        {"KEY$(contactos;1;1;0)", "'Ana   '"},
        {"KEY$(0;0;2)", "'      '"},
        {"KEY$(0;1;1;1)", "'Ana   '"},
        {"IER()", "#2"},
        {"IER(contactos)", "#2"},
        {"FN#FLEN('contactos')", "E148"},
    });
    // file_ becomes 0 because the table has been reset before TearDown calls FileClose. With no
    // current file, KEY$ is empty and IER is 0.
    ASSERT_EQ(SysVarSet(kSysCurFil, 0), 0);
    FileTableReset();
    file_ = 0;
    ExpectAll({{"KEY$()", "''"}, {"IER()", "#0"}});
}

// Inside SQLCHILD, _SQLSTK reads 1 and _CURROW reads 0. Afterwards _IER and _CURROW have their
// earlier values again, although _IER was set to 7 inside.
TEST_F(FnDataTest, NestedSqlContextsRestoreTheirState) {
    ASSERT_EQ(SysVarSet(kSysIer, 4), 0);
    ASSERT_EQ(SysVarSet(kSysCurRow, 9), 0);
    EXPECT_EQ(Eval("SQLCHILD(S=_SQLSTK;R=_CURROW;_IER=7)"), "#0");
    ExpectAll({{"S", "#1"}, {"R", "#0"}, {"_IER", "#4"}, {"_CURROW", "#9"}, {"_SQLSTK", "#0"}});
    // Seven levels are allowed, the eighth fails and leaves the depth as it was.
    auto nested = [](int depth) {
        // Wraps "D=_SQLSTK" in depth nested SQLCHILD calls, so D records the innermost level.
        std::string e = "D=_SQLSTK";
        for (int i = 0; i < depth; ++i) e = "SQLCHILD(" + e + ")";
        return e;
    };
    ExpectAll({
        {nested(7).c_str(), "#0"},
        {"D", "#7"},
        {nested(8).c_str(), "E159"},
        {"_SQLSTK", "#0"},
    });
    // Only the first 16 arguments are evaluated.
    std::string args;
    // Builds 17 arguments, N=1 through N=17. N ends at 16 because the seventeenth is never
    // evaluated.
    for (int i = 1; i <= 17; ++i) args += (i > 1 ? ";" : "") + std::string("N=") + std::to_string(i);
    EXPECT_EQ(Eval("SQLCHILD(" + args + ")"), "#0");
    EXPECT_EQ(Eval("N"), "#16");
}

}  // namespace
}  // namespace rt::test
