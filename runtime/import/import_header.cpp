// Recognises a header line by its names: each value folded as people's spellings differ and compared
// with the folded names and captions of the data file's fields.
#include "runtime/import/import_header.h"

#include <array>

#include "runtime/data/file_table.h"
#include "runtime/formats/delimited.h"
#include "runtime/import/import_text.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/str_bridge.h"

namespace rt {
namespace {

ImportCaptionsFn g_captions = nullptr;

// Each Windows-1252 byte as it is compared: letters in upper case without their accents; blanks,
// '_', '-' and '.' dropped (0); anything else as it is.
constexpr std::array<unsigned char, 256> kFold = [] {
    std::array<unsigned char, 256> f{};
    for (int c = 0; c < 256; ++c) f[c] = static_cast<unsigned char>(c);
    for (int c = 'a'; c <= 'z'; ++c) f[c] = static_cast<unsigned char>(c - 'a' + 'A');
    for (unsigned char c : {0x20, 0x09, 0x5F, 0x2D, 0x2E, 0xA0}) f[c] = 0;  // blank, tab, _ - . and the no-break space
    // Accented letters of Windows-1252, both cases, as their plain letter.
    const struct {
        const char* from;
        char to;
    } accents[] = {
        {"\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE1\xE2\xE3\xE4\xE5\xAA", 'A'}, {"\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB", 'E'},
        {"\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF", 'I'}, {"\xD2\xD3\xD4\xD5\xD6\xF2\xF3\xF4\xF5\xF6\xBA", 'O'},
        {"\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC", 'U'}, {"\xD1\xF1", 'N'}, {"\xC7\xE7", 'C'}, {"\xDD\xFD\xFF\x9F", 'Y'},
    };
    for (const auto& a : accents)
        for (const char* p = a.from; *p != 0; ++p) f[static_cast<unsigned char>(*p)] = static_cast<unsigned char>(a.to);
    return f;
}();

// The folded names of file's fields, by field number (index 0 unused), and the folded captions with
// their fields.
struct Names {
    std::vector<std::string> fields;
    std::vector<std::pair<std::string, std::uint16_t>> captions;
};

Names NamesOf(std::uint8_t file) {
    Names n;
    std::uint16_t count = FieldCount(file);
    n.fields.resize(count + 1);
    for (std::uint16_t f = 1; f <= count; ++f) {
        DynScope scope;
        n.fields[f] = ImportHeaderFold(StrToStd(FieldName(file, f)));
    }
    if (g_captions != nullptr) {
        for (const ImportCaption& c : g_captions()) {
            DynScope scope;
            std::uint16_t f = FieldByName(file, StrViewStd(c.column));
            if (f != 0 && f != 0xFFFF && f <= count) n.captions.emplace_back(ImportHeaderFold(c.caption), f);
        }
    }
    return n;
}

std::uint16_t FieldOf(const Names& names, const std::string& value) {
    std::string folded = ImportHeaderFold(DelimUnquote(value));
    if (folded.empty()) return 0;
    for (std::uint16_t f = 1; f < names.fields.size(); ++f)
        if (names.fields[f] == folded) return f;
    for (const auto& [caption, f] : names.captions)
        if (caption == folded) return f;
    return 0;
}

}  // namespace

ImportCaptionsFn ImportCaptionsSet(ImportCaptionsFn fn) {
    ImportCaptionsFn before = g_captions;
    g_captions = fn;
    return before;
}

std::string ImportHeaderFold(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        unsigned char f = kFold[static_cast<unsigned char>(c)];
        if (f != 0) out += static_cast<char>(f);
    }
    return out;
}

std::uint16_t ImportHeaderField(std::uint8_t file, const std::string& value) {
    return FieldOf(NamesOf(file), value);
}

bool ImportIsHeaderLine(std::uint8_t file, const std::string& line) {
    const Names names = NamesOf(file);
    const std::vector<std::string> values = DelimItems(line, ',');
    if (values.size() < 2) return false;
    for (const std::string& v : values)
        if (FieldOf(names, v) == 0) return false;
    return true;
}

std::string ImportMapOfHeader(std::uint8_t file, const std::string& header, bool whole) {
    const Names names = NamesOf(file);
    std::vector<bool> paired(names.fields.size(), false);
    std::string map;
    for (const std::string& item : DelimItems(header, ',')) {
        std::uint16_t f = FieldOf(names, item);
        if (f == 0 || paired[f]) {
            if (whole) return std::string();
            continue;
        }
        paired[f] = true;
        DynScope scope;
        map += (map.empty() ? "" : ",") + DelimUnquote(item) + "=" + StrToStd(FieldName(file, f));
    }
    return map;
}

}  // namespace rt
