// Reads an external import's source: the conversion of a UTF-8 or UTF-16 file, the header and its
// separator, and the work file of ','-separated lines the transfer engine reads.
#include "runtime/trans/import_source.h"

#include <vector>

#include "platform/process.h"
#include "runtime/env/paths.h"
#include "runtime/env/streams.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/str_bridge.h"
#include "runtime/trans/import_text.h"
#include "runtime/trans/text_encoding.h"
#include "runtime/trans/trans_delim.h"

namespace rt {
namespace {

constexpr std::size_t kWriteChunk = 1 << 16;  // work-file bytes gathered per write
constexpr const char* kWorkStem = "qnt";        // the start of the work file's name

bool IsOpen(std::uint16_t h) { return h >= kStreamFirstFile && h < kStreamCount; }

// One line of the stream, false at its end.
bool ReadLine(std::uint16_t h, std::string* line) {
    DynScope scope;
    StrDesc d = StreamReadDyn(h, kStreamHere, kStreamLine);
    if (d.IsError()) return false;
    *line = StrToStd(d);
    return true;
}

bool IsCsv(StrDesc path) {
    DynScope scope;
    std::string ext = StrToStd(PathPart(path, kPathExt));
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    for (char& c : ext) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return ext == "CSV";
}

// The file's text in the runtime's encoding, line by line, noting the first line that lost a
// character, so that the closing message can name where.
std::string ConvertLines(const std::string& bytes, TextEncoding encoding, ImportSource* source) {
    std::string utf8 = DecodeToUtf8(bytes, encoding), out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t end = utf8.find('\n', at);
        end = end == std::string::npos ? utf8.size() : end + 1;
        std::uint32_t before = source->replaced;
        std::string line = Utf8ToCp1252Counted(utf8.substr(at, end - at), &source->replaced);
        if (before == 0 && source->replaced != 0) source->firstReplaced = line;
        out += line;
        at = end;
    }
    return out;
}

// The values of a ','-separated line.
std::uint16_t CountValues(const std::string& line) {
    DynScope scope;
    DelimCursor values(StrViewStd(line), ',');
    std::string scratch;
    StrDesc value;
    while (values.Next(&value, &scratch)) {
    }
    return values.number();
}

}  // namespace

bool ImportReadBytes(StrDesc path, std::string* bytes) {
    bytes->clear();
    std::FILE* f = PlatformOpen(StrToStd(path), "rb");
    if (f == nullptr) return false;
    char chunk[1 << 14];
    for (;;) {
        std::size_t n = PlatformRead(f, chunk, sizeof chunk);
        bytes->append(chunk, n);
        if (n < sizeof chunk) break;
    }
    PlatformClose(f);
    return true;
}

ErrCode ImportWriteTemp(const std::string& bytes, std::string* workPath) {
    workPath->clear();
    std::FILE* f = PlatformCreateUnique(PlatformEnv("TEMP"), kWorkStem, std::string(), workPath);
    if (f == nullptr) return kErrFileIo;
    bool ok = PlatformWrite(f, bytes.data(), bytes.size()) == bytes.size();
    ok &= PlatformClose(f) == 0;
    if (!ok) {
        DynScope scope;
        FileDelete(StrViewStd(*workPath));
        workPath->clear();
        return kErrFileIo;
    }
    return 0;
}

ErrCode ImportSourceOpen(StrDesc path, ImportSource* source) {
    *source = ImportSource{};
    std::string bytes;
    if (!ImportReadBytes(path, &bytes)) return kErrFileIo;
    TextEncoding encoding = DetectEncoding(bytes);
    if (encoding == TextEncoding::kCp1252) {
        bytes.clear();
        source->handle = StreamOpen(path, kStreamReadOnly | kStreamQuiet);
    } else {
        // A copy in the runtime's encoding is what the header and the work file are read from.
        std::string text = ConvertLines(bytes, encoding, source);
        bytes.clear();
        if (ImportWriteTemp(text, &source->converted) != 0) return kErrFileIo;
        DynScope scope;
        source->handle = StreamOpen(StrViewStd(source->converted), kStreamReadOnly | kStreamQuiet);
    }
    if (!IsOpen(source->handle)) {
        ImportSourceClose(source);
        return kErrFileIo;
    }
    bool csv = IsCsv(path);
    if (!ReadLine(source->handle, &source->header)) source->header.clear();
    if (csv && ImportIsSemicolonLine(source->header)) {
        source->header = ImportCommaLine(source->header);
        source->semicolon = true;
    }
    source->columns = CountValues(source->header);
    return 0;
}

void ImportSourceClose(ImportSource* source) {
    if (IsOpen(source->handle)) StreamClose(source->handle);
    source->handle = 0xFFFF;
    if (!source->converted.empty()) {
        DynScope scope;
        FileDelete(StrViewStd(source->converted));
        source->converted.clear();
    }
}

ErrCode ImportWriteWorkFile(ImportSource* source, std::string* workPath) {
    // A file of this run's own in the temporary folder, created exclusively: never one another run
    // writes or one a killed run left behind.
    workPath->clear();
    std::FILE* f = PlatformCreateUnique(PlatformEnv("TEMP"), kWorkStem, std::string(), workPath);
    if (f == nullptr) return kErrFileIo;
    bool ok = true;
    std::string pending, line;
    while (ok && ReadLine(source->handle, &line)) {
        pending += source->semicolon ? ImportCommaLine(line) : line;
        pending += "\r\n";
        if (pending.size() >= kWriteChunk) {
            ok = PlatformWrite(f, pending.data(), pending.size()) == pending.size();
            pending.clear();
        }
    }
    if (ok && !pending.empty()) ok = PlatformWrite(f, pending.data(), pending.size()) == pending.size();
    ok &= PlatformClose(f) == 0;
    if (!ok) {
        DynScope scope;
        FileDelete(StrViewStd(*workPath));
        return kErrFileIo;
    }
    return 0;
}

}  // namespace rt
