// Finding records by any text: the statements that look for a text inside every text field of a
// file, case- and accent-insensitively, one record after a key (wrapping to the start) or a page of
// records in key order after, before or at a key (keyset pages: what a page costs never depends on
// where it lies in the file).
//
// A record matches when the folded text of its text fields, joined by a byte no user types (0x1F),
// contains the folded search text. Folding is lower case without accents: on a server that has our
// function quintara_fold (lower(unaccent(...)), immutable so that it can be indexed) it is that
// function, whose trigram index SqlFindIndexStatement writes; elsewhere an inline lower(translate(...))
// of the Windows-1252 accented letters, which needs no extension and no index, only more time. A table
// that keeps that folded text in its stored column quintara_folded (the default schema does, with the
// trigram index over it) is compared on the column: each match the index gives is then checked with
// one comparison instead of folding ten fields again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "runtime/text/str_desc.h"

namespace rt {

// Where a list page lies relative to its key value.
enum SqlPagePlace : std::uint8_t {
    kPageFirst,      // the first records of the file (no key)
    kPageAfter,      // the records after the key
    kPageBefore,     // the records before the key, still in ascending key order
    kPageLast,       // the last records of the file (no key)
    kPageAtOrAfter,  // the records from the key on
};

// The two ways a filtered page is read: the next records in key order tested one by one (at most a
// fixed number of them), or every match through the index.
enum SqlPageWay : std::uint8_t { kWayNear, kWayIndex };

// One record of a page: its key 1 value (as KeyValue gives it, for FileFind) and its fields' texts
// without trailing blanks, Windows-1252 bytes.
struct SqlListRow {
    std::string key;
    std::vector<std::string> fields;
};

// The condition "the record contains text" on file's text fields; empty for an empty text (every
// record). Here and below, a statement's values are marks (sql_params.h): SqlExec sends them as
// parameters. On DynStrings.
StrDesc SqlFindCondition(std::uint8_t file, StrDesc text);

// The one statement of a find: the first record in the order of key 1 after the key value after
// (none: from the start) that contains text, else the first one from the start. Each of the two is
// looked for among the next records in key order first, then through the index. On DynStrings.
StrDesc SqlFindNextSelect(std::uint8_t file, StrDesc text, StrDesc after);
// Runs it: 0 with the row held in the home slot, kStatusNoRecord when no record contains text, or the failure.
ErrCode SqlFindNext(std::uint8_t file, StrDesc text, StrDesc after);

// The statement of a list page of at most count records that contain text (every record for an
// empty text), read the way given. On DynStrings.
StrDesc SqlListPageSelect(std::uint8_t file, StrDesc text, SqlPagePlace place, StrDesc key, std::uint16_t count,
                          SqlPageWay way);
// Reads the page in a result slot of its own (near first; through the index when that gave fewer than
// count rows) and gives the rows in ascending key order; the record buffer and the current slot are
// left as they were. 0 (also for no rows) or the failure.
ErrCode SqlListPage(std::uint8_t file, StrDesc text, SqlPagePlace place, StrDesc key, std::uint16_t count,
                    std::vector<SqlListRow>* rows);

// "CREATE INDEX IF NOT EXISTS ..." of the trigram index that makes finds on file fast (it needs the
// extensions pg_trgm and unaccent and the function quintara_fold). On DynStrings.
StrDesc SqlFindIndexStatement(std::uint8_t file);

// Forgets what each table was seen to offer: quintara_fold, the stored folded column (each table is
// asked once in a run, so that a function or column created meanwhile is used only after this).
void SqlFindForget();

}  // namespace rt
