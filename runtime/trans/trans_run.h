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
#include "runtime/trans/trans_plan.h"

namespace rt {

// The count message of a run: "Contados N registros en FILE" in the run's language, on DynStrings.
StrDesc TransCountText(std::uint32_t count, std::uint8_t file);
// That text as the error detail of the informative code kErrDetailMessage, which it gives.
ErrCode TransCountMessage(std::uint32_t count, std::uint8_t file);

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
// Batch form: the outcome only; the caller reads _COUNT/_HCOUNT for the count. A run stopped by a
// lost connection tells the count in its detail.
ErrCode TransRunBatch(StrDesc target, TransMode mode, const TransHooks& hooks);
// Batch form on a plan built by the caller (no parameter is read; the plan's mode should hold
// BATCHMODE). *tally (when given) receives what the run noticed of its lines.
ErrCode TransRunPlan(const TransferPlan& plan, const TransHooks& hooks, TransTally* tally = nullptr);

// A run stopped by a lost connection: the server's message (the first line of the detail) followed by
// the count of records written before it, as the detail of e, which it gives.
ErrCode TransLostMessage(ErrCode e, std::uint32_t count, std::uint8_t file);

}  // namespace rt
