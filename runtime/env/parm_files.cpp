// Loading parameter files: a file opened by name or in the default folder, its lines of one identifier
// (or their content by type) queued on the work queue.
#include "runtime/env/parm_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/cp1252.h"
#include "platform/process.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/env/paths.h"
#include "runtime/env/streams.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/slot_table.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_build.h"
#include "runtime/text/text_search.h"

namespace rt {
namespace {

struct Layout {
    std::uint16_t idOffset, idLength;  // idLength 0: no identifier field
    std::uint16_t contentOffset;
    bool dropLast;  // the content ends one byte before the line's end
};

Layout LayoutOf(std::uint16_t type) {
    switch (type) {
        case 1: return {0, 2, 3, false};
        case 2: return {1, 2, 3, true};
        case 3: return {0, 4, 5, false};
        case 4: return {0, 2, 2, false};
        case 6: return {0, 5, 0, false};
        default: return {0, 0, 0, false};
    }
}

// Parameter files have fixed names: a symbolic link in their place is refused, never followed.
constexpr std::uint16_t kParmOpen = kStreamReadOnly | kStreamNoLink | kStreamQuiet;

StreamOpened OpenForReading(StrDesc path) {
    StreamOpened opened = StreamOpen(path, kParmOpen);
    if (opened.ok()) return opened;
    // Only a bare file name is looked for again in the default folder.
    if (FindAny(path, 0, S("\\:"), kExact) != kNone) return opened;
    DynScope scope;
    return StreamOpen(PathJoin(SlotGet(kRunGroup, kSlotDefaultFolder), path), kParmOpen);
}

constexpr std::size_t kCheckPiece = 4096;  // bytes read at a time by ParmFileCheck
constexpr unsigned char kEndOfFileMark = 0x1A;  // ends old text files; no line holds it
constexpr std::size_t kMessageRoom = 256;       // for a refusal's own words around the names in it

// A length for FormatText: what the texts need, at most a runtime text's length.
std::uint16_t Room(std::size_t n) { return n > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(n); }

bool IsBareName(StrDesc path) { return FindAny(path, 0, S("\\:"), kExact) == kNone; }

// A byte a text file may hold below the blank: tab, the line ends and the end-of-file mark.
bool AllowedControl(unsigned char c) { return c == '\t' || c == '\r' || c == '\n' || c == kEndOfFileMark; }
bool IsFiller(unsigned char c) { return c == ' ' || AllowedControl(c); }

// The file's name as people see it: the whole path, with the platform's separators.
std::string ShownPath(const std::string& path) {
    std::string whole = path;
    if (!whole.empty() && whole[0] != '\\' && whole.find(':') == std::string::npos) {
        std::string here = PlatformCurrentFolder();
        if (!here.empty()) whole = here + (here.back() == '\\' ? "" : "\\") + whole;
    }
    for (char& c : whole)
        if (c == '\\') c = '/';
    return whole;
}

}  // namespace

ParmFileState ParmFileCheck(StrDesc path, std::uint64_t maxBytes) {
    ParmFileState state;
    state.path = StrToStd(path);
    // Only a bare file name is looked for again in the default folder, as ParmLoadLines does.
    if (PlatformFindFiles(state.path).empty() && IsBareName(path)) {
        DynScope scope;
        std::string there = StrToStd(PathJoin(SlotGet(kRunGroup, kSlotDefaultFolder), path));
        if (!PlatformFindFiles(there).empty()) state.path = there;
    }
    if (PlatformFindFiles(state.path).empty()) {
        state.fault = ParmFileFault::kMissing;
        return state;
    }
    errno = 0;
    std::FILE* f = PlatformOpen(state.path, "rb");
    if (f == nullptr) {
        state.fault = ParmFileFault::kUnreadable;
        state.error = errno;
        return state;
    }
    std::int64_t size = PlatformSeek(f, 0, 2) == 0 ? PlatformTell(f) : -1;
    if (size > 0) state.size = static_cast<std::uint64_t>(size);
    if (size >= 0 && state.size > maxBytes) {
        PlatformClose(f);
        state.fault = ParmFileFault::kTooLong;
        return state;
    }
    PlatformSeek(f, 0, 0);
    // Read whole: a file whose size the system does not tell (a pipe) is held to the same limit.
    bool empty = true, text = true;
    std::uint64_t total = 0;
    unsigned char piece[kCheckPiece];
    for (;;) {
        errno = 0;
        std::size_t n = PlatformRead(f, piece, sizeof piece);
        for (std::size_t i = 0; i < n; ++i) {
            if (piece[i] < ' ' && !AllowedControl(piece[i])) text = false;
            if (!IsFiller(piece[i])) empty = false;
        }
        total += n;
        if (n < sizeof piece) {
            if (std::ferror(f)) {
                state.fault = ParmFileFault::kUnreadable;
                state.error = errno;
            }
            break;
        }
        if (total > maxBytes) break;
    }
    PlatformClose(f);
    if (state.fault != ParmFileFault::kNone) return state;
    if (total > maxBytes) {
        state.size = total;
        state.fault = ParmFileFault::kTooLong;
    } else if (!text) {
        state.fault = ParmFileFault::kNotText;
    } else if (empty) {
        state.fault = ParmFileFault::kEmpty;
    }
    return state;
}

ErrCode ParmFileRefuse(const ParmFileState& state, std::uint64_t maxBytes) {
    if (state.fault == ParmFileFault::kNone || state.fault == ParmFileFault::kMissing) return 0;
    const std::string shown = ShownPath(state.path);
    // The system's reason comes in the locale's encoding, UTF-8 on this platform.
    const std::string reason = Utf8ToCp1252(std::strerror(state.error));
    const std::string size = std::to_string(state.size), most = std::to_string(maxBytes);
    const std::uint16_t room = Room(shown.size() + reason.size() + size.size() + most.size() + kMessageRoom);
    const char* file = shown.c_str();
    DynScope scope;
    switch (state.fault) {
        case ParmFileFault::kUnreadable:
            return ErrSetText(kErrFileIo, FormatText(room, MsgText(kMsgFileUnreadable), file, reason.c_str()));
        case ParmFileFault::kEmpty: return ErrSetText(kErrData, FormatText(room, MsgText(kMsgFileEmpty), file));
        case ParmFileFault::kNotText: return ErrSetText(kErrData, FormatText(room, MsgText(kMsgFileNotText), file));
        default:
            return ErrSetText(kErrData, FormatText(room, MsgText(kMsgFileTooLong), file, size.c_str(), most.c_str()));
    }
}

std::int32_t ParmLineId(StrDesc line, std::uint16_t type) {
    Layout l = LayoutOf(type);
    if (l.idLength == 0 || line.IsError()) return 0;
    std::int32_t id = 0;
    bool negative = false;
    for (std::uint16_t i = 0; i < l.idLength; ++i) {
        std::uint16_t at = static_cast<std::uint16_t>(l.idOffset + i);
        unsigned char c = at < line.len ? line.bytes()[at] : ' ';
        if (c == ' ') c = '0';
        if (c == '-' && i == 0) {
            negative = true;
            continue;
        }
        if (c < '0' || c > '9') break;  // the field reads as a decimal integer up to its first non-digit
        id = id * 10 + (c - '0');
    }
    return negative ? -id : id;
}

StrDesc ParmLineContent(StrDesc line, std::uint16_t type) {
    if (line.IsError()) return line;
    Layout l = LayoutOf(type);
    if (l.contentOffset >= line.len) return StrDesc{line.ptr, 0};
    std::uint16_t len = static_cast<std::uint16_t>(line.len - l.contentOffset);
    if (l.dropLast && len > 0) --len;
    return StrDesc{line.ptr + l.contentOffset, len};
}

std::uint16_t ParmLoadLines(StrDesc path, std::uint16_t type, std::int32_t identifier) {
    StreamOpened opened = OpenForReading(path);
    if (!opened.ok()) return kNone;
    StreamHandle h = opened.handle();
    std::uint16_t queued = 0;
    for (;;) {
        DynScope scope;
        StrDesc line = StreamReadDyn(h, kStreamHere, kStreamLine);
        if (line.IsError()) break;
        if (identifier == kParmAllLines) {
            if (SlotPush(kWorkQueueGroup, line) == 0) ++queued;
        } else if (ParmLineId(line, type) == identifier) {
            if (SlotPush(kWorkQueueGroup, ParmLineContent(line, type)) == 0) ++queued;
        }
    }
    StreamClose(h);
    return queued;
}

}  // namespace rt
