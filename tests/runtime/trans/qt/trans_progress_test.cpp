// The interactive transfer on the offscreen desktop against a real table: the export command through
// all its dialogs, its progress window cancelled part-way by Escape (the lines written so far stay,
// no count is shown); the progress window and the count message of a whole run; the configuration
// saved as a definition and a saved definition run from the definitions menu. A watch on the run's
// records holds it at a chosen record until the robot has done its part, so that a small table shows
// every case.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/env/errors.h"
#include "runtime/text/err_codes.h"
#include "runtime/trans/trans_command.h"
#include "runtime/trans/trans_config.h"
#include "runtime/trans/trans_parms.h"
#include "runtime/trans/trans_run.h"
#include "runtime/ui/progress.h"
#include "runtime/ui/ui_codes.h"
#include "runtime/text/slot_table.h"
#include "runtime/vars/var_system.h"
#include "tests/support/qt_sql_fixture.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

constexpr std::uint32_t kContacts = 50;

// The watch of the interactive runs: the records it was told of, and what it does at one of them.
std::uint32_t g_records = 0;
std::uint32_t g_act_at = 0;
std::function<void()> g_act;

ErrCode Watch(void*, StrDesc, std::uint32_t) {
    if (++g_records == g_act_at && g_act) g_act();
    return 0;
}

class TransProgressTest : public SqlUiTest {
protected:
    void SetUp() override {
        SqlUiTest::SetUp();
        g_records = g_act_at = 0;
        g_act = nullptr;
        TransRunWatchSet(Watch);
        db_.ExecOk("CREATE TABLE contactos (\"RAZON_SOCIAL\" varchar(60) PRIMARY KEY, \"NOMBRE\" varchar(60));");
        db_.ExecOk("INSERT INTO contactos SELECT 'C' || lpad(i::text, 6, '0'), 'N' || i FROM generate_series(1, " +
                   std::to_string(kContacts) + ") i;");
        OpenTable("contactos");
    }
    void TearDown() override {
        SqlUiTest::TearDown();
        TransRunWatchSet(nullptr);
        g_act = nullptr;
    }
    // An export of every contact to out.csv with no limits dialog.
    ErrCode Export() {
        EXPECT_EQ(SlotPush(kParmStackGroup, S("FILE=contactos")), 0);
        TransParmSet(kTpAcBound, StrEmpty());
        ErrCode e = TransRun(D(folder_.RuntimePath() + "\\out.csv"), kTransExportDelimited);
        SlotPop(kParmStackGroup);
        return e;
    }
    // At record n (from 1) the run waits, pumping the desktop, until done holds (bounded).
    static void HoldAt(std::uint32_t n, std::function<bool()> done) {
        g_act_at = n;
        g_act = [done = std::move(done)] { UiRobot::WaitUntil(done, 10000); };
    }
    // The user's Escape on the progress window has come.
    static bool Cancelled() { return ProgressGet().cancelled; }
    static std::size_t Lines(const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++n;
        return n;
    }

    TempFolder folder_;
};

TEST_F(TransProgressTest, ExportShowsProgressAndThenTheCount) {
    UiRobot robot(20000);
    std::string caption;
    robot.OnWindow([&](UiView& v) { caption = v.caption(); })
        .OnBox([&](UiView& v) {
            EXPECT_EQ(v.text(), "Contados 50 registros en contactos");
            v.Key(Qt::Key_Return);
        });
    HoldAt(1, [&] { return !caption.empty(); });  // until the robot has seen the progress window
    EXPECT_EQ(Export(), kErrDetailMessage);
    EXPECT_EQ(caption, "Proceso en progreso.....out");
    EXPECT_EQ(robot.pending(), 0u);
    EXPECT_EQ(g_records, kContacts);
    std::string out = folder_.Read("out.csv");
    EXPECT_EQ(Lines(out), kContacts);
    EXPECT_EQ(out.substr(0, 16), "\"C000001\",\"N1\"\r\n");
}

TEST_F(TransProgressTest, EscapeStopsTheExportAndLeavesTheOldFile) {
    folder_.Write("out.csv", "old\r\n");
    UiRobot robot(20000);
    robot.OnWindow([&](UiView& v) { v.Key(Qt::Key_Escape); });
    HoldAt(10, Cancelled);  // Escape comes at the tenth record
    EXPECT_EQ(Export(), kErrCancelled);
    EXPECT_TRUE(robot.boxes_seen().empty()) << "no count message after a cancellation";
    // The run stopped there, and the file it would have replaced is as it was.
    EXPECT_EQ(g_records, 10u);
    EXPECT_EQ(folder_.Read("out.csv"), "old\r\n");
    EXPECT_EQ(SysCount32(), 9u);  // the records before the one Escape came at
    EXPECT_LT(SysCount32(), kContacts);
}

