// The built-in Spanish message catalog: three constant blocks of records, each record a tab, the
// four-digit code, one blank and the message text.
#pragma once
#include <cstdint>
#include "runtime/text/str_desc.h"

namespace rt {

// ---- Message codes ----
// Runtime messages that callers take items from.
inline constexpr char kMsgYesNoLetters[] = "0011";   // item 1 the yes letters, item 2 the no letters
inline constexpr char kMsgNumberFormat[] = "0019";   // the language's number and logical conventions
inline constexpr char kMsgMaintTexts[] = "0023";     // the maintenance messages, items 1 to 9
inline constexpr char kMsgKeyChanged[] = "0024";     // a changed key 1 refuses the command
inline constexpr char kMsgDeleteQuestion[] = "0025";
inline constexpr char kMsgDateNames[] = "0117";      // month names and the long-date pattern
inline constexpr char kMsgTextFiles[] = "0068";      // the file type of text files: description, pattern
inline constexpr char kMsgFileSelection[] = "0088";  // the caption of file dialogs
inline constexpr char kMsgDone[] = "0005";           // the outcome 0: the process completed
inline constexpr char kMsgNotFound[] = "0007";       // data not found
inline constexpr char kMsgStatusCaption[] = "0008";  // the caption of an outcome below kErrDetailMessage
inline constexpr char kMsgErrorPrefix[] = "0009";    // put before a failure's text
inline constexpr char kMsgCaptionNotice[] = "0012";  // the caption of warning and retry boxes
inline constexpr char kMsgCaptionFatal[] = "0013";   // the caption of fatal error boxes
inline constexpr char kMsgCaptionQuestion[] = "0014"; // the caption of information and question boxes
inline constexpr char kMsgInProgress[] = "0016";     // the caption of the progress window
inline constexpr char kMsgScreenFieldError[] = "0017"; // a screen field whose value cannot be had: number, expression
inline constexpr char kMsgCancel[] = "0020";         // the progress window's button
inline constexpr char kMsgKeyChangeRefused[] = "0024";
inline constexpr char kMsgTransConfirm[] = "0051";   // the confirmation of a transfer or its record
inline constexpr char kMsgTransDataNeeded[] = "0055"; // the caption of the transfer's missing-file question
inline constexpr char kMsgTransFileForm[] = "0056";  // the field-entry form asking for a file name
inline constexpr char kMsgTransLimits[] = "0057";    // the caption of the limits dialog
inline constexpr char kMsgFilesAll[] = "0060";       // the file types of the file dialogs: description, pattern
inline constexpr char kMsgFilesStructure[] = "0061";
inline constexpr char kMsgFilesScreen[] = "0062";
inline constexpr char kMsgFilesPrintTemplate[] = "0063";
inline constexpr char kMsgFilesProcedure[] = "0064";
inline constexpr char kMsgFilesAppSelection[] = "0065";
inline constexpr char kMsgFilesMenu[] = "0066";
inline constexpr char kMsgFilesPdf[] = "0067";
inline constexpr char kMsgAboutRuntime[] = "0075";   // the caption of the runtime's About box
inline constexpr char kMsgOperatorWords[] = "0080";  // the labels of comparison operators in field-entry forms
inline constexpr char kMsgTableChoice[] = "0085";    // the caption of the transfer's table list
inline constexpr char kMsgLimitFieldsChoice[] = "0086"; // the caption of the limit-fields choice
inline constexpr char kMsgRelationalUpdate[] = "0087"; // the caption of the relational-update question
inline constexpr char kMsgCredentialsCaption[] = "0090"; // the SQL login's dialog
inline constexpr char kMsgCredentialsForm[] = "0091";
inline constexpr char kMsgRelationalTypeForm[] = "0094";
inline constexpr char kMsgTransFileAppendForm[] = "0095"; // the export's file and append question
inline constexpr char kMsgFieldsChoice[] = "0096";   // the caption of the export's field choice
inline constexpr char kMsgSaveConfigQuestion[] = "0097";
inline constexpr char kMsgTransChoice[] = "0098";    // the caption of the saved definitions' list
inline constexpr char kMsgUpdateExpression[] = "0099"; // the update expression's dialog
inline constexpr char kMsgUpdateExpressionForm[] = "0100";
inline constexpr char kMsgCountedRecords[] = "0101"; // a transfer's count: count, file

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

// Imports and exports of contacts from and to other programs.
inline constexpr char kMsgImportReplaced[] = "0270";      // characters made '?', the first contact
inline constexpr char kMsgImportExtraValues[] = "0271";   // lines with more values than the header
inline constexpr char kMsgImportSkippedCards[] = "0272";  // cards with nothing to key them by
inline constexpr char kMsgImportKnownFormat[] = "0273";   // a recognised format: use its conversion?
inline constexpr char kMsgMenuImportVcard[] = "0274";
inline constexpr char kMsgMenuExportVcard[] = "0275";
inline constexpr char kMsgFileIsLink[] = "0310";        // a file of a fixed name refused: a symbolic link
inline constexpr char kMsgLogNotWritten[] = "0311";     // the run's log refused or failing: the run goes on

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

// The history of changed contacts.
inline constexpr char kMsgMenuHistory[] = "0550";
inline constexpr char kMsgHistoryCaption[] = "0551";
inline constexpr char kMsgHistoryColumnWhen[] = "0552";
inline constexpr char kMsgHistoryColumnWho[] = "0553";
inline constexpr char kMsgHistoryColumnField[] = "0554";
inline constexpr char kMsgHistoryColumnOld[] = "0555";
inline constexpr char kMsgHistoryColumnNew[] = "0556";
inline constexpr char kMsgHistoryRestore[] = "0557";
inline constexpr char kMsgHistoryClose[] = "0558";
inline constexpr char kMsgHistoryMissing[] = "0559";      // the database has no history
inline constexpr char kMsgHistoryVersionGone[] = "0560";  // the version was purged meanwhile
inline constexpr char kMsgHistoryNone[] = "0561";         // the contact has no earlier version
inline constexpr char kMsgHistoryVersions[] = "0562";     // the list's name for a screen reader
inline constexpr char kMsgHistoryChanges[] = "0563";      // the changes' table's name for a screen reader
// The history of a deleted contact, opened from the trash: one record (a language file holds at most
// 255 lines), its texts separated by '|' and numbered from 1.
inline constexpr char kMsgHistoryDeletedTexts[] = "0590";
enum HistoryDeletedText : std::uint16_t {
    kHistoryDeletedVersions = 1,  // the versions of a deleted contact, above the list
    kHistoryDeletedNone = 2,      // a deleted contact without earlier versions
    kHistoryDeletedInTrash = 3,   // a version of a deleted contact is put back once the contact is back
    kHistoryDeletedEntryGone = 4, // the trash entry left the trash meanwhile
};
inline constexpr char kHistoryDeletedSeparator = '|';

// Connections to a team server: the settings of the parameter file, and the server's refusals in words.
inline constexpr char kMsgSqlUnknownSetting[] = "0390";  // a name a connection parameter file should not hold
inline constexpr char kMsgSqlRefusedPrivilege[] = "0391";  // refusals of the server in words: no privilege
inline constexpr char kMsgSqlRefusedReadOnly[] = "0392";  // a read-only transaction
inline constexpr char kMsgSqlRefusedConstraint[] = "0393";  // a violated constraint (the table, the constraint)
inline constexpr char kMsgSqlRefusedConnectionLost[] = "0394";  // the connection lost
inline constexpr char kMsgSqlSettingUnquoted[] = "0470";  // file, position, name: a value that runs on unquoted
inline constexpr char kMsgSqlSettingNoName[] = "0471";    // file, position: a piece without a name
inline constexpr char kMsgTrashColumnUser[] = "0472";     // the trash list's column of who deleted

// The duplicate search and the merge of two contacts.
inline constexpr char kMsgMenuDuplicates[] = "0400";  // the menu item
inline constexpr char kMsgDuplicatesCaption[] = "0401";  // the window of pairs
inline constexpr char kMsgDuplicatesColumnReason[] = "0402";  // beside the two contacts' columns
inline constexpr char kMsgDuplicatesSameEmail[] = "0403";  // the reasons
inline constexpr char kMsgDuplicatesSamePhone[] = "0404";
inline constexpr char kMsgDuplicatesSameName[] = "0405";
inline constexpr char kMsgDuplicatesMerge[] = "0406";  // the buttons
inline constexpr char kMsgDuplicatesNotSame[] = "0407";
inline constexpr char kMsgDuplicatesUndo[] = "0408";
inline constexpr char kMsgDuplicatesCount[] = "0409";  // the pairs found
inline constexpr char kMsgDuplicatesNone[] = "0410";
inline constexpr char kMsgMergeCaption[] = "0411";  // the merge: caption, the key choice, the result column, the confirmation
inline constexpr char kMsgMergeKeepKey[] = "0412";
inline constexpr char kMsgMergeResult[] = "0413";
inline constexpr char kMsgMergeConfirm[] = "0414";
inline constexpr char kMsgMergeTooLong[] = "0415";  // a value longer than its field
inline constexpr char kMsgMergeDone[] = "0416";  // after a merge and after its undo
inline constexpr char kMsgMergeUndone[] = "0417";
inline constexpr char kMsgDuplicatesFieldsMissing[] = "0450";  // the table, the fields it lacks

// Wide columns and bounded cards: a table left out, a column narrower than the server's, a value
// longer than its field, cards refused for their size or nesting.
inline constexpr char kMsgSchemaTableLeftOut[] = "0440";   // the table, the column that does not fit
inline constexpr char kMsgSchemaColumnNarrow[] = "0441";   // the column, the table, the width it gets
inline constexpr char kMsgFieldValueTooLong[] = "0442";    // the field, the value's length, the width
inline constexpr char kMsgImportCardsRefused[] = "0443";   // cards refused: count, the first one's line
inline constexpr char kMsgImportCardsRefusedOne[] = "0445";  // its companion for a count of one
inline constexpr char kMsgExportRefused[] = "0444";        // records left out of an export: count, the log file
inline constexpr char kMsgExportRefusedOne[] = "0446";  // its companion for a count of one
// A save refused by another user's change: the window of both versions (caption, explanation, the
// two columns, its save button, a value longer than its field).
inline constexpr char kMsgChangedCaption[] = "0490";
inline constexpr char kMsgChangedNote[] = "0491";
inline constexpr char kMsgChangedMine[] = "0492";
inline constexpr char kMsgChangedTheirs[] = "0493";
inline constexpr char kMsgChangedSave[] = "0494";
inline constexpr char kMsgChangedTooLong[] = "0495";
// Before an export writes onto a file that exists and is not empty: the question (%s the file) and
// its two actions besides Cancel.
inline constexpr char kMsgFileExists[] = "0496";
inline constexpr char kMsgFileExistsAppend[] = "0497";
inline constexpr char kMsgFileExistsReplace[] = "0498";

// Refusals that name what they refuse.
inline constexpr char kMsgImportUnknownField[] = "0290";  // a column map's field the data file lacks
inline constexpr char kMsgFileEmpty[] = "0291";           // file: nothing in it
inline constexpr char kMsgFileNotText[] = "0292";         // file: bytes no text file holds
inline constexpr char kMsgFileTooLong[] = "0293";         // file, its size, the most it may have
inline constexpr char kMsgFileUnreadable[] = "0294";      // file, the system's reason
inline constexpr char kMsgTableNoColumns[] = "0295";      // a table of the database without columns
inline constexpr char kMsgImportUnknownColumn[] = "0296"; // a column map's column the header lacks

// Nothing a person types is lost without a word.
inline constexpr char kMsgKeyRequired[] = "0280";     // a typed new record without key 1 is not saved
inline constexpr char kMsgKeyChangeHint[] = "0281";   // added to 0024: how to put the key back or rename
inline constexpr char kMsgMenuRename[] = "0282";      // Commandos: rename the shown contact
inline constexpr char kMsgRenameCaption[] = "0283";
inline constexpr char kMsgRenamePrompt[] = "0284";
inline constexpr char kMsgDiscardQuestion[] = "0285"; // closing after a failed save
inline constexpr char kMsgPhoneEmpty[] = "0286";      // Marcar Teléfono without a number
inline constexpr char kMsgPhoneNoApp[] = "0287";      // Marcar Teléfono without a phone application

// What a run tells besides its count: what was written before a lost connection, and what of the
// source did not land as it stood.
inline constexpr char kMsgRunLostWritten[] = "0300";       // records written before the failure: count, file
inline constexpr char kMsgImportRefused[] = "0301";        // lines not imported: count, the log file
inline constexpr char kMsgImportCut[] = "0302";            // values cut to the field's width: count, the first contact
inline constexpr char kMsgImportHeaderSkipped[] = "0303";  // header lines of field names skipped: count
inline constexpr char kMsgImportNoCard[] = "0304";         // a vCard file without BEGIN:VCARD
inline constexpr char kMsgImportCardCutOff[] = "0305";     // the last card cut off by the end of the file: its name
inline constexpr char kMsgImportRepeatedKeys[] = "0420";   // keys given on more than one line: count, the first
inline constexpr char kMsgImportRepeatedKeysOne[] = "0424";  // its companion for a count of one
inline constexpr char kMsgImportOvertaken[] = "0421";      // lines another run's key came first to: count, the first
inline constexpr char kMsgImportOvertakenOne[] = "0425";  // its companion for a count of one
inline constexpr char kMsgImportTooLong[] = "0422";        // lines too long to import: count, the first line's number
inline constexpr char kMsgImportTooLongOne[] = "0426";  // its companion for a count of one
inline constexpr char kMsgImportNotAFile[] = "0423";       // a pipe or a device given to an import: the path

// Questions a person can answer: the forms' button and notes, the file dialogs' kinds, the column
// lists' words, the spreadsheet export's menu item.
inline constexpr char kMsgFormOk[] = "0320"; // the field-entry dialog's confirming button
inline constexpr char kMsgLimitsNote[] = "0321"; // the limits choice's line under its fields
inline constexpr char kMsgFilesText[] = "0322"; // the file dialogs' kinds: description, patterns
inline constexpr char kMsgFilesEvery[] = "0323";
inline constexpr char kMsgFilesVcard[] = "0324";
inline constexpr char kMsgFilesCsv[] = "0325";
inline constexpr char kMsgMapUnassign[] = "0326"; // the column lists of the external import: the item that frees a column, the captions
inline constexpr char kMsgMapSource[] = "0327";
inline constexpr char kMsgMapTarget[] = "0328";
inline constexpr char kMsgSaveConfigName[] = "0329"; // the caption of the saved definition's name question
inline constexpr char kMsgMenuExportSheet[] = "0330"; // the menu item of the spreadsheet export

// The user guide (Ayuda menu item, and the message when it cannot be opened) and the descriptions
// screen readers announce: a letter button, an edit of the contact window, the contact list.
inline constexpr char kMsgMenuManual[] = "0360";
inline constexpr char kMsgGuideNotOpened[] = "0361";
inline constexpr char kMsgLetterDescription[] = "0362";
inline constexpr char kMsgEditDescription[] = "0363";
inline constexpr char kMsgListDescription[] = "0364";

// The guide's window: its find box, buttons, the note of a text not found, and what screen readers
// hear of the page.
inline constexpr char kMsgGuideFind[] = "0510";
inline constexpr char kMsgGuideFindPrevious[] = "0511";
inline constexpr char kMsgGuideFindNext[] = "0512";
inline constexpr char kMsgGuideNotFound[] = "0513";  // %s the text looked for
inline constexpr char kMsgGuideOutside[] = "0514";   // the button that hands the page to the desktop's browser
inline constexpr char kMsgGuideClose[] = "0515";
inline constexpr char kMsgGuideBack[] = "0516";
inline constexpr char kMsgGuideDescription[] = "0517";

// Counts in words: qrt's summaries, and the companions of counted texts for a count of one
// (runtime/env/catalog_count.h pairs them).
inline constexpr char kMsgCountContacts[] = "0520";
inline constexpr char kMsgCountContactsOne[] = "0521";
inline constexpr char kMsgCountRestored[] = "0522";
inline constexpr char kMsgCountRestoredOne[] = "0523";
inline constexpr char kMsgImportExtraValuesOne[] = "0524";
inline constexpr char kMsgTrashCountOne[] = "0525";
inline constexpr char kMsgDuplicatesCountOne[] = "0526";
inline constexpr char kMsgRunLostWrittenOne[] = "0527";
inline constexpr char kMsgImportRefusedOne[] = "0528";
inline constexpr char kMsgImportCutOne[] = "0529";

// The About box's line of the runtime's version, %s the line.
inline constexpr char kMsgAboutRuntimeLine[] = "0530";
// Cambiar razón social on a blank form: no contact is shown to rename.
inline constexpr char kMsgRenameNothingShown[] = "0531";
// The note beside a field when a paste did not fit it: %s the characters the field takes, %s what was
// left out.
inline constexpr char kMsgPasteCut[] = "0532";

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

// Block 0 holds the codes 0001 to 0039, block 1 0040 to 0088, block 2 0089 on (the window's texts
// among them).
StrDesc CatalogBlock(std::uint16_t index);

// The built-in text of a four-digit code text; the empty text when the catalog lacks the code.
StrDesc MsgBuiltin(StrDesc code);

}  // namespace rt
