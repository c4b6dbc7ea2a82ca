// The printouts of the contact directory, as the preview, the printer and qrt --print name them.
// No Qt here: the command-line tool chooses a printout without the desktop's headers.
#pragma once
#include <cstdint>
#include <string>

#include "print/print_source.h"
#include "runtime/text/str_desc.h"

namespace rt {

enum class PrintLayout : std::uint8_t {
    kList,       // phone list: columns, a header with the page "n de m", a heading per first letter
    kLabels3x8,  // address labels, A4 sheets of 3 x 8 labels of 70 x 37 mm
    kLabels2x7,  // address labels, A4 sheets of 2 x 7 labels of 99.1 x 38.1 mm
    kCard,       // one contact, every field with its label, on a page of its own
};

// What a printout came to.
struct PrintOutcome {
    unsigned long contacts = 0;  // contacts printed
    int pages = 0;               // pages painted
    bool cut = false;            // a page limit ended it before its last contact
    ErrCode failure = 0;         // reading the contacts failed (the pages before it are painted)
    std::string problem;         // UTF-8: what failed, for a person
};

// Writes the printout of the contacts of file that choice takes to a PDF at path (UTF-8; replaced
// only once the whole printout is written). Needs no desktop: without an application object of its
// own it runs Qt on the offscreen platform for the call.
PrintOutcome PrintPdf(std::uint8_t file, PrintLayout layout, const PrintChoice& choice, const std::string& path);

}  // namespace rt