TEST_F(TransProgressTest, TheMenuRunsASavedDefinitionUntilNoneIsChosen) {
    std::string out = folder_.RuntimePath() + "\\menu.csv";
    folder_.Write("defs.ppn", " 0 FD$=\"Uno,Todos\"\r\n 1 TRANSPARMSMODE%=20\r\n"
                              " 2 TRANSPARMSMODE%=308\r\n 2 TARGET$=\"" + out + "\"\r\n 2 FILE=contactos\r\n"
                              " 2 COND$='RAZON_SOCIAL{}<\"C000003\"'\r\n");
    UiRobot robot(20000);
    std::vector<std::string> captions;
    robot.OnWindow([&](UiView& v) {
             captions.push_back(v.caption());
             v.ChooseItem(2);
         })
        .OnWindow([&](UiView& v) { captions.push_back(v.caption()); })  // the run's progress
        .OnWindow([&](UiView& v) {
            captions.push_back(v.caption());
            v.Key(Qt::Key_Escape);
        });
    HoldAt(1, [&] { return captions.size() >= 2; });  // until the robot has seen the run's progress window
    std::string command = "0," + folder_.RuntimePath() + "\\defs.ppn";
    EXPECT_EQ(TransCommand(D(command)), kErrData);
    EXPECT_EQ(robot.pending(), 0u);
    EXPECT_EQ(captions, (std::vector<std::string>{"Selección de Transacción", "Proceso en progreso.....menu",
                                                  "Selección de Transacción"}));
    EXPECT_EQ(folder_.Read("menu.csv"), "\"C000001\",\"N1\"\r\n\"C000002\",\"N2\"\r\n");
}

// Clicks the field-entry dialog's "Ok".
void Confirm(UiView& v) { v.Click(kIdOk); }

TEST_F(TransProgressTest, ExportCommandRunsThroughItsDialogsAndStopsOnEscape) {
    std::string out = folder_.File("dialogs.csv");
    UiRobot robot(20000);
    std::vector<std::string> captions;
    auto seen = [&](UiView& v) { captions.push_back(v.caption()); };
    robot.OnWindow([&](UiView& v) { seen(v); v.ChooseItem(1); })  // the table
        .OnWindow([&](UiView& v) {                                  // the limit fields: RAZON_SOCIAL from/to
            seen(v);
            v.Type("L");
            Confirm(v);
        })
        .OnWindow([&](UiView& v) { seen(v); Confirm(v); })          // every field exported
        .OnWindow([&](UiView& v) { seen(v); Confirm(v); })          // relational update type 0
        .OnBox([&](UiView& v) { seen(v); v.ClickButton("No"); })    // not saved
        .OnFileDialog([&](UiView& v) { v.AnswerFile(out); })
        .OnWindow([&](UiView& v) {                                  // the file, appending
            seen(v);
            EXPECT_EQ(v.focused_text(), folder_.RuntimePath() + "\\dialogs.csv");
            Confirm(v);
        })
        .OnWindow([&](UiView& v) { seen(v); Confirm(v); })          // the limits left open
        .OnWindow([&](UiView& v) { seen(v); v.Key(Qt::Key_Escape); });  // the progress window
    HoldAt(10, Cancelled);  // Escape comes at the tenth record
    EXPECT_EQ(TransCommand(S("52")), kErrCancelled);
    EXPECT_EQ(robot.pending(), 0u);
    EXPECT_EQ(captions, (std::vector<std::string>{"Selección de Tabla", "Selección de Campos de Limites",
                                                  "Selección de Campos", "Actualizacion Relacional",
                                                  "Solicitud de Información", "Selección de Fichero",
                                                  "Límites de Transacción", "Proceso en progreso.....dialogs"}))
        << "the dialogs in order";
    EXPECT_EQ(robot.boxes_seen().size(), 1u) << "no count message after the cancellation";
    EXPECT_EQ(g_records, 10u);
    EXPECT_FALSE(folder_.Exists("dialogs.csv")) << "a cancelled export leaves no partial file";
    EXPECT_EQ(SysCount32(), 9u);  // the records before the one Escape came at
    EXPECT_LT(SysCount32(), kContacts);
}

