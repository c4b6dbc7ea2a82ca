// Field references and reading and writing field values in the record buffer.
#include "runtime/data/fields.h"

#include <algorithm>
#include <cstring>

#include "runtime/data/file_table_state.h"
#include "runtime/data/record_buffer.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/text/err_codes.h"
#include "runtime/vars/masks.h"
#include "runtime/vars/var_system.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/text_build.h"
#include "runtime/text/text_clean.h"
#include "runtime/text/text_search.h"

namespace rt {

namespace {

// Only a syntax error gets a detail text, "Field:" followed by the reference. Any other code is
// passed on as the status and leaves the detail as it was.
FieldDesc RefFailure(ErrCode code, StrDesc text) {
    FieldDesc desc;
    if (code == kErrSintaxError) {
        DynScope scope;
        ErrSetText(kErrSintaxError, StrConcat(S("Field:"), text));
    }
    desc.status = code;
    return desc;
}

// Compact dates: six bytes YYMMDD whose first byte carries the century (a digit for 19xx, a
// letter 'A'..'J' for 20xx) and whose month and day tens are blank when zero.
bool IsCompactDate(const FieldDesc& desc) {
    // A date field takes the compact form only when it is exactly six bytes wide and _COMPAT has
    // the compact-date bit; otherwise its bytes pass through unchanged.
    return desc.type == 'F' && desc.width == 6 && (SysBits(kSysCompat) & kCompatCompactDates) != 0;
}

// Rebuilds an eight-byte YYYYMMDD text by putting a two-byte century before the six stored bytes.
// The century comes from the first byte: a blank or control byte gives a blank century, a byte up
// to '@' gives "19", and a byte above it gives "20", with the letter turned back into its digit
// ('A' - 17 = '0'). For example "A5 3 7" becomes "2005 3 7", and then "20050307".
StrDesc CompactExpand(StrDesc raw) {
    StrDesc out = DynAlloc(8);
    if (out.IsError()) return out;
    char* p = out.mut();
    std::memcpy(p + 2, raw.ptr, 6);
    signed char first = static_cast<signed char>(raw.ptr[0]);
    if (first <= 64) {
        std::memcpy(p, first <= 32 ? "  " : "19", 2);
    } else {
        std::memcpy(p, "20", 2);
        p[2] = static_cast<char>(p[2] - 17);
    }
    // A blank date keeps its blanks. Any other date has every blank turned to '0', which restores
    // the month and day tens that CompactPack blanked.
    if (p[0] != ' ') std::replace(p, p + 8, ' ', '0');
    return out;
}

// fullDate is the value's date before it was cut to six bytes. A date of the 1900s keeps its plain
// first digit, so that it reads back in its own century; a blank date stays blank.
void CompactPack(StrDesc stored, StrDesc fullDate) {
    char* p = stored.mut();
    // Works in place on the stored bytes, before FieldSet copies them into the record. An empty
    // value, or one whose first byte is a blank or control byte, is left as it is.
    if (stored.len == 0 || static_cast<unsigned char>(p[0]) <= ' ') return;
    bool nineteen = fullDate.len == 8 && fullDate.ptr[0] == '1' && fullDate.ptr[1] == '9';
    // Any date not of the form 19xxxxxx has its first digit raised by 17 to a letter ('0' becomes
    // 'A', '9' becomes 'J'), which CompactExpand reads as 20xx. Then a '0' in the month or day
    // tens (bytes 2 and 4) is blanked.
    if (!nineteen) p[0] = static_cast<char>(p[0] + 17);
    for (std::uint16_t i : {2, 4})
        if (i < stored.len && p[i] == '0') p[i] = ' ';
}

}  // namespace

FieldDesc FieldRef(StrDesc text) {
    if (text.IsError()) return RefFailure(text.len, S(""));
    // Only the first '{' and the first '}' count, and the '}' must end the text. So "qty{2}x" and
    // "a}b{c}" are both refused as malformed.
    std::uint16_t open = FindChar(text, 0, '{', kExact);
    std::uint16_t close = FindChar(text, 0, '}', kExact);
    if (open == kNone || close == kNone || open > close || close != text.len - 1)
        return RefFailure(kErrSintaxError, text);
    StrDesc fileText{text.ptr + open + 1, static_cast<std::uint16_t>(close - open - 1)};
    // An empty file text counts as a name: the byte looked at is then the '}'.
    std::uint8_t file = text.bytes()[open + 1] >= 'A' ? FileByName(fileText)
                                                       : static_cast<std::uint8_t>(StrToNum(fileText));
    if (!FileValid(file)) return RefFailure(kErrFileOutBound, text);
    StrDesc fieldText{text.ptr, open};
    // With nothing before the '{', the reference names the file itself: only the file and type 'N'
    // are set, and the rest keeps FieldDesc's defaults.
    if (fieldText.len == 0) {
        FieldDesc self;
        self.file = file;
        self.type = 'N';
        return self;
    }
    // The field text is first looked up as a name. When no field has that name, its numeric
    // reading is used, and 0 or a number past the last field is a syntax error; so "2{3}" is field
    // 2 of file 3.
    std::uint16_t field = FieldByName(file, fieldText);
    if (field == 0xFFFF) field = static_cast<std::uint16_t>(StrToNum(fieldText));
    if (field == 0 || field > FieldCount(file)) return RefFailure(kErrSintaxError, text);
    return FieldInfo(file, field);
}

StrDesc FieldRaw(std::uint8_t n, std::uint16_t field, std::uint8_t part) {
    n = FileResolve(n);
    ErrCode code = FieldCheck(n, field == kFileOnly ? 0 : field);
    StrDesc image;
    if (code == 0) {
        // Only the current and reference images are accepted. Any other part, like any failed
        // check, ends in kErrBadFileNumber, whatever the underlying code was.
        image = (part == kRecCurrent || part == kRecReference) ? RecImage(n, part) : StrError(kErrBadFileNumber);
        if (image.IsError()) code = image.len;
    }
    if (code != 0) {
        ErrNote(kNoteFirst, kAreaBufferFld, kErrBadFileNumber, 0);
        return StrError(kErrBadFileNumber);
    }
    FieldDesc desc = FieldInfo(n, field);
    // The result points into the record image, so it must be copied to outlast a later change to
    // the buffer.
    return StrDesc{image.ptr + desc.offset, desc.width};
}

StrDesc FieldGet(std::uint8_t n, std::uint16_t field) { return FieldGetOf(n, field, kRecCurrent); }

StrDesc FieldGetOf(std::uint8_t n, std::uint16_t field, std::uint8_t part) {
    StrDesc raw = FieldRaw(n, field, part);
    if (raw.IsError()) return raw;
    FieldDesc desc = FieldInfo(n, field);
    if (IsCompactDate(desc)) return CompactExpand(raw);
    // A whole number stored as 'D' followed by digits is decoded by an exclusive-or with 10 and
    // read as a signed 16-bit value. "D13" gives 13 ^ 10 = 7, shown as "7", and "D0" gives "10".
    if (desc.type == 'N' && raw.len > 0 && raw.ptr[0] == 'D') {
        StrDesc rest{raw.ptr + 1, static_cast<std::uint16_t>(raw.len - 1)};
        std::int16_t value = static_cast<std::int16_t>(StrToNum(rest) ^ 10);
        return Format(8, "%d", int{value});
    }
    return raw;
}

ErrCode FieldSet(std::uint8_t n, std::uint16_t field, StrDesc value) {
    n = FileResolve(n);
    DynScope scope;
    ErrCode code = FieldCheck(n, field == kFileOnly ? 0 : field);
    if (code == 0) {
        FieldDesc desc = FieldInfo(n, field);
        StrDesc stored = (code = FieldFits(desc, value)) != 0 ? StrError(code) : FieldToStore(desc.type, value, desc.width);
        if (stored.IsError()) {
            code = stored.len;
        } else {
            // The compact form needs the uncut date to tell a 19xx date from the rest, so the
            // value is converted again without a width.
            if (IsCompactDate(desc)) CompactPack(stored, FieldToStore(desc.type, value, kNoFit));
            StrDesc record = RecImage(n, kRecCurrent);
            if (record.IsError()) {
                code = record.len;
            } else {
                // At most the field's width is copied, so a longer stored form never spills into
                // the next field.
                std::uint16_t count = std::min(stored.len, desc.width);
                if (count) std::memcpy(record.mut() + desc.offset, stored.ptr, count);
            }
        }
    }
    if (code != 0) ErrNote(kNoteFirst, kAreaBufferFld, kErrBadFileNumber, 0);
    return code;
}

ErrCode FieldSetByRef(StrDesc ref, StrDesc value) {
    FieldDesc desc = FieldRef(ref);
    if (desc.status != 0) return desc.status;
    return FieldSet(desc.file, desc.field, value);
}

ErrCode FieldFits(const FieldDesc& desc, StrDesc value) {
    // Only whole fields are checked, and an error value counts as fitting.
    if (!desc.whole || value.IsError()) return 0;
    std::uint16_t len = value.len;
    while (len > desc.width && value.ptr[len - 1] == ' ') --len;
    if (len <= desc.width) return 0;
    DynScope scope;
    StrDesc name = StrCopy(FieldName(desc.file, desc.field));
    StrDesc text = FormatText(static_cast<std::uint16_t>(name.len + 512), MsgText(kMsgFieldValueTooLong), StrToC(name),
                              StrToC(Format(8, "%u", unsigned{len})), StrToC(Format(8, "%u", unsigned{desc.width})));
    return ErrSetText(kErrStrOutBound, text);
}

bool FieldChanged(std::uint8_t n, std::uint16_t field) {
    // Both sides are compared as stored, so that conversions made for reading do not count as changes.
    StrDesc reference = FieldRaw(n, field, kRecReference);
    StrDesc current = FieldRaw(n, field, kRecCurrent);
    // A field that cannot be read on either side counts as unchanged; FieldRaw has already noted
    // that failure.
    if (reference.IsError() || current.IsError()) return false;
    return !StrEq(reference, current);
}

}  // namespace rt
