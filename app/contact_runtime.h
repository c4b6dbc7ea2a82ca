// The contact dialog's one door into the runtime: copying between its edits and the current record,
// and the runtime commands it runs. The dialog deals in Qt texts only; the record bytes, the
// Windows-1252 crossing and the runtime calls stay behind this file.
#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <initializer_list>
#include <cstdint>
#include <string>
#include <vector>

#include "app/contact_template.h"

namespace rt {

// The link between the dialog's edits and the current record of the current data file. Edit i
// (0-based) shows field i + 1; only the first kContactEditCount fields have an edit.
class ContactRecordLink {
public:
    // The number of edits the current file fills: its field count, at most kContactEditCount.
    int FieldCount() const;

    // The fields of the current record as the edits show them: without trailing blanks, each byte
    // decoded from Windows-1252 (nothing folded). The link remembers what it handed out.
    QStringList FromRecord();

    // Stores texts[i] in field i + 1 of the current record, encoded to Windows-1252 (a character the
    // code page lacks becomes '?'). An edit that still holds the text FromRecord gave it writes the
    // field's original bytes back, so paging past a contact never changes it.
    void ToRecord(const QStringList& texts);

    // The bytes field i + 1 stores (its width), 0 for an edit without a field.
    int FieldWidth(int i) const;

private:
    std::array<std::string, kContactEditCount> original_;
    std::array<QString, kContactEditCount> shown_;
    std::array<bool, kContactEditCount> known_{};
};

// The runtime screen of the dialog: an empty screen bound to the current data file, through which the
// maintenance engine knows the file and its active key. Opening gives false when the screen could not
// be made (the dialog still opens; its commands then fail inside the engine).
bool ContactOpenScreen();
// Removes the dialog's screen (when no one else uses it).
void ContactCloseScreen();

// Runs a maintenance action (kMantSave ... kMantDelete) on the current record and gives its result.
// The engine shows its own outcome (end of file, a refused key change, the delete question ...).
ErrCode ContactRunAction(std::uint16_t code);
// The result says that a save refused a new contact's key (missing or existing): the user's next
// step is in RAZON SOCIAL.
bool ContactKeyRefused(ErrCode result);
// The current record differs from the record as read or saved (after the edits were copied in).
bool ContactRecordChanged();
// The RAZON SOCIAL the shown contact is stored under, as the edit shows it; false when the record
// is not a stored one (a new contact, the blank record past the end).
bool ContactStoredKey(QString* key);
// Renames the shown contact to key (the engine shows every outcome) and gives the result.
ErrCode ContactRenameKey(const QString& key);
// Shows a catalog message in a warning box.
void ContactShowMessage(const char* code);
// Asks a catalog question whose Yes cannot be undone (No is the default); true for Yes.
bool ContactAskNoDefault(const char* code);
// Finds the first record whose key 1 starts with letter; the engine shows a miss.
void ContactRunFind(char letter);

// Finds the next contact after the current one that holds text in any field (case and accents do
// not count), wrapping to the start; a changed contact is saved first. The engine shows a miss.
ErrCode ContactRunFindText(const QString& text);
// Makes the contact of a key value (as a list row carries it) the current record, saving a changed
// contact first. The engine shows a contact that no longer exists.
ErrCode ContactGoToKey(const std::string& key);

// One contact of the list window: its key value and the texts of its record fields.
struct ContactListRow {
    std::string key;
    QStringList fields;
};
// Where a page of the list lies relative to a key (see runtime/sql/sql_find.h).
enum class ContactPage : std::uint8_t { kFirst, kAfter, kBefore, kLast, kAtOrAfter };
// Up to count contacts of the current file that hold filter (all for an empty one), in key order,
// from the place given; false when the statement failed (rows then empty).
bool ContactListPage(const QString& filter, ContactPage place, const std::string& key, int count,
                     std::vector<ContactListRow>* rows);

// Asks the server for the notices of changes to the current file (its triggers announce them on a
// channel of its name; a table without them sends none): false when that failed.
bool ContactListenChanges();
// The notices of changes that arrived since the last call, read without a round trip.
int ContactTakeChanges();

// Runs the export or one of the imports (kExport, kImportStandard, kImportExternal); each shows its
// own questions and outcome.
void ContactRunTransfer(CommandKind kind);

// The runtime's own About box (description and version line).
void ContactShowRuntimeAbout();

// The name of the current file's table as registered (the table a sync works on).
std::string ContactTableName();
// Runtime bytes (Windows-1252) as a Qt text, and back (a character the code page lacks becomes '?').
QString ContactDecode(const std::string& bytes);
std::string ContactEncode(const QString& text);

// The catalog text of a message code (the window's codes of runtime/env/catalog_builtin.h), decoded
// from Windows-1252: the run's language once the runtime has started, the built-in Spanish before.
QString ContactText(const char* code);
// The catalog text of a code with each %s replaced by the next of args (Qt texts).
QString ContactFilled(const char* code, std::initializer_list<QString> args);
// The text of a template control: its fixed text, else the catalog text of its code.
QString ContactControlText(const ControlTemplate& spec);

}  // namespace rt
