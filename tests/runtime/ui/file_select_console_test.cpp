// The file dialogs of the terminal desktop, which has none: every choice comes back empty.
#include <gtest/gtest.h>

#include "platform/console/console_desktop.h"
#include "runtime/ui/file_select.h"
#include "runtime/vars/variables.h"
#include "tests/support/desktop_fixture.h"

namespace rt::test {
namespace {

class FileSelectConsoleTest : public DesktopTest<ConsoleDesktop> {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_EQ(VarInit(), 0);
    }
    void TearDown() override {
        VarShutdown();
        DesktopTest::TearDown();
    }
};

TEST_F(FileSelectConsoleTest, TheTerminalHasNoFileDialog) {
    EXPECT_EQ(Str(FileSelectKind(true, 8)), "");
    EXPECT_EQ(Str(FileDialog(false, S(""), S("*"), 0, S("Todos (*.*),*.*"), S(""))), "");
}

}  // namespace
}  // namespace rt::test
