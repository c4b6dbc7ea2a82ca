// Reads an import's source once: its text in the runtime's encoding, the header and its separator,
// and the work file of ','-separated lines both passes read.
#include "runtime/import/import_source.h"

#include <algorithm>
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
#include "runtime/import/import_source_text.h"

namespace rt {
namespace {

constexpr std::size_t kWriteChunk = 1 << 16;  // work-file bytes gathered per write
constexpr const char* kWorkStem = "qnt";        // the start of the work file's name

bool IsOpen(std::uint16_t h) { return h >= kStreamFirstFile && h < kStreamCount; }

bool IsCsv(StrDesc path) {
    DynScope scope;
    std::string ext = StrToStd(PathPart(path, kPathExt));
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    for (char& c : ext) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return ext == "CSV";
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

// The longest header line, as the runtime's line read takes one: a longer one ends there and its
// rest is the first data line.
constexpr std::size_t kHeaderMax = 0xFFFF;
constexpr unsigned char kCtrlZ = 26;  // the end-of-file mark of old text files

// The lines of a source's text, pulled a piece at a time (ended by CR LF, LF or CR; a closing Ctrl-Z
// dropped). The first line is read as the runtime's line read reads one (at most kHeaderMax bytes);
// the others are given whole up to kWholeLine bytes, far beyond what a record may hold; a longer one,
// which the import skips and logs, comes in pieces, so that memory stays flat whatever the file holds.
class TextLines {
public:
    static constexpr std::size_t kWholeLine = 1u << 20;
    explicit TextLines(ImportSourceText* text) : text_(text) {}

    // The first line into *line; false when the text holds none.
    bool First(std::string* line) {
        for (;;) {
            std::size_t scan = std::min(held(), kHeaderMax);
            const char* p = bytes_.data() + begin_;
            std::size_t end = 0;
            while (end < scan && p[end] != '\r' && p[end] != '\n') ++end;
            // A CR that ends what was read may be the first half of a CR LF: read on to see.
            bool crAtEdge = end < scan && p[end] == '\r' && end + 1 == held();
            bool full = end == scan && held() >= kHeaderMax;
            if (atEnd_ || (end < scan && !crAtEdge) || full) break;
            Fill();
        }
        const char* p = bytes_.data() + begin_;
        std::size_t n = std::min(held(), kHeaderMax), end = 0, consumed = 0;
        if (held() == 0) return false;
        while (end < n && p[end] != '\r' && p[end] != '\n') ++end;
        if (end < n) {
            consumed = p[end] == '\r' && end + 1 < held() && p[end + 1] == '\n' ? 2 : 1;
        } else if (atEnd_ && n == held() && static_cast<unsigned char>(p[n - 1]) == kCtrlZ) {
            consumed = 1;
            if (--end == 0) {
                begin_ = bytes_.size();
                return false;
            }
        }
        line->assign(p, end);
        begin_ += end + consumed;
        return true;
    }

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
            // The end-of-file mark is not part of the last line, nor a line of its own.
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
    std::size_t held() const { return bytes_.size() - begin_; }
    void Fill() {
        // The lines given are dropped a long stretch at a time, not at every piece read.
        if (begin_ >= kWholeLine) {
            bytes_.erase(0, begin_);
            begin_ = 0;
        }
        atEnd_ = !text_->Read(&bytes_);
    }
    ImportSourceText* text_;
    std::string bytes_;
    std::size_t begin_ = 0;
    bool atEnd_ = false;
};

// The work file's bytes, gathered and written kWriteChunk at a time.
class WorkWriter {
public:
    explicit WorkWriter(std::FILE* file) : file_(file) {}
    void Add(const char* text, std::size_t length) {
        pending_.append(text, length);
        if (pending_.size() >= kWriteChunk) Flush();
    }
    void Add(const std::string& text) { Add(text.data(), text.size()); }
    bool Flush() {
        if (ok_ && !pending_.empty()) ok_ = PlatformWrite(file_, pending_.data(), pending_.size()) == pending_.size();
        pending_.clear();
        return ok_;
    }
    bool ok() const { return ok_; }

private:
    std::FILE* file_;
    std::string pending_;
    bool ok_ = true;
};

// One read of the source's text into the work file: the header kept, the lines after it written;
// false when the work file cannot be written. *again: the reader restarted, and all of it is to be
// done again.
bool ReadInto(ImportSourceText* text, std::FILE* out, bool csv, const ImportHeaderIsRecord& headerIsRecord,
              ImportSource* source, bool* again) {
    TextLines lines(text);
    std::string header;
    bool hasHeader = lines.First(&header);
    if ((*again = text->restarted())) return true;
    source->header = header;
    source->semicolon = csv && ImportIsSemicolonLine(header);
    if (source->semicolon) source->header = ImportCommaLine(header);
    source->headerIsRecord = hasHeader && headerIsRecord && headerIsRecord(source->header);
    WorkWriter work(out);
    if (source->headerIsRecord) work.Add(source->header + "\r\n");
    const char* line = nullptr;
    std::size_t length = 0;
    bool ends = true, atStart = true;
    while (work.ok() && lines.Next(&line, &length, &ends)) {
        // The pieces of a line too long to be imported go as they are: the import skips it whole.
        if (source->semicolon && atStart && ends) work.Add(ImportCommaLine(std::string(line, length)));
        else work.Add(line, length);
        atStart = ends;
        if (ends) work.Add("\r\n", 2);
    }
    if ((*again = text->restarted())) return true;
    if (!atStart) work.Add("\r\n", 2);
    return work.Flush();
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

ErrCode ImportSourceOpen(StrDesc path, ImportSource* source, bool csvSeparators,
                         const ImportHeaderIsRecord& headerIsRecord) {
    *source = ImportSource{};
    if (ErrCode e = ImportRefuseSpecial(path)) return e;
    std::FILE* in = PlatformOpen(StrToStd(path), "rb");
    if (in == nullptr) return kErrFileIo;
    // A file of this run's own in the temporary folder, created exclusively: never one another run
    // writes or one a killed run left behind.
    std::FILE* out = PlatformCreateUnique(PlatformEnv("TEMP"), kWorkStem, std::string(), &source->work);
    if (out == nullptr) {
        PlatformClose(in);
        source->work.clear();
        return kErrFileIo;
    }
    const bool csv = csvSeparators && IsCsv(path);
    ImportSourceText text(in, g_chunk);
    bool ok = text.Start(), again = true;
    // A file that is not UTF-8 after all is read a second time, from its start, as Windows-1252.
    for (int round = 0; ok && again && round < 2; ++round) {
        if (round > 0) ok = PlatformEmpty(out) == 0;
        ok = ok && ReadInto(&text, out, csv, headerIsRecord, source, &again) && !text.failed();
    }
    ok = ok && !again;
    PlatformClose(in);
    ok &= PlatformClose(out) == 0;
    if (!ok) {
        ImportSourceClose(source);
        return kErrFileIo;
    }
    source->encoding = text.encoding();
    source->replaced = text.replaced();
    source->firstReplaced = text.firstReplaced();
    source->start = text.start();
    source->columns = CountValues(source->header);
    return 0;
}

void ImportSourceClose(ImportSource* source) {
    if (source->work.empty()) return;
    DynScope scope;
    FileDelete(StrViewStd(source->work));
    source->work.clear();
}

}  // namespace rt
