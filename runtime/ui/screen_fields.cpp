// The values of screen fields: where a field's value comes from in each refresh mode, how a typed or
// computed text is stored and shown, the ALARM$ check, SET$ events, and the screen-field hook through
// which expressions read and assign fields by name.
#include <algorithm>
#include <cstring>

#include "platform/desktop.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/data/keys.h"
#include "runtime/env/catalog.h"
#include "runtime/env/errors.h"
#include "runtime/expr/evaluator.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/text_build.h"
#include "runtime/text/text_clean.h"
#include "runtime/text/text_lists.h"
#include "runtime/text/text_search.h"
#include "runtime/ui/error_box.h"
#include "runtime/ui/screen_internal.h"
#include "runtime/ui/ui_text.h"
#include "runtime/vars/format_desc.h"
#include "runtime/vars/masks.h"
#include "runtime/vars/var_system.h"
#include "runtime/vars/variables.h"

namespace rt {

namespace {

// Keeps and shows the values of the current screen's fields. The current window's values buffer
// holds each field's current value at its value_offset, and a reference copy of it value_size
// bytes further on. ScreenRefresh takes each field through ScreenFieldValue, which picks a source
// by mode, and then through ScreenFieldStore, which converts the text, shows it in the control,
// writes it into the current half, and can write it back to the record, run the perform statement
// and refresh the update list. ScreenSnapshot, ScreenEvent and ScreenEventSave move whole halves,
// and ScreenFieldHook reads and assigns fields by name for expressions.
ScreenWin* Win() { return ScreenCurrentWin(); }

StrDesc ValueAt(std::uint16_t index, bool reference) {
    ScreenCtrl* s = ScreenCurrent();
    ScreenWin* w = Win();
    ScreenField* f = ScreenFieldAt(index);
    if (s == nullptr || w == nullptr || f == nullptr || w->values == nullptr) return StrEmpty();
    // With value_size 40, a field at offset 10 with storage 8 is read at bytes 10..17, and its
    // reference value at 50..57.
    const std::uint32_t at = (reference ? s->value_size : 0u) + f->value_offset;
    // A slice that would run past the buffer gives an empty value instead.
    if (at + f->storage > w->values_size) return StrEmpty();
    return StrDesc{w->values + at, f->storage};
}

// A record field shown as a screen field shows it.
StrDesc RecordText(const ScreenField& f) {
    // ScreenStoreType converts a password field as text; the record value is shown at the field's
    // display width.
    return FieldToShow(ScreenStoreType(f), FieldGet(f.file, f.field), f.width);
}

// The kMsgScreenFieldError detail of a field whose value cannot be had.
StrDesc ValueFailure(std::uint16_t index, StrDesc expression, ErrCode code) {
    DynScope scope;
    // The field number goes into the message as text, and the expression is empty except when an
    // assign expression failed. StrError carries the code, which callers read back from len.
    StrDesc number = Format(8, "%u", static_cast<unsigned>(index));
    ErrSetText(code, FormatText(1024, MsgText(kMsgScreenFieldError), StrToC(number), StrToC(expression)));
    return StrError(code);
}

// The condition of an ALARM$ item, and the text after its first ';' outside quotes and parentheses.
void SplitAlarm(StrDesc item, StrDesc* condition, StrDesc* message) {
    std::uint32_t pos = 0;
    // When no piece can be read, the whole item is the condition. The message is what lies from
    // pos to the end, and it is empty when pos stayed 0 or went past the end.
    if (!NextListPiece(item, S(";"), &pos, condition)) *condition = item;
    *message = pos != 0 && pos <= item.len ? StrDesc{item.ptr + pos, static_cast<std::uint16_t>(item.len - pos)}
                                           : StrEmpty();
}

// Refreshes the fields named in a list with mode.
ErrCode RefreshNamed(std::uint16_t mode, StrDesc names) {
    ScreenCtrl* s = ScreenCurrent();
    if (s == nullptr) return 0;
    ItemCursor cursor(names, ',');
    for (StrDesc name; cursor.Next(&name);) {
        name = Trim(name, kTrimBoth);
        // Fields are numbered from 1, and every field with the name is refreshed, not only the
        // first. A name that matches no field is passed over, and the first error stops the whole
        // list.
        for (std::uint16_t i = 1; i <= s->count; ++i) {
            if (!StrEq(ScreenTextOf(s->fields[i - 1].name), name)) continue;
            std::uint16_t one = i;
            if (ErrCode e = ScreenRefresh(mode, &one, 1)) return e;
        }
    }
    return 0;
}

}  // namespace

// A logical field is a check box only while the auxiliary status bit is set; otherwise it is
// edited as text.
bool ScreenIsCheckBox(const ScreenField& f) { return f.type == 'L' && (SysBits(kSysAuxStat) & kAuxCheckBoxes) != 0; }

char ScreenStoreType(const ScreenField& f) { return f.type == 'P' ? 'A' : f.type; }

bool ScreenLogical(StrDesc text) {
    StrDesc t = Trim(text, kTrimBoth);
    if (t.IsError() || t.len == 0) return false;
    const unsigned char c = t.bytes()[0];
    // A leading digit decides by parity: "3" is true and "2" is false.
    if (c >= '0' && c <= '9') return (StrToNum(t) & 1) != 0;
    if (IsYes(t)) return true;
    const FormatDescriptor f = FormatCurrent();
    // Only ASCII lowercase is raised, then compared with the third letter of the current format's
    // letters.
    const unsigned char upper = c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
    return upper == static_cast<unsigned char>(f.letters[2]);
}

std::uint16_t ScreenFieldOfControl(WinHandle control) {
    ScreenCtrl* s = ScreenCurrent();
    // 0 is free to mean "none" because field numbers start at 1.
    if (s == nullptr || control == kNoWindow) return 0;
    for (std::uint16_t i = 1; i <= s->count; ++i)
        if (s->fields[i - 1].control == control) return i;
    return 0;
}

StrDesc ScreenCurrentValue(std::uint16_t index) { return ValueAt(index, false); }
StrDesc ScreenReferenceValue(std::uint16_t index) { return ValueAt(index, true); }

StrDesc ScreenFieldValue(std::uint16_t mode, std::uint16_t index) {
    ScreenField* f = ScreenFieldAt(index);
    if (f == nullptr) return StrError(kErrData);
    DynScope scope;
    // Mode 0 and the reference bit bypass every other source.
    if (mode == 0) return scope.Keep(StrCopy(ScreenCurrentValue(index)));
    if (mode & kRefreshReference) return scope.Keep(StrCopy(ScreenReferenceValue(index)));
    // FileResolve(kCurrentFile) is the file whose bound fields follow kRefreshFromFile. Fields
    // bound to any other file read their record unless the mode is raw.
    const std::uint8_t current = FileResolve(kCurrentFile);
    StrDesc v;
    StrDesc expression = StrEmpty();
    // The first matching branch wins: the current file's record, then the assign expression, then
    // another file's record, then the stored value.
    if ((mode & kRefreshFromFile) && (f->attrs & kAttrBound) && f->file == current) {
        v = RecordText(*f);
    } else if ((mode & kRefreshAssign) && (f->attrs & kAttrAssign)) {
        expression = ScreenTextOf(f->assign);
        v = ExpText(expression);
    } else if (!(mode & kRefreshRaw) && (f->attrs & kAttrBound) && f->file != current) {
        v = RecordText(*f);
    } else {
        v = StrCopy(ScreenCurrentValue(index));
    }
    // The failure message names the expression only when the assign branch produced the error.
    if (v.IsError()) return scope.Keep(ValueFailure(index, expression, v.len));
    return scope.Keep(v);
}

StrDesc ScreenFieldText(std::uint16_t index) {
    ScreenField* f = ScreenFieldAt(index);
    if (f == nullptr) return StrEmpty();
    DynScope scope;
    StrDesc stored = ScreenCurrentValue(index);
    if (ScreenIsCheckBox(*f)) {
        // A check box shows the logical "1" text or nothing, never its stored form.
        if (!ScreenLogical(stored)) return scope.Keep(StrEmpty());
        return scope.Keep(StrCopy(Trim(FieldToShow('L', S("1"), 1), kTrimBoth)));
    }
    // Date fields are shown at their display width and all others at their storage size. Every
    // type but 'F' loses its right padding.
    StrDesc shown = FieldToShow(ScreenStoreType(*f), stored, f->type == 'D' ? f->width : f->storage);
    if (shown.IsError()) return scope.Keep(shown);
    if (f->type != 'F') shown = Trim(shown, kTrimRight);
    return scope.Keep(StrCopy(shown));
}

ErrCode ScreenFieldStore(std::uint16_t mode, std::uint16_t index, StrDesc text) {
    ScreenField* f = ScreenFieldAt(index);
    ScreenWin* w = Win();
    if (text.IsError()) return text.len;
    if (f == nullptr || w == nullptr) return kErrData;
    DynScope scope;
    const char type = ScreenStoreType(*f);
    StrDesc stored;
    // A raw refresh of a raw field keeps the text unconverted. A check box is first reduced to "1"
    // or "0".
    if ((mode & kRefreshRaw) && (f->attrs & kAttrRaw)) {
        stored = FieldFit('A', text, f->storage);
    } else if (ScreenIsCheckBox(*f)) {
        stored = FieldFit('L', ScreenLogical(text) ? S("1") : S("0"), f->storage);
    } else {
        stored = FieldToStore(type, text, f->storage);
    }
    if (stored.IsError()) return stored.len;
    // The result is padded or cut to exactly storage bytes, so it matches the field's slice of the
    // buffer.
    if (stored.len != f->storage) stored = FieldFit('A', stored, f->storage);

    // What the control shows.
    if (f->edit_order != kEditHidden && f->control != kNoWindow) {
        if (Desktop* d = DesktopGet()) {
            if (ScreenIsCheckBox(*f)) {
                d->ControlSetChecked(f->control, ScreenLogical(stored));
            } else {
                StrDesc shown = FieldToShow(type, stored, f->type == 'D' ? f->width : f->storage);
                if (!shown.IsError()) {
                    if (f->type != 'F') shown = Trim(shown, kTrimRight);
                    d->ControlSetText(f->control, UiText(shown));
                }
            }
        }
    }

    StrDesc current = ScreenCurrentValue(index);
    // Write-back, perform and update run only when the value changed or the mode is
    // kRefreshAlways.
    if ((mode & kRefreshAlways) || !StrEq(current, stored)) {
        // The copy happens only when the current slice has the field's full length, so a window
        // without a values buffer is left untouched.
        if (current.len == stored.len) std::memcpy(const_cast<char*>(current.ptr), stored.ptr, stored.len);
        // Writing to the record needs both the write-back mode and the own-file attribute. A
        // failed write returns before the perform statement runs.
        if ((mode & kRefreshWriteBack) && (f->attrs & kAttrOwnFile)) {
            if (ErrCode e = FieldSet(f->file, f->field, stored)) return e;
        }
        if ((mode & (kRefreshPerform | kRefreshUpdate)) && (f->attrs & (kAttrPerform | kAttrUpdate))) {
            // Copies: the statement may change the screen's fields, the update list is in the block.
            const StrDesc perform = StrCopy(ScreenTextOf(f->perform));
            const StrDesc update = StrCopy(ScreenTextOf(f->update));
            if (perform.len != 0) {
                if (ErrCode e = ExpRun(perform)) return e;
            }
            if ((mode & kRefreshUpdate) && update.len != 0) {
                // Fields on the update list are refreshed with kRefreshUpdate cleared, so their
                // own update lists do not run again in turn.
                if (ErrCode e = RefreshNamed(static_cast<std::uint16_t>(mode & ~kRefreshUpdate), update)) return e;
            }
        }
    }
    return 0;
}

ErrCode ScreenFieldUpdate(std::uint16_t index, std::uint16_t mode) {
    ScreenField* f = ScreenFieldAt(index);
    // An empty update list refreshes nothing and succeeds.
    if (f == nullptr || f->update.length == 0) return 0;
    DynScope scope;
    return RefreshNamed(mode, StrCopy(ScreenTextOf(f->update)));
}

ErrCode ScreenRefresh(std::uint16_t mode, const std::uint16_t* list, std::uint16_t count) {
    ScreenCtrl* s = ScreenCurrent();
    if (s == nullptr) return 0;
    // A null list means every field from 1 to count.
    const std::uint16_t n = list != nullptr ? count : s->count;
    for (std::uint16_t k = 0; k < n; ++k) {
        const std::uint16_t i = list != nullptr ? list[k] : static_cast<std::uint16_t>(k + 1);
        // Each field's temporaries are freed before the next field. When one field fails, the
        // fields already stored keep their new values.
        DynScope scope;
        StrDesc v = ScreenFieldValue(mode, i);
        if (v.IsError()) return v.len;
        if (ErrCode e = ScreenFieldStore(mode, i, v)) return e;
    }
    return 0;
}

ErrCode ScreenStoreControls() {
    ScreenCtrl* s = ScreenCurrent();
    Desktop* d = DesktopGet();
    if (s == nullptr || d == nullptr) return 0;
    for (std::uint16_t i = 1; i <= s->count; ++i) {
        const ScreenField& f = s->fields[i - 1];
        if (f.control == kNoWindow) continue;
        DynScope scope;
        // An unchecked box reads back as "", which ScreenLogical treats as false.
        StrDesc text = ScreenIsCheckBox(f) ? (d->ControlChecked(f.control) ? S("1") : S(""))
                                           : UiBytes(d->ControlText(f.control));
        if (ErrCode e = ScreenFieldStore(kRefreshFound, i, text)) return e;
    }
    return 0;
}

std::uint16_t ScreenKeyFields(std::uint16_t key, std::uint16_t* out, std::uint16_t max) {
    ScreenCtrl* s = ScreenCurrent();
    if (s == nullptr || s->file == 0) return 0;
    const KeyFieldList k = KeyFields(s->file, key);
    std::uint16_t n = 0;
    // Fields come out in key segment order, and a segment shown by several fields adds each of
    // them. Output stops at max, and a screen with no file gives 0.
    for (std::uint16_t seg = 0; seg < k.count; ++seg)
        for (std::uint16_t i = 1; i <= s->count && n < max; ++i)
            if (s->fields[i - 1].file == s->file && s->fields[i - 1].field == k.fields[seg]) out[n++] = i;
    return n;
}

ErrCode ScreenSnapshot() {
    ScreenCtrl* s = ScreenCurrent();
    ScreenWin* w = Win();
    if (s == nullptr || w == nullptr || w->values == nullptr) return 0;
    // The current half is copied over the reference half, so ScreenReferenceValue then returns
    // what was on screen at this moment.
    std::memcpy(w->values + s->value_size, w->values, s->value_size);
    return 0;
}

namespace {

// "SCRBACK=<text variable>", or empty when the statement has another form.
StrDesc ScrBackVariable(StrDesc statement) {
    StrDesc t = Trim(statement, kTrimBoth);
    // At least 9 characters are needed: the seven letters, '=' and a name. For example, "scrback =
    // V" gives V when V is a text variable.
    if (t.len < 9 || !StrEq(CaseFold(StrDesc{t.ptr, 7}, kCaseUpper), S("SCRBACK"))) return StrEmpty();
    StrDesc rest = Trim(StrDesc{t.ptr + 7, static_cast<std::uint16_t>(t.len - 7)}, kTrimBoth);
    if (rest.len < 2 || rest.ptr[0] != '=') return StrEmpty();
    StrDesc name = Trim(StrDesc{rest.ptr + 1, static_cast<std::uint16_t>(rest.len - 1)}, kTrimBoth);
    return VarKindOf(name) == kVarText ? name : StrEmpty();
}

StrDesc EventStatement(std::uint16_t n) {
    ScreenCtrl* s = ScreenCurrent();
    if (s == nullptr) return StrEmpty();
    StrDesc set = ScreenTextOf(s->set);
    // A set list with a single item runs that same statement for every event number.
    return ItemCount(set, ',') == 1 ? set : Item(set, ',', n);
}

}  // namespace

ErrCode ScreenEvent(std::uint16_t n) {
    DynScope scope;
    StrDesc statement = StrCopy(EventStatement(n));
    if (statement.len == 0) return 0;
    if (n == 1) {
        // The loading form copies the variable over the reference values.
        StrDesc var = ScrBackVariable(statement);
        // An event-1 statement that is not the SCRBACK form does nothing.
        if (var.len == 0) return 0;
        ScreenCtrl* s = ScreenCurrent();
        ScreenWin* w = Win();
        StrDesc saved = VarGetText(var);
        // The saved text fills the start of the reference half only if it fits in value_size; any
        // bytes after it stay as they were.
        if (s != nullptr && w != nullptr && !saved.IsError() && saved.len <= s->value_size)
            std::memcpy(w->values + s->value_size, saved.ptr, saved.len);
        return 0;
    }
    return ExpRun(statement);
}

ErrCode ScreenEventSave() {
    DynScope scope;
    StrDesc var = StrCopy(ScrBackVariable(EventStatement(1)));
    ScreenCtrl* s = ScreenCurrent();
    ScreenWin* w = Win();
    if (var.len == 0 || s == nullptr || w == nullptr) return 0;
    // The whole current half, not the reference half, is saved into the variable.
    return VarSetText(var, StrDesc{w->values, s->value_size});
}

ErrCode ScreenAlarmCheck(std::uint16_t index) {
    ScreenField* f = ScreenFieldAt(index);
    // 1 means the field passes, and a field with no ALARM$ always passes.
    if (f == nullptr || f->alarm.length == 0) return 1;
    DynScope scope;
    StrDesc condition, message;
    SplitAlarm(StrCopy(ScreenTextOf(f->alarm)), &condition, &message);
    const ErrCode r = ExpCondition(condition);
    if (r == 1) return 1;
    // An evaluation error is shown and handed back as it is, apart from a failed check.
    if (r != 0) {
        ErrShow(r);
        return r;
    }
    // The message part is evaluated as an expression to give the error text. Without a message,
    // kErrBadData keeps whatever text it had.
    if (message.len != 0) ErrSetText(kErrBadData, ExpText(message));
    return kErrBadData;
}

// ---- The screen-field hook ----

ErrCode ScreenFieldHook(StrDesc names, std::uint16_t mode, StrDesc value, StrDesc* answer) {
    // Mode 5 assigns the value to every field with a matching name. Modes 1 and 2 read the current
    // or the reference value of the first match, and any other mode fails. A name list that
    // matches no field gives kErrData.
    ScreenCtrl* s = ScreenCurrent();
    if (s == nullptr || s->count == 0 || Win() == nullptr) return kErrData;
    bool found = false;
    ItemCursor cursor(names, ',');
    for (StrDesc name; cursor.Next(&name);) {
        name = Trim(name, kTrimBoth);
        for (std::uint16_t i = 1; i <= s->count; ++i) {
            const ScreenField& f = s->fields[i - 1];
            if (!StrEq(ScreenTextOf(f.name), name)) continue;
            if (mode == 5) {
                if (ErrCode e = ScreenFieldStore(kRefreshFound, i, value)) return e;
                found = true;
                continue;
            }
            if (mode != 1 && mode != 2) return kErrData;
            StrDesc v = mode == 2 ? ScreenReferenceValue(i) : ScreenCurrentValue(i);
            // A logical reference value that is blank or empty reads as "0".
            if (mode == 2 && f.type == 'L' && (v.len == 0 || v.ptr[0] == ' ')) v = S("0");
            // Text fields answer without their padding; numbers as their number text.
            *answer = StrCopy(IsNumericType(f.type) ? Trim(v, kTrimBoth) : Trim(v, kTrimRight));
            return 0;
        }
    }
    return found ? 0 : kErrData;
}

}  // namespace rt
