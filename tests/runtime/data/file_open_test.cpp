// Opening and closing data files, with and without a read layer behind them.
#include "runtime/data/file_open.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/data/record_buffer.h"
#include "runtime/env/errors.h"
#include "tests/runtime/data/data_fixture.h"

namespace rt::test {
namespace {

// A read layer that answers from a script and records what it was asked.
struct ScriptedReads {
    // Codes handed out in order, one per read. Once the list is empty, every further read answers
    // 2.
    std::vector<ErrCode> answers;
    // Each call the layer received, as text and in order. Tests compare the whole list, so an
    // extra or missing call fails them.
    std::vector<std::string> calls;
    // When set, a successful read leaves slot 3 in multiSlot, as if a multi-record read were still
    // open, so FileOpen's clean-up after its first read becomes visible.
    bool leaveMultiRead = false;
};
// The layer functions are plain function pointers, so they reach the current test's script only
// through this global. It is set in SetUp and cleared in TearDown.
ScriptedReads* g_script = nullptr;

ErrCode ScriptRead(std::uint8_t file, std::uint8_t mode) {
    // The call is recorded with the sys-compat bits as they are at that moment, which is how the
    // retry test sees that the second read ran with the bit set.
    g_script->calls.push_back("read " + std::to_string(file) + " " + std::to_string(mode) + " syscompat " +
                              std::to_string(SysBits(kSysSysCompat)));
    // Example: answers {162, 0} give 162 on the first read and 0 on the second; a third read would
    // get 2.
    ErrCode answer = g_script->answers.empty() ? 2 : g_script->answers.front();
    if (!g_script->answers.empty()) g_script->answers.erase(g_script->answers.begin());
    if (answer == 0 && g_script->leaveMultiRead) FileCtrl(file).multiSlot = 3;
    return answer;
}
void ScriptMultiEnd(std::uint8_t file) {
    g_script->calls.push_back("end " + std::to_string(file));
    // Writes back 0xFFFF, the value a fresh control block holds, so a test can tell that the end
    // really ran.
    FileCtrl(file).multiSlot = 0xFFFF;
}
void ScriptResultClear(std::uint16_t slot) { g_script->calls.push_back("clear " + std::to_string(slot)); }

// Read, multi-read end and result clear, in the order the FileReadLayer fields take them.
const FileReadLayer kScriptLayer{ScriptRead, ScriptMultiEnd, ScriptResultClear};

class FileOpenTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        AddFile("uno", {{"A", 3, 'A'}});
        AddFile("dos", {{"B", 4, 'A'}, {"C", 2, 'N'}});
        // Pointed at the script only after the files exist. TearDown nulls it again so a later
        // test cannot reach a destroyed object.
        g_script = &script_;
    }
    void TearDown() override {
        g_script = nullptr;
        DataTest::TearDown();
    }
    ScriptedReads script_;
};

TEST_F(FileOpenTest, OpeningMakesABlankBufferAndResetsTheControlBlock) {
    // Status and key are dirtied first, so the checks below prove FileOpen reset them rather than
    // finding their start values.
    FileCtrl(2).status = ReadStatus::kRead;
    FileCtrl(2).activeKey = 3;
    EXPECT_EQ(FileOpen(2, 2), 0);
    // File 2's record is 4 + 2 = 6 bytes, and the whole buffer holds two images of it, hence 12
    // spaces.
    EXPECT_EQ(Str(RecImage(2, kRecWhole)), std::string(12, ' '));
    EXPECT_EQ(FileCtrl(2).openMode, 2);
    EXPECT_EQ(FileCtrl(2).status.Code(), 2);
    EXPECT_EQ(FileCtrl(2).activeKey, 1);

    ASSERT_EQ(RecWrite(2, kRecWhole, S("abcdefghijkl")), 0);
    EXPECT_EQ(FileOpen(2, 1), 0);
    EXPECT_EQ(Str(RecImage(2, kRecWhole)), std::string(12, ' ')) << "each open starts blank";

    // 5 is past the two registered files, so it resolves to the current file; none is selected
    // yet, and the open fails with 168.
    EXPECT_EQ(FileOpen(5, 2), 168) << "5 stands for the current file, which is none";
}

