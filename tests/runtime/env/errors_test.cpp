// Error texts, the error detail, the first-error note, the run's log and assertions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "platform/console/console_desktop.h"
#include "runtime/env/catalog.h"
#include "runtime/env/errors.h"
#include "runtime/ui/error_box.h"
#include "runtime/vars/run_log.h"
#include "runtime/vars/var_system.h"
#include "runtime/vars/variables.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/noted_error.h"
#include "runtime/text/slot_table.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

namespace fs = std::filesystem;

// Turns forward slashes into backslashes, the form in which these tests store paths in the slots.
std::string RuntimePath(const fs::path& p) {
    std::string s = p.string();
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

// Reads the whole file as bytes; a file that cannot be opened yields an empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A fresh runtime with the variable store, an empty note and detail, and an empty temporary folder
// as the default folder (so no language file replaces the built-in texts).
class ErrorsTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The trace and log tests set kSysTrace through the variable store, which must be up
        // first.
        ASSERT_EQ(VarInit(), 0);
        ASSERT_FALSE(folder_.path().empty());
        dir_ = folder_.path();
        // Slot (0, 5) is the default folder. Being empty, it holds no language file, so the
        // built-in texts apply.
        ASSERT_EQ(SlotSet(0, 5, D(RuntimePath(dir_))), 0);
        MsgLangReset();
        // Note and detail are cleared so nothing noted by an earlier test leaks into the texts
        // checked here.
        ErrClear();
        ErrSetText(0, StrEmpty());
    }
    void TearDown() override {
        ErrClear();
        MsgLangReset();
        VarShutdown();
        RuntimeTest::TearDown();
    }
    rt::test::TempFolder folder_;
    fs::path dir_;
};

TEST_F(ErrorsTest, TextsOfCodes) {
    struct Case {
        ErrCode code;
        const char* detail;
        std::string text;
    } cases[] = {
        {0, "", "Proceso Completado Satisfactoriamente"},
        {5, "", "Precauci\xF3n "},
        {5, "ignored", "Precauci\xF3n "},
        {120, "", "Precauci\xF3n "},
        {121, "Se ha encontrado una estructura valida.", "Se ha encontrado una estructura valida."},
        {121, "", "Indefinido"},
        {126, "", "Datos incorrectos"},
        {126, "campo 3", "campo 3"},
        {122, "", "Cancelado por el usuario"},
        {127, "x", "No hay datos"},
        {145, "", "Error OUTOFMEMORY"},
        {163, "contactos", "Error de Datos: contactos"},
        {132, "", "Error Ejecuci\xF3n de Procedimiento"},
        {182, "", "Error Indefinido"},
        {185, "", "Error Soporte Grafico Insuficiente"},
        {186, "", "Error Indefinido"},
        {kNone, "", "Error Indefinido"},  // nothing noted
    };
    for (const Case& c : cases) {
        // The detail is set together with the code before ErrText reads it. 121 and 126 show a
        // given detail instead of their text, 5 ignores it, 163 appends it after its own text, and
        // 186 and kNone fall back to "Error Indefinido".
        ErrSetText(c.code, StrFromC(c.detail));
        EXPECT_EQ(Str(ErrText(c.code)), c.text) << c.code;
    }
}

TEST_F(ErrorsTest, NotedAreaAndDetailInTheErrorText) {
    // Notes 159 for the DynStrings area; the call returns the code it noted.
    EXPECT_EQ(ErrNote(1, kAreaDynStrings, 159, 159), 159);
    EXPECT_EQ(ErrSetText(159, S("x")), 159);
    // Built as "Error", the code's name, the noted area in parentheses, then the detail after a
    // colon.
    EXPECT_EQ(Str(ErrText(159)), "Error STROUTBOUND(DynStrings): x");
    // 0xFFFF shows the noted error itself.
    ErrSetText(0, StrEmpty());
    EXPECT_EQ(Str(ErrText(kNone)), "Error STROUTBOUND(DynStrings)");
    // The noted area is added to the text of any serious code.
    EXPECT_EQ(Str(ErrText(164)), "Error Fichero no encontrado(DynStrings)");
    EXPECT_EQ(Str(ErrText(124)), "Aviso Indefinido");
}

