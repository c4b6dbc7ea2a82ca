// qrt --import: the contact dialog's imports without dialogs, their outcome on standard error.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rt::qrt {

struct QrtImportArgs {
    bool given = false;    // --import or --export was on the command line
    std::string missing;   // what a misuse lacks, as one line (QrtMissingLine)
    bool misused = false;  // --import without KIND and FILE, a kind other than standard/external/vcard,
                           // --export with a kind other than vcard, or an option without its value
    bool exporting = false;  // --export vcard FILE
    std::string kind, file, table, map;  // UTF-8 as given
    bool hasMap = false;
};

// Takes "--import KIND FILE [--table NAME] [--map MAP]" or "--export vcard FILE [--table NAME]" out of
// the arguments; gives the others.
std::vector<const char*> QrtImportTakeArgs(int argc, const char* const* argv, QrtImportArgs* out);

// The data file NAME names, else contactos, else the only registered file; 0 (with *problem saying
// why) when none.
std::uint8_t QrtChooseFile(const std::string& table, std::string* problem);

// Runs the import or the export (the runtime is started and its data files open); exit status 0 when
// both passes ran and every line landed (the export wrote its file), 1 otherwise.
int QrtImport(const QrtImportArgs& args);

}  // namespace rt::qrt
