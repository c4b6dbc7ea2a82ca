// Reads an incoming delimited line into the current record as a plan says.
#include "runtime/trans/trans_plan.h"

#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/data/record_buffer.h"
#include "runtime/env/errors.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_build.h"
#include "runtime/text/text_clean.h"
#include "runtime/formats/delimited.h"
#include "runtime/formats/sheet_cell.h"

namespace rt {
namespace {

constexpr unsigned char kEsc = 27;
// Whether text holds only blanks and tabs: a field the record was blanked with, as almost every
// field is when a line's first value for it comes (checked without a call per byte).
bool OnlyBlanks(StrDesc text) {
    for (std::uint16_t i = 0; i < text.len; ++i)
        if (text.ptr[i] != ' ' && text.ptr[i] != '\t') return false;
    return true;
}

// Appends value to what field holds (trimmed), after one blank when that is not empty.
ErrCode AppendToField(std::uint8_t file, std::uint16_t field, StrDesc value) {
    DynScope scope;
    StrDesc held = FieldRaw(file, field, kRecCurrent);
    if (held.IsError()) return held.len;
    if (OnlyBlanks(held)) return FieldSet(file, field, value);
    held = Trim(held, kTrimBoth);
    StrDesc joined = StrAssemble({held, S(" "), value});
    if (joined.IsError()) return joined.len;
    return FieldSet(file, field, joined);
}

}  // namespace

ErrCode TransRecordStart(std::uint8_t file, StrDesc record) {
    {
        DynScope scope;
        StrDesc blank = StrFill(RecordLength(file), ' ');
        if (blank.IsError()) return blank.len;
        if (ErrCode e = RecWrite(file, kRecCurrent, blank)) return e;
    }
    if (record.IsError() || record.len == 0 || record.bytes()[0] == kEsc) return kErrNoData;
    return 0;
}

ErrCode TransferPlanRead(const TransferPlan& plan, StrDesc line, bool* extra) {
    std::uint8_t file = plan.file;
    if (extra != nullptr) *extra = false;
    if (ErrCode e = TransRecordStart(file, line)) return e;
    std::uint16_t last = 0;
    for (const TransferMove& m : plan.moves) last = m.column > last ? m.column : last;
    std::uint16_t fields = FieldCount(file);
    DelimCursor values(line, plan.delimiter);
    std::string scratch;
    StrDesc value;
    while (values.Next(&value, &scratch)) {
        std::uint16_t n = values.number();
        if (plan.moves.empty()) {
            if (n > fields) {
                DynScope scope;
                return ErrSetText(kErrSintaxError, Format(48, "%u{%u}", unsigned(n), unsigned(file)));
            }
            if (ErrCode e = FieldSet(file, n, value)) return e;
            continue;
        }
        if (plan.columns != 0 && n > plan.columns) {
            if (extra != nullptr) *extra = true;
            break;
        }
        // A spreadsheet file's cell may carry the mark the spreadsheet export puts before a formula.
        value = SheetCellUnmarked(value);
        for (const TransferMove& m : plan.moves) {
            if (m.column != n) continue;
            ErrCode e = AppendToField(file, m.field, value);
            if (e >= kErrSerious) return e;
        }
        if (n >= last && (plan.columns == 0 || extra == nullptr)) break;
    }
    return 0;
}

}  // namespace rt
