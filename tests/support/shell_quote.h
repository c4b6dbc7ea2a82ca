// A word for a shell command line: s between single quotes, each quote inside it written '\''.
// The tests that run a real qrt build their command lines with it.
#pragma once
#include <string>

namespace rt::test {

inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace rt::test
