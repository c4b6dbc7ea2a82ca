// Data-file open lists: one mode byte per file, applied from the last file down.
#include "runtime/access/open_list.h"

#include "runtime/data/file_open.h"
#include "runtime/data/file_table.h"
#include "runtime/env/errors.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/slot_map.h"
#include "runtime/text/slot_table.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_clean.h"
#include "runtime/text/text_lists.h"

namespace rt {

// Every file starts at byte 0, which means closed. For each "file;mode" item, the file text is
// tried as a number and, when its first byte is above '@', as a name. The larger result wins, so
// "12;3" gives file 12 because the name lookup is not tried.
ErrCode FileOpenVector(StrDesc list, std::string* modes) {
    modes->assign(FileCount(), '\0');
    std::uint16_t count = ItemCount(list, ',');
    for (std::uint16_t i = 1; i <= count; ++i) {
        DynScope scope;
        StrDesc item = Item(list, ',', i);
        StrDesc part = Trim(Item(item, ';', 1), kTrimBoth);
        std::uint8_t byNumber = static_cast<std::uint8_t>(StrToNum(part));
        std::uint8_t byName = part.len != 0 && part.bytes()[0] > '@' ? FileByName(part) : 0;
        std::uint8_t file = byNumber > byName ? byNumber : byName;
        // An unknown file fails the whole list before any file is opened or closed.
        if (file == 0 || file > FileCount()) return ErrSetText(kErrFileOpening, StrCopy(part));
        bool last = i == count;
        // When several items name the same file, the later item overwrites the earlier byte.
        std::uint8_t mode = ItemCount(item, ';') >= 2 ? static_cast<std::uint8_t>(StrToNum(Item(item, ';', 2)))
                                                      : (last ? 0 : 1);
        if (last) mode = static_cast<std::uint8_t>(mode | kOpenReadFirst);
        (*modes)[file - 1] = static_cast<char>(mode);
    }
    return 0;
}

ErrCode FileApplyVector(const std::string& modes) {
    // Files past the end of modes get 0 and are closed. Failures below kErrSerious do not stop the
    // loop.
    for (std::size_t n = FileCount(); n >= 1; --n) {
        std::uint8_t mode = n <= modes.size() ? static_cast<std::uint8_t>(modes[n - 1]) : 0;
        ErrCode r = mode != 0 ? FileOpen(static_cast<std::uint8_t>(n), mode) : FileClose(static_cast<std::uint8_t>(n));
        if (r >= kErrSerious) return r;
    }
    return 0;
}

ErrCode FileOpenList(StrDesc list) {
    // RESTORE drops the top list and applies the one now on top.
    if (StrEq(list, S("RESTORE"))) {
        if (SlotCount(kOpenListGroup) == 0) return ErrSetText(kErrInternal, S("FILESEL('RESTORE')"));
        SlotPop(kOpenListGroup);
        // The list now on top, or none: every data file closed.
        std::string modes = SlotCount(kOpenListGroup) ? StrToStd(SlotPeek(kOpenListGroup)) : std::string();
        return FileApplyVector(modes);
    }
    std::string modes;
    ErrCode r = FileOpenVector(list, &modes);
    // The list is pushed before it is applied, so a later RESTORE drops it even if applying it
    // failed partway.
    if (r == 0) r = SlotPush(kOpenListGroup, StrViewStd(modes));
    if (r == 0) r = FileApplyVector(modes);
    return r;
}

}  // namespace rt
