// qrt --history KEY: the earlier versions of the contact of that key, newest first, one line each:
// its number, when it was replaced (ISO 8601), by which database user, then the fields that the next
// newer version (the contact as it is now, for the newest) changed, as FIELD=old value, tab-separated;
// qrt --restore-version ID: that version back into its contact.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rt::qrt {

struct QrtHistoryArgs {
    bool given = false;    // --history or --restore-version was on the command line
    bool restore = false;  // --restore-version ID
    bool misused = false;  // either without its value, or an ID that is not a number
    std::string key;       // UTF-8 as given
    std::int64_t id = 0;
};

// Takes "--history KEY" or "--restore-version ID" out of the arguments; gives the others.
std::vector<const char*> QrtHistoryTakeArgs(int argc, const char* const* argv, QrtHistoryArgs* out);

// Lists or restores (the runtime is started and its data files open); exit status 0 when the listing
// ran whole or the version was put back, 1 otherwise, with the reason on standard error.
int QrtHistory(const QrtHistoryArgs& args);

}  // namespace rt::qrt
