// Counted texts: a catalog text that tells a count ("%s contactos en la papelera") has, where it needs
// one, a companion for a count of one ("1 contacto en la papelera"), so that no text reads "1 pares".
#pragma once
#include <cstdint>

namespace rt {

// The code to word a count with: the companion of code for a count of one when it has one, else code.
const char* MsgCountCode(const char* code, std::uint64_t count);

}  // namespace rt
