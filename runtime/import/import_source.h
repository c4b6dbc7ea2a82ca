// The source of an external import: opened read-only, a UTF-8 or UTF-16 file converted to the
// runtime's Windows-1252 first, its header line read (a ';'-separated one rewritten with ','), and the
// rest copied into the work file the transfer reads.
#pragma once
#include <cstdint>
#include <string>
#include "runtime/text/str_desc.h"
#include "runtime/formats/text_encoding.h"

namespace rt {

struct ImportSource {
    std::uint16_t handle = 0xFFFF;  // the open stream, positioned after the header
    std::string header;             // the header line, ','-separated
    bool semicolon = false;         // the data lines are ';'-separated
    std::string converted;          // the converted copy of a UTF-8 or UTF-16 file, removed on close
    std::uint32_t replaced = 0;     // characters the conversion made '?'
    std::string firstReplaced;      // the first line holding one (Windows-1252)
    std::uint16_t columns = 0;      // the header's values
};

// 0 when path may be imported; kErrFileIo, with the words noted as the error detail, when it names a
// pipe, a device or a socket: opening a pipe waits for a writer for ever (no signal ends it) and a device
// such as /dev/zero never ends, so every import asks this before it opens anything.
ErrCode ImportRefuseSpecial(StrDesc path);

// Opens path and reads its header. A file in UTF-8 (with or without its mark) or UTF-16 (with or
// without its mark) is read through a converted copy; with csvSeparators, files whose extension is
// CSV may be ';'-separated. kErrFileIo when the file cannot be opened or converted.
ErrCode ImportSourceOpen(StrDesc path, ImportSource* source, bool csvSeparators = true);
void ImportSourceClose(ImportSource* source);

// Copies the rest of the source into a fresh file in the temporary folder, each line ending in CR
// LF and rewritten with ',' when the source is ';'-separated; withHeader: the header line first, as
// the first record. *workPath is its path (runtime form).
ErrCode ImportWriteWorkFile(ImportSource* source, std::string* workPath, bool withHeader = false);

// The whole content of the file at path (runtime form): false when it cannot be read.
bool ImportReadBytes(StrDesc path, std::string* bytes);
// The encoding of the file at path, told as DetectEncoding tells it, read a chunk at a time; false when
// the file cannot be read.
bool ImportFileEncoding(StrDesc path, TextEncoding* encoding);
// The bytes a source is read in at a time (64 KiB; fewer than 4 sets that back), so that tests can put
// chunk ends anywhere; gives the previous size.
std::size_t ImportChunkSet(std::size_t bytes);
// Writes bytes into a fresh file of this run's own (0600, unique name) in the temporary folder;
// *workPath is its runtime path. kErrFileIo when that fails (nothing is left behind).
ErrCode ImportWriteTemp(const std::string& bytes, std::string* workPath);

}  // namespace rt
