// The contacts' own texts in the message catalog: the contact window's (caption, buttons, labels,
// menus, its About box, the find and the list, what it says so that nothing typed is lost), its trash's
// and its printouts'. Their Spanish is built in here and handed to the catalog at start-up
// (ContactsLayersInstall, or ContactsTextsInstall alone); the language files translate them code by
// code, as every other text.
#pragma once
#include <cstdint>

#include "runtime/env/catalog_builtin.h"

namespace rt {

// The contact window's own texts. Menu texts carry '&' before their mnemonic.
inline constexpr char kMsgWinCaption[] = "0200";
inline constexpr char kMsgWinNew[] = "0201";          // the command buttons, left to right
inline constexpr char kMsgWinFirst[] = "0202";
inline constexpr char kMsgWinPrevious[] = "0203";
inline constexpr char kMsgWinNext[] = "0204";
inline constexpr char kMsgWinLast[] = "0205";
inline constexpr char kMsgWinSave[] = "0206";
inline constexpr char kMsgWinDelete[] = "0207";
inline constexpr char kMsgWinLabelCompany[] = "0208";  // the field labels, top to bottom
inline constexpr char kMsgWinLabelName[] = "0209";
inline constexpr char kMsgWinLabelAddress[] = "0210";
inline constexpr char kMsgWinLabelPostcodeTown[] = "0211";
inline constexpr char kMsgWinLabelPhone[] = "0212";
inline constexpr char kMsgWinLabelMobile[] = "0213";
inline constexpr char kMsgWinLabelEmail[] = "0214";
inline constexpr char kMsgWinLabelOther[] = "0215";
inline constexpr char kMsgWinLabelNotes[] = "0216";
inline constexpr char kMsgWinDial[] = "0217";
inline constexpr char kMsgMenuFile[] = "0218";
inline constexpr char kMsgMenuExport[] = "0219";
inline constexpr char kMsgMenuImport[] = "0220";
inline constexpr char kMsgMenuImportStandard[] = "0221";
inline constexpr char kMsgMenuImportExternal[] = "0222";
inline constexpr char kMsgMenuExit[] = "0223";
inline constexpr char kMsgMenuCommands[] = "0224";
inline constexpr char kMsgMenuNew[] = "0225";
inline constexpr char kMsgMenuFirst[] = "0226";
inline constexpr char kMsgMenuPrevious[] = "0227";
inline constexpr char kMsgMenuNext[] = "0228";
inline constexpr char kMsgMenuLast[] = "0229";
inline constexpr char kMsgMenuSave[] = "0230";
inline constexpr char kMsgMenuDelete[] = "0231";
inline constexpr char kMsgMenuHelp[] = "0232";
inline constexpr char kMsgMenuAboutRuntime[] = "0233";
inline constexpr char kMsgAboutCaption[] = "0234";      // the application's About box
inline constexpr char kMsgAboutVersion[] = "0235";
inline constexpr char kMsgAboutDescription[] = "0236";
inline constexpr char kMsgAboutOk[] = "0237";
inline constexpr char kMsgAboutItem[] = "0238";         // the context-menu item that opens it
inline constexpr char kMsgMenuFind[] = "0239";  // the find and the contact list
inline constexpr char kMsgMenuFindNext[] = "0240";
inline constexpr char kMsgMenuContactList[] = "0241";
inline constexpr char kMsgFindCaption[] = "0242";  // the find's question
inline constexpr char kMsgFindPrompt[] = "0243";
inline constexpr char kMsgListCaption[] = "0244";  // the list window: caption, column titles, search field
inline constexpr char kMsgListColumnCompany[] = "0245";
inline constexpr char kMsgListColumnName[] = "0246";
inline constexpr char kMsgListColumnPhone[] = "0247";
inline constexpr char kMsgListColumnTown[] = "0248";
inline constexpr char kMsgListColumnEmail[] = "0249";
inline constexpr char kMsgListSearch[] = "0250";
// The window's codes run from the first to the last of these, without gaps.
inline constexpr std::uint16_t kMsgWinCodeFirst = 200;
inline constexpr std::uint16_t kMsgWinCodeLast = 250;

// The window's other menu items: the vCard import and export, the spreadsheet export, the manual.
inline constexpr char kMsgMenuImportVcard[] = "0274";
inline constexpr char kMsgMenuExportVcard[] = "0275";
inline constexpr char kMsgMenuExportSheet[] = "0330"; // the menu item of the spreadsheet export
inline constexpr char kMsgMenuManual[] = "0360";

// Nothing a person types is lost without a word: the rename of the shown contact, the discard
// question on closing, why no call was made, a paste cut to its field.
inline constexpr char kMsgMenuRename[] = "0282";      // Commandos: rename the shown contact
inline constexpr char kMsgRenameCaption[] = "0283";
inline constexpr char kMsgRenamePrompt[] = "0284";
inline constexpr char kMsgDiscardQuestion[] = "0285"; // closing after a failed save
inline constexpr char kMsgPhoneEmpty[] = "0286";      // Marcar Teléfono without a number
inline constexpr char kMsgPhoneNoApp[] = "0287";      // Marcar Teléfono without a phone application
inline constexpr char kMsgRenameNothingShown[] = "0531";
inline constexpr char kMsgPasteCut[] = "0532";

// What the window tells: the manual not opened, the descriptions screen readers announce (a letter
// button, an edit, the contact list), the About box's line of the runtime's version (%s the line).
inline constexpr char kMsgGuideNotOpened[] = "0361";
inline constexpr char kMsgLetterDescription[] = "0362";
inline constexpr char kMsgEditDescription[] = "0363";
inline constexpr char kMsgListDescription[] = "0364";
inline constexpr char kMsgAboutRuntimeLine[] = "0530";

// The trash of deleted contacts.
inline constexpr char kMsgMenuTrash[] = "0350";
inline constexpr char kMsgTrashCaption[] = "0351";
inline constexpr char kMsgTrashColumnWhen[] = "0352";  // beside the list's key and name columns
inline constexpr char kMsgTrashRestore[] = "0353";
inline constexpr char kMsgTrashClose[] = "0354";
inline constexpr char kMsgTrashMissing[] = "0355";     // the database has no trash
inline constexpr char kMsgTrashCount[] = "0356";       // the entries, all shown
inline constexpr char kMsgTrashCountNewest[] = "0357"; // the entries, the newest of them shown
inline constexpr char kMsgTrashNewKey[] = "0358";      // the question after "Clave Repetida"
inline constexpr char kMsgTrashColumnUser[] = "0472";     // the trash list's column of who deleted
inline constexpr char kMsgTrashCountOne[] = "0525";

// Printing: the menu item, the printouts, the preview's choices and the phone list's texts.
inline constexpr char kMsgMenuPrint[] = "0370";
inline constexpr char kMsgPrintList[] = "0371";       // the phone list, also its title
inline constexpr char kMsgPrintLabels3x8[] = "0372";
inline constexpr char kMsgPrintLabels2x7[] = "0373";
inline constexpr char kMsgPrintCard[] = "0374";
inline constexpr char kMsgPrintLayout[] = "0375";     // the preview's choice of printout
inline constexpr char kMsgPrintWhich[] = "0376";      // the preview's choice of contacts
inline constexpr char kMsgPrintAll[] = "0377";
inline constexpr char kMsgPrintFiltered[] = "0378";   // the list window's filter, %s its text
inline constexpr char kMsgPrintRange[] = "0379";      // a range of keys
inline constexpr char kMsgPrintRangeTo[] = "0380";
inline constexpr char kMsgPrintPage[] = "0381";       // "n de m" of the list's header
inline constexpr char kMsgPrintColumnMobile[] = "0382";
inline constexpr char kMsgPrintFirstPages[] = "0383";  // the preview of a long printout, %s pages
inline constexpr char kMsgPrintFailed[] = "0384";      // reading the contacts failed, %s the reason
inline constexpr char kMsgPrintSavePdf[] = "0385";     // the preview's button and its file dialog
inline constexpr char kMsgPrintSaved[] = "0386";       // the PDF written, %s its path

// The contacts' texts as the catalog takes them: records in its blocks' form, and the companion of the
// trash's count for a count of one.
const CatalogTexts& ContactCatalog();

}  // namespace rt
