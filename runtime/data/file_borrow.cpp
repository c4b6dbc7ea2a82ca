// Keeps a caller's data file (record buffer, active key, status, or its being closed) across a run.
#include "runtime/data/file_borrow.h"

#include "runtime/data/file_open.h"
#include "runtime/data/record_buffer.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/str_bridge.h"

namespace rt {

FileBorrow::FileBorrow(std::uint8_t file) : file_(file), saved_(FileCtrl(file)) {
    wasOpen_ = saved_.openMode != 0;
    if (wasOpen_) {
        DynScope scope;
        buffer_ = StrToStd(RecImage(file, kRecWhole));
    }
}

ErrCode FileBorrow::Open(std::uint8_t mode) { return wasOpen_ ? 0 : FileOpen(file_, mode); }

void FileBorrow::GiveBack() {
    if (given_) return;
    given_ = true;
    if (!wasOpen_) {
        FileClose(file_);
        return;
    }
    RecWrite(file_, kRecWhole, StrViewStd(buffer_));
    FileCtrl(file_).activeKey = saved_.activeKey;
    FileCtrl(file_).status = saved_.status;
}

}  // namespace rt
