// The built-in Spanish message catalog: three constant blocks of records, each record a tab, the
// four-digit code, one blank and the message text; and the seam through which a layer above adds
// its own texts in the same form.
#pragma once
#include <cstdint>
#include <span>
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

// Imports and exports of contacts from and to other programs.
inline constexpr char kMsgImportReplaced[] = "0270";      // characters made '?', the first contact
inline constexpr char kMsgImportExtraValues[] = "0271";   // lines with more values than the header
inline constexpr char kMsgImportSkippedCards[] = "0272";  // cards with nothing to key them by
inline constexpr char kMsgImportSkippedCardsOne[] = "0690";  // its companion for a count of one
inline constexpr char kMsgImportKnownFormat[] = "0273";   // a recognised format: use its conversion?
inline constexpr char kMsgFileIsLink[] = "0310";        // a file of a fixed name refused: a symbolic link
inline constexpr char kMsgLogNotWritten[] = "0311";     // the run's log refused or failing: the run goes on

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
// The history of a deleted contact, opened from the trash.
inline constexpr char kMsgHistoryDeletedVersions[] = "0590";   // above the list of a deleted contact's versions
inline constexpr char kMsgHistoryDeletedNone[] = "0591";       // a deleted contact without earlier versions
inline constexpr char kMsgHistoryDeletedInTrash[] = "0592";    // a version comes back once the contact is back
inline constexpr char kMsgHistoryDeletedEntryGone[] = "0593";  // the trash entry left the trash meanwhile

// Connections to a team server: the settings of the parameter file, and the server's refusals in words.
inline constexpr char kMsgSqlUnknownSetting[] = "0390";  // a name a connection parameter file should not hold
inline constexpr char kMsgSqlRefusedPrivilege[] = "0391";  // refusals of the server in words: no privilege
inline constexpr char kMsgSqlRefusedReadOnly[] = "0392";  // a read-only transaction
inline constexpr char kMsgSqlRefusedConstraint[] = "0393";  // a violated constraint (the table, the constraint)
inline constexpr char kMsgSqlRefusedConnectionLost[] = "0394";  // the connection lost
inline constexpr char kMsgSqlSettingUnquoted[] = "0470";  // file, position, name: a value that runs on unquoted
inline constexpr char kMsgSqlSettingNoName[] = "0471";    // file, position: a piece without a name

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
// lists' words.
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
inline constexpr char kMsgDuplicatesCountOne[] = "0526";
inline constexpr char kMsgRunLostWrittenOne[] = "0527";
inline constexpr char kMsgImportRefusedOne[] = "0528";
inline constexpr char kMsgImportCutOne[] = "0529";

// The CardDAV sync: the summary's counts (each with its text for a count of one), what it names, and
// why a sync could not run. %s are filled in order.
inline constexpr char kMsgSyncSent[] = "0600";
inline constexpr char kMsgSyncSentOne[] = "0601";
inline constexpr char kMsgSyncReceived[] = "0602";
inline constexpr char kMsgSyncReceivedOne[] = "0603";
inline constexpr char kMsgSyncDeleted[] = "0604";
inline constexpr char kMsgSyncDeletedOne[] = "0605";
inline constexpr char kMsgSyncConflicts[] = "0606";
inline constexpr char kMsgSyncConflictsOne[] = "0607";
inline constexpr char kMsgSyncConflictNamed[] = "0608";   // %s the contact's key, %s the field
inline constexpr char kMsgSyncKeptNamed[] = "0609";       // %s the key: changed on one side, deleted on the other
inline constexpr char kMsgSyncAccountMissing[] = "0610";  // %s the account file
inline constexpr char kMsgSyncAccountOpen[] = "0611";     // %s the account file, readable by others
inline constexpr char kMsgSyncAccountUnknown[] = "0612";  // %s the file, %s the unknown name
inline constexpr char kMsgSyncAccountNoUrl[] = "0613";    // %s the file
inline constexpr char kMsgSyncRefusedLogin[] = "0614";    // %s the URL
inline constexpr char kMsgSyncUnreachable[] = "0615";     // %s the URL, %s the network's reason
inline constexpr char kMsgSyncServerAnswer[] = "0616";    // %s the status, %s the request, %s the URL
inline constexpr char kMsgSyncNoAddressBook[] = "0617";   // %s the URL
inline constexpr char kMsgSyncDatabase[] = "0618";        // %s the database's reason
inline constexpr char kMsgSyncBadCa[] = "0619";           // %s the authority's file
inline constexpr char kMsgSyncRenamedNamed[] = "0620";    // %s the card's key, %s the key it got here
inline constexpr char kMsgSyncContactGone[] = "0621";     // %s the key of a contact gone while syncing

// The sync in the contact window: its two menu items, the account dialog, the status line's texts.
inline constexpr char kMsgMenuSyncAccount[] = "0640";
inline constexpr char kMsgMenuSyncNow[] = "0641";
inline constexpr char kMsgSyncDialogCaption[] = "0642";
inline constexpr char kMsgSyncLabelUrl[] = "0643";
inline constexpr char kMsgSyncLabelUser[] = "0644";
inline constexpr char kMsgSyncLabelPassword[] = "0645";
inline constexpr char kMsgSyncLabelAuthority[] = "0646";
inline constexpr char kMsgSyncBrowse[] = "0647";
inline constexpr char kMsgSyncTest[] = "0648";
inline constexpr char kMsgSyncSave[] = "0649";
inline constexpr char kMsgSyncFound[] = "0650";           // %s the address book's URL
inline constexpr char kMsgSyncChecking[] = "0651";        // %s the URL
inline constexpr char kMsgSyncAccountWrite[] = "0652";    // %s the account file, %s the system's reason
inline constexpr char kMsgSyncAccountValue[] = "0653";    // %s the account file, %s the item
inline constexpr char kMsgSyncDoneAt[] = "0654";          // %s the time, %s the summary line
inline constexpr char kMsgSyncFailedAt[] = "0655";        // %s the time, %s why
inline constexpr char kMsgSyncProgressCaption[] = "0656";
inline constexpr char kMsgSyncCancelled[] = "0657";
inline constexpr char kMsgSyncNoUrl[] = "0658";
inline constexpr char kMsgSyncPickAuthority[] = "0659";   // the file dialog's caption

// Block 0 holds the codes 0001 to 0039, block 1 0040 to 0088, block 2 0089 on. The contacts' own texts
// (the contact window's, its trash's and its printouts') are theirs, installed below.
StrDesc CatalogBlock(std::uint16_t index);

// The built-in text of a four-digit code text: the runtime's own, else the installed texts'; the empty
// text when neither has the code.
StrDesc MsgBuiltin(StrDesc code);

// A counted text and its companion for a count of one (runtime/env/catalog_count.h pairs them).
struct CatalogCounted {
    const char* many;
    const char* one;
};

// The built-in texts of a layer above the runtime (the contacts' own): records in the blocks' form
// (each a tab, the four-digit code, one blank and the text, Windows-1252), and the companions of its
// counted texts. A language file translates them code by code as it does the runtime's.
struct CatalogTexts {
    StrDesc records;
    std::span<const CatalogCounted> counted;
};

// Installs the texts MsgBuiltin and MsgCountCode turn to for a code the runtime lacks; gives back the
// ones it replaces (null: none).
const CatalogTexts* CatalogTextsSet(const CatalogTexts* texts);
// The texts installed, or null.
const CatalogTexts* CatalogTextsInstalled();

}  // namespace rt
