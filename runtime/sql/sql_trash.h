// The trash of deleted contacts (keeps the statements on the table papelera). A delete trigger on the
// contacts' table keeps every deleted row there whole (as jsonb), with when and by which database
// user it was deleted; these statements list the entries newest first, put one back into the table
// and purge the old ones. A database without the table (a user's own) simply has no trash: deletes
// work as ever, and SqlTrashPresent says so.
//
// An entry's row is read back through the current file's own columns, so its texts and key are what
// the dialog would show; the record buffer and the current slot are left as they were.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "runtime/text/str_desc.h"

namespace rt {

// Entries deleted longer ago than this are purged at the program's start.
constexpr std::uint16_t kTrashKeepDays = 90;

// Outcomes of SqlTrashRestore, shown as the maintenance messages of the same number.
enum SqlTrashStatus : ErrCode {
    kTrashKeyBlank = 5,  // "Clave incorrecta": a blank new key
    kTrashKeyInUse = 6,  // "Clave Repetida": a contact holds the entry's key (or the new one) now
};

// One entry: its number, when and by whom it was deleted, and the row as it was.
struct SqlTrashEntry {
    std::int64_t id = 0;
    std::string when;  // "YYYY-MM-DD HH:MM:SS", the session's local time
    std::string user;  // the database user who deleted it
    std::string key;   // key 1 value of the row (KeyValue, for FileFind)
    std::vector<std::string> fields;  // the row's field texts without trailing blanks, Windows-1252
};

// Whether the connected database has the trash (the table papelera with its columns).
bool SqlTrashPresent();

// Up to count entries of file's rows, newest first, older than the entry before (0: from the newest).
// A character of an entry that Windows-1252 lacks is listed as '?' (the entry keeps it). 0 (also for
// none), or the failure.
ErrCode SqlTrashList(std::uint8_t file, std::int64_t before, std::uint16_t count, std::vector<SqlTrashEntry>* out);

// The number of entries in the trash; 0 after a failure.
std::uint32_t SqlTrashCount();

// The number of the newest entry whose key 1 (its first field) is key as it was stored, leading
// blanks included (the trailing blanks of a record's field are not part of it); when no entry holds
// it exactly, the newest whose key differs from it only in blanks at its edges. kStatusNoRecord when none.
ErrCode SqlTrashFindKey(std::uint8_t file, StrDesc key, std::int64_t* id);

// Puts entry id back into file's table and removes it from the trash, in one statement (both or
// neither). newKey, when not an error descriptor, replaces the first field of key 1. 0 when restored;
// kStatusNoRecord when the entry is gone (restored or purged meanwhile); kTrashKeyInUse when a contact holds the
// key; kTrashKeyBlank for a blank new key; or the statement's failure (the entry stays).
ErrCode SqlTrashRestore(std::uint8_t file, std::int64_t id, StrDesc newKey);

// Removes the entries deleted more than kTrashKeepDays ago; *purged receives their number.
ErrCode SqlTrashPurge(std::uint32_t* purged);

}  // namespace rt
