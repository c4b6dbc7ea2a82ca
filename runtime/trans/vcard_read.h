// Reads vCard files (versions 2.1, 3.0 and 4.0) into contacts: folded lines, grouped properties
// (item1.TEL), TYPE parameters in both notations, QUOTED-PRINTABLE and CHARSET of 2.1, and the
// escapes of 3.0 and 4.0. Bad input never fails the read: what cannot be understood is left out.
#pragma once
#include <string>
#include <vector>
#include "runtime/trans/contact_card.h"

namespace rt {

// The property that carries OTROS when it is neither an e-mail nor a web page, so that a file we
// wrote gives it back.
inline constexpr const char* kVcardOtherProperty = "X-QUINTARA-OTROS";

// The cards of a file's bytes (its encoding detected: a mark, else valid UTF-8, else Windows-1252).
std::vector<ContactCard> VcardRead(const std::string& bytes);

}  // namespace rt
