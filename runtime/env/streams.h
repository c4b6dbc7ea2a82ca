// Numbered file streams: the one way the runtime reads and writes its own files. Handles 0, 1 and 2
// are the standard input, output and error; 3 to 39 hold open files. Files are raw bytes; the line
// reader handles CR LF, LF and CR line ends and a closing Ctrl-Z.
#pragma once
#include <cstdint>
#include <string>
#include "runtime/text/str_desc.h"

namespace rt {

constexpr std::uint16_t kStreamCount = 40;
constexpr std::uint16_t kStreamFirstFile = 3;
constexpr std::uint16_t kStreamPiece = 512;  // bytes moved per library call

// Open flags (bit values).
enum StreamFlags : std::uint16_t {
    kStreamUpdate = 1,    // update an existing file, creating it when missing ("rb+")
    kStreamWrite = 2,     // truncate or create ("wb+")
    kStreamAppend = 4,    // append ("ab+")
    kStreamReadOnly = 8,  // read only, never create ("rb")
    kStreamNoLink = 64,   // a file of a fixed name: a symbolic link there is refused, never followed
    kStreamQuiet = 128,   // give the error code itself, note nothing
};

// Special positions and counts.
constexpr std::uint32_t kStreamHere = 0xFFFF;     // read: the current position; write: the end
constexpr std::uint32_t kStreamRewrite = 0xFFFE;  // FileAppendText: delete the file first
constexpr std::uint16_t kStreamLine = 0xFFFF;     // count of StreamRead: one line
constexpr std::uint16_t kStreamBad = 0xFFFF;      // failed open, end of file, partial write
constexpr std::uint32_t kStreamNoSize = 0xFFFFFFFF;  // StreamSize of a standard stream

// A stream's place in the stream table: 0 to 2 the standard streams, kStreamFirstFile and up open
// files. Opens give it inside a StreamOpened, apart from any failure's code, so a code can never pass
// for a handle. The stream calls below take the table's number, to which it converts: programs keep
// handles as numbers (_INHND, _OUTHND, FILESEL) and give them back so.
class StreamHandle {
public:
    constexpr explicit StreamHandle(std::uint16_t number) : number_(number) {}
    constexpr operator std::uint16_t() const { return number_; }
    // An open file, not one of the standard streams ("CON" opens standard output or input).
    constexpr bool IsFile() const { return number_ >= kStreamFirstFile && number_ < kStreamCount; }

private:
    std::uint16_t number_;
};

// What an open gives: a handle, or the code of why the file could not be opened (ok() tells which).
class StreamOpened {
public:
    static constexpr StreamOpened Open(StreamHandle handle) { return StreamOpened(handle, 0); }
    static constexpr StreamOpened Failed(ErrCode code) { return StreamOpened(StreamHandle(kStreamBad), code); }
    constexpr bool ok() const { return code_ == 0; }
    // An open file (not a standard stream): what callers that read or write a file of their own ask.
    constexpr bool IsFile() const { return ok() && handle_.IsFile(); }
    // The handle when ok(); else kStreamBad, which names no stream (every stream call refuses it).
    constexpr StreamHandle handle() const { return handle_; }
    // 0 when ok(), else kErrData (a bad path), kErrDataOutBound (no free entry) or kErrFileNotFound
    // (not opened).
    constexpr ErrCode code() const { return code_; }

private:
    constexpr StreamOpened(StreamHandle handle, ErrCode code) : handle_(handle), code_(code) {}
    StreamHandle handle_;
    ErrCode code_;
};

// Opens path with flags. On failure the path is appended to the error detail and the error noted under
// "Streams", unless kStreamQuiet asks to note nothing; the result carries the code either way.
// The path "CON" gives handle 1 (standard output) when the low five flag bits are exactly 2, else 0.
[[nodiscard]] StreamOpened StreamOpen(StrDesc path, std::uint16_t flags);
// Opens a new work file beside like (a path whose folder, name and extension the new one takes), its
// name made unique by six characters before the extension, created exclusively with mode 0600, for
// update. A handle (with *path its path), or 0xFFFF (nothing noted) when it cannot be created. The
// caller closes it and removes it.
std::uint16_t StreamCreateUnique(StrDesc like, std::string* path);
// Opens path to be written whole (an export): a new file beside it takes its place at StreamCommit,
// or with append the new bytes are added to it then; closing without StreamCommit (a failure, a
// cancellation) leaves the file as it was. A link in path is followed, as the user named it; "CON"
// is standard output (handle 1), written as it comes. A handle, or kErrFileNotFound with the detail
// "<path>: <the system's reason>" noted (quiet: nothing noted). Paths in these details are written
// with '/', as people see them.
[[nodiscard]] StreamOpened StreamOpenWhole(StrDesc path, bool append, std::uint16_t flags = 0);
// Puts what was written through a StreamOpenWhole handle in the file's place and closes it: 0, or kErrWrite
// with the detail "<path>: <the system's reason>" (the file then holds what it held before). Any
// other handle is flushed and closed: 0, or kErrWrite when the flush failed.
ErrCode StreamCommit(std::uint16_t handle);
// The detail of the last failed write (or open) of a stream: "<path>: <the system's reason>" set as
// the error detail; gives kErrWrite. The standard streams are named "standard output" and so on.
ErrCode StreamWriteFailed(std::uint16_t handle);
// Closes a file and frees its entry; the standard streams stay open. kErrData for a handle that is not open.
ErrCode StreamClose(std::uint16_t handle);
// Reads one line (count kStreamLine, terminator consumed but not stored) or count bytes from position
// (kStreamHere: current) into buffer. Gives the bytes placed, or 0xFFFF at end of file.
std::uint16_t StreamRead(std::uint16_t handle, std::uint32_t position, std::uint16_t count,
                         char* buffer, std::uint16_t bufferLength);
// StreamRead into the free space of DynStrings, claiming what was read; the error descriptor kErrDiskIo at
// end of file.
StrDesc StreamReadDyn(std::uint16_t handle, std::uint32_t position, std::uint16_t count);
// Writes text at position (kStreamHere: at the end) in pieces of at most 512 bytes. Gives the bytes
// written, 0xFFFF when a piece was written only in part (or a standard stream could not be flushed),
// or the code of an error descriptor.
std::uint16_t StreamWrite(std::uint16_t handle, std::uint32_t position, StrDesc text);
// The file size (kStreamNoSize for standard streams), leaving the position unchanged.
std::uint32_t StreamSize(std::uint16_t handle);
bool StreamAtEnd(std::uint16_t handle);
// 0, or kErrDiskIo when the position cannot be set.
ErrCode StreamSeek(std::uint16_t handle, std::uint32_t position);
std::uint32_t StreamPos(std::uint16_t handle);

// Opens path for update (created when missing), writes text at position (kStreamHere: at the end;
// kStreamRewrite: the file is deleted first), closes it. 0 when every byte was written, else kErrFileIo
// (an empty text writes nothing and gives kErrFileIo).
ErrCode FileAppendText(StrDesc path, std::uint32_t position, StrDesc text);
// Removes a file: 0, or the system's error number.
int FileDelete(StrDesc path);

// Holds the advisory lock of a file (created empty when missing) while it lives, waiting for any
// other holder, so that a read, change and replacement of the file runs alone. A file that cannot be
// held (a symbolic link in its place is never followed) leaves why as the error detail.
class FileLock {
public:
    explicit FileLock(StrDesc path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return lock_ >= 0; }

private:
    int lock_;
};

// File kinds of data-file companions; kFileKindLower asks for the lower-case extension.
enum FileKind : std::uint16_t {
    kFileKindPlain = 1, kFileKindFd = 2, kFileKindDir = 3, kFileKindNdx = 4, kFileKindTmp = 5,
    kFileKindTxt = 6, kFileKindLower = 128,
};
// The extension of a file kind ("", FD, DIR, NDX, TMP, TXT); empty for an unknown kind.
StrDesc FileKindExt(std::uint16_t kind);

}  // namespace rt
