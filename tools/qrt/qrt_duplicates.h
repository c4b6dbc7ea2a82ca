// qrt --duplicates: the pairs of contacts that are probably the same, strongest first, one a line:
// the two keys and the reasons (email, phone, name), tab-separated, for scripts; their count on
// standard error.
#pragma once
#include <cstdint>

namespace rt::qrt {

// Prints the pairs of file (the runtime is started); exit status 0, or 1 after a failure.
int QrtDuplicates(std::uint8_t file);

}  // namespace rt::qrt
