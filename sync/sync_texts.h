// The sync's texts for people: catalog texts with their %s filled in, in UTF-8, and counts worded
// with the text of a count of one where they need it.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

namespace rt::sync {

// The catalog text of code with each %s replaced by the next of args (UTF-8).
std::string SyncText(const char* code, std::initializer_list<std::string> args = {});
// A count in words: one's text for a count of one, many's otherwise ("1 enviado", "3 enviados").
std::string SyncCount(const char* many, const char* one, std::uint64_t count);

}  // namespace rt::sync
