// The history of changed contacts (keeps the statements on the table quintara.historial). An update
// trigger on the contacts' table keeps every row as it was before a change, with when, by which
// database user and under which key (a rename takes the contact's versions to its new key); these
// statements list a contact's versions newest first, put one back, purge the old ones and tell the
// table's size. A database without the table (a user's own) simply has no history, and
// SqlHistoryPresent says so. Keys and numbers reach the server as parameters.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "runtime/text/str_desc.h"

namespace rt {

// Versions older than this are purged at the program's start, with the trash.
constexpr std::uint16_t kHistoryKeepDays = 365;

// One earlier version: its number, when it was replaced and by whom, and the row as it was.
struct SqlHistoryVersion {
    std::int64_t id = 0;
    std::string when;  // ISO 8601 with the session's offset: "YYYY-MM-DDTHH:MM:SS+01"
    std::string user;  // the database user whose change replaced it
    std::vector<std::string> fields;  // the row's field texts as stored (none: empty), Windows-1252
};

// Whether the connected database has the history (quintara.historial with its columns).
bool SqlHistoryPresent();

// The versions of file's contact of key (key 1's first field), newest first, and in *current the
// contact's fields as they are now (empty when no contact holds the key). 0, or the failure.
ErrCode SqlHistoryList(std::uint8_t file, StrDesc key, std::vector<SqlHistoryVersion>* out,
                       std::vector<std::string>* current);

// The versions of the contact that trash entry `entry` holds, as they were before its delete, newest
// first: those under its key up to the delete, not those of an earlier contact of the same key whose
// delete the trash still holds. *deleted receives the row as it was deleted. 0, kStatusNoRecord when
// the trash has no such entry, or the failure.
ErrCode SqlHistoryListDeleted(std::uint8_t file, std::int64_t entry, std::vector<SqlHistoryVersion>* out,
                              std::vector<std::string>* deleted);

// The key of version id (0 with *key), kStatusNoRecord when there is no such version.
ErrCode SqlHistoryKeyOf(std::int64_t id, std::string* key);

// Puts version id back into its contact, in one statement: every field but the key takes the value
// it had (so the contact stays under the key it has now), and the change is itself a new version.
// newestSeen is the number of the contact's newest version when the caller read them (0: whatever is
// newest now); the restore is refused when a newer one exists, or when the contact was changed by a
// statement that ended after this one began. 0 when put back; kStatusNoRecord when the version is gone
// (purged); kStatusOtherKey when no contact holds its key (deleted meanwhile); kStatusDataChanged when
// the contact changed meanwhile; or the statement's failure.
ErrCode SqlHistoryRestore(std::uint8_t file, std::int64_t id, std::int64_t newestSeen);

// Removes the versions replaced more than kHistoryKeepDays ago; *purged receives their number. A
// role without the right to delete them purges nothing (0).
ErrCode SqlHistoryPurge(std::uint32_t* purged);

// The number of versions kept and the bytes the table takes with its indexes.
ErrCode SqlHistorySize(std::int64_t* rows, std::int64_t* bytes);

}  // namespace rt
