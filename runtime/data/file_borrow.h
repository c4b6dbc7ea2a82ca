// Borrowing the caller's data file for a run (a transfer, an import, an export walk): the run may
// read into the record buffer and change its key and status; the caller finds them as they were.
#pragma once
#include <cstdint>
#include <string>
#include "runtime/data/file_table.h"
#include "runtime/text/str_desc.h"

namespace rt {

// Keeps what the caller's file holds when it is made and gives it back when it ends (or at GiveBack,
// once): a file the caller had open gets its whole record buffer, its active key and its status
// back; a file the caller had closed is closed again, also when Open failed.
class FileBorrow {
public:
    explicit FileBorrow(std::uint8_t file);
    ~FileBorrow() { GiveBack(); }
    FileBorrow(const FileBorrow&) = delete;
    FileBorrow& operator=(const FileBorrow&) = delete;

    // Opens the file in mode for the run unless the caller had it open: 0, or FileOpen's code.
    ErrCode Open(std::uint8_t mode);
    // Whether the caller had the file open.
    bool wasOpen() const { return wasOpen_; }
    // Gives the file back now (the destructor then does nothing): for a run that has more to do
    // after the file is the caller's again.
    void GiveBack();

private:
    std::uint8_t file_;
    bool wasOpen_;
    bool given_ = false;
    DataFileCtrl saved_;
    std::string buffer_;
};

}  // namespace rt
