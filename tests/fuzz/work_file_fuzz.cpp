// Fuzz target of the external import's work file: an input's first byte chooses the size of the
// pieces the source is read in and whether it is a CSV file (which may be ';'-separated); the rest is
// the file. Read in pieces, the work file holds exactly the lines the stream's own line read gives
// after the header, each ending in CR LF and rewritten with ',' when the source is ';'-separated,
// wherever the pieces end (inside a CR LF, before a closing Ctrl-Z, inside a character).
#include <cstdint>
#include <string>

#include "runtime/env/streams.h"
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
    fuzz::ScratchWrite(name, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    std::size_t previous = ImportChunkSet(4 + data[0] % 61);
    ImportSource source;
    if (ImportSourceOpen(StrViewStd(name), &source) == 0) {
        // A UTF-8 or UTF-16 file is read from its converted copy, as the stream would read it.
        std::string want = StreamLines(source.converted.empty() ? name : source.converted, source.semicolon);
        std::string work;
        fuzz::FuzzCheck(ImportWriteWorkFile(&source, &work) == 0, "the work file can be written");
        std::string got;
        {
            DynScope scope;
            std::uint16_t h = StreamOpen(StrViewStd(work), kStreamReadOnly | kStreamQuiet).handle();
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
