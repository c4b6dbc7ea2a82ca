// Duplicates (keeps the statements that find, reject and merge contacts that are probably the same).
// Two records are a pair when they share an e-mail (in any case), a phone (its digits, a leading 0034
// or the 34 of an 11-digit number left out; a telephone may meet a mobile), or a name (RAZON SOCIAL or
// a two-word NOMBRE folded without accents, punctuation and a trailing company form) in the same town
// or where one has none. A value shared by more than kDuplicateMostShared records (a switchboard, a
// placeholder) identifies nobody and makes no pairs.
//
// The default schema keeps those folded values as stored generated columns with their indexes, so the
// pairs come from joins on them; on a table without them the same values are computed in the query,
// only slower. Nothing here decides that two records are one: a person chooses each merge.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/text/str_desc.h"

namespace rt {

// Why two records are a pair; the bits add up, and a larger sum is a stronger pair.
enum SqlDuplicateReason : std::uint8_t {
    kDuplicateName = 1,
    kDuplicatePhone = 2,
    kDuplicateEmail = 4,
};

// A value shared by more records than this makes no pairs.
constexpr int kDuplicateMostShared = 50;

// The fields a search compares, by name, and the stored columns that hold their folded values on the
// default schema (empty: none).
struct SqlDuplicateField {
    const char* field;
    const char* stored;
};
struct SqlDuplicateFields {
    SqlDuplicateField email;
    SqlDuplicateField phones[2];
    SqlDuplicateField names[2];  // the organisation's name, then the person's (which needs two words)
    const char* town;
};

// The fields of the default schema's contactos and the stored columns it keeps for them.
inline constexpr SqlDuplicateFields kContactDuplicateFields = {
    {"EMAIL", "quintara_correo"},
    {{"TELEFONO", "quintara_telefono"}, {"MOVIL", "quintara_movil"}},
    {{"RAZON_SOCIAL", "quintara_razon"}, {"NOMBRE", "quintara_nombre"}},
    "POBLACION",
};

// One pair: the two key values (key 1's first field, Windows-1252, the smaller first) and why.
struct SqlDuplicatePair {
    std::string keyA, keyB;
    std::uint8_t reasons = 0;
};

// Up to most pairs of file, strongest first (then by key), leaving out those marked as different.
// 0 (also for none), or the failure.
ErrCode SqlDuplicatePairs(std::uint8_t file, const SqlDuplicateFields& fields, std::uint16_t most,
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