// A step that failed without a code of its own stands for the code noted first; "none found" is no
// such result, and every other code stands for itself.
TEST_F(ErrorsTest, AFailureWithoutACodeStandsForTheNotedOne) {
    ErrSetText(0, StrEmpty());
    // A null descriptor of length 0 yields the see-noted result, and StrError(kNoted) yields the
    // same code.
    const ErrCode seeNoted = StrCheck(StrDesc{nullptr, 0});
    EXPECT_TRUE(ErrSeesNoted(seeNoted));
    EXPECT_EQ(StrCheck(StrError(ErrSee::kNoted)), seeNoted);
    // Nothing noted: the result stays what it is, and its text says so.
    EXPECT_EQ(ErrSeenCode(seeNoted), seeNoted);
    EXPECT_EQ(Str(ErrText(seeNoted)), "Error Indefinido");
    // Once an error is noted, the see-noted result maps to it, while other codes, 0 included, map
    // to themselves.
    ErrNote(kNoteFirst, kAreaSqlExec, kErrSqlError, 0);
    EXPECT_EQ(ErrSeenCode(seeNoted), kErrSqlError);
    EXPECT_EQ(ErrSeenCode(kErrWrite), kErrWrite);
    EXPECT_EQ(ErrSeenCode(0), 0);
    EXPECT_EQ(Str(ErrText(seeNoted)), "Error SQLERROR(SQLEXEC)");
}

TEST_F(ErrorsTest, FirstErrorNoteRules) {
    ErrNote(1, kAreaSqlExec, 127, 0);  // below the serious range
    EXPECT_EQ(ErrNoted(), 0u);
    ErrNote(0, kAreaSqlExec, 162, 0);  // condition 0
    EXPECT_EQ(ErrNoted(), 0u);
    // Only codes in the serious range are noted. Condition 1 keeps the first noted error, and
    // condition 2 replaces it.
    ErrNote(1, kAreaDynStrings, 159, 0);
    ErrNote(1, kAreaStreams, 160, 0);  // the first one stays
    // The area sits in the high 16 bits and the code in the low 16.
    EXPECT_EQ(ErrNoted(), (std::uint32_t(kAreaDynStrings) << 16) | 159u);
    ErrNote(2, kAreaStreams, 160, 0);  // condition 2 overwrites
    EXPECT_EQ(ErrNoted(), (std::uint32_t(kAreaStreams) << 16) | 160u);
    ErrClear();
    EXPECT_EQ(ErrNoted(), 0u);

    StrDesc other = S("kept");
    // Condition 0 notes nothing and hands back the given descriptor.
    EXPECT_EQ(Str(ErrNoteDesc(0, kAreaSqlExec, 162, other)), "kept");
    StrDesc err = ErrNoteDesc(1, kAreaSqlExec, 162, other);
    EXPECT_TRUE(err.IsError());
    // With a noting condition, the result is an error descriptor whose len carries the code 162.
    EXPECT_EQ(err.len, 162);
    EXPECT_EQ(ErrNoted(), (std::uint32_t(kAreaSqlExec) << 16) | 162u);
}

