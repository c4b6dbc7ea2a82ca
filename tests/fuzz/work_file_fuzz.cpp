// Fuzz target of the import's source and its work file: an input's first byte chooses the size of the
// pieces the source is read in and whether it is a CSV file (which may be ';'-separated); the rest is
// the file. Read once in pieces, the source finds the encoding the whole-file scan finds, and its work
// file holds exactly the lines the stream's own line read gives after the header of the file (of its
// text converted whole, for UTF-8 and UTF-16), each ending in CR LF and rewritten with ',' when the
// source is ';'-separated, wherever the pieces end (inside a CR LF, before a closing Ctrl-Z, inside a
// character, before the byte that shows a file is not UTF-8 after all).
#include <cstdint>
#include <string>

#include "runtime/env/streams.h"
#include "runtime/formats/text_encoding.h"
#include "runtime/import/import_source.h"
#include "runtime/import/import_text.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/str_bridge.h"
#include "tests/fuzz/support/fuzz_runtime.h"
#include "tests/fuzz/support/fuzz_sandbox.h"

namespace {

using namespace rt;

// The lines after the first of the file at path, as the stream reads them, each ending in CR LF.
std::string StreamLines(const std::string& path, bool semicolon) {
    std::string lines;
    DynScope scope;
    std::uint16_t h = StreamOpen(StrViewStd(path), kStreamReadOnly | kStreamQuiet).handle();
    if (h == kStreamBad) return lines;
    bool first = true;
    for (;;) {
        DynScope line;
        StrDesc d = StreamReadDyn(h, kStreamHere, kStreamLine);
        if (d.IsError()) break;
        if (!first) lines += (semicolon ? ImportCommaLine(StrToStd(d)) : StrToStd(d)) + "\r\n";
        first = false;
    }
    StreamClose(h);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzz::FuzzInput input;  // the runtime, its streams and the scratch folder as current folder
    const std::string name = data[0] & 0x80 ? "IN.CSV" : "IN.TXT";
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    fuzz::ScratchWrite(name, bytes);
    // The file read whole as the encoding scan tells it: a UTF-8 or UTF-16 file converted at once.
    TextEncoding encoding = TextEncoding::kCp1252;
    fuzz::FuzzCheck(ImportFileEncoding(StrViewStd(name), &encoding), "the scratch file can be read");
    std::string reference = name;
    if (encoding != TextEncoding::kCp1252) {
        std::uint32_t replaced = 0;
        reference = "REF.TXT";
        fuzz::ScratchWrite(reference, Utf8ToCp1252Counted(DecodeToUtf8(bytes, encoding), &replaced));
    }
    std::size_t previous = ImportChunkSet(4 + data[0] % 61);
    ImportSource source;
    if (ImportSourceOpen(StrViewStd(name), &source) == 0) {
        fuzz::FuzzCheck(source.encoding == encoding, "the one read finds the encoding the scan finds");
        std::string want = StreamLines(reference, source.semicolon);
        std::string got;
        {
            DynScope scope;
            std::uint16_t h = StreamOpen(StrViewStd(source.work), kStreamReadOnly | kStreamQuiet).handle();
            fuzz::FuzzCheck(h != kStreamBad, "the work file can be read");
            for (;;) {
                DynScope piece;
                StrDesc d = StreamReadDyn(h, kStreamHere, 0x8000);
                if (d.IsError() || d.len == 0) break;
                got += StrToStd(d);
            }
            StreamClose(h);
        }
        fuzz::FuzzCheck(got == want, "the work file holds the lines the stream reads");
    }
    ImportSourceClose(&source);
    ImportChunkSet(previous);
    return 0;
}
