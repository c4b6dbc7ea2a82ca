// Running one transfer: the mode completed from the top parameter block, the parameters prepared,
// the limits asked for or taken from LIMITS$, and the run dispatched (the mass SQL update of mode
// 4097, the count of INDEXCHK, or the record loop FileTransLow). The interactive form asks for a
// missing external file, shows the progress window and the outcome; the batch form does neither.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "runtime/text/str_desc.h"
#include "runtime/trans/trans_mode.h"
#include "runtime/trans/trans_outcome.h"
#include "runtime/trans/trans_plan.h"

namespace rt {

// What the caller's own answers settle for a run (the transfer command's questions), each one over
// what the top parameter block says, even when empty.
struct TransGiven {
    std::optional<std::string> file;                   // the data file: a number or a name
    std::optional<std::string> bounds;                 // field-entry spec of the limits dialog
    std::optional<std::uint16_t> key;                  // the key that orders the run (0: key 1)
    std::optional<std::vector<TransferField>> fields;  // the record layout (empty: every field)
    std::optional<std::string> write;                  // the update expression the user gave
    std::optional<std::string> trigger;                // the relational-update type
};

// Interactive form: 0, kErrDetailMessage after a count shown (or a run that moved records),
// kErrCancelled when cancelled, kErrNoData when nothing was moved, or the failure (already shown
// unless BATCHMODE).
ErrCode TransRun(StrDesc target, TransMode mode, const TransGiven& given = TransGiven{});
// A watch on the interactive form: called with every record before the progress window is told (its
// context is null), and a code other than 0 stops the run as the window's cancellation does. Tests
// act at a record of their choosing with it. Installs watch (null: none) and gives the previous one.
TransProgressFn TransRunWatchSet(TransProgressFn watch);
// Batch form: the outcome only, with the count (also in _COUNT/_HCOUNT) and the data file; a run
// stopped by a lost connection has the records written before it as a note.
TransOutcome TransRunBatchOutcome(StrDesc target, TransMode mode, const TransHooks& hooks);
// TransRunBatchOutcome as the error detail (TransOutcomeDetail): its code.
ErrCode TransRunBatch(StrDesc target, TransMode mode, const TransHooks& hooks);
// Batch form on a plan built by the caller (no parameter is read; the plan's mode should hold
// BATCHMODE). *tally (when given) receives what the run noticed of its lines.
ErrCode TransRunPlan(const TransferPlan& plan, const TransHooks& hooks, TransTally* tally = nullptr);

}  // namespace rt
