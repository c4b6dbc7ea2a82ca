// Reads an external import's source: the conversion of a UTF-8 or UTF-16 file, the header and its
// separator, and the work file of ','-separated lines the transfer engine reads.
#include "runtime/import/import_source.h"

#include <vector>

#include "platform/process.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/env/paths.h"
#include "runtime/env/streams.h"
#include "runtime/text/text_build.h"
#include "runtime/ui/file_select.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/str_bridge.h"
#include "runtime/import/import_text.h"
#include "runtime/formats/text_encoding.h"
#include "runtime/formats/delimited.h"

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
// character, so that the closing message can name where. *inHeader: the text still belongs to the
// header line, which names columns rather than a contact: what it loses shows in the column lists
// and is neither counted nor named.
std::string ConvertLines(const std::string& bytes, TextEncoding encoding, ImportSource* source, bool* inHeader) {
    std::string utf8 = DecodeToUtf8(bytes, encoding), out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        if (*inHeader) {
            std::size_t stop = utf8.find_first_of("\r\n", at);
            *inHeader = stop == std::string::npos;
            if (stop == std::string::npos) stop = utf8.size();
            std::uint32_t header = 0;
            out += Utf8ToCp1252Counted(utf8.substr(at, stop - at), &header);
            at = stop;
            continue;
        }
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

// Bytes read at a time: the source is never held whole, so memory does not grow with its size.
constexpr std::size_t kChunk = 1u << 15;
std::size_t g_chunk = kChunk;

// The lines of a file stream read a chunk at a time (ended by CR LF, LF or CR; a closing Ctrl-Z
// dropped), without the stream's seeks and calls per line. A line is given whole up to kWholeLine
// bytes, far beyond what a record may hold; a longer one, which the import skips and logs, comes in
// pieces, so that memory stays flat whatever the file holds.
class ChunkLines {
public:
    static constexpr std::size_t kWholeLine = 1u << 20;
    explicit ChunkLines(std::uint16_t handle) : handle_(handle) {}
    // The next line, or the next piece of a long one (*ends false: more of it follows), as a view into
    // the held bytes valid until the next call; false at the end.
    bool Next(const char** text, std::size_t* length, bool* ends) {
        // Enough bytes to see the end of a whole line, and the LF after its CR.
        while (!atEnd_ && held() <= kWholeLine) Fill();
        if (held() == 0) return false;
        const char* p = bytes_.data() + begin_;
        std::size_t scan = held() < kWholeLine ? held() : kWholeLine;
        std::size_t end = 0;
        while (end < scan && p[end] != '\r' && p[end] != '\n') ++end;
        std::size_t consumed = 0;
        *ends = true;
        if (end < scan) {
            consumed = p[end] == '\r' && end + 1 < held() && p[end + 1] == '\n' ? 2 : 1;
        } else if (end < held()) {
            *ends = false;
        } else if (static_cast<unsigned char>(p[end - 1]) == kCtrlZ) {
            // The end-of-file mark of old text files is not part of the last line, nor a line of its own.
            consumed = 1;
            if (--end == 0) {
                begin_ = bytes_.size();
                return false;
            }
        }
        *text = p;
        *length = end;
        begin_ += end + consumed;
        return true;
    }

private:
    static constexpr unsigned char kCtrlZ = 26;
    std::size_t held() const { return bytes_.size() - begin_; }
    void Fill() {
        bytes_.erase(0, begin_);
        begin_ = 0;
        std::size_t at = bytes_.size();
        // A count of kStreamLine would ask the stream for a line.
        std::uint16_t want = static_cast<std::uint16_t>(g_chunk < kStreamLine ? g_chunk : kStreamLine - 1);
        bytes_.resize(at + want);
        std::uint16_t got = StreamRead(handle_, kStreamHere, want, bytes_.data() + at, want);
        if (got == kStreamBad) got = 0;
        bytes_.resize(at + got);
        atEnd_ = got < want;
    }
    std::uint16_t handle_;
    std::string bytes_;
    std::size_t begin_ = 0;
    bool atEnd_ = false;
};

// Converts the file to the runtime's encoding into a work file of its own, a chunk at a time; lines
// are converted whole so that the first one that lost a character can be named.
ErrCode ConvertFile(StrDesc path, TextEncoding encoding, ImportSource* source) {
    std::FILE* in = PlatformOpen(StrToStd(path), "rb");
    if (in == nullptr) return kErrFileIo;
    std::FILE* out = PlatformCreateUnique(PlatformEnv("TEMP"), kWorkStem, std::string(), &source->converted);
    if (out == nullptr) {
        PlatformClose(in);
        return kErrFileIo;
    }
    bool utf16 = encoding == TextEncoding::kUtf16Le || encoding == TextEncoding::kUtf16Be;
    bool ok = true, inHeader = true;
    std::string pending, chunk(g_chunk, '\0');
    if (utf16) {
        // UTF-16 files come from spreadsheets of modest size: converted whole, as before.
        std::string bytes;
        ok = ImportReadBytes(path, &bytes);
        std::string text = ConvertLines(bytes, encoding, source, &inHeader);
        ok = ok && PlatformWrite(out, text.data(), text.size()) == text.size();
    } else {
        bool first = true;
        for (;;) {
            std::size_t n = PlatformRead(in, chunk.data(), chunk.size());
            pending.append(chunk.data(), n);
            bool last = n < chunk.size();
            std::size_t cut = last ? pending.size() : pending.rfind('\n');
            if (cut == std::string::npos) cut = Utf8WholeLength(pending);
            else if (!last) ++cut;
            std::string piece = pending.substr(0, cut);
            pending.erase(0, cut);
            // The byte-order mark stands at the start of the first piece only (a line end never cuts it).
            TextEncoding step = first ? encoding : TextEncoding::kUtf8;
            first = first && piece.empty();
            std::string text = ConvertLines(piece, step, source, &inHeader);
            ok = ok && PlatformWrite(out, text.data(), text.size()) == text.size();
            if (last) break;
        }
    }
    PlatformClose(in);
    ok &= PlatformClose(out) == 0;
    if (!ok) {
        DynScope scope;
        FileDelete(StrViewStd(source->converted));
        source->converted.clear();
        return kErrFileIo;
    }
    return 0;
}

}  // namespace

