// Conditions on key values. A key value is its fields' bytes at full width, laid end to end in the
// order of the key's segments; it may be shorter than the whole key (a prefix), and it is compared
// field by field, lexicographically.
#pragma once
#include <cstdint>
#include <string>
#include "runtime/text/str_desc.h"

namespace rt {

// The key value compared with the key's fields in mode (a SqlCompareMode). Mode 1 is the equality
// of every field the value reaches; other modes compare lexicographically, every field but the last
// one reached with the strict form of the mode, as in
//   "NOMBRE" > 'ANA' OR ("NOMBRE" = 'ANA' AND "POBLACION" > 'VIGO'),
// each value written as a mark (sql_params.h) that is sent as a parameter. On DynStrings; empty for
// an empty value.
StrDesc SqlKeyCondition(StrDesc value, std::uint8_t file, std::uint16_t key, std::uint8_t mode);
// The rows from low (in mode) up to high (<= when mode has bit 2, else >=): the fields on which the
// two agree become an equality, the rest is compared; a high value of the single byte 0xFF is no
// limit. A high value that ends inside a text field is a prefix: as an upper limit it takes in every
// value starting with it, in the column's own collation ('M' to 'M' is every key starting with M).
// extra (already SQL) is joined with AND. On DynStrings.
StrDesc SqlRangeCondition(std::uint8_t file, std::uint16_t key, StrDesc low, StrDesc high, StrDesc extra,
                          std::uint8_t mode);

// Whether a comparison takes in the NULL rows that sort on its side ("F" < 'ANA' OR "F" IS NULL).
enum OrNull : std::uint8_t { kOrNullJoined, kOrNullLeftOut };

// How a value that ends inside a text field is compared: as the value it holds, or, as an upper
// limit (<=), as a prefix every value starting with it is within.
enum ValueEnd : std::uint8_t { kEndsAsValue, kEndsAsPrefix };

// The same, on std::string, for the statement builders; kOrNullLeftOut compares values only.
std::string KeyConditionText(StrDesc value, std::uint8_t file, std::uint16_t key, std::uint8_t mode,
                             std::uint16_t firstField = 0, OrNull orNull = kOrNullJoined,
                             ValueEnd end = kEndsAsValue);

// A read toward the start (the range condition in mode "<") whose condition takes in the NULL rows of
// the first field it compares, split in two: plain, the rows of the value comparison alone, and
// nulls, the rows whose first compared field is NULL. Descending with NULLs last, every plain row
// comes before every NULL row, so the NULL group is needed only when plain finds nothing. false when
// the condition cannot be split so (no NULLs taken in, or NULLs of a later field would come between
// the plain rows); the whole condition is then the only right one.
bool SqlBackwardNullSplit(std::uint8_t file, std::uint16_t key, StrDesc low, StrDesc high, StrDesc extra,
                          std::string& plain, std::string& nulls);

}  // namespace rt
