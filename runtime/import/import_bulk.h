// The imports' two passes in blocks: the source read line by line into the current record as a plan
// says, and the records sent to the server a block at a time (the update pass rewriting the existing
// keys' merged fields, the add pass inserting the new keys). A block the server refuses is sent
// again record by record, so that a refused record is logged with its line and skipped while every
// other one lands.
#pragma once
#include <cstdint>
#include "runtime/text/str_desc.h"
#include "runtime/trans/trans_run.h"
#include "runtime/trans/trans_plan.h"

namespace rt {

// Whether a plan's import can go in blocks: the file's table on an SQL connection outside a
// transaction, its key 1 the key field alone, and a source that is a file (read once per pass).
bool ImportBulkFits(const TransferPlan& plan, StrDesc source);

// Runs one pass over source (update: the existing keys; else the new ones): 0, kErrCancelled (or the
// callback's code) when the progress callback stopped it, kErrSintaxError for a line beyond the file's fields,
// kErrFileIo when the source cannot be read, or the failure that stopped it (a block sent on a connection
// the server closed stops the pass: nothing more can land). On a stop the records read before it are
// sent (the one the callback stopped at is not). *count receives the records written, also when the
// run stopped; *tally what the pass noticed of its lines (with tally->lines the lines that cannot be
// read and the values cut; always the records the server refused, each logged with its line). The add
// pass that follows an update pass which went through, with the same tally, sends only the records
// whose key that pass did not find in the table (the others it reads and reports as before).
ErrCode ImportBulkPass(const TransferPlan& plan, StrDesc source, bool update, const TransHooks& hooks,
                       std::uint32_t* count, TransTally* tally);

}  // namespace rt
