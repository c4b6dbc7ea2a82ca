// Writes contacts as vCard 3.0: UTF-8, CR LF line ends, lines folded at 75 octets without splitting
// a character, values escaped. Reading a card written here gives the same ten fields back.
#pragma once
#include <string>
#include "runtime/trans/contact_card.h"

namespace rt {

// One card (BEGIN to END, each line ending in CR LF) for the fields of a contact, given in UTF-8.
std::string VcardWrite(const CardFields& fields);

// A content line folded as vCard asks: at most 75 octets a line, a continuation starting with one
// blank, never inside a UTF-8 sequence; every line ends in CR LF.
std::string VcardFold(const std::string& line);

}  // namespace rt
