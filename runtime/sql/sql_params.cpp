// Value marks and their separation into parameters.
#include "runtime/sql/sql_params.h"

#include <cstdio>

#include "runtime/sql/sql_literals.h"
#include "runtime/text/str_bridge.h"

namespace rt {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Returns -1 for any byte that is not a hexadecimal digit, which SqlMarkLength then takes as no
// mark at all.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Only a plain number with a point gets the cast: "12.5" becomes the mark of "12.5" followed by
// ::numeric, while "12" or a text that is not a plain number stays a bare mark.
std::string SqlParamNumber(std::string_view number) {
    const bool decimal = SqlPlainNumber(number) && number.find('.') != std::string_view::npos;
    return SqlParamText(number) + (decimal ? "::numeric" : "");
}

// "-" or "." alone fails because no digit was seen, "1.2.3" fails at its second point, "+.5"
// passes, and an empty text returns false.
bool SqlPlainNumber(std::string_view s) {
    std::size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    bool digit = false, point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') digit = true;
        else if (s[i] == '.' && !point) point = true;
        else return false;
    }
    return digit;
}

std::string SqlParamText(std::string_view text) {
    std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    // Room for the mark byte, the eight digits and the NUL snprintf writes; the mark keeps all but
    // that NUL, so "abc" becomes the mark byte, "00000003" and "abc".
    char head[kSqlMarkDigits + 2];
    std::snprintf(head, sizeof head, "%c%08zx", kSqlValueMark, text.size());
    std::string mark(head, kSqlMarkDigits + 1);
    mark.append(text);
    return mark;
}

StrDesc SqlParam(StrDesc value, char type) {
    // An error descriptor reads as empty and so yields NULL.
    std::string_view s = value.IsError() ? std::string_view() : std::string_view(value.ptr, value.len);
    std::size_t nul = s.find('\0');
    if (nul != std::string_view::npos) s = s.substr(0, nul);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    // Leading blanks go only for numbers; a text keeps them.
    if (SqlNumericType(type))
        while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    if (s.empty()) return StrFromStd("NULL");
    return StrFromStd(SqlNumericType(type) ? SqlParamNumber(s) : SqlParamText(s));
}

std::size_t SqlMarkLength(std::string_view built, std::size_t at) {
    // The mark byte and all its digits must lie inside built before any digit is read.
    if (at >= built.size() || built[at] != kSqlValueMark || built.size() - at < kSqlMarkDigits + 1) return 0;
    std::size_t len = 0;
    for (std::size_t i = 1; i <= kSqlMarkDigits; ++i) {
        int d = HexDigit(built[at + i]);
        if (d < 0) return 0;
        len = len * 16 + static_cast<std::size_t>(d);
    }
    std::size_t whole = kSqlMarkDigits + 1 + len;
    // A mark whose stated length runs past the end of built is no mark.
    return built.size() - at < whole ? 0 : whole;
}

bool SqlHasParams(std::string_view built) { return built.find(kSqlValueMark) != std::string_view::npos; }

bool SqlBind(std::string_view built, SqlStatement* out) {
    out->text.clear();
    out->params.clear();
    std::size_t from = 0;
    // Each search starts after the whole previous mark, so a mark byte inside a value is never
    // taken for a new mark.
    for (std::size_t at = built.find(kSqlValueMark); at != std::string_view::npos;
         at = built.find(kSqlValueMark, from)) {
        std::size_t whole = SqlMarkLength(built, at);
        // One bad mark fails the whole bind, leaving out with the part built so far.
        if (whole == 0) return false;
        out->text.append(built.substr(from, at - from));
        out->params.emplace_back(built.substr(at + kSqlMarkDigits + 1, whole - kSqlMarkDigits - 1));
        // The placeholder number is the value's 1-based place, so the second mark becomes $2.
        out->text += "$" + std::to_string(out->params.size());
        from = at + whole;
    }
    out->text.append(built.substr(from));
    return true;
}

StrDesc SqlShown(StrDesc built) {
    if (built.IsError()) return built;
    std::string_view view(built.ptr, built.len);
    if (!SqlHasParams(view)) return built;
    SqlStatement bound;
    // A text with a broken mark shows the mark byte as '?', never the bytes after it as words.
    if (!SqlBind(view, &bound)) {
        std::string shown(view);
        for (char& c : shown)
            if (c == kSqlValueMark) c = '?';
        return StrFromStd(shown);
    }
    std::string shown = bound.text + " [";
    for (std::size_t i = 0; i < bound.params.size(); ++i) {
        shown += (i == 0 ? "$" : ", $") + std::to_string(i + 1) + " = '";
        for (char c : bound.params[i]) shown += c == '\'' ? std::string("''") : std::string(1, c);
        shown += "'";
    }
    shown += "]";
    // A trace line or a detail holds at most what a runtime text can.
    if (shown.size() > 0xFFFF) shown.resize(0xFFFF);
    return StrFromStd(shown);
}

}  // namespace rt
