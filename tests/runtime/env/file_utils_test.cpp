// Whole-file helpers: sizes, parts, whole files, lines and renaming.
#include <gtest/gtest.h>

#include "platform/console/console_desktop.h"
#include "runtime/text/err_codes.h"
#include "runtime/env/file_utils.h"
#include "runtime/vars/variables.h"
#include "tests/support/desktop_fixture.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

// Each test runs on a console desktop with the variable store initialized after the base setup and
// shut down before the base teardown, the reverse order.
class FileUtilsTest : public DesktopTest<ConsoleDesktop> {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_EQ(VarInit(), 0);
    }
    void TearDown() override {
        VarShutdown();
        DesktopTest::TearDown();
    }
    // Spells a temp-folder file the runtime's way, with every '/' turned into '\', so "a/b.txt"
    // becomes "a\b.txt".
    std::string Path(const std::string& name) {
        std::string p = folder_.File(name);
        for (char& c : p)
            if (c == '/') c = '\\';
        return p;
    }
    TempFolder folder_;
};

TEST_F(FileUtilsTest, ReadLinesJoinsEveryLineEnd) {
    folder_.Write("crlf.txt", "a\r\nb\r\nc");
    // Bare LF and CR LF both end a line, and the empty line before "d" becomes an empty item
    // between two separators: "c;;d".
    folder_.Write("mixed.txt", "a\r\nb\nc\r\n\nd");
    EXPECT_EQ(Str(FileReadLines(D(Path("crlf.txt")), S(";"))), "a;b;c");
    EXPECT_EQ(Str(FileReadLines(D(Path("mixed.txt")), S(";"))), "a;b;c;;d");
    EXPECT_EQ(Str(FileReadLines(D(Path("mixed.txt")), S(", "))), "a, b, c, , d");
}

TEST_F(FileUtilsTest, SizesPartsAndMissingFiles) {
    folder_.Write("datos.bin", std::string("0123456789"));
    const std::string name = Path("datos.bin");
    EXPECT_EQ(FileSizeOf(D(name)), 10u);
    char buffer[16] = {};
    // The offset counts from zero: four bytes from offset 3 of "0123456789" are "3456".
    EXPECT_EQ(FileReadPart(D(name), 3, 4, buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), "3456");
    // kNone as the length reads to the end, so from offset 7 only three bytes come back.
    EXPECT_EQ(FileReadPart(D(name), 7, kNone, buffer, sizeof buffer), 3);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(Str(FileReadAll(D(name), 6)), "6789");

    folder_.Write("vacio.txt", "");
    EXPECT_EQ(Str(FileReadAll(D(Path("vacio.txt")), 0)), "");
    const std::string missing = Path("no_existe.txt");
    // A missing file reports size 0, the same as an empty one.
    EXPECT_EQ(FileSizeOf(D(missing)), 0u);
    EXPECT_EQ(FileReadPart(D(missing), 0, 4, buffer, sizeof buffer), kNone);
    EXPECT_EQ(Str(FileReadAll(D(missing), 0)), "");
}

// A file larger than the arena's free room is refused, not cut.
TEST_F(FileUtilsTest, AFileLargerThanTheArenaIsRefused) {
    folder_.Write("grande.txt", std::string(70000, 'x'));
    StrDesc r = FileReadAll(D(Path("grande.txt")), 0);
    ASSERT_TRUE(r.IsError());
    // An error descriptor carries its code in len.
    EXPECT_EQ(r.len, kErrOutOfMemory);
}

TEST_F(FileUtilsTest, RenameTo) {
    folder_.Write("viejo.txt", "x");
    EXPECT_EQ(FileRenameTo(D(Path("viejo.txt")), D(Path("nuevo.txt"))), 0);
    EXPECT_EQ(FileSizeOf(D(Path("nuevo.txt"))), 1u);
    // After the rename the old name is gone, so renaming it again fails with kNone.
    EXPECT_EQ(FileRenameTo(D(Path("viejo.txt")), D(Path("otro.txt"))), kNone);
}

}  // namespace
}  // namespace rt::test