TEST_F(ErrorsTest, AppendedDetailKeepsWholeLinesUpTo1024Bytes) {
    EXPECT_EQ(ErrSetText(130, S("a")), 130);
    // Passing true appends: the old detail and the new text are joined by CRLF.
    EXPECT_EQ(ErrSetText(130, S("b"), true), 130);
    EXPECT_EQ(Str(ErrDetail()), "a\r\nb");

    ErrSetText(0, StrEmpty());
    ErrSetText(130, S("b"), true);  // nothing to keep
    EXPECT_EQ(Str(ErrDetail()), "b");

    std::string a(600, 'A'), b(600, 'B'), c(10, 'C');
    std::string old = a + "\r\n" + b + "\r\n" + c;
    ErrSetText(0, D(old));
    ErrSetText(130, S("new"), true);
    // The old detail is 600 + 2 + 600 + 2 + 10 = 1214 bytes, over 1024. Whole lines are dropped
    // from the end until it fits, leaving only the first 600-byte line before the new text.
    EXPECT_EQ(Str(ErrDetail()), a + "\r\nnew");

    std::string exact(1024, 'E');
    ErrSetText(0, D(exact));
    ErrSetText(130, S("new"), true);
    // A detail of exactly 1024 bytes is kept whole.
    EXPECT_EQ(Str(ErrDetail()), exact + "\r\nnew");

    std::string unbroken(2000, 'U');
    ErrSetText(0, D(unbroken));
    ErrSetText(130, S("new"), true);
    // 2000 bytes with no line break cannot be cut to a whole line, so all of it is dropped.
    EXPECT_EQ(Str(ErrDetail()), "new");

    EXPECT_EQ(ErrSetText(0, StrEmpty()), 0);
    EXPECT_EQ(ErrDetail().len, 0);
}

TEST_F(ErrorsTest, NamesAndAreas) {
    EXPECT_EQ(Str(ErrName(122)), "Cancelado por el usuario");
    EXPECT_EQ(Str(ErrName(153)), "STRCONCATERR");
    EXPECT_EQ(Str(ErrName(154)), "MEMORYALLOCERR");
    EXPECT_EQ(Str(ErrName(183)), "Datos Existentes");
    EXPECT_EQ(Str(ErrName(121)), "Indefinido");
    EXPECT_EQ(Str(ErrAreaName(kAreaStringInit)), "STRINGINIT");
    EXPECT_EQ(Str(ErrAreaName(kAreaLocalLists)), "LocalLists");
    // Area 22 has a name, while 0 and 23 give empty text.
    EXPECT_EQ(Str(ErrAreaName(22)), "HtmlScan");
    EXPECT_EQ(Str(ErrAreaName(0)), "");
    EXPECT_EQ(Str(ErrAreaName(23)), "");
}

// The terminal desktop writes a box as its caption and text: serious codes go under the fatal
// caption, the others under the informative one, and soft codes show nothing.
TEST_F(ErrorsTest, ErrShowShowsUnderTheCaptionOfItsRangeAndClearsTheDetail) {
    struct Case { ErrCode code; std::string shown; } cases[] = {
        {163, "Alerta de Mensaje Fatal\nError de Datos: detalle\n"},
        {121, "Mensaje Informativo\ndetalle\n"},
        {5, "Mensaje Informativo\nPrecauci\xC3\xB3n \n"},
        {122, ""},
    };
    ConsoleDesktop desktop;
    // ErrShow writes through the desktop set here. It is unset at the end so later tests cannot
    // reach this local object.
    DesktopSet(&desktop);
    for (const Case& c : cases) {
        ErrSetText(c.code, S("detalle"));
        testing::internal::CaptureStderr();
        EXPECT_EQ(ErrShow(c.code), 0) << c.code;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.shown) << c.code;
        // Every ErrShow clears the detail, even when it shows nothing.
        EXPECT_EQ(ErrDetail().len, 0) << c.code;
    }
    DesktopSet(nullptr);
}

TEST_F(ErrorsTest, LogLineFollowsTheTraceMask) {
    fs::path log = dir_ / "run.log";
    // Slot (9, 10) names the log file.
    ASSERT_EQ(SlotSet(9, 10, D(RuntimePath(log))), 0);
    ASSERT_EQ(VarIntSlotSet(kSysTrace, 1), 0);
    // With trace 1, lines of level 1 are written, and an error descriptor is written as "Error
    // #164".
    LogLine(StrError(164), 1);
    LogLine(S("hola"), 1);
    // Level 4 is outside mask 1 and is dropped; once the trace becomes 5 (1 | 4), it is written.
    LogLine(S("not traced"), 4);
    ASSERT_EQ(VarIntSlotSet(kSysTrace, 5), 0);
    LogLine(S("sql"), 4);
    EXPECT_EQ(ReadAll(log), "Error #164\r\nhola\r\nsql\r\n");
}

