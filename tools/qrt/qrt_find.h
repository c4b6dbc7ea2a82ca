// qrt --find: the contacts that hold a text in any text field, as the export's delimited lines in key
// order on standard output and their count on standard error; qrt --find-index: the CREATE INDEX
// statement that makes those finds fast on the table.
#pragma once
#include <string>
#include <vector>

namespace rt::qrt {

struct QrtFindArgs {
    bool given = false;    // --find or --find-index was on the command line
    bool index = false;    // --find-index: print the statement of the table's find index instead
    bool duplicates = false;  // --duplicates: print the pairs of contacts that are probably the same
    std::string missing;   // what a misuse lacks, as one line (QrtMissingLine)
    bool misused = false;  // --find without its text, --table without its name
    std::string text, table;  // UTF-8 as given
};

// Takes "--find TEXT [--table NAME]", "--find-index [--table NAME]" or "--duplicates [--table NAME]" out
// of the arguments; gives the others.
std::vector<const char*> QrtFindTakeArgs(const std::vector<const char*>& args, QrtFindArgs* out);

// Prints the matches (the runtime is started and its data files open); exit status 0 when the
// listing ran whole (also with no match), 1 otherwise.
int QrtFind(const QrtFindArgs& args);

}  // namespace rt::qrt
