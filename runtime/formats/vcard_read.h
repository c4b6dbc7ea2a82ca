// Reads vCard files (versions 2.1, 3.0 and 4.0) into contacts: folded lines, grouped properties
// (item1.TEL), TYPE parameters in both notations, QUOTED-PRINTABLE and CHARSET of 2.1, and the
// escapes of 3.0 and 4.0. Bad input never fails the read: what cannot be understood is left out.
#pragma once
#include <string>
#include <vector>
#include "runtime/formats/contact_card.h"

namespace rt {

// The property that carries OTROS when it is neither an e-mail nor a web page, so that a file we
// wrote gives it back.
inline constexpr const char* kVcardOtherProperty = "X-QUINTARA-OTROS";

// What the reading of a file found besides its cards.
struct VcardReadNotes {
    bool begun = false;  // some card begins (BEGIN:VCARD): without one the file holds no card at all
    bool cutOff = false; // the last card has no END:VCARD: the file ends inside it (it is read as far as it goes)
};

// The cards of a file's bytes (its encoding detected: a mark, UTF-16's zero bytes, else valid UTF-8,
// else Windows-1252). A card the end of the file cuts off is given as far as it was read.
std::vector<ContactCard> VcardRead(const std::string& bytes, VcardReadNotes* notes = nullptr);

}  // namespace rt
