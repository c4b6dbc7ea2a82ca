// qrt --sync [--table T]: syncs a contact table (contactos unless named) with the CardDAV address
// book of carddav.dat in the working folder; the summary line on standard output ("3 enviados,
// 1 recibido, 1 borrado, 1 conflicto") followed by what a person should look at, one line each. A
// sync that could not run says why on standard error.
#pragma once
#include <string>
#include <vector>

namespace rt::qrt {

struct QrtSyncArgs {
    bool given = false;     // --sync was on the command line
    bool misused = false;   // --table without its name
    std::string missing;    // what a misuse lacks, as one line (QrtMissingLine)
    std::string table = "contactos";
};

// Takes "--sync" and, with it, "--table T" out of the arguments; gives the others.
std::vector<const char*> QrtSyncTakeArgs(int argc, const char* const* argv, QrtSyncArgs* out);

// Runs the sync (the runtime started and connected): exit status 0 when it went through, 1 otherwise.
int QrtSync(const QrtSyncArgs& args);

}  // namespace rt::qrt
