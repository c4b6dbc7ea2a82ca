// The text of a PDF as poppler's pdftotext lays it out (UTF-8, pages ended by a form feed), for
// tests that check what a printout holds; and the number of its pages.
#pragma once
#include <cstdio>
#include <string>

#include "tests/support/shell_quote.h"

namespace rt::test {

inline std::string PdfText(const std::string& path) {
    std::string text;
    FILE* p = popen(("pdftotext -layout " + ShellQuote(path) + " - 2>&1").c_str(), "r");
    if (p == nullptr) return text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    pclose(p);
    return text;
}

// Pages of a pdftotext text: each ends with a form feed.
inline int PdfPages(const std::string& text) {
    int pages = 0;
    for (char c : text) pages += c == '\f';
    return pages;
}

}  // namespace rt::test
