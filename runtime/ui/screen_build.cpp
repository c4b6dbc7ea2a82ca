// Building a screen from its parameter text (ScreenCreate): the field names completed, the screen's
// own settings read, each field built from the template and its parameters, and everything packed in
// one block that the screens' table (screen_create.cpp) takes.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/mem_areas.h"
#include "runtime/text/text_build.h"
#include "runtime/text/text_clean.h"
#include "runtime/text/text_lists.h"
#include "runtime/ui/cell_geometry.h"
#include "runtime/ui/screen_internal.h"
#include "runtime/vars/parm_blocks.h"
#include "runtime/vars/parm_syntax.h"
#include "runtime/vars/var_system.h"
#include "runtime/vars/variables.h"

namespace rt {

namespace {

// The text types: their generated screen variables end in '$'.
bool IsTextKind(char type) { return type == 'A' || type == 'B' || type == 'C' || type == 'D' || type == 'F' || type == 'P'; }

// Position (1-based) of a field in a name list: by FD$ name, or an item that is the field's number.
std::uint16_t ListedAt(StrDesc list, StrDesc name, std::uint16_t index) {
    std::uint16_t at = 0;
    ItemCursor cursor(list, ',');
    for (StrDesc item; cursor.Next(&item);) {
        ++at;
        StrDesc t = Trim(item, kTrimBoth);
        if (t.len == 0) continue;
        if (name.len != 0 && StrEq(t, name)) return at;
        if (t.bytes()[0] >= '0' && t.bytes()[0] <= '9' && StrToNum(t) == index) return at;
    }
    return 0;
}

// The texts of the fields are gathered in one string and addressed by offset.
struct Strings {
    std::string bytes;
    ErrCode error = 0;
    ScreenText Add(StrDesc t) {
        if (t.IsError() || t.len == 0) return {};
        if (bytes.size() + t.len > 0xFFFF) {
            error = kErrStringTooLong;
            return {};
        }
        ScreenText r{static_cast<std::uint16_t>(bytes.size()), t.len};
        bytes.append(t.ptr, t.len);
        return r;
    }
};

StrDesc FieldName(StrDesc fd, std::uint16_t i) { return Trim(Item(fd, ',', i), kTrimBoth); }

// What every field of one screen is built from: the parameter text and the lists read from it once.
struct FieldSource {
    StrDesc text;                // the screen's parameter text
    StrDesc fd;                  // FD$, completed
    StrDesc filedef;             // FILEDEF$
    StrDesc edit, noedit, hidden;
    bool hasPerform = false;     // PERFORM$ is given (else a field's own NAME$ may stand in)
    const ScreenField* given;    // the template's fields, or none
    std::uint8_t screenFile;     // the screen's data file
    std::uint16_t beginField;    // the first field (always editable)
    std::uint16_t columns;       // the grid's width: no field runs past it
};

// More fields than FD$ names: the missing names are generated, and the completed list is put in
// front of the parameter text. *fd receives the completed list, *count the number of fields.
ErrCode CompleteFieldNames(const ScreenCtrl& templ, const ScreenField* given, StrDesc* text, StrDesc* fd,
                           std::uint16_t* count) {
    const StrDesc fd_name = StrCopy(ParmName(kParmFd));
    *fd = ParmFrom(*text, kParmFd, 0);
    const std::uint16_t named = ItemCount(*fd, ',');
    const std::uint16_t n = templ.count != 0 ? templ.count : named;
    *count = n;
    if (templ.count <= named) return 0;
    StrDesc list = StrCopy(*fd);
    for (std::uint16_t i = named + 1; i <= n; ++i) {
        const char type = given != nullptr ? given[i - 1].type : 'A';
        StrDesc name = Format(24, IsTextKind(type) ? "_SCRF%u$" : "_SCRF%u#", static_cast<unsigned>(i));
        list = i == 1 ? name : StrJoin(list, S(","), name);
    }
    StrDesc assignment = Format(0xFFFF, "%s=\"%s\"", StrToC(fd_name), StrToC(list));
    *text = text->len != 0 ? StrJoin(assignment, S(":"), *text) : assignment;
    if (text->IsError()) return text->len;
    *fd = list;
    return 0;
}

// The screen's own settings: the first field, its own data file (FILEDEF$'s item after the fields),
// the key map (also set as _KEYMAP), the attribute count, the active key and the bounded range.
void ReadScreenSettings(StrDesc text, StrDesc fd, ScreenCtrl* s) {
    const std::uint16_t n = s->count;
    const std::int16_t begin = StrToNum(ParmFrom(text, kParmBeginFld, 0));
    s->begin_field = begin > 1 ? static_cast<std::uint16_t>(begin - 1) : 0;
    const StrDesc filedef = ParmFrom(text, kParmFileDef, 0);
    const std::uint8_t own_file = FileByName(Trim(Item(filedef, ',', static_cast<std::uint16_t>(n + 1)), kTrimBoth));
    if (Trim(Item(filedef, ',', static_cast<std::uint16_t>(n + 1)), kTrimBoth).len != 0 && own_file > s->file)
        s->file = own_file;
    const std::int16_t keymap = StrToNum(ParmFrom(text, kParmKeyMap, 0));
    s->key_map = static_cast<std::uint16_t>(keymap);
    SysVarSet(kSysKeyMap, keymap);
    s->attr_count = static_cast<std::uint32_t>(std::max<std::int16_t>(0, StrToNum(ParmFrom(text, kParmMaxIdsAttr, 0))));
    const std::int16_t index = StrToNum(ParmFrom(text, kParmIndex, 0));
    s->active_key = index > 1 ? static_cast<std::uint16_t>(index) : 1;

    // The bounded range, by the positions in FD$ of the names BOUNDS$ gives.
    if (s->count != 0 && s->range_first == 0) {
        const StrDesc bounds = ParmFrom(text, kParmBounds, 0);
        s->range_first = ItemIndex(fd, Trim(Item(bounds, ',', 1), kTrimBoth), ',');
        s->range_last = ItemIndex(fd, Trim(Item(bounds, ',', 2), kTrimBoth), ',');
        if (s->range_first == 0 || s->range_last < s->range_first) s->range_first = s->range_last = 0;
    }
}

// The lists every field is read from, taken once for the whole screen.
FieldSource SourceOf(StrDesc text, StrDesc fd, const ScreenField* given, const ScreenCtrl& s) {
    FieldSource src{};
    src.text = text;
    src.fd = fd;
    src.filedef = ParmFrom(text, kParmFileDef, 0);
    ParmValueList(text, ParmName(kParmPerform), &src.hasPerform);
    src.edit = ParmFrom(text, kParmEdit, 0);
    src.noedit = ParmFrom(text, kParmNoEdit, 0);
    src.hidden = ParmFrom(text, kParmHidden, 0);
    src.given = given;
    src.screenFile = s.file;
    src.beginField = s.begin_field;
    src.columns = GridGet().columns;
    return src;
}

// PERFORM$ and UPDFIELDS$ of field i. Without PERFORM$ the field's own parameter NAME$ stands in: a
// value starting with '_' is its update list, any other its statement followed by the update list.
void PerformAndUpdate(const FieldSource& src, StrDesc name, std::uint16_t i, StrDesc* perform, StrDesc* update) {
    *perform = ParmFrom(src.text, kParmPerform, i);
    *update = ParmFrom(src.text, kParmUpdFields, i);
    if (src.hasPerform || name.len == 0) return;
    bool found = false;
    StrDesc own = Unquote(Trim(ParmValueList(src.text, StrConcat(name, S("$")), &found), kTrimBoth));
    if (!found || own.len == 0) return;
    if (own.bytes()[0] == '_') {
        *perform = StrEmpty();
        *update = own;
    } else {
        *perform = Item(own, ',', 1);
        *update = ItemRest(own, ',');
    }
}

// A binding from FILEDEF$ takes the field's width and type from the data file: whether it bound.
bool BindFromFileDef(StrDesc filedef, std::uint16_t i, ScreenField* f) {
    StrDesc bind = Trim(Item(filedef, ',', i), kTrimBoth);
    if (bind.len == 0) return false;
    FieldDesc d = FieldRef(bind);
    if (d.status != 0 || d.field == 0) return false;
    f->file = d.file;
    f->field = d.field;
    if (f->storage == 0) {
        f->storage = d.width;
        f->type = d.type;
    }
    return true;
}

// Edit order: hidden, not editable, the position in EDIT$, else the field's own number.
void SetEditOrder(const FieldSource& src, StrDesc name, std::uint16_t i, bool filedefBound, bool own, ScreenField* f) {
    if (ListedAt(src.hidden, name, i) != 0) {
        f->edit_order = kEditHidden;
    } else if ((ListedAt(src.noedit, name, i) != 0 || (filedefBound && !own)) && i != src.beginField) {
        f->edit_order = 0;
    } else if (const std::uint16_t at = ListedAt(src.edit, name, i); at != 0) {
        f->edit_order = at;
    } else if (f->edit_order == 0 || src.given == nullptr) {
        f->edit_order = i;
    }
}

// The attribute bits of field i, from its parameters and what it was given.
void SetAttrs(const FieldSource& src, std::uint16_t i, bool own, ScreenField* f) {
    f->attrs = 0;
    const StrDesc clear = Trim(Item(ParmFrom(src.text, kParmClear, 0), ',', i), kTrimBoth);
    if (!(clear.len != 0 && StrToNum(clear) != 0)) f->attrs |= kAttrRaw;
    if (f->file != 0) f->attrs |= kAttrBound;
    if (f->assign.length != 0) f->attrs |= kAttrAssign;
    if (own) f->attrs |= kAttrOwnFile;
    if (f->perform.length != 0) f->attrs |= kAttrPerform;
    if (f->update.length != 0) f->attrs |= kAttrUpdate;
    if (f->windows.length != 0) {
        StrDesc windows = ParmFrom(src.text, kParmWindows, i);
        if (Item(windows, ';', ItemCount(windows, ';')).len != 0) f->attrs |= kAttrWindows;
    }
    if (f->edit_order != 0) f->attrs |= kAttrEditable;
    if (f->alarm.length != 0) f->attrs |= kAttrAlarm;
}

// Field i (1-based) from the template's field (when given) and the parameter text; its texts are
// added to strings.
ScreenField BuildField(const FieldSource& src, std::uint16_t i, Strings& strings) {
    ScreenField f = src.given != nullptr ? src.given[i - 1] : ScreenField{};
    f.status = 0;
    f.control = kNoWindow;
    const StrDesc name = FieldName(src.fd, i);
    f.name = strings.Add(name);
    f.assign = strings.Add(ParmFrom(src.text, kParmAssign, i));
    f.alarm = strings.Add(ParmFrom(src.text, kParmAlarm, i));
    f.windows = strings.Add(ParmFrom(src.text, kParmWindows, i));
    StrDesc perform, update;
    PerformAndUpdate(src, name, i, &perform, &update);
    f.perform = strings.Add(perform);
    f.update = strings.Add(update);
    if (const std::int16_t w = StrToNum(ParmFrom(src.text, kParmWidths, i)); w > 0) f.width = static_cast<std::uint16_t>(w);
    if (const std::int16_t t = StrToNum(ParmFrom(src.text, kParmTypes, i)); t > 0 && t < 256) f.type = static_cast<char>(t);
    if (f.type == 0) f.type = 'A';

    const bool filedef_bound = BindFromFileDef(src.filedef, i, &f);
    if (f.width == 0) f.width = f.storage != 0 ? DisplayWidth(f.type, f.storage) : 10;
    if (f.storage == 0) f.storage = f.type == 'D' ? std::min<std::uint16_t>(f.width, 8) : f.width;
    if (f.limit == 0) f.limit = f.width;
    if (f.row == 0 && src.given == nullptr) f.row = i;

    const bool own = f.file != 0 && f.file == src.screenFile;
    SetEditOrder(src, name, i, filedef_bound, own, &f);
    SetAttrs(src, i, own, &f);

    // The display width never runs past the end of its row.
    if (f.column < src.columns && f.column + f.width > src.columns)
        f.width = static_cast<std::uint16_t>(src.columns - f.column);
    return f;
}

// Every field, each given its place in the value area; *valueSize receives the area's size.
// kErrStringTooLong when the values would not fit.
ErrCode BuildFields(const FieldSource& src, Strings& strings, std::vector<ScreenField>* fields,
                    std::uint16_t* valueSize) {
    std::uint16_t offset = 0;
    const std::uint16_t n = static_cast<std::uint16_t>(fields->size());
    for (std::uint16_t i = 1; i <= n; ++i) {
        ScreenField f = BuildField(src, i, strings);
        f.value_offset = offset;
        if (offset + f.storage > 0x7FFF) return kErrStringTooLong;
        offset = static_cast<std::uint16_t>(offset + f.storage);
        (*fields)[i - 1] = f;
    }
    *valueSize = offset;
    return 0;
}

// One block: the fields, the tag, the parameter text, the field texts and the attribute area; the
// screen's pointers set into it.
ErrCode PackScreen(ScreenCtrl* s, const std::vector<ScreenField>& fields, StrDesc tag, StrDesc text,
                   const std::string& strings) {
    const std::uint16_t n = static_cast<std::uint16_t>(fields.size());
    const std::uint32_t field_bytes = static_cast<std::uint32_t>(n) * sizeof(ScreenField);
    const std::uint16_t tag_len = tag.IsError() ? 0 : tag.len;
    const std::uint32_t size = field_bytes + tag_len + text.len + strings.size() + 2 * s->attr_count + 1;
    auto* block = static_cast<unsigned char*>(AreaAllocPtr(kOwnerScreens, size));
    if (block == nullptr) return kErrOutOfMemory;
    if (n != 0) std::memcpy(block, fields.data(), field_bytes);
    unsigned char* at = block + field_bytes;
    if (tag_len != 0) std::memcpy(at, tag.ptr, tag_len);
    s->tag = StrDesc{reinterpret_cast<const char*>(at), tag_len};
    at += tag_len;
    if (text.len != 0) std::memcpy(at, text.ptr, text.len);
    s->text = StrDesc{reinterpret_cast<const char*>(at), text.len};
    at += text.len;
    if (!strings.empty()) std::memcpy(at, strings.data(), strings.size());
    s->strings = reinterpret_cast<const char*>(at);
    s->block = block;
    s->fields = reinterpret_cast<ScreenField*>(block);
    return 0;
}

}  // namespace

ErrCode ScreenCreate(const ScreenCtrl& templ, const ScreenField* given, StrDesc tag) {
    DynScope scope;
    StrDesc text = StrCopy(ParmTopBlock());
    if (text.IsError()) return text.len;
    StrDesc fd;
    std::uint16_t n = 0;
    if (ErrCode e = CompleteFieldNames(templ, given, &text, &fd, &n)) return e;

    ScreenCtrl s = templ;
    s.count = n;
    s.users = templ.users;
    s.var_count = VarCount();
    ReadScreenSettings(text, fd, &s);

    Strings strings;
    std::vector<ScreenField> fields(n);
    if (ErrCode e = BuildFields(SourceOf(text, fd, given, s), strings, &fields, &s.value_size)) return e;
    if (strings.error != 0) return strings.error;
    s.set = strings.Add(ParmFrom(text, kParmSet, 0));
    s.ik1 = strings.Add(ParmFrom(text, kParmIk1, 1));
    s.relopt = strings.Add(ParmFrom(text, kParmRelOpt, 0));
    if (strings.error != 0) return strings.error;

    if (ErrCode e = PackScreen(&s, fields, tag, text, strings.bytes)) return e;
    ScreenAdd(s);
    return 0;
}

}  // namespace rt