TEST_F(ErrorsTest, LogPathFallsBackToTheApplicationCode) {
    // Without a path in slot (9, 10), the name is the application code before the colon followed
    // by "log.txt"; an empty code gives plain "log.txt".
    ASSERT_EQ(SlotSet(0, 2, S(":Quintara")), 0);
    EXPECT_EQ(Str(LogPath()), "log.txt");
    ASSERT_EQ(SlotSet(0, 2, S("X1:Name")), 0);
    EXPECT_EQ(Str(LogPath()), "X1log.txt");
    // A path in slot (9, 10) takes precedence over the application code.
    ASSERT_EQ(SlotSet(9, 10, S("C:\\logs\\run.txt")), 0);
    EXPECT_EQ(Str(LogPath()), "C:\\logs\\run.txt");
}

TEST_F(ErrorsTest, LogEntryWritesABanneredEntry) {
    fs::path file = dir_ / "entries.log";
    // Language ES puts the day first in the date.
    ASSERT_EQ(SlotSet(0, 4, S("ES")), 0);
    EXPECT_EQ(LogEntry(S("primera"), D(RuntimePath(file))), 0);
    EXPECT_EQ(LogEntry(S("segunda"), D(RuntimePath(file))), 0);
    // 29 stars, a Date/Time/User line, the text, 22 stars and a blank line; each call appends one
    // such entry to the file.
    const std::string entry =
        "\\*{29}\r\n Date:\\d\\d-\\d\\d-\\d{4} - Time:\\d\\d:\\d\\d - User:0\r\n%s\r\n\\*{22}\r\n\r\n";
    std::string one = std::regex_replace(entry, std::regex("%s"), "primera");
    std::string two = std::regex_replace(entry, std::regex("%s"), "segunda");
    EXPECT_TRUE(std::regex_match(ReadAll(file), std::regex(one + two))) << ReadAll(file);

    // Day first in Spanish.
    std::string text = ReadAll(file);
    // The day sits right after "Date:", and the month three characters further on.
    int day = std::atoi(text.substr(text.find("Date:") + 5, 2).c_str());
    int month = std::atoi(text.substr(text.find("Date:") + 8, 2).c_str());
    EXPECT_GE(day, 1);
    EXPECT_LE(month, 12);
}

TEST_F(ErrorsTest, LogEntryToAnUnwritableFileGives164) {
    StrDesc path = S("\\no_such_folder_for_errors_test\\a.log");
    // The file cannot be opened, so LogEntry returns 164 and leaves the path in the detail.
    EXPECT_EQ(LogEntry(S("x"), path), 164);
    EXPECT_EQ(Str(ErrDetail()), "\\no_such_folder_for_errors_test\\a.log");
}

TEST_F(ErrorsTest, AssertHoldingDoesNothing) {
    // Records whether a log already existed, so the check only shows that a holding assert creates
    // none.
    bool logged = fs::exists("assertions.log");
    Assert(true, "ScreenSetWin");
    EXPECT_EQ(fs::exists("assertions.log"), logged);
}

TEST_F(ErrorsTest, FailedAssertLogsAndAborts) {
    const fs::path dir = dir_;
    // The child moves into the temporary folder first, so its assertions.log is written there; a
    // failed chdir exits with 0 and fails the death test.
    EXPECT_EXIT(
        {
            if (chdir(dir.c_str()) != 0) std::_Exit(0);
            Assert(false, "DataFileCtrl");
        },
        ::testing::KilledBySignal(SIGABRT), "");
    std::string log = ReadAll(dir / "assertions.log");
    // The log closes with the User line, the failed check's text and the 22-star line, the same
    // layout LogEntry writes.
    EXPECT_NE(log.find(" - User:0\r\nDataFileCtrl\r\n**********************\r\n\r\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace rt::test
