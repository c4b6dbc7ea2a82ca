// The text of an import's source in the runtime's Windows-1252, read from the file once, a chunk at a
// time. Whether a file without a mark is UTF-8 is known only at its end (valid UTF-8 holding a byte
// above 0x7F); until then the text is taken as UTF-8. A file that turns out not to be, after a piece
// the conversion changed, is read again from its start as Windows-1252 through the same open file:
// the reader says so (restarted) and its consumer starts over.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include "runtime/formats/text_encoding.h"

namespace rt {

class ImportSourceText {
public:
    // file: open for reading at its start; chunk: the bytes read at a time (at least 4).
    ImportSourceText(std::FILE* file, std::size_t chunk) : file_(file), chunk_(chunk) {}

    // Reads the file's first bytes and chooses how to read it: false when it cannot be read.
    bool Start();
    // The next piece of text appended to *text (it may be empty); false at the end of the file, or
    // when the reader restarted.
    bool Read(std::string* text);
    // The reader went back to the file's start as Windows-1252: what was read before is void.
    bool restarted() {
        bool was = restarted_;
        restarted_ = false;
        return was;
    }
    bool failed() const { return failed_; }
    // Once the file is read: its encoding, the characters made '?' (not the header's) and the first
    // line that lost one.
    TextEncoding encoding() const;
    std::uint32_t replaced() const { return replaced_; }
    const std::string& firstReplaced() const { return firstReplaced_; }
    // The file's first bytes as they stand (up to kStartBytes).
    static constexpr std::size_t kStartBytes = 1u << 16;
    const std::string& start() const { return start_; }

private:
    enum class Mode : std::uint8_t { kGuess, kRaw, kMarked, kDone };
    std::size_t ReadRaw(char* into, std::size_t n);
    std::size_t FileRead(char* into, std::size_t n);
    std::string Convert(const std::string& bytes, TextEncoding encoding);
    void Restart();

    std::FILE* file_;
    std::size_t chunk_;
    Mode mode_ = Mode::kGuess;
    TextEncoding marked_ = TextEncoding::kCp1252;  // the mark's (or UTF-16's) encoding
    std::string head_;            // the first bytes, read to find a mark, given again first
    std::size_t headAt_ = 0;
    std::string start_;           // the file's first bytes
    std::uint64_t rawAt_ = 0;     // where in the file the next byte read from it stands
    std::string pending_;         // bytes read and not yet converted
    bool first_ = true;           // no piece converted yet
    bool inHeader_ = true;        // the text still belongs to the header line
    bool high_ = false;           // a byte above 0x7F was read
    bool changed_ = false;        // the conversion as UTF-8 changed a piece
    bool raw_ = false;            // read as Windows-1252 (not valid UTF-8)
    bool restarted_ = false;
    bool failed_ = false;
    std::uint32_t replaced_ = 0;
    std::string firstReplaced_;
};

}  // namespace rt
