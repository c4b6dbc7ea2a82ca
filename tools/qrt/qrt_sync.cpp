// Keeps qrt --sync: the account read from the working folder, the sync run, its summary written.
#include "tools/qrt/qrt_sync.h"

#include <cstdio>
#include <cstring>

#include "platform/cp1252.h"
#include "runtime/env/errors.h"
#include "runtime/text/str_bridge.h"
#include "sync/carddav_account.h"
#include "sync/sync_run.h"
#include "tools/qrt/qrt_args.h"
#include "tools/qrt/qrt_output.h"

namespace rt::qrt {

// The first pass sets given wherever --sync stands, even at argv[0], so that --table is taken
// whichever comes first; the second pass drops --sync only after argv[0], and without --sync,
// --table stays in the rest for other commands.
std::vector<const char*> QrtSyncTakeArgs(int argc, const char* const* argv, QrtSyncArgs* out) {
    std::vector<const char*> rest;
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--sync") == 0) out->given = true;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--sync") == 0) continue;
        if (out->given && i > 0 && std::strcmp(argv[i], "--table") == 0) {
            // A trailing --table is dropped and marked as a misuse, with its line in missing.
            if (i + 1 >= argc) {
                out->misused = true;
                out->missing = QrtMissingLine("--table", "a TABLE");
                continue;
            }
            out->table = argv[++i];
            continue;
        }
        rest.push_back(argv[i]);
    }
    return rest;
}

int QrtSync(const QrtSyncArgs& args) {
    sync::DavAccount account;
    // The account's failure is told by the runtime's error detail, turned from CP-1252 to UTF-8.
    if (ErrCode e = sync::AccountRead(sync::kAccountFile, &account)) {
        std::fprintf(stderr, "qrt: %s\n", Cp1252ToUtf8(StrToStd(ErrDetail())).c_str());
        return e != 0 ? 1 : 0;
    }
    sync::SyncOutcome outcome = sync::SyncRun(account, args.table);
    if (outcome.code != 0) {
        std::fprintf(stderr, "qrt: %s\n", outcome.reason.c_str());
        return 1;
    }
    // Standard output gets the summary, then each named line, one per line; a failed write gives
    // 1.
    std::string text = sync::SyncSummaryLine(outcome.summary) + "\n";
    for (const std::string& line : outcome.summary.named) text += line + "\n";
    return WriteOut(text.c_str(), true) ? 0 : 1;
}

}  // namespace rt::qrt