std::size_t ImportChunkSet(std::size_t bytes) {
    std::size_t previous = g_chunk;
    g_chunk = bytes >= 4 ? bytes : kChunk;
    return previous;
}

bool ImportFileEncoding(StrDesc path, TextEncoding* encoding) {
    *encoding = TextEncoding::kCp1252;
    // A runtime stream, so that the path is read as every other runtime path is.
    std::uint16_t h = StreamOpen(path, kStreamReadOnly | kStreamQuiet).handle();
    if (!IsOpen(h)) return false;
    // A mark, or the zero bytes of UTF-16 without one, stand in the file's first bytes.
    std::string head(kEncodingHeadBytes, '\0');
    std::uint16_t got = StreamRead(h, 0, static_cast<std::uint16_t>(head.size()), head.data(),
                                   static_cast<std::uint16_t>(head.size()));
    head.resize(got == kStreamBad ? 0 : got);
    TextEncoding marked = DetectEncoding(head);
    if (marked != TextEncoding::kCp1252 && marked != TextEncoding::kUtf8) {
        StreamClose(h);
        *encoding = marked;
        return true;
    }
    std::string pending, chunk(g_chunk, '\0');
    bool first = true, high = false, valid = true;
    for (;;) {
        // The first read goes back to the start, after the head.
        got = StreamRead(h, first ? 0 : kStreamHere, static_cast<std::uint16_t>(chunk.size()), chunk.data(),
                         static_cast<std::uint16_t>(chunk.size()));
        first = false;
        std::size_t n = got == kStreamBad ? 0 : got;
        pending.append(chunk.data(), n);
        bool last = n < chunk.size();
        std::size_t whole = last ? pending.size() : Utf8WholeLength(pending);
        std::string piece = pending.substr(0, whole);
        pending.erase(0, whole);
        for (char c : piece) high |= static_cast<unsigned char>(c) >= 0x80;
        valid = IsValidUtf8(piece);
        if (!valid || last) break;
    }
    StreamClose(h);
    if (*encoding == TextEncoding::kCp1252 && high && valid) *encoding = TextEncoding::kUtf8;
    return true;
}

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

ErrCode ImportRefuseSpecial(StrDesc path) {
    if (!PlatformIsSpecialFile(StrToStd(path))) return 0;
    DynScope scope;
    const std::string shown = StrToStd(PathShown(path));
    return ErrSetText(kErrFileIo, FormatText(0xFFFF, MsgText(kMsgImportNotAFile), shown.c_str()));
}

ErrCode ImportSourceOpen(StrDesc path, ImportSource* source, bool csvSeparators) {
    *source = ImportSource{};
    if (ErrCode e = ImportRefuseSpecial(path)) return e;
    TextEncoding encoding = TextEncoding::kCp1252;
    if (!ImportFileEncoding(path, &encoding)) return kErrFileIo;
    if (encoding == TextEncoding::kCp1252) {
        source->handle = StreamOpen(path, kStreamReadOnly | kStreamQuiet).handle();
    } else {
        // A copy in the runtime's encoding is what the header and the work file are read from.
        if (ErrCode e = ConvertFile(path, encoding, source)) return e;
        DynScope scope;
        source->handle = StreamOpen(StrViewStd(source->converted), kStreamReadOnly | kStreamQuiet).handle();
    }
    if (!IsOpen(source->handle)) {
        ImportSourceClose(source);
        return kErrFileIo;
    }
    bool csv = csvSeparators && IsCsv(path);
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

ErrCode ImportWriteWorkFile(ImportSource* source, std::string* workPath, bool withHeader) {
    // A file of this run's own in the temporary folder, created exclusively: never one another run
    // writes or one a killed run left behind.
    workPath->clear();
    std::FILE* f = PlatformCreateUnique(PlatformEnv("TEMP"), kWorkStem, std::string(), workPath);
    if (f == nullptr) return kErrFileIo;
    bool ok = true;
    std::string pending;
    if (withHeader) pending = source->header + "\r\n";
    ChunkLines lines(source->handle);
    const char* text = nullptr;
    std::size_t length = 0;
    bool ends = true, atStart = true;
    while (ok && lines.Next(&text, &length, &ends)) {
        // The pieces of a line too long to be imported go as they are: the import skips it whole.
        if (source->semicolon && atStart && ends) pending += ImportCommaLine(std::string(text, length));
        else pending.append(text, length);
        atStart = ends;
        if (ends) pending += "\r\n";
        if (pending.size() >= kWriteChunk) {
            ok = PlatformWrite(f, pending.data(), pending.size()) == pending.size();
            pending.clear();
        }
    }
    if (!atStart) pending += "\r\n";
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
