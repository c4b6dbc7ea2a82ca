// "Exportar" as a user runs it on the offscreen desktop against a real table: the table chosen
// among the open files, and a choice left with Escape ending the command without writing a file or
// showing a count.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/text/err_codes.h"
#include "runtime/trans/export_command.h"
#include "tests/support/qt_sql_fixture.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

class ExportDialogTest : public SqlUiTest {
protected:
    void SetUp() override {
        SqlUiTest::SetUp();
        db_.ExecOk("CREATE TABLE contactos (\"RAZON_SOCIAL\" varchar(60) PRIMARY KEY, \"NOMBRE\" varchar(60));");
        db_.ExecOk("INSERT INTO contactos VALUES ('ANA', 'Ana Ruiz'), ('LUIS', 'Luis Gil');");
        OpenTable("contactos");
    }

    TempFolder folder_{true};
};

TEST_F(ExportDialogTest, TheTableChoiceListsTheOpenFilesAndEscapeWritesNothing) {
    UiRobot robot(20000);
    std::string caption, items;
    robot.OnWindow([&](UiView& v) {
        caption = v.caption();
        for (const UiControl& c : v.controls())
            if (c.kind == "list") items = c.text;
        v.Key(Qt::Key_Escape);
    });
    EXPECT_EQ(ExportCommand(), kErrCancelled);
    EXPECT_EQ(robot.pending(), 0u);
    EXPECT_EQ(caption, "Selección de Tabla");
    EXPECT_EQ(items, "contactos");
    EXPECT_TRUE(robot.boxes_seen().empty()) << "no count after a cancelled question";
    EXPECT_TRUE(std::filesystem::is_empty(folder_.path())) << "nothing written";
}

}  // namespace
}  // namespace rt::test
