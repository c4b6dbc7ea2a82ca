// One sync of a contact table with a CardDAV address book, both ways: the server's changes since the
// last sync come in (added, changed, deleted cards), the contacts changed here since then go out, each
// write conditional on the card's ETag, and a contact changed on both sides is merged field by field.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/text/err_codes.h"
#include "sync/carddav_account.h"

namespace rt::sync {

struct SyncSummary {
    std::uint32_t sent = 0;       // cards created or changed on the server
    std::uint32_t received = 0;   // contacts added or changed here from the server
    std::uint32_t deleted = 0;    // deletes carried over, either way
    std::uint32_t conflicts = 0;  // fields changed on both sides, the server's value kept in the notes
    std::vector<std::string> named;  // what a person should look at, one line each (UTF-8)
    int requests = 0;             // requests sent to the server
};

struct SyncOutcome {
    ErrCode code = 0;
    std::string reason;  // UTF-8, when code is not 0: why, in words
    SyncSummary summary;
};

// Syncs table (a contact table of schema public) on the connected database with the account's
// address book. The runtime is started and connected.
// goOn, when given, is asked before each request: false stops the sync there (kErrCancelled), as a
// connection cut at that point would, so the next sync completes it.
using SyncGoOn = std::function<bool()>;
SyncOutcome SyncRun(const DavAccount& account, const std::string& table, const SyncGoOn& goOn = {});

// Checks an account against its server without syncing anything: code 0 with reason the address book
// found, or why not (a refused login, no answer, no address book at the URL) in words.
SyncOutcome AccountCheck(const DavAccount& account);

// "3 enviados, 1 recibido, 1 borrado, 1 conflicto".
std::string SyncSummaryLine(const SyncSummary& summary);

}  // namespace rt::sync
