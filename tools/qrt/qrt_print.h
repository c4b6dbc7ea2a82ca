// qrt --print: the phone list, the label sheets or the cards of the contacts as a PDF, without a
// desktop; the count of contacts printed on standard error.
#pragma once
#include <string>
#include <vector>

namespace rt::qrt {

struct QrtPrintArgs {
    bool given = false;    // --print was on the command line
    std::string missing;   // what a misuse lacks, as one line (QrtMissingLine)
    bool misused = false;  // a missing value, an unknown printout or sheet, --sheet on other than labels
    std::string layout;    // list, labels or card
    std::string file, table, text;  // UTF-8 as given; text: --find's
    std::string sheet = "3x8";
};

// Takes "--print list|labels|card FILE [--table NAME] [--find TEXT] [--sheet 3x8|2x7]" out of the
// arguments (--table and --find belong to it when --print is given); gives the others.
std::vector<const char*> QrtPrintTakeArgs(const std::vector<const char*>& args, QrtPrintArgs* out);

// Writes the PDF (the runtime is started and its data files open); exit status 0 when it was
// written whole, 1 otherwise.
int QrtPrint(const QrtPrintArgs& args);

}  // namespace rt::qrt
