// Writes contacts of ours as vCard 3.0 (the format's own rules in runtime/formats/vcard_write.h).
// Reading a card written here gives the same ten fields back.
#pragma once
#include <string>
#include "contacts/card_fields.h"

namespace rt {

// One card (BEGIN to END, each line ending in CR LF) for the fields of a contact, given in UTF-8.
std::string VcardWrite(const CardFields& fields);

}  // namespace rt
