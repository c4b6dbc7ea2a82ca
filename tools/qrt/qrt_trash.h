// qrt --trash: the deleted contacts the trash keeps, newest first, each as its entry number, when and
// by whom it was deleted, then its fields as stored (a key's leading blanks included, so that it can
// be given back), and their count on standard error; qrt --restore-deleted KEY or --id N: the newest
// deleted contact of that key, or entry N, back into contactos.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rt::qrt {

struct QrtTrashArgs {
    bool given = false;    // --trash or --restore-deleted was on the command line
    bool restore = false;  // --restore-deleted KEY or --restore-deleted --id N
    std::string missing;   // what a misuse lacks, as one line (QrtMissingLine)
    bool misused = false;  // --restore-deleted without its key, --id without a number
    std::string key;       // UTF-8 as given
    std::int64_t id = 0;   // the entry's number given with --id (0: a key was given)
};

// Takes "--trash", "--restore-deleted KEY" or "--restore-deleted --id N" out of the arguments; gives
// the others.
std::vector<const char*> QrtTrashTakeArgs(int argc, const char* const* argv, QrtTrashArgs* out);

// Lists or restores (the runtime is started and its data files open); exit status 0 when the listing
// ran whole or the contact came back, 1 otherwise.
int QrtTrash(const QrtTrashArgs& args);

}  // namespace rt::qrt