// The command's answers run the export (only the ticked field) and, saved, become a definition that
// holds them as its texts.
TEST_F(TransProgressTest, TheCommandsAnswersRunAndAreSavedAsADefinition) {
    std::filesystem::create_directories(folder_.File("data"));
    SlotSet(kRunGroup, kSlotDocsFolder, D(folder_.RuntimePath() + "\\docs"));
    folder_.Write("data/trans.ppn", " 0 FD$=\"Uno\"\r\n 1 TRANSPARMSMODE%=20\r\n");
    std::string out = folder_.File("fields.csv");
    bool progressSeen = false;
    UiRobot robot(20000);
    robot.OnWindow([&](UiView& v) { v.ChooseItem(1); })  // the table
        .OnWindow([&](UiView& v) {                        // the limit fields: RAZON_SOCIAL from/to
            v.Type("L");
            Confirm(v);
        })
        .OnWindow([&](UiView& v) {  // the fields: RAZON_SOCIAL yes, NOMBRE no
            v.Type("S");
            v.Key(Qt::Key_Tab);
            v.Type("N");
            Confirm(v);
        })
        .OnWindow([&](UiView& v) { Confirm(v); })  // relational update type 0
        .OnBox([&](UiView& v) { v.ClickButton("Yes"); })
        .OnWindow([&](UiView& v) {
            v.Type("Solo razon");
            Confirm(v);
        })
        .OnFileDialog([&](UiView& v) { v.AnswerFile(out); })
        .OnWindow([&](UiView& v) { Confirm(v); })  // the file, not appending
        .OnWindow([&](UiView& v) { Confirm(v); })  // the limits left open
        .OnWindow([&](UiView&) { progressSeen = true; })  // the progress window
        .OnBox([&](UiView& v) { v.Key(Qt::Key_Return); });
    HoldAt(1, [&] { return progressSeen; });  // until the robot has seen the progress window
    EXPECT_EQ(TransCommand(S("52")), kErrDetailMessage);
    EXPECT_EQ(robot.pending(), 0u);
    std::string written = folder_.Read("fields.csv");
    EXPECT_EQ(Lines(written), kContacts);
    EXPECT_EQ(written.substr(0, 11), "\"C000001\"\r\n");
    EXPECT_EQ(folder_.Read("data/trans.ppn"),
              " 0 FD$=\"Uno,Solo razon\"\r\n 1 TRANSPARMSMODE%=20\r\n 2 TRANSPARMSMODE%=52\r\n"
              " 2 FILE=\"contactos\"\r\n 2 STRUCT$=\"RAZON_SOCIAL{1}\"\r\n"
              " 2 ACBOUND$=\"'RAZON_SOCIAL (Desde):':'A60':RAZON_SOCIAL{}>=,'RAZON_SOCIAL (Hasta):':'A60':"
              "RAZON_SOCIAL{}<=\"\r\n 2 INDEX$=\"1\"\r\n");
}

TEST_F(TransProgressTest, ConfigurationIsSavedUnderANewName) {
    std::filesystem::create_directories(folder_.File("data"));
    SlotSet(kRunGroup, kSlotDocsFolder, D(folder_.RuntimePath() + "\\docs"));
    folder_.Write("data/trans.ppn", " 0 FD$=\"Uno\"\r\n 1 TRANSPARMSMODE%=20\r\n");
    ASSERT_EQ(TransParmSet(kTpFile, S("contactos")), 0);
    UiRobot robot(20000);
    robot.OnBox([&](UiView& v) { v.ClickButton("Yes"); })
        .OnWindow([&](UiView& v) {
            v.Type("Uno");
            Confirm(v);
        })
        .OnBox([&](UiView& v) {
            EXPECT_NE(v.text().find("Fichero Existente"), std::string::npos) << v.text();
            v.Key(Qt::Key_Return);
        })
        .OnWindow([&](UiView& v) {
            v.Type("Todos");
            Confirm(v);
        });
    EXPECT_EQ(TransSaveConfig(52), 0);
    EXPECT_EQ(robot.pending(), 0u);
    EXPECT_EQ(folder_.Read("data/trans.ppn"), " 0 FD$=\"Uno,Todos\"\r\n 1 TRANSPARMSMODE%=20\r\n"
                                               " 2 TRANSPARMSMODE%=52\r\n 2 FILE=\"contactos\"\r\n");
}

}  // namespace
}  // namespace rt::test
