// Finding NAME:value and NAME=value assignments in option lines and parameter blocks.
#include "runtime/text/named_values.h"

#include "runtime/text/dyn_strings.h"
#include "runtime/text/text_search.h"

namespace rt {
namespace {

// Tab is not one of these four bytes. NamedValueNext skips tabs only when looking for where a
// piece starts.
bool IsSeparator(unsigned char c) { return c == ':' || c == ' ' || c == '&' || c == '/'; }

// Position just after "name<assign>" at an acceptable place, or none.
std::uint16_t FindAssignment(StrDesc text, StrDesc name, char assign) {
    // The scope hands the pattern's arena space back on every return, because only a position
    // leaves this function.
    DynScope scope;
    StrDesc pattern = StrConcat(name, StrDesc{&assign, 1});
    if (pattern.IsError()) return kNone;
    std::uint16_t from = 0;
    while (from < text.len) {
        std::uint16_t at = FindTextFrom(text, from, pattern, kQuoteAware);
        if (at == kNone) return kNone;
        // An occurrence counts only at the start of the text or right after a separator, so "ID:"
        // inside "XID:5" is passed over and the search goes on one byte later. Example: text "A:1
        // B:2" and name "B": "B:" is found at 4, byte 3 is a blank, and the result is 6, where the
        // value starts.
        if (at == 0 || IsSeparator(text.bytes()[at - 1])) return static_cast<std::uint16_t>(at + pattern.len);
        from = static_cast<std::uint16_t>(at + 1);
    }
    return kNone;
}

}  // namespace

StrDesc NamedValueRaw(StrDesc text, StrDesc name, bool* found) {
    if (found) *found = false;
    if (text.IsError()) return text;
    if (name.IsError()) return name;
    if (name.len == 0 || text.len == 0) return StrDesc{text.ptr, 0};
    std::uint16_t start = FindAssignment(text, name, ':');
    // '=' is tried only when no acceptable "name:" occurrence exists anywhere in the text, so ':'
    // always wins.
    if (start == kNone) start = FindAssignment(text, name, '=');
    if (start == kNone) return StrDesc{text.ptr, 0};
    if (found) *found = true;
    // ':' is itself a separator, so an unquoted value stops at the next colon. Example: "T:12:30"
    // gives "12".
    std::uint16_t end = FindAny(text, start, kNamedSeparators, kQuoteAware);
    if (end == kNone) end = text.len;
    return StrDesc{text.ptr + start, static_cast<std::uint16_t>(end - start)};
}

bool NamedValueNext(StrDesc text, std::uint16_t* pos, StrDesc* name, StrDesc* raw) {
    if (text.IsError()) return false;
    std::uint16_t at = *pos;
    while (at < text.len && (IsSeparator(text.bytes()[at]) || text.bytes()[at] == '\t')) ++at;
    if (at >= text.len) {
        *pos = text.len;
        return false;
    }
    // The name runs to the first '=' or ':'; the value from there to the next unquoted separator.
    std::uint16_t start = at;
    while (at < text.len && text.bytes()[at] != '=' && text.bytes()[at] != ':' && !IsSeparator(text.bytes()[at])) ++at;
    // The name run ended at a separator or at the text's end without meeting '=' or ':', so this
    // piece is unnamed.
    if (at >= text.len || (text.bytes()[at] != '=' && text.bytes()[at] != ':')) {
        std::uint16_t end = FindAny(text, start, kNamedSeparators, kQuoteAware);
        if (end == kNone) end = text.len;
        *name = StrDesc{text.ptr + start, 0};
        *raw = StrDesc{text.ptr + start, static_cast<std::uint16_t>(end - start)};
        *pos = end;
        return true;
    }
    *name = StrDesc{text.ptr + start, static_cast<std::uint16_t>(at - start)};
    const std::uint16_t value = static_cast<std::uint16_t>(at + 1);
    // A value position at the text's end (as in "A=") skips the search and gives an empty value.
    std::uint16_t end = value < text.len ? FindAny(text, value, kNamedSeparators, kQuoteAware) : kNone;
    if (end == kNone) end = text.len;
    *raw = StrDesc{text.ptr + value, static_cast<std::uint16_t>(end - value)};
    *pos = end;
    return true;
}

}  // namespace rt
