// Reads an import's source once, a chunk at a time, and gives its text in the runtime's encoding:
// UTF-16 (told by its mark or its zero bytes) converted whole, UTF-8 with its mark converted as it
// comes, any other file converted as UTF-8 while it stays valid UTF-8 and read as Windows-1252 once
// it does not (from its start again when the conversion had changed something).
#include "runtime/import/import_source_text.h"

#include <algorithm>

#include "platform/process.h"

namespace rt {
namespace {

bool HasHigh(const std::string& bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

}  // namespace

bool ImportSourceText::Start() {
    // A mark, or the zero bytes of UTF-16 without one, stand in the file's first bytes.
    head_.assign(kEncodingHeadBytes, '\0');
    std::size_t got = 0;
    while (got < head_.size()) {
        std::size_t n = FileRead(head_.data() + got, head_.size() - got);
        if (n == 0) break;
        got += n;
    }
    head_.resize(got);
    TextEncoding marked = DetectEncoding(head_);
    if (marked != TextEncoding::kCp1252 && marked != TextEncoding::kUtf8) {
        mode_ = Mode::kMarked;
        marked_ = marked;
    }
    return true;
}

std::size_t ImportSourceText::ReadRaw(char* into, std::size_t n) {
    std::size_t got = 0;
    if (headAt_ < head_.size()) {
        got = std::min(n, head_.size() - headAt_);
        head_.copy(into, got, headAt_);
        headAt_ += got;
    }
    while (got < n) {
        std::size_t more = FileRead(into + got, n - got);
        if (more == 0) break;
        got += more;
    }
    return got;
}

std::size_t ImportSourceText::FileRead(char* into, std::size_t n) {
    std::size_t got = PlatformRead(file_, into, n);
    // The start is kept once: a second read from the start finds it there already.
    if (rawAt_ < kStartBytes && rawAt_ + got > start_.size()) {
        std::size_t from = start_.size() - rawAt_;
        std::size_t keep = std::min<std::uint64_t>(got, kStartBytes - rawAt_);
        if (keep > from) start_.append(into + from, keep - from);
    }
    rawAt_ += got;
    return got;
}

// The text of bytes in the runtime's encoding, line by line, noting the first line that lost a
// character, so that the closing message can name where. The header line names columns rather than
// a contact: what it loses shows in the column lists and is neither counted nor named.
std::string ImportSourceText::Convert(const std::string& bytes, TextEncoding encoding) {
    std::string utf8 = DecodeToUtf8(bytes, encoding), out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        if (inHeader_) {
            std::size_t stop = utf8.find_first_of("\r\n", at);
            inHeader_ = stop == std::string::npos;
            if (stop == std::string::npos) stop = utf8.size();
            std::uint32_t header = 0;
            out += Utf8ToCp1252Counted(utf8.substr(at, stop - at), &header);
            at = stop;
            continue;
        }
        std::size_t end = utf8.find('\n', at);
        end = end == std::string::npos ? utf8.size() : end + 1;
        std::uint32_t before = replaced_;
        std::string line = Utf8ToCp1252Counted(utf8.substr(at, end - at), &replaced_);
        if (before == 0 && replaced_ != 0) firstReplaced_ = line;
        out += line;
        at = end;
    }
    return out;
}

void ImportSourceText::Restart() {
    // The same open file, from its start: the source is opened once whatever it holds.
    failed_ = PlatformSeek(file_, 0, 0) != 0;
    rawAt_ = 0;
    head_.clear();
    headAt_ = 0;
    pending_.clear();
    mode_ = failed_ ? Mode::kDone : Mode::kRaw;
    raw_ = true;
    replaced_ = 0;
    firstReplaced_.clear();
    restarted_ = true;
}

bool ImportSourceText::Read(std::string* text) {
    if (mode_ == Mode::kDone) return false;
    if (mode_ == Mode::kMarked && (marked_ == TextEncoding::kUtf16Le || marked_ == TextEncoding::kUtf16Be)) {
        // UTF-16 files come from spreadsheets of modest size: converted whole.
        std::string bytes, chunk(chunk_, '\0');
        for (;;) {
            std::size_t n = ReadRaw(chunk.data(), chunk.size());
            bytes.append(chunk.data(), n);
            if (n < chunk.size()) break;
        }
        *text += Convert(bytes, marked_);
        mode_ = Mode::kDone;
        return true;
    }
    std::string chunk(chunk_, '\0');
    std::size_t n = ReadRaw(chunk.data(), chunk.size());
    bool last = n < chunk.size();
    if (mode_ == Mode::kRaw) {
        text->append(chunk.data(), n);
        if (last) mode_ = Mode::kDone;
        return true;
    }
    // Lines are converted whole, so that the first one that lost a character can be named.
    pending_.append(chunk.data(), n);
    std::size_t cut = last ? pending_.size() : pending_.rfind('\n');
    if (cut == std::string::npos) cut = Utf8WholeLength(pending_);
    else if (!last) ++cut;
    std::string piece = pending_.substr(0, cut);
    pending_.erase(0, cut);
    if (mode_ == Mode::kMarked) {
        // The byte-order mark stands at the start of the first piece only (a line end never cuts it).
        TextEncoding step = first_ ? marked_ : TextEncoding::kUtf8;
        first_ = first_ && piece.empty();
        *text += Convert(piece, step);
    } else if (!HasHigh(piece)) {
        // Plain ASCII reads the same in every encoding.
        if (inHeader_) inHeader_ = piece.find_first_of("\r\n") == std::string::npos;
        *text += piece;
    } else if (IsValidUtf8(piece)) {
        high_ = true;
        std::string converted = Convert(piece, TextEncoding::kUtf8);
        changed_ |= converted != piece;
        *text += converted;
    } else if (changed_) {
        Restart();
        return false;
    } else {
        // Nothing read so far was changed: it stands as Windows-1252 reads it, and so does the rest.
        mode_ = Mode::kRaw;
        raw_ = true;
        *text += piece;
        *text += pending_;
        pending_.clear();
    }
    if (last) mode_ = Mode::kDone;
    return true;
}

TextEncoding ImportSourceText::encoding() const {
    if (marked_ != TextEncoding::kCp1252) return marked_;
    return high_ && !raw_ ? TextEncoding::kUtf8 : TextEncoding::kCp1252;
}

}  // namespace rt
