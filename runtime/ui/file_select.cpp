// The file dialogs and the table of the runtime's file kinds.
#include "runtime/ui/file_select.h"

#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/process.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/paths.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/slot_table.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_build.h"
#include "runtime/text/text_lists.h"
#include "runtime/ui/ui_text.h"

namespace rt {

namespace {

// Item numbers the list from 1, so extension 2 is "PAN" and numbers 4 and 5 both give "DAT"; the
// ext numbers in kKinds index this list.
constexpr char kExtensions[] = "PPN,PAN,STP,DAT,DAT,PDC,PRX,KVA,PMT,PDF,TXT,PDI,HLP,CFG";

// One dialog setup per file kind: the catalog caption becomes the label of the kind's filter pair,
// and initial follows the prefix to form the starting name. Desktop kinds use patterns and suffix
// instead of ext.
struct KindRow {
    const char* caption;     // catalog code, null for none
    std::uint16_t ext;       // extension number
    const char* initial;     // initial name after the prefix
    const char* patterns = nullptr;  // the desktop kinds: their patterns, and their default extension
    const char* suffix = nullptr;    // (a desktop kind's last pair is kMsgFilesEvery, "*")
};

// Kinds 0 to 13; every other kind reads as kind 0.
constexpr KindRow kKinds[] = {
    {nullptr, 0, "*"},
    {kMsgFilesStructure, 5, "DICC.DAT"},
    {kMsgFilesScreen, 2, "*.PAN"},
    {kMsgFilesPrintTemplate, 6, "*.PDC"},
    {kMsgFilesProcedure, 7, "*.PRX"},
    {kMsgFilesAppSelection, 8, "*.KVA"},
    {kMsgFilesMenu, 1, "MENU.PPN"},
    {kMsgFilesPdf, 10, "*.PDF"},
    {kMsgTextFiles, 11, "*.TXT"},
    {nullptr, 0, "*"},
    {kMsgFilesStructure, 5, "*.DAT"},
    {kMsgFilesText, 0, "", "*.txt *.csv", "txt"},
    {kMsgFilesCsv, 0, "", "*.csv *.txt", "csv"},
    {kMsgFilesVcard, 0, "", "*.vcf *.vcard", "vcf"},
};

// Only the low six bits choose the row, so the prefix and restore-folder flags never change it;
// flags 0x94 give kind 20, which is past the table and reads as row 0.
const KindRow& KindOf(std::uint16_t flags) {
    const std::uint16_t kind = flags & kFileKindMask;
    return kKinds[kind < std::size(kKinds) ? kind : 0];
}

// The file-name prefix: the application code's two letters with flag 0x40; without it, or without a
// code, "??" for kinds 1 and 6 and nothing for the others.
StrDesc Prefix(std::uint16_t flags) {
    // Only the first two bytes of item 1 of the identity slot are used; a code shorter than two
    // bytes falls through to the kind's default prefix.
    StrDesc code = Item(SlotGet(kRunGroup, kSlotIdentity), ':', 1);
    if ((flags & kFileAppPrefix) && code.len >= 2) return StrCopy(StrDesc{code.ptr, 2});
    const std::uint16_t kind = flags & kFileKindMask;
    return (kind == 1 || kind == 6) ? S("??") : StrEmpty();
}

// Plain comma items (the dialog's pairs hold no quoted texts).
std::vector<std::u16string> Pairs(StrDesc filters) {
    std::vector<std::u16string> out;
    // An error or empty list gives no pairs rather than one empty item.
    if (filters.IsError() || filters.len == 0) return out;
    std::uint16_t start = 0;
    // The loop runs one past the end so that the text after the last comma is pushed too; "a,b,"
    // gives "a", "b" and "".
    for (std::uint16_t i = 0; i <= filters.len; ++i) {
        if (i == filters.len || filters.ptr[i] == ',') {
            out.push_back(UiText(StrDesc{filters.ptr + start, static_cast<std::uint16_t>(i - start)}));
            start = static_cast<std::uint16_t>(i + 1);
        }
    }
    return out;
}

}  // namespace

// Number 0 gives the empty text without consulting the list.
StrDesc FileExtByNumber(std::uint16_t number) { return number == 0 ? StrEmpty() : Item(S(kExtensions), ',', number); }

StrDesc FileWithExt(StrDesc name, std::uint16_t number) {
    // Only the kept result outlives the scope; ext and the other temporaries are released with it.
    DynScope scope;
    StrDesc ext = FileExtByNumber(number);
    // Without an extension the name is still copied, so the result is always a new DynStrings
    // text: number 0 gives the name unchanged, and number 2 gives name plus ".PAN".
    if (ext.len == 0) return scope.Keep(StrCopy(name));
    return scope.Keep(StrAssemble({name, S("."), ext}));
}

StrDesc FileDialog(bool save, StrDesc default_ext, StrDesc initial, std::uint16_t, StrDesc filters, StrDesc title) {
    Desktop* desktop = DesktopGet();
    if (desktop == nullptr) return StrEmpty();
    DynScope scope;
    FileDialogRequest request;
    request.save = save;
    request.title = UiText(title);
    request.initial = UiText(initial);
    request.default_suffix = UiText(default_ext);
    request.filters = Pairs(filters);
    std::u16string path;
    // A failed or cancelled dialog, an empty path and one longer than kPathMax all give the empty
    // text, so callers only need to test for length 0.
    if (!desktop->RunFileDialog(request, &path) || path.empty() || path.size() > kPathMax) return StrEmpty();
    return scope.Keep(UiBytes(path));
}

StrDesc FileKindFilters(std::uint16_t flags) {
    DynScope scope;
    const KindRow& row = KindOf(flags);
    if (row.patterns != nullptr) {
        // A desktop kind's own list comes first and "every file" ("*") last.
        StrDesc own = FormatText(400, MsgText(row.caption), row.patterns, row.patterns);
        StrDesc every = FormatText(400, MsgText(kMsgFilesEvery), "*", "*");
        return scope.Keep(StrJoin(own, S(","), every));
    }
    StrDesc all = FormatText(400, MsgText(kMsgFilesAll), "*.*", "*.*");
    // A kind with no caption, such as 0 or 9, offers only the all-files pair.
    if (row.caption == nullptr) return scope.Keep(all);
    // For example, kind 3 has ext 6, so its pattern is "*.PDC".
    const std::string pattern = "*." + StrToStd(FileExtByNumber(row.ext));
    StrDesc own = FormatText(400, MsgText(row.caption), pattern.c_str(), pattern.c_str());
    return scope.Keep(StrJoin(own, S(","), all));
}

StrDesc FileKindInitial(std::uint16_t flags) {
    DynScope scope;
    // For example, kind 2 with kFileAppPrefix and an application code beginning "AB" starts as
    // "AB*.PAN".
    return scope.Keep(StrConcat(Prefix(flags), StrFromC(KindOf(flags).initial)));
}

StrDesc FileSelectKind(bool save, std::uint16_t flags) {
    DynScope scope;
    return scope.Keep(FileSelectNamed(save, flags, FileKindInitial(flags)));
}

StrDesc FileSelectNamed(bool save, std::uint16_t flags, StrDesc initial) {
    DynScope scope;
    // The folder is read before the dialog so that kFileRestoreFolder can set it back afterwards.
    const std::string folder = PlatformCurrentFolder();
    const KindRow& row = KindOf(flags);
    // A default extension is given only when saving, and only for kinds with a caption: a desktop
    // kind gives its suffix ("csv"), and another kind gives its numbered extension (kind 1, ext 5,
    // gives "DAT"). The open dialog gets none.
    StrDesc ext = !save || row.caption == nullptr ? StrEmpty()
                  : row.suffix != nullptr         ? StrFromC(row.suffix)
                                                  : FileExtByNumber(row.ext);
    StrDesc path = FileDialog(save, ext, StrCopy(initial), 0, FileKindFilters(flags), StrEmpty());
    if (flags & kFileRestoreFolder) PlatformSetCurrentFolder(folder);
    return scope.Keep(path);
}

StrDesc PathShown(StrDesc path) {
    // An error descriptor is given back as it is, without conversion.
    if (path.IsError()) return path;
    return StrFromStd(PlatformPathShown(StrToStd(path)));
}

StrDesc PathFromShown(StrDesc shown) {
    // An error descriptor is given back as it is, without conversion.
    if (shown.IsError()) return shown;
    return StrFromStd(PlatformPathFromShown(StrToStd(shown)));
}

}  // namespace rt
