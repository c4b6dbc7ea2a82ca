// Parameter files: text files of lines, each an identifier field and content laid out by the file's
// type number. Lines are gathered into the work queue (slot group 37) for their reader.
#pragma once
#include <cstdint>
#include <string>
#include "runtime/text/slot_map.h"  // kWorkQueueGroup
#include "runtime/text/str_desc.h"

namespace rt {

// Identifier that selects every line of a file, whatever its identifier field holds.
constexpr std::int32_t kParmAllLines = -1;

// The identifier of a line in a file of the type (spaces in the field count as '0'); 0 for types
// without an identifier field.
std::int32_t ParmLineId(StrDesc line, std::uint16_t type);
// The content of a line in a file of the type.
StrDesc ParmLineContent(StrDesc line, std::uint16_t type);

// Opens path for reading (a name without folder that cannot be opened is looked for in the default
// folder), appends the content of every line whose identifier is identifier (every whole line for
// kParmAllLines) to the work queue, closes it and gives the number of lines queued. 0xFFFF when the
// file cannot be opened.
std::uint16_t ParmLoadLines(StrDesc path, std::uint16_t type, std::int32_t identifier);

// What keeps a text file from being read as the runtime's own file (a parameter file, a language
// file), found before its lines are read: a missing file is left to the caller (it may ask instead);
// the others are errors that name the file.
enum class ParmFileFault : std::uint8_t {
    kNone,
    kMissing,     // no file of that name
    kUnreadable,  // there, but the system refuses to open or read it (a folder, no permission)
    kEmpty,       // nothing but blanks and line ends
    kNotText,     // a byte below the blank other than tab, CR, LF and the end-of-file mark (NUL, UTF-16)
    kTooLong,     // more bytes than the caller can take
};
struct ParmFileState {
    ParmFileFault fault = ParmFileFault::kNone;
    std::string path;        // the file looked at (a bare name missing in the current folder: in the default folder)
    int error = 0;           // the system's error number of kUnreadable
    std::uint64_t size = 0;  // the file's size (of kTooLong)
};
// Looks at path as ParmLoadLines would open it, reading at most maxBytes of it.
ParmFileState ParmFileCheck(StrDesc path, std::uint64_t maxBytes);
// The fault as an error naming the file (shown in the platform's form) and what is wrong, set as the
// error detail: kErrFileIo for a file that cannot be read, kErrData for one whose content cannot serve; 0 for
// kNone and kMissing.
ErrCode ParmFileRefuse(const ParmFileState& state, std::uint64_t maxBytes);

}  // namespace rt
