// Duplicates (keeps the statements that find, reject and merge records that are probably the same).
// What makes two records a pair is the caller's rule, given as a typed request: the kinds of value
// compared (their columns, the database function that folds them, what a value needs before it counts,
// how it pairs two records, the reason it gives). A value shared by more records than the request's
// limit (a switchboard, a placeholder) identifies nobody and makes no pairs.
//
// A table may keep a column's folded value as a stored generated column with its index, so that the
// pairs come from joins on them; without it the value is folded in the query by the database function
// the request names, or, on a database without that function, by the request's own SQL text of the
// same fold, only slower. Nothing here decides that two records are one: a person chooses each merge.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/text/str_desc.h"

namespace rt {

// A column compared, by name, and the stored column that holds its folded value where a table keeps
// one (null: none).
struct SqlDuplicateColumn {
    const char* field = nullptr;
    const char* stored = nullptr;
};

// What a folded value needs, besides not being empty, before it can pair two records.
struct SqlDuplicateNeed {
    std::uint8_t minLength = 0;  // at least this many characters (0: any)
    bool twoWords = false;       // at least two words
};

// How a shared value pairs two records.
enum class SqlDuplicatePairing : std::uint8_t {
    kAnywhere,   // any two records that share it
    kSamePlace,  // two records in the same place (the request's place column, in any case), or where one has none
};

// One kind of shared value. The columns of a kind meet each other too: a value in the first column of
// one record and in the second of another pairs them.
struct SqlDuplicateKind {
    SqlDuplicateColumn columns[2];  // the second may be left empty
    // The database function (of one text) that folds a value, called by its name where it exists
    // (null: none); and the same fold as SQL text over a column's expression, for a database without it.
    const char* fold = nullptr;
    std::string (*foldText)(const std::string& column) = nullptr;
    SqlDuplicateNeed need;
    SqlDuplicatePairing pairing = SqlDuplicatePairing::kAnywhere;
    std::uint8_t reason = 0;  // the bit the kind adds to a pair's reasons; a larger sum is a stronger pair
};

// A duplicate rule: its kinds, the place column of kSamePlace, and the most records a value may be
// shared by and still pair them.
struct SqlDuplicateRequest {
    std::span<const SqlDuplicateKind> kinds;
    const char* place = nullptr;
    std::uint16_t mostShared = 0;
};

// One pair: the two key values (key 1's first field, Windows-1252, the smaller first) and why.
struct SqlDuplicatePair {
    std::string keyA, keyB;
    std::uint8_t reasons = 0;
};

// Up to most pairs of file by rule, strongest first (then by key), leaving out those marked as
// different. 0 (also for none), or the failure; a table without every column the rule compares is
// refused with their names.
ErrCode SqlDuplicatePairs(std::uint8_t file, const SqlDuplicateRequest& rule, std::uint16_t most,
                          std::vector<SqlDuplicatePair>* pairs);

// Remembers that the records of two keys are not the same, so that their pair is never shown again.
ErrCode SqlDuplicateReject(std::uint8_t file, StrDesc keyA, StrDesc keyB);

// The fields of the record whose key 1 (first field) is key, as texts without trailing blanks: 0, 2
// when there is none, or the failure. The record buffer is left as it was.
ErrCode SqlDuplicateRead(std::uint8_t file, StrDesc key, std::vector<std::string>* fields);

// Merges two records in one transaction: the kept one (whose key stays) takes merged, the other is
// deleted (and so goes to the trash where the table has one). Each is changed only while it still holds
// what was read (kept, dropped): otherwise nothing changes and the answer is kStatusDataChanged.
ErrCode SqlDuplicateMerge(std::uint8_t file, const std::vector<std::string>& kept,
                          const std::vector<std::string>& dropped, const std::vector<std::string>& merged);

// Undoes a merge in one transaction: the kept record gets back what it held (while it still holds
// merged), the other comes back as it was and leaves the trash. kStatusDataChanged when the kept one changed since.
ErrCode SqlDuplicateUnmerge(std::uint8_t file, const std::vector<std::string>& kept,
                            const std::vector<std::string>& dropped, const std::vector<std::string>& merged);

}  // namespace rt