TEST_F(FileOpenTest, WithoutReadLayerTheFirstReadFindsNothing) {
    // Bit 8 asks for a first read. With no layer set, that read gives 2, which FileOpen passes
    // back while still making the file current.
    EXPECT_EQ(FileOpen(1, 8 | 2), 2);
    EXPECT_EQ(SysVar(kSysCurFil), 1) << "the file became the current file";
    EXPECT_EQ(FileClose(1), 0);
}

TEST_F(FileOpenTest, ModeBit8ReadsTheFirstRecordOfTheFile) {
    FileReadLayerSet(&kScriptLayer);
    script_.answers = {0};
    EXPECT_EQ(FileOpen(2, 8), 0);
    EXPECT_EQ(SysVar(kSysCurFil), 2);
    // Exactly one read for file 2, passed mode 36, with the compat bit still clear.
    EXPECT_EQ(script_.calls, (std::vector<std::string>{"read 2 36 syscompat 0"}));
}

TEST_F(FileOpenTest, ASqlErrorOnTheFirstReadRetriesWithPlainOrdering) {
    FileReadLayerSet(&kScriptLayer);
    // The first read fails with 162 and a detail text. FileOpen retries once with the compat bit
    // set, the 0 answer lets the open succeed, and the detail ends up empty.
    script_.answers = {162, 0};
    ErrSetText(162, S("syntax error at NULLS"));
    EXPECT_EQ(FileOpen(2, 8), 0);
    EXPECT_EQ(script_.calls, (std::vector<std::string>{"read 2 36 syscompat 0", "read 2 36 syscompat 1"}));
    EXPECT_EQ(Str(ErrDetail()), "");

    script_.calls.clear();
    script_.answers = {162};
    // The bit is still set from the previous open, so this 162 comes back without a second read.
    EXPECT_EQ(FileOpen(2, 8), 162) << "plain ordering is already in use: no second try";
    EXPECT_EQ(script_.calls.size(), 1u);
}

TEST_F(FileOpenTest, AFirstReadThatLeftAMultiReadOpenEndsIt) {
    FileReadLayerSet(&kScriptLayer);
    script_.answers = {0};
    script_.leaveMultiRead = true;
    EXPECT_EQ(FileOpen(1, 8), 0);
    // The successful read left multiSlot at 3, so FileOpen calls the layer's end for file 1
    // straight after it.
    EXPECT_EQ(script_.calls, (std::vector<std::string>{"read 1 36 syscompat 0", "end 1"}));
    EXPECT_EQ(FileCtrl(1).multiSlot, 0xFFFF);
}

TEST_F(FileOpenTest, ClosingEndsReadsAndResetsTheBlock) {
    FileReadLayerSet(&kScriptLayer);
    // File 2 was never opened, so closing makes no layer calls and still returns 0.
    EXPECT_EQ(FileClose(2), 0);
    EXPECT_TRUE(script_.calls.empty()) << "a closed file has nothing to end";

    ASSERT_EQ(FileOpen(2, 2), 0);
    // A result slot of 4 makes close clear slot 4 after ending the file's reads; the list checks
    // end first, then clear.
    FileCtrl(2).resultSlots[0] = 4;
    FileCtrl(2).status = ReadStatus::kRead;
    EXPECT_EQ(FileClose(2), 0);
    EXPECT_EQ(script_.calls, (std::vector<std::string>{"end 2", "clear 4"}));
    EXPECT_EQ(FileCtrl(2).openMode, 0);
    EXPECT_EQ(FileCtrl(2).status.Code(), 2);
    EXPECT_EQ(FileCtrl(2).resultSlots[0], 0);
    // 9 is beyond the table and no file is current, so close fails with 168, as open does.
    EXPECT_EQ(FileClose(9), 168) << "9 stands for the current file, which is none";
}

}  // namespace
}  // namespace rt::test
