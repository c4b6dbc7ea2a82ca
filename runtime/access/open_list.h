// Data-file open lists (behind FILESEL): "file;mode" items that open exactly the files they name and
// close every other one. FILESEL keeps each applied list on a stack (string-slot group 33) so that
// RESTORE goes back to the one before.
#pragma once
#include <cstdint>
#include <string>
#include "runtime/data/file_open.h"  // kOpenReadFirst
#include "runtime/text/str_desc.h"

namespace rt {

// The mode byte of every registered file for list: an item without a mode is 1 (0 for the last item),
// and the last item's mode gets kOpenReadFirst. kErrFileOpening (detail: the item's file) for an unknown file.
ErrCode FileOpenVector(StrDesc list, std::string* modes);
// Opens the files with a non-zero byte and closes the others, from the last file down to file 1;
// the first failure of kErrSerious or more ends it.
ErrCode FileApplyVector(const std::string& modes);
// FILESEL with one text: list applied and kept on the stack, or "RESTORE": the top list dropped and
// the one under it applied (none: every data file closed). The first failure of kErrSerious or more,
// kErrFileOpening for an unknown file in list, kErrInternal for RESTORE with no list kept; else 0.
ErrCode FileOpenList(StrDesc list);

}  // namespace rt
