// Keeps the spreadsheet's formula mark: which values carry it and taking it off again.
#include "runtime/formats/sheet_cell.h"

namespace rt {

namespace {

// A start a spreadsheet takes for a formula (a tab or a carriage return is passed over before one).
bool StartsFormula(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r'; }

// A sign, then digits with at most one decimal point or comma among them: a spreadsheet reads it
// as the number it is, and nothing runs.
bool PlainNumber(StrDesc value) {
    std::uint16_t at = 0;
    if (at < value.len && (value.ptr[at] == '-' || value.ptr[at] == '+')) ++at;
    bool digit = false, point = false;
    for (; at < value.len; ++at) {
        const char c = value.ptr[at];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

// The value after the apostrophes it starts with starts a formula.
bool FormulaShape(StrDesc value) {
    std::uint16_t at = 0;
    while (at < value.len && value.ptr[at] == kSheetCellMark) ++at;
    return at < value.len && StartsFormula(value.ptr[at]);
}

}  // namespace

bool SheetCellMarked(StrDesc value) {
    if (value.IsError() || value.len == 0) return false;
    return FormulaShape(value) && !PlainNumber(value);
}

StrDesc SheetCellUnmarked(StrDesc cell) {
    // A marked value starts with an apostrophe (a plain number never does), so the shape alone tells.
    if (cell.IsError() || cell.len == 0 || cell.ptr[0] != kSheetCellMark || !FormulaShape(cell)) return cell;
    return StrDesc{cell.ptr + 1, static_cast<std::uint16_t>(cell.len - 1)};
}

}  // namespace rt
