// The source of an import from a file: opened once and read once, a chunk at a time. On the way its
// encoding is found (a mark, UTF-16, valid UTF-8 or Windows-1252) and its text taken to the runtime's
// Windows-1252, its header line kept (a ';'-separated one rewritten with ','), and the lines after it
// written into the one work file both passes of the import read.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include "runtime/text/str_desc.h"
#include "runtime/formats/text_encoding.h"

namespace rt {

struct ImportSource {
    std::string work;               // the work file (runtime form), removed on close
    std::string header;             // the header line, ','-separated
    bool semicolon = false;         // the data lines are ';'-separated
    TextEncoding encoding = TextEncoding::kCp1252;  // what the file was read as
    std::uint32_t replaced = 0;     // characters the conversion made '?' (the header's not counted)
    std::string firstReplaced;      // the first line holding one (Windows-1252)
    std::uint16_t columns = 0;      // the header's values
    bool headerIsRecord = false;    // the work file starts with the header line, as a record
    std::string start;              // the file's first 64 KiB as they stand (fewer in a shorter file)
};

// Whether the header line (Windows-1252) is a record of its own: the work file then starts with it.
using ImportHeaderIsRecord = std::function<bool(const std::string& header)>;

// 0 when path may be imported; kErrFileIo, with the words noted as the error detail, when it names a
// pipe, a device or a socket: opening a pipe waits for a writer for ever (no signal ends it) and a device
// such as /dev/zero never ends, so every import asks this before it opens anything.
ErrCode ImportRefuseSpecial(StrDesc path);

// Opens path, reads it once and writes the work file: each line after the header ending in CR LF,
// rewritten with ',' when the source is ';'-separated (with csvSeparators, files whose extension is
// CSV may be). A file in UTF-8 (with or without its mark) or UTF-16 (with or without its mark) is
// converted on the way. headerIsRecord (none: never) tells whether the header line goes first.
// kErrFileIo when the file cannot be opened or read or the work file written (nothing is left behind).
ErrCode ImportSourceOpen(StrDesc path, ImportSource* source, bool csvSeparators = true,
                         const ImportHeaderIsRecord& headerIsRecord = {});
// Removes the work file.
void ImportSourceClose(ImportSource* source);

// The whole content of the file at path (runtime form): false when it cannot be read.
bool ImportReadBytes(StrDesc path, std::string* bytes);
// The encoding of the file at path, told as DetectEncoding tells it, read a chunk at a time; false when
// the file cannot be read.
bool ImportFileEncoding(StrDesc path, TextEncoding* encoding);
// The bytes a source is read in at a time (32 KiB; fewer than 4 sets that back), so that tests can put
// chunk ends anywhere; gives the previous size.
std::size_t ImportChunkSet(std::size_t bytes);
// Writes bytes into a fresh file of this run's own (0600, unique name) in the temporary folder;
// *workPath is its runtime path. kErrFileIo when that fails (nothing is left behind).
ErrCode ImportWriteTemp(const std::string& bytes, std::string* workPath);

}  // namespace rt
