// The key value of the contact the window shows, as the list's rows carry it, so that the list can
// open at that contact and follow the window.
#pragma once
#include <string>

namespace rt {

// The key value (key 1, the order of the window and the list) of the current record; empty when the
// window shows no stored contact (the end of the file, a new contact).
std::string ContactShownKey();

}  // namespace rt
