// Fuzz target of the editing of a kept card: an input is a server's card text and, after form feeds,
// the ten fields of the contact to merge into it (a field left out is the card's own value). The edit
// must keep every line that holds none of the ten fields as it came, in its order (a text holding no
// card at all becomes a new card); editing a card with the fields it already gives must leave its
// lines alone; and editing the edited card again with the same fields must change nothing more
// (when the edit clears no field).
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "contacts/card_fields.h"
#include "runtime/formats/text_encoding.h"
#include "runtime/formats/vcard_read.h"
#include "sync/card_edit.h"
#include "tests/fuzz/support/fuzz_runtime.h"

namespace {

using rt::sync::FieldWidths;

// The contact table's widths (characters), as the sync reads them from the server.
constexpr FieldWidths kTableWidths{60, 60, 60, 5, 40, 20, 20, 60, 60, 250};

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The logical lines of a card text, as the vCard reader takes them: a line ends at CR LF, LF or CR;
// a blank-led line continues the line before it, even an empty one; empty lines are no lines.
std::vector<std::string> LogicalLines(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    bool open = false;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (open && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            current += line.substr(1);
        } else {
            if (!current.empty()) out.push_back(current);
            current = line;
            open = true;
        }
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    if (!current.empty()) out.push_back(current);
    return out;
}

// The property name of a logical line: before the first ';' or ':' outside quotes, without its group.
std::string PropertyName(const std::string& line) {
    bool quoted = false;
    std::size_t end = line.size();
    for (std::size_t k = 0; k < line.size(); ++k) {
        if (line[k] == '"') quoted = !quoted;
        else if (line[k] == ':' && !quoted) {
            end = k;
            break;
        }
    }
    std::string name = line.substr(0, std::min(end, line.find(';')));
    std::size_t dot = name.rfind('.');
    return Upper(dot == std::string::npos ? name : name.substr(dot + 1));
}

// Whether a property may hold one of the ten fields (the edit may change, add or remove it).
bool HoldsAField(const std::string& name) {
    for (const char* owned : {"FN", "N", "ORG", "ADR", "TEL", "EMAIL", "URL", "NOTE", rt::kVcardOtherProperty})
        if (name == owned) return true;
    return false;
}

std::vector<std::string> LinesNotHoldingAField(const std::string& text) {
    std::vector<std::string> out;
    for (std::string& line : LogicalLines(text))
        if (!HoldsAField(PropertyName(line))) out.push_back(std::move(line));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rt;
    std::vector<std::string_view> parts = fuzz::SplitInput(data, size, "\f", kCardFieldCount + 1);
    const std::string card(parts[0]);
    // The table's widths, or none (a table without limits), as the card's first byte chooses.
    const FieldWidths widths = !card.empty() && (card[0] & 1) ? FieldWidths{} : kTableWidths;
    const CardFields own = sync::FitFields(sync::CardTextFields(card), widths);
    CardFields fields = own;
    for (std::size_t f = 0; f + 1 < parts.size() && f < kCardFieldCount; ++f) {
        // The table holds UTF-8 without NUL, cut to its widths: the sync fits what it merges before editing.
        fields[f] = std::string(parts[f + 1]);
        if (!IsValidUtf8(fields[f]) || fields[f].find('\0') != std::string::npos) return 0;
        // Only the notes hold more than one line; the other fields are single lines as the window keeps them.
        if (f != kCardObservaciones && fields[f].find_first_of("\r\n") != std::string::npos) return 0;
    }
    fields = sync::FitFields(fields, widths);
    // A contact always has its key (the sync edits no card for a contact without one).
    if (fields[kCardRazonSocial].empty()) return 0;

    const std::string edited = sync::CardEdit(card, fields, widths);
    if (VcardRead(card).empty()) {
        // No card to keep: the edit writes a new one.
        fuzz::FuzzCheck(VcardRead(edited).size() == 1, "a text holding no card becomes one card");
    } else {
        fuzz::FuzzCheck(LinesNotHoldingAField(edited) == LinesNotHoldingAField(card),
                        "the lines holding none of the fields come back as they were, in their order");
        // The checks below leave out quoted-printable values (vCard 2.1, which no CardDAV server
        // keeps): the reader joins their soft line breaks, the editor keeps lines as they are written.
        if (Upper(card).find("QUOTED-PRINTABLE") != std::string::npos) return 0;
        if (fields == own)
            fuzz::FuzzCheck(LogicalLines(edited) == LogicalLines(card), "the card's own fields change none of its lines");
    }
    // A field cleared removes its line, and a further line of that kind (a second phone) may then
    // give the field: only edits that clear nothing must be done in one go.
    for (std::size_t f = 0; f < kCardFieldCount; ++f)
        if (fields[f].empty() && !own[f].empty()) return 0;
    // And only on a whole card: one BEGIN and its END (a card cut off or nested is read as the reader
    // can, and where a new line lands in it is no promise).
    std::size_t begins = 0, ends = 0;
    for (const std::string& line : LogicalLines(card)) {
        // Counted by name as the editor knows a property (a group before it, any parameters).
        begins += PropertyName(line) == "BEGIN";
        ends += PropertyName(line) == "END";
    }
    if (begins != 1 || ends != 1) return 0;
    // And only on a UTF-8 card: the reader takes a card that is not as Windows-1252 whole, so an edit
    // that drops its odd byte changes how every other value reads.
    if (!IsValidUtf8(card)) return 0;
    const std::string again = sync::CardEdit(edited, fields, widths);
    fuzz::FuzzCheck(LogicalLines(again) == LogicalLines(edited), "editing with the same fields twice changes nothing more");
    return 0;
}
