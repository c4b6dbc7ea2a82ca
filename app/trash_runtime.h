// The trash's door into the runtime for the contact application: the deleted contacts of the current
// file as Qt texts, putting one back, what the user is told about an outcome, and the purge of old
// entries at start. Windows-1252 bytes and the runtime calls stay behind this file.
#pragma once
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/text/str_desc.h"

namespace rt {

// One deleted contact as the trash window lists it.
struct TrashEntry {
    std::int64_t id = 0;
    std::string key;  // key 1 value of the row as it was (as ContactGoToKey takes it)
    QString keyText;  // the key as the dialog shows it
    QString name;     // NOMBRE
    QString when;     // when it was deleted, "YYYY-MM-DD HH:MM:SS"
    QString user;     // the database user who deleted it
};

// Whether the connected database keeps deleted contacts.
bool TrashAvailable();

// The newest entries, at most most of them, newest first; *total receives how many the trash holds.
// False when the statement failed (its error has been shown).
bool TrashEntries(int most, std::vector<TrashEntry>* entries, std::uint32_t* total);

// Puts the entry back into the current file; newKey, unless null, replaces its key. 0 with *key the
// key value of the contact restored, or SqlTrashRestore's outcome (kTrashKeyInUse, kStatusNoRecord, a failure).
ErrCode TrashRestore(const TrashEntry& entry, const QString& newKey, std::string* key);

// The width of the key's first field, the longest new key a rename may give.
int TrashKeyWidth();

// Shows an outcome the user must hear of: 1 to kErrDetailMessage as the maintenance message of that
// number, kErrSerious and up as an error; nothing for the others.
void TrashReport(ErrCode outcome);
// Shows that the database has no trash.
void TrashShowMissing();

// Removes the entries older than the time the trash keeps them, when the database has the trash. A
// failure is only traced: it never stops the start.
void TrashPurgeOld();

}  // namespace rt
