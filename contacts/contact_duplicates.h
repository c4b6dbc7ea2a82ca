// The duplicate rule of the contacts: two contacts are a pair when they share an e-mail (in any case),
// a phone (its digits, a leading 0034 or the 34 of an 11-digit number left out; a telephone may meet a
// mobile), or a name (RAZON SOCIAL, or a two-word NOMBRE, folded without accents, punctuation and a
// trailing company form) in the same town or where one has none. A value shared by more than
// kDuplicateMostShared contacts (a switchboard, a placeholder) identifies nobody and makes no pairs.
//
// The folds are the default schema's functions (quintara_phone, quintara_name_key of contactos.sql),
// called by name; contactos keeps their values as stored columns with their indexes.
#pragma once
#include <cstdint>

#include "runtime/sql/sql_duplicates.h"

namespace rt {

// Why two contacts are a pair; the bits add up, and a larger sum is a stronger pair.
enum ContactDuplicateReason : std::uint8_t {
    kDuplicateName = 1,
    kDuplicatePhone = 2,
    kDuplicateEmail = 4,
};

// A value shared by more contacts than this makes no pairs.
constexpr std::uint16_t kDuplicateMostShared = 50;

// The rule over the ten fields, for SqlDuplicatePairs.
const SqlDuplicateRequest& ContactDuplicateRule();

}  // namespace rt
