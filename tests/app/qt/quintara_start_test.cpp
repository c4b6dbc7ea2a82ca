// The application's run from start to end on the offscreen desktop: what the user sees when the
// contact file is missing or the start fails, and the order of a normal run (font set, file open,
// dialog, file closed before the runtime's last phase).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/contact_dialog.h"
#include "app/quintara_app.h"
#include "platform/process.h"
#include "platform/qt/qt_desktop.h"
#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/env/fonts.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/mem_areas.h"
#include "runtime/ui/screen.h"
#include "tests/support/pg_fixture.h"
#include "tests/support/qt_box_robot.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_input.h"

namespace rt::test {
namespace {

// What the phase hook saw of the run.
struct HookLog {
    std::string phases;
    bool fileOpenAtEnd = true;
    bool fontSetAtEnd = false;
    ErrCode phaseTwoAnswer = 0;
    bool registerContacts = false;
    int screensAtEnd = -1;
};
HookLog g_log;

// The application's phase hook as the database's hook behaves: phase 2 registers the tables (here
// the contact file, when asked to) or fails; phase 3 ends.
ErrCode Hook(std::uint16_t code) {
    const std::uint16_t phase = code & 15;
    g_log.phases += std::to_string(phase);
    if (phase == 2) {
        if (g_log.phaseTwoAnswer != 0) return g_log.phaseTwoAnswer;
        if (g_log.registerContacts) {
            FileRegister(0, S("contactos"), StrEmpty());
            for (const char* name : {"RAZON_SOCIAL", "NOMBRE", "DIRECCION", "CP", "POBLACION", "TELEFONO", "MOVIL",
                                     "EMAIL", "OTROS", "OBSERVACIONES"})
                FieldAdd(StrFromC(name), 20, 'A');
        }
    } else if (phase == 3) {
        g_log.screensAtEnd = ScreenWinCount();
        const std::uint8_t f = FileByName(S("contactos"));
        g_log.fileOpenAtEnd = f != 0 && FileCtrl(f).openMode != 0;
        const FontSpec* font = FontCurrent();
        g_log.fontSetAtEnd = font != nullptr && std::string(font->face) == "Courier New" && font->height == 21 &&
                             font->width == 9 && font->weight == 400;
    }
    return 0;
}

class QuintaraStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log = HookLog{};
        program_ = folder_.path() + "/quintara";
        const char* argv[] = {program_.c_str()};
        PlatformSetArgs(1, argv);
        DesktopSet(&desktop_);
        // The dialog, when it shows, is noted and closed with Escape as a user would.
        QObject::connect(&watch_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<ContactDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) return;
            ++dialogsShown_;
            fieldsShown_ = FieldCount(FileResolve(0));
            // The dialog's runtime screen is bound to the contact file.
            screenFile_ = ScreenCurrent() != nullptr ? ScreenCurrent()->file : 0;
            KeyToWindow(dialog, Qt::Key_Escape);
        });
        watch_.start(10);
    }
    void TearDown() override {
        watch_.stop();
        DesktopSet(nullptr);
        EXPECT_FALSE(MemReady());
    }

    TempFolder folder_;
    std::string program_;
    QtDesktop desktop_;
    QTimer watch_;
    int dialogsShown_ = 0;
    int fieldsShown_ = 0;
    std::uint8_t screenFile_ = 0;
};

