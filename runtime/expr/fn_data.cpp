// Data-file functions: FN$FLDS, KEY$, IER, SQLCHILD, and the record-access functions that wait for
// the record layer.
#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_buffer.h"
#include "runtime/env/errors.h"
#include "runtime/expr/evaluator.h"
#include "runtime/expr/fn_internal.h"
#include "runtime/text/err_codes.h"
#include "runtime/vars/var_arena_number.h"
#include "runtime/vars/var_arrays.h"
#include "runtime/vars/var_system.h"
#include "runtime/vars/variables.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/text_build.h"
#include "runtime/text/text_clean.h"

namespace rt {

namespace {

// An array element NAME(i;j;...) read as text (a number element as its canonical text).
ErrCode ArrayElementText(StrDesc ref, std::uint16_t paren) {
    // The name is the text before the first '(' found outside quotes by the caller, so "A(1;2)"
    // with paren 1 gives name "A".
    StrDesc name = StrMake(ref.ptr, paren);
    if (ref.ptr[ref.len - 1] != ')') return kErrSintaxError;
    // The closing parenthesis must be the last byte, so the indexes run from paren + 1 for ref.len
    // - paren - 2 bytes: "A(1;2)" gives 6 - 1 - 2 = 3 bytes, "1;2".
    StrDesc inside = StrMake(ref.ptr + paren + 1, static_cast<std::uint16_t>(ref.len - paren - 2));
    StrDesc pieces[kVarArrayMaxDims + 1];
    // FnSplit gives the count of every piece, stored or not, so a list longer than the array
    // allows still yields n above kVarArrayMaxDims.
    std::uint16_t n = FnSplit(inside, S(";,"), pieces, nullptr, kVarArrayMaxDims + 1);
    // An empty or blank index list has no pieces.
    if (n == 0) return kErrSintaxError;
    if (n > kVarArrayMaxDims) return kErrDimStrucError;
    std::int32_t index[kVarArrayMaxDims] = {};
    for (std::uint16_t i = 0; i < n; ++i) {
        // The scope drops each index's evaluated value from DynStrings once its integer has been
        // taken.
        DynScope scope;
        StrDesc value;
        ErrCode code = FnEvalValue(pieces[i], &value);
        if (code >= kErrFirstFailure) return code;
        if (code != kExpNumber) return kErrIncompatibleTypes;
        std::int64_t v = NumInteger(VarNumFromEntry(value));
        // Each index is rounded by NumInteger and must fit a non-negative 32-bit integer.
        if (v < 0 || v > 0x7FFFFFFF) return kErrDataOutBound;
        index[i] = static_cast<std::int32_t>(v);
    }
    // The mark is taken before the element is read, so that a number element's text can be kept in
    // place of the raw entry.
    std::uint16_t mark = DynMark();
    if (ErrCode e = VarArrayGet(name, index, n)) return e;
    // For a text array, the element that VarArrayGet leaves is already the result.
    if (VarKindOf(name) == kVarText) return kExpText;
    // A number element is read from the arena top and turned into its canonical text, which
    // DynKeep then moves down to the mark.
    StrDesc text = NumText(VarNumFromEntry(DynTop()));
    if (ErrCode e = StrCheck(text)) return e;
    DynKeep(mark, text);
    return kExpText;
}

}  // namespace

ErrCode FnFields(FnArgs& a) {
    // The first argument is never evaluated: its raw text names a field, a variable, an array
    // element or a screen field.
    StrDesc ref = Trim(a.raw[0], kTrimBoth);
    // Only the part number is evaluated; an omitted one reads as 1.
    if (ErrCode e = FnArgEval(a, 1)) return e;
    std::int16_t part = 1;
    if (ErrCode e = FnArgInt(a, 1, 1, &part)) return e;
    if (ref.len == 0) return kErrSintaxError;
    std::uint16_t brace = FindChar(ref, 0, '{', kQuoteAware);
    // A brace outside quotes, with '}' as the last byte, makes a data-file field reference, which
    // is read raw for the given part.
    if (brace != kNone && ref.ptr[ref.len - 1] == '}') {
        FieldDesc f = FieldRef(ref);
        if (f.status >= kErrSerious) return f.status;
        if (f.field == 0) return kErrSintaxError;
        StrDesc raw = FieldRaw(f.file, f.field, static_cast<std::uint8_t>(part));
        if (ErrCode e = StrCheck(raw)) return e;
        return FnText(raw);
    }
    std::uint16_t paren = FindChar(ref, 0, '(', kQuoteAware);
    // A '(' at position 0 names no array, so "(x)" goes on to the variable lookup.
    if (paren != kNone && paren > 0) return ArrayElementText(ref, paren);
    if (VarFind(ref).slot != kNone) {
        StrDesc value = VarGetText(ref);
        if (ErrCode e = StrCheck(value)) return e;
        return kExpText;
    }
    // Not a variable of the store: a screen field of that name, if there is one.
    StrDesc answer = StrEmpty();
    // Any failure of the screen hook, an error text or an empty answer ends the call with
    // kErrSintaxError.
    ErrCode e = VarScreenHookAsk(ref, static_cast<std::uint16_t>(part), StrEmpty(), &answer);
    if (e != 0 || answer.IsError() || answer.len == 0) return kErrSintaxError;
    return FnText(answer);
}

ErrCode FnKey(FnArgs& a) {
    std::int16_t file = 0, key = 0, part = 1, segments = 0;
    if (ErrCode e = FnArgInt(a, 0, 0, &file)) return e;
    if (ErrCode e = FnArgInt(a, 1, 0, &key)) return e;
    if (ErrCode e = FnArgInt(a, 2, 1, &part)) return e;
    if (ErrCode e = FnArgInt(a, 3, 0, &segments)) return e;
    // Only the low byte of the file number is resolved; an unknown file gives the empty text, not
    // a failure.
    std::uint8_t n = FileResolve(static_cast<std::uint8_t>(file & 0xFF));
    if (n == 0 || n > FileCount()) return FnText(StrEmpty());
    // A key number of 0 or below means the file's active key.
    std::uint16_t k = key > 0 ? static_cast<std::uint16_t>(key) : FileCtrl(n).activeKey;
    // Part 2 reads the reference image; any other part reads the current record.
    StrDesc image = RecImage(n, part == 2 ? kRecReference : kRecCurrent);
    if (ErrCode e = StrCheck(image)) return e;
    StrDesc value = KeyValue(n, k, image);
    if (ErrCode e = StrCheck(value)) return e;
    // The value is cut to the key length for the given segment count, and a shorter value is kept
    // whole.
    std::uint16_t length = KeyLength(n, k, static_cast<std::uint16_t>(segments));
    if (length < value.len) value.len = length;
    return FnText(value);
}

ErrCode FnIer(FnArgs& a) {
    std::int16_t file = 0;
    if (ErrCode e = FnArgInt(a, 0, 0, &file)) return e;
    std::uint8_t n = FileResolve(static_cast<std::uint8_t>(file & 0xFF));
    // An unknown file gives 0.
    if (n == 0 || n > FileCount()) return FnInteger(0);
    return FnInteger(FileCtrl(n).status.Code());  // programs see the status as its number
}

ErrCode FnSqlChild(FnArgs& a) {
    // Nesting is limited to seven levels, and the eighth call fails before any system variable
    // changes.
    std::int16_t depth = SysVar(kSysSqlStk);
    if (depth + 1 > 7) return kErrStrOutBound;
    // Row, IER and depth are saved. While the arguments are evaluated, the depth is one higher and
    // the current row is 0.
    std::int16_t row = SysVar(kSysCurRow);
    std::int16_t ier = SysVar(kSysIer);
    SysVarSet(kSysSqlStk, static_cast<std::int16_t>(depth + 1));
    SysVarSet(kSysCurRow, 0);
    ErrCode code = 0;
    // The arguments are evaluated and pushed in order until the first failure. Each scope releases
    // the DynStrings of one argument.
    for (std::uint16_t i = 0; code == 0 && i < a.count; ++i) {
        DynScope scope;
        code = FnArgEval(a, i);
    }
    // All three variables are restored whether or not an argument failed, so IER is left as it was
    // before the call.
    SysVarSet(kSysSqlStk, depth);
    SysVarSet(kSysCurRow, row);
    SysVarSet(kSysIer, ier);
    return code ? code : FnNumber(0);
}

// Every call fails with kErrFeatureRemoved, with the function's name attached as the error text.
ErrCode FnRecordAccess(FnArgs&, const char* name) {
    // Keyed finds, relational reads and navigation need the record layer over SQL.
    return ErrSetText(kErrFeatureRemoved, StrFromC(name));
}

}  // namespace rt
