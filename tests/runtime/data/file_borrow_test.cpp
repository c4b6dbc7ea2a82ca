// Borrowing the caller's data file: whatever way a run leaves, the caller finds its record, key and
// status as they were, and a file it had closed closed again.
#include "runtime/data/file_borrow.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/data/record_buffer.h"
#include "tests/runtime/data/data_fixture.h"

namespace rt::test {
namespace {

class FileBorrowTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        file_ = AddFile("uno", {{"A", 3, 'A'}, {"B", 2, 'A'}});
    }
    // The caller's file as a test compares it: open mode, key, status and the whole buffer.
    std::string State() {
        const DataFileCtrl& c = FileCtrl(file_);
        std::string s = std::to_string(c.openMode) + "/" + std::to_string(c.activeKey) + "/" + std::to_string(c.status.Code());
        if (c.openMode != 0) s += "/" + Str(RecImage(file_, kRecWhole));
        return s;
    }
    // A run that borrows the file and leaves at step leaveAt: 0 before opening, 1 after opening, 2
    // after changing the record, key and status. Gives the state the run saw last.
    std::string Run(int leaveAt) {
        FileBorrow borrowed(file_);
        if (leaveAt == 0) return State();
        EXPECT_EQ(borrowed.Open(kOpenUpdate), 0);
        if (leaveAt == 1) return State();
        RecWrite(file_, kRecWhole, S("zzzyyZZZYY"));
        FileCtrl(file_).activeKey = 2;
        FileCtrl(file_).status = ReadStatus::kNewRecord;
        return State();
    }
    std::uint8_t file_ = 0;
};

TEST_F(FileBorrowTest, EveryWayOutGivesTheFileBack) {
    for (bool open : {false, true}) {
        FileClose(file_);
        if (open) {
            ASSERT_EQ(FileOpen(file_, kOpenRead), 0);
            ASSERT_EQ(RecWrite(file_, kRecWhole, S("abcdeABCDE")), 0);
            FileCtrl(file_).status = ReadStatus::kRead;
        }
        const std::string before = State();
        for (int leaveAt : {0, 1, 2}) {
            SCOPED_TRACE(std::string(open ? "open" : "closed") + ", leaving at step " + std::to_string(leaveAt));
            const std::string during = Run(leaveAt);
            if (leaveAt == 2) {
                EXPECT_NE(during, before);
            }
            EXPECT_EQ(State(), before);
        }
    }
}

// Given back early, the borrow is over: what the caller does next stays.
TEST_F(FileBorrowTest, AFileGivenBackEarlyIsNotGivenBackTwice) {
    ASSERT_EQ(FileOpen(file_, kOpenRead), 0);
    ASSERT_EQ(RecWrite(file_, kRecWhole, S("abcdeABCDE")), 0);
    {
        FileBorrow borrowed(file_);
        EXPECT_TRUE(borrowed.wasOpen());
        RecWrite(file_, kRecWhole, S("zzzyyZZZYY"));
        borrowed.GiveBack();
        EXPECT_EQ(Str(RecImage(file_, kRecWhole)), "abcdeABCDE");
        RecWrite(file_, kRecCurrent, S("nuevo"));
    }
    EXPECT_EQ(Str(RecImage(file_, kRecWhole)), "nuevoABCDE");
}

}  // namespace
}  // namespace rt::test
