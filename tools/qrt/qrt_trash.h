// qrt --trash: the deleted contacts the trash keeps, newest first, each as the export's delimited line
// after when and by whom it was deleted, and their count on standard error; qrt --restore-deleted KEY:
// the newest deleted contact of that key back into contactos.
#pragma once
#include <string>
#include <vector>

namespace rt::qrt {

struct QrtTrashArgs {
    bool given = false;    // --trash or --restore-deleted was on the command line
    bool restore = false;  // --restore-deleted KEY
    std::string missing;   // what a misuse lacks, as one line (QrtMissingLine)
    bool misused = false;  // --restore-deleted without its key
    std::string key;       // UTF-8 as given
};

// Takes "--trash" or "--restore-deleted KEY" out of the arguments; gives the others.
std::vector<const char*> QrtTrashTakeArgs(int argc, const char* const* argv, QrtTrashArgs* out);

// Lists or restores (the runtime is started and its data files open); exit status 0 when the listing
// ran whole or the contact came back, 1 otherwise.
int QrtTrash(const QrtTrashArgs& args);

}  // namespace rt::qrt
