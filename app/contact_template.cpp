// The tables of the contact dialog: template 102 and its tab order, menu 128, the About box
// template 100, and the command table.
#include "app/contact_template.h"

#include <array>

#include "contacts/contact_catalog.h"
#include "runtime/env/catalog_builtin.h"

namespace rt {

namespace {

// Entries are listed in the order the widgets are built, and that order matters: each label comes
// right before the edit it names, the C.P. / POBLACION label comes before both of its edits, and
// labels use kIdStatic so the placing code skips them. A rectangle is {x, y, width, height} in
// dialog units, and no entry sets both fixed text and a catalog code. Letters step 13 or 14 units
// (326 / 24 ≈ 13.6) and are 14 wide, so neighbours 13 apart overlap by one unit. The dial button
// sits at y 209 = 161 + 43 + 5, five units under OBSERVACIONES.
constexpr ControlTemplate kContactControls[] = {
    {kIdButtonNew, TemplateControlKind::kButton, nullptr, kMsgWinNew, {15, 5, 44, 14}},
    {kIdButtonFirst, TemplateControlKind::kButton, nullptr, kMsgWinFirst, {60, 5, 44, 14}},
    {kIdButtonPrevious, TemplateControlKind::kButton, nullptr, kMsgWinPrevious, {105, 5, 44, 14}},
    {kIdButtonNext, TemplateControlKind::kButton, nullptr, kMsgWinNext, {150, 5, 44, 14}},
    {kIdButtonLast, TemplateControlKind::kButton, nullptr, kMsgWinLast, {195, 5, 44, 14}},
    {kIdButtonSave, TemplateControlKind::kButton, nullptr, kMsgWinSave, {240, 5, 44, 14}},
    {kIdButtonDelete, TemplateControlKind::kButton, nullptr, kMsgWinDelete, {285, 5, 44, 14}},
    // The letter row: 25 buttons (no W) spread evenly from x 0 to x 326.
    {kIdLetterA, TemplateControlKind::kButton, "A", nullptr, {0, 28, 14, 10}},
    {kIdLetterA + 1, TemplateControlKind::kButton, "B", nullptr, {14, 28, 14, 10}},
    {kIdLetterA + 2, TemplateControlKind::kButton, "C", nullptr, {27, 28, 14, 10}},
    {kIdLetterA + 3, TemplateControlKind::kButton, "D", nullptr, {41, 28, 14, 10}},
    {kIdLetterA + 4, TemplateControlKind::kButton, "E", nullptr, {54, 28, 14, 10}},
    {kIdLetterA + 5, TemplateControlKind::kButton, "F", nullptr, {68, 28, 14, 10}},
    {kIdLetterA + 6, TemplateControlKind::kButton, "G", nullptr, {82, 28, 14, 10}},
    {kIdLetterA + 7, TemplateControlKind::kButton, "H", nullptr, {95, 28, 14, 10}},
    {kIdLetterA + 8, TemplateControlKind::kButton, "I", nullptr, {109, 28, 14, 10}},
    {kIdLetterA + 9, TemplateControlKind::kButton, "J", nullptr, {122, 28, 14, 10}},
    {kIdLetterA + 10, TemplateControlKind::kButton, "K", nullptr, {136, 28, 14, 10}},
    {kIdLetterA + 11, TemplateControlKind::kButton, "L", nullptr, {149, 28, 14, 10}},
    {kIdLetterM, TemplateControlKind::kButton, "M", nullptr, {163, 28, 14, 10}},
    {kIdLetterM + 1, TemplateControlKind::kButton, "N", nullptr, {177, 28, 14, 10}},
    {kIdLetterM + 2, TemplateControlKind::kButton, "O", nullptr, {190, 28, 14, 10}},
    {kIdLetterM + 3, TemplateControlKind::kButton, "P", nullptr, {204, 28, 14, 10}},
    {kIdLetterM + 4, TemplateControlKind::kButton, "Q", nullptr, {217, 28, 14, 10}},
    {kIdLetterM + 5, TemplateControlKind::kButton, "R", nullptr, {231, 28, 14, 10}},
    {kIdLetterM + 6, TemplateControlKind::kButton, "S", nullptr, {244, 28, 14, 10}},
    {kIdLetterM + 7, TemplateControlKind::kButton, "T", nullptr, {258, 28, 14, 10}},
    {kIdLetterM + 8, TemplateControlKind::kButton, "U", nullptr, {272, 28, 14, 10}},
    {kIdLetterM + 9, TemplateControlKind::kButton, "V", nullptr, {285, 28, 14, 10}},
    {kIdLetterM + 10, TemplateControlKind::kButton, "X", nullptr, {299, 28, 14, 10}},
    {kIdLetterM + 11, TemplateControlKind::kButton, "Y", nullptr, {312, 28, 14, 10}},
    {kIdLetterM + 12, TemplateControlKind::kButton, "Z", nullptr, {326, 28, 14, 10}},
    {kIdStatic, TemplateControlKind::kLabel, nullptr, kMsgWinLabelCompany, {17, 46, 81, 8}},
    {kIdEditRazonSocial, TemplateControlKind::kEdit, "", nullptr, {109, 42, 166, 12}},
    {kIdStatic, TemplateControlKind::kLabel, nullptr, kMsgWinLabelName, {17, 60, 81, 8}},
    {kIdEditNombre, TemplateControlKind::kEdit, "", nullptr, {109, 57, 166, 12}},
    {kIdStatic, TemplateControlKind::kLabel, nullptr, kMsgWinLabelAddress, {17, 75, 81, 8}},
    {kIdEditDireccion, TemplateControlKind::kEdit, "", nullptr, {109, 71, 166, 12}},
    {kIdStatic, TemplateControlKind::kLabel, nullptr, kMsgWinLabelPostcodeTown, {17, 90, 81, 8}},
    {kIdEditCp, TemplateControlKind::kEdit, "", nullptr, {109, 86, 29, 12}},
    {kIdEditPoblacion, TemplateControlKind::kEdit, "", nullptr, {141, 86, 134, 12}},
    {kIdStatic, TemplateControlKind::kLabel, nullptr, kMsgWinLabelPhone, {17, 105, 81, 8}},
    {kIdEditTelefono, TemplateControlKind::kEdit, "", nullptr, {109, 100, 166, 12}},
    {kIdStatic, TemplateControlKind::kLabel, nullptr, kMsgWinLabelMobile, {17, 119, 81, 8}},
    {kIdEditMovil, TemplateControlKind::kEdit, "", nullptr, {109, 115, 166, 12}},
    {kIdStatic, TemplateControlKind::kLabel, nullptr, kMsgWinLabelEmail, {17, 134, 81, 8}},
    {kIdEditEmail, TemplateControlKind::kEdit, "", nullptr, {109, 130, 166, 12}},
    {kIdStatic, TemplateControlKind::kLabel, nullptr, kMsgWinLabelOther, {17, 150, 81, 8}},
    {kIdEditOtros, TemplateControlKind::kEdit, "", nullptr, {109, 146, 166, 12}},
    {kIdStatic, TemplateControlKind::kLabel, nullptr, kMsgWinLabelNotes, {17, 164, 81, 8}},
    {kIdEditObservaciones, TemplateControlKind::kMultiLineEdit, "", nullptr, {109, 161, 166, 43}},
    {kIdButtonDial, TemplateControlKind::kButton, nullptr, kMsgWinDial, {109, 209, 165, 11}},
};

// 342 by 231 dialog units at 8-point MS Sans Serif is the smallest client size, and the stretching
// code measures larger windows against it. The rightmost control ends at x 340 (Z at 326 + 14) and
// the lowest at y 220 (the dial button at 209 + 11).
constexpr DialogTemplate kContactDialog = {kMsgWinCaption, "MS Sans Serif", 8, 342, 231, kContactControls};

// The icon control takes the icon's own size; its rectangle only places it.
constexpr ControlTemplate kAboutControls[] = {
    {kIdStatic, TemplateControlKind::kIcon, "", nullptr, {11, 17, 20, 20}},
    {kIdStatic, TemplateControlKind::kLabel, nullptr, kMsgAboutVersion, {40, 10, 119, 8}},
    {kIdStatic, TemplateControlKind::kLabel, nullptr, kMsgAboutDescription, {40, 25, 119, 8}},
    {kIdOk, TemplateControlKind::kButton, nullptr, kMsgAboutOk, {178, 7, 50, 14}},
};

// The OK button's right edge is 178 + 50 = 228, inside the box's 235 units.
constexpr DialogTemplate kAboutDialog = {kMsgAboutCaption, "MS Sans Serif", 8, 235, 55, kAboutControls};

// Edits RAZON SOCIAL to OTROS, the dial button, OBSERVACIONES, the letters A to Z, then the command
// buttons left to right.
constexpr auto kTabOrder = [] {
    // The size counts nine single-line edits, then the dial button and OBSERVACIONES, then 25
    // letters and 7 command buttons, 43 in all. The writes below must add up to it, because a slot
    // left unwritten stays 0 and would enter the tab order as id 0.
    std::array<std::uint16_t, 9 + 2 + 25 + 7> order{};
    // The next free slot; it reaches 43 once every id is written.
    std::size_t n = 0;
    // This relies on RAZON SOCIAL to OTROS having consecutive ids, 1000 to 1008. OBSERVACIONES
    // (1009) is left out so that the dial button comes between OTROS and it.
    for (std::uint16_t id = kIdEditRazonSocial; id <= kIdEditOtros; ++id) order[n++] = id;
    order[n++] = kIdButtonDial;
    order[n++] = kIdEditObservaciones;
    // There are two ranges because kIdButtonNew (1023) sits between L (1022) and M (1024); a
    // single loop from A to Z would put it among the letters. This range holds 12 letters.
    for (std::uint16_t id = kIdLetterA; id <= kIdLetterL; ++id) order[n++] = id;
    // This range holds 13 letters, 1024 to 1036, with no W.
    for (std::uint16_t id = kIdLetterM; id <= kIdLetterZ; ++id) order[n++] = id;
    // These are listed by hand in the template's x order (New at 15 to Delete at 285), because
    // their ids do not follow it: New is 1023 and First is 1037.
    for (std::uint16_t id : {kIdButtonNew, kIdButtonFirst, kIdButtonPrevious, kIdButtonNext, kIdButtonLast,
                             kIdButtonSave, kIdButtonDelete})
        order[n++] = id;
    // The lambda runs at compile time, so the order is a constant table.
    return order;
}();

// Mnemonics on the menus and their items, and standard shortcuts for the navigation commands, so
// that the whole directory can be worked from the keyboard.
constexpr MenuEntry kMenu[] = {
    {MenuEntryKind::kPopup, kMsgMenuFile, 0, nullptr},
    {MenuEntryKind::kItem, kMsgMenuExport, kIdExport, nullptr},
    {MenuEntryKind::kItem, kMsgMenuExportVcard, kMenuExportVcard, nullptr},
    {MenuEntryKind::kItem, kMsgMenuExportSheet, kMenuExportSheet, nullptr},
    {MenuEntryKind::kPopup, kMsgMenuImport, 0, nullptr},
    {MenuEntryKind::kItem, kMsgMenuImportStandard, kMenuImportStandard, nullptr},
    {MenuEntryKind::kItem, kMsgMenuImportExternal, kMenuImportExternal, nullptr},
    {MenuEntryKind::kItem, kMsgMenuImportVcard, kMenuImportVcard, nullptr},
    {MenuEntryKind::kEnd, nullptr, 0, nullptr},
    {MenuEntryKind::kSeparator, nullptr, 0, nullptr},
    {MenuEntryKind::kItem, kMsgMenuPrint, kMenuPrint, "Ctrl+P"},
    {MenuEntryKind::kSeparator, nullptr, 0, nullptr},
    {MenuEntryKind::kItem, kMsgMenuSyncAccount, kMenuSyncAccount, nullptr},
    {MenuEntryKind::kItem, kMsgMenuSyncNow, kMenuSyncNow, "F5"},
    {MenuEntryKind::kSeparator, nullptr, 0, nullptr},
    {MenuEntryKind::kItem, kMsgMenuExit, kIdExit, nullptr},
    {MenuEntryKind::kEnd, nullptr, 0, nullptr},
    {MenuEntryKind::kPopup, kMsgMenuCommands, 0, nullptr},
    {MenuEntryKind::kItem, kMsgMenuNew, kMenuNew, "Ctrl+N"},
    {MenuEntryKind::kItem, kMsgMenuFirst, kMenuFirst, "Ctrl+Home"},
    {MenuEntryKind::kItem, kMsgMenuPrevious, kMenuPrevious, "PgUp"},
    {MenuEntryKind::kItem, kMsgMenuNext, kMenuNext, "PgDown"},
    {MenuEntryKind::kItem, kMsgMenuLast, kMenuLast, "Ctrl+End"},
    {MenuEntryKind::kItem, kMsgMenuSave, kMenuSave, "Ctrl+S"},
    {MenuEntryKind::kItem, kMsgMenuDelete, kMenuDelete, "Ctrl+Del"},
    {MenuEntryKind::kItem, kMsgMenuRename, kMenuRename, nullptr},
    {MenuEntryKind::kSeparator, nullptr, 0, nullptr},
    {MenuEntryKind::kItem, kMsgMenuFind, kMenuFind, "Ctrl+F"},
    {MenuEntryKind::kItem, kMsgMenuFindNext, kMenuFindNext, "F3"},
    {MenuEntryKind::kItem, kMsgMenuContactList, kMenuContactList, "Ctrl+L"},
    {MenuEntryKind::kItem, kMsgMenuTrash, kMenuTrash, nullptr},
    {MenuEntryKind::kItem, kMsgMenuHistory, kMenuHistory, nullptr},
    {MenuEntryKind::kItem, kMsgMenuDuplicates, kMenuDuplicates, nullptr},
    {MenuEntryKind::kEnd, nullptr, 0, nullptr},
    {MenuEntryKind::kPopup, kMsgMenuHelp, 0, nullptr},
    {MenuEntryKind::kItem, kMsgMenuManual, kMenuManual, "F1"},
    {MenuEntryKind::kItem, kMsgMenuAboutRuntime, kMenuAboutRuntime, nullptr},
    {MenuEntryKind::kEnd, nullptr, 0, nullptr},
};

// W is missing here as it is in the buttons. Indexes 0 to 11 are A to L and 12 to 24 are M to Z,
// matching the two id ranges that LetterOf maps.
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVXYZ";  // the letter buttons, in id order

}  // namespace

// Each accessor hands out one of this file's static tables, which last for the whole run.
const DialogTemplate& ContactDialogTemplate() { return kContactDialog; }
const DialogTemplate& AboutDialogTemplate() { return kAboutDialog; }
// A span over the 43 ids of kTabOrder.
std::span<const std::uint16_t> ContactTabOrder() { return kTabOrder; }
std::span<const MenuEntry> ContactMenu() { return kMenu; }
// Returns the catalog code, not the text; the caller looks the text up.
const char* AboutItemText() { return kMsgAboutItem; }

char LetterOf(std::uint16_t id) {
    // A to L: the index is the id minus 1011, so 1011 gives 0 ('A') and 1022 gives 11 ('L').
    if (id >= kIdLetterA && id <= kIdLetterL) return kLetters[id - kIdLetterA];
    // M to Z start after the 12 letters A to L: 1024 gives 11 + 1 + 0 = 12 ('M') and 1036 gives 12
    // + 12 = 24 ('Z').
    if (id >= kIdLetterM && id <= kIdLetterZ) return kLetters[kIdLetterL - kIdLetterA + 1 + (id - kIdLetterM)];
    // This includes 1023, the New button that lies between the two letter ranges.
    return 0;
}

// A button and the menu item that does the same thing share a case, so both give the same Command.
// A repeated case value does not compile, so every id in this switch must differ from the others.
Command CommandFor(std::uint16_t id) {
    // Builds a maintenance command that carries only its engine action code; the letter stays 0.
    auto action = [](std::uint16_t code) { return Command{CommandKind::kAction, code, 0}; };
    switch (id) {
        case kIdButtonFirst: case kMenuFirst: return action(kMantFirst);
        case kIdButtonNew: case kMenuNew: return action(kMantNew);
        case kIdButtonPrevious: case kMenuPrevious: return action(kMantPrevious);
        case kIdButtonNext: case kMenuNext: return action(kMantNext);
        case kIdButtonLast: case kMenuLast: return action(kMantLast);
        case kIdButtonSave: case kMenuSave: return action(kMantSave);
        case kIdButtonDelete: case kMenuDelete: return action(kMantDelete);
        // kIdExport and kIdExit are dialog ids that the menu also uses as item ids.
        case kIdExport: return {CommandKind::kExport, 0, 0};
        // The standard import answers both to its menu id and to its second dialog id.
        case kMenuImportStandard: case kIdImportStandard: return {CommandKind::kImportStandard, 0, 0};
        case kMenuImportExternal: return {CommandKind::kImportExternal, 0, 0};
        case kMenuImportVcard: return {CommandKind::kImportVcard, 0, 0};
        case kMenuExportVcard: return {CommandKind::kExportVcard, 0, 0};
        case kMenuExportSheet: return {CommandKind::kExportSheet, 0, 0};
        case kMenuAboutRuntime: return {CommandKind::kAboutRuntime, 0, 0};
        // 16 is the context menu's About item; it does not appear in kMenu.
        case kMenuAboutApplication: return {CommandKind::kAboutApplication, 0, 0};
        case kIdExit: return {CommandKind::kExit, 0, 0};
        case kIdButtonDial: return {CommandKind::kDial, 0, 0};
        case kMenuFind: return {CommandKind::kFind, 0, 0};
        case kMenuFindNext: return {CommandKind::kFindNext, 0, 0};
        case kMenuContactList: return {CommandKind::kContactList, 0, 0};
        case kMenuTrash: return {CommandKind::kTrash, 0, 0};
        case kMenuRename: return {CommandKind::kRename, 0, 0};
        case kMenuManual: return {CommandKind::kManual, 0, 0};
        case kMenuPrint: return {CommandKind::kPrint, 0, 0};
        case kMenuDuplicates: return {CommandKind::kDuplicates, 0, 0};
        case kMenuHistory: return {CommandKind::kHistory, 0, 0};
        case kMenuSyncAccount: return {CommandKind::kSyncAccount, 0, 0};
        case kMenuSyncNow: return {CommandKind::kSyncNow, 0, 0};
        // Ids not matched here go on to the letter check.
        default: break;
    }
    // The command carries the letter with action 0; for example, 1024 gives kLetter with 'M'.
    if (char letter = LetterOf(id)) return {CommandKind::kLetter, 0, letter};
    // Everything else gives kNone, among them kIdOk, kIdStatic and the edit ids.
    return {};
}

}  // namespace rt
