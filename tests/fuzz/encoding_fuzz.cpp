// Fuzz target of the encoding detection and conversion of foreign files: an input is a file's bytes.
// Its text in UTF-8 is valid UTF-8; a Windows-1252 file is taken as it is; the count of replaced
// characters is what the conversion made '?'; and the CSV records of the text split without failing.
#include <cstdint>
#include <string>

#include "platform/cp1252.h"
#include "runtime/import/import_source.h"
#include "runtime/formats/known_csv.h"
#include "runtime/formats/text_encoding.h"
#include "tests/fuzz/support/fuzz_runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rt;
    fuzz::FuzzInput input;  // the runtime, its streams and the scratch folder as current folder
    std::string bytes(reinterpret_cast<const char*>(data), size);
    TextEncoding encoding = DetectEncoding(bytes);
    std::string utf8 = DecodeToUtf8(bytes, encoding);
    fuzz::FuzzCheck(IsValidUtf8(utf8), "the decoded text is valid UTF-8");
    std::uint32_t replaced = 0;
    std::string runtime = ToRuntimeText(bytes, encoding, &replaced);
    if (encoding == TextEncoding::kCp1252) {
        fuzz::FuzzCheck(runtime == bytes && replaced == 0, "a Windows-1252 file is read as it is");
    } else {
        std::uint32_t marks = 0;
        for (char32_t c : DecodeUtf8(utf8)) marks += CodePointToCp1252(c) == '?' && c != '?';
        fuzz::FuzzCheck(marks == replaced, "every character without a byte is counted once");
        if (replaced == 0) fuzz::FuzzCheck(Cp1252ToUtf8(runtime) == utf8, "a text the code page holds converts back");
    }
    // Read from a file in chunks of a few bytes, so that chunk ends fall inside characters and marks,
    // the file's encoding is the one its bytes as a whole have.
    fuzz::ScratchWrite("IN.CSV", bytes);
    std::size_t previous = ImportChunkSet(4 + (size % 13));
    TextEncoding streamed = TextEncoding::kCp1252;
    fuzz::FuzzCheck(ImportFileEncoding(S("IN.CSV"), &streamed), "the scratch file can be read");
    ImportChunkSet(previous);
    fuzz::FuzzCheck(streamed == encoding, "a file read in chunks has the encoding of its bytes");
    std::string first = utf8.substr(0, utf8.find_first_of("\r\n"));
    auto records = KnownCsvRecords(utf8, KnownCsvDelimiter(first));
    if (!records.empty()) KnownCsvCards(KnownCsvRecognise(records[0]), records);
    return 0;
}