// The same run on the real database of the test run, reached through sqlparams.dat in the working
// folder as the run command leaves it there.
class QuintaraDatabaseStartTest : public QuintaraStartTest {
protected:
    void SetUp() override {
        QuintaraStartTest::SetUp();
        work_.Write("sqlparams.dat", "sqlhost='" + PgSetting("host") + "' database='" + db_.name() + "' user='" +
                                         PgSetting("user") + "' passw='" + PgSetting("password") + "'\n");
    }
    void LoadSampleContacts() {
        std::ifstream in(QUINTARA_SOURCE_DIR "/app/data/contactos.sql", std::ios::binary);
        // The file is UTF-8; one query string is converted as a whole before its SET is read.
        PQsetClientEncoding(db_.conn(), "UTF8");
        db_.ExecOk(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    PgDatabase db_;
    TempFolder work_{true};
};

// A start that fails: one error box with the failure's words, no dialog, the three phases run, and
// the run ends with the failure it showed.
struct FailedStart {
    const char* name;
    ErrCode phaseTwoAnswer;  // 0: phase 2 registers nothing, so the contact file is missing
    ErrCode code;
    const char* text;
    bool critical;  // whether the row checks the box's icon
};

// Rows are shown by their names in the test list.
void PrintTo(const FailedStart& c, std::ostream* os) { *os << c.name; }

class QuintaraFailedStartTest : public QuintaraStartTest, public ::testing::WithParamInterface<FailedStart> {};

TEST_P(QuintaraFailedStartTest, ShowsOneErrorBoxAndNoDialog) {
    const FailedStart& c = GetParam();
    g_log.phaseTwoAnswer = c.phaseTwoAnswer;
    BoxRobot robot;
    ContactDialog dialog;
    EXPECT_EQ(QuintaraInitInstance(dialog, Hook), c.code) << "the run ends with the failure it showed";
    ASSERT_EQ(robot.seen().size(), 1u);
    EXPECT_EQ(robot.seen()[0].text, c.text);
    if (c.critical) EXPECT_EQ(robot.seen()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(dialogsShown_, 0);
    EXPECT_EQ(g_log.phases, "123");
}

INSTANTIATE_TEST_SUITE_P(
    Starts, QuintaraFailedStartTest,
    ::testing::Values(
        FailedStart{"WithoutTheContactFileOneErrorBoxNamesItAndNoDialogOpens", 0, kErrData, "Error de Datos: contactos",
                    true},
        FailedStart{"AFailingPhaseTwoShowsOnlyTheStartError", kErrSqlError, kErrSqlError, "Error SQLERROR", false}),
    [](const ::testing::TestParamInfo<FailedStart>& info) { return std::string(info.param.name); });

TEST_F(QuintaraStartTest, ARunShowsTheDialogAndClosesTheFileBeforeTheRuntimeEnds) {
    g_log.registerContacts = true;
    BoxRobot robot;
    ContactDialog dialog;
    EXPECT_EQ(QuintaraInitInstance(dialog, Hook), 0);
    EXPECT_EQ(robot.seen().size(), 0u);
    EXPECT_EQ(dialogsShown_, 1);
    EXPECT_EQ(g_log.phases, "123");
    EXPECT_FALSE(g_log.fileOpenAtEnd);
    EXPECT_TRUE(g_log.fontSetAtEnd);
    EXPECT_EQ(screenFile_, 1);
    EXPECT_EQ(g_log.screensAtEnd, 0) << "Cancel removes the dialog's screen";
}

// A database without contactos, a parameter file that is there but cannot serve, or a table without
// columns: one error box that names the table (or file) and what is wrong, no dialog, and the run ends
// with the failure's code.
struct UnusableStart {
    const char* name;
    enum Files { kGoodParams, kParamsHolding, kParamsFolder, kTableWithoutColumns } files;
    std::string content;  // of the parameter file, for kParamsHolding
    const char* prefix;   // when set, the words are the prefix, the parameter file's path, then text
    std::string text;
    ErrCode code;
};

void PrintTo(const UnusableStart& c, std::ostream* os) { *os << c.name; }

constexpr const char* kData = "Error de Datos: ";

class QuintaraUnusableStartTest : public QuintaraDatabaseStartTest,
                                  public ::testing::WithParamInterface<UnusableStart> {};

TEST_P(QuintaraUnusableStartTest, SaysWhyInOneBox) {
    const UnusableStart& c = GetParam();
    const std::string params = work_.path() + "/sqlparams.dat";
    const std::string text = c.prefix != nullptr ? c.prefix + params + c.text : c.text;
    if (c.files == UnusableStart::kParamsHolding || c.files == UnusableStart::kParamsFolder) {
        std::filesystem::remove(params);
        if (c.files == UnusableStart::kParamsFolder) std::filesystem::create_directory(params);
        else work_.Write("sqlparams.dat", c.content);
    }
    if (c.files == UnusableStart::kTableWithoutColumns) db_.ExecOk("CREATE TABLE vacia ();");
    BoxRobot robot;
    ContactDialog dialog;
    EXPECT_EQ(QuintaraInitInstance(dialog, QuintaraStartHook), c.code);
    ASSERT_EQ(robot.seen().size(), 1u);
    EXPECT_EQ(robot.seen()[0].text, text);
    EXPECT_EQ(dialogsShown_, 0);
    std::filesystem::remove(params);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, QuintaraUnusableStartTest,
    ::testing::Values(
        UnusableStart{"ADatabaseWithoutContactosGivesOneErrorBoxAndNoDialog", UnusableStart::kGoodParams, "", nullptr,
                      "Error de Datos: contactos", kErrData},
        UnusableStart{"AnEmptyParameterFile", UnusableStart::kParamsHolding, "", kData,
                      ": el fichero est\xC3\xA1 vac\xC3\xADo", kErrData},
        UnusableStart{"AParameterFileThatIsNoText", UnusableStart::kParamsHolding, std::string("sqlhost\0\x01", 9),
                      kData, ": no es un fichero de texto", kErrData},
        UnusableStart{"AParameterFileTooLong", UnusableStart::kParamsHolding, std::string(70000, 'x'), kData,
                      ": demasiado largo (70000 bytes; como mucho 65535)", kErrData},
        UnusableStart{"AFolderWhereTheParameterFileShouldBe", UnusableStart::kParamsFolder, "",
                      "Error Fichero I/O: ", ": no se puede leer (Is a directory)", kErrFileIo},
        UnusableStart{"ATableWithoutColumns", UnusableStart::kTableWithoutColumns, "", nullptr,
                      "Error de Datos: La tabla vacia no tiene columnas", kErrData}),
    [](const ::testing::TestParamInfo<UnusableStart>& info) { return std::string(info.param.name); });

TEST_F(QuintaraDatabaseStartTest, TheSampleDatabaseOpensTheDialogOnItsTenFields) {
    LoadSampleContacts();
    BoxRobot robot;
    ContactDialog dialog;
    EXPECT_EQ(QuintaraInitInstance(dialog, QuintaraStartHook), 0);
    EXPECT_EQ(robot.seen().size(), 0u);
    EXPECT_EQ(dialogsShown_, 1);
    EXPECT_EQ(fieldsShown_, 10);
}

}  // namespace
}  // namespace rt::test
