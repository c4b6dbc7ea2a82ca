// The record loop of a transfer (FileTransLow): the two sides opened, the data file positioned at
// the range's first key, the header of an export written, each record read, checked, written and
// counted, an import's work file applied, and everything it opened closed again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "runtime/text/str_desc.h"
#include "runtime/trans/trans_mode.h"
#include "runtime/trans/trans_plan.h"

namespace rt {

// A run as the preparation settled it: the plan with its data file, key and range, and the hooks.
struct TransRunState {
    TransferPlan plan;
    TransHooks hooks;
    std::uint32_t count = 0;    // records written (for an import from an external file: applied)
    TransTally tally;           // what the run noticed of its lines
    bool lost = false;          // the run stopped because the server's connection was gone
    std::vector<std::string> words;  // then what the server said, line by line
};

// Runs the loop: 0, kErrNoData when nothing was written and nothing failed, kErrCancelled when the progress callback
// stopped it, or the failure. A statement that fails because the connection is gone stops the run,
// also in BATCHMODE (run.lost). The count is left in _COUNT/_HCOUNT and run.count.
ErrCode FileTransLow(TransRunState& run);

// The range's last key as a bound of the server's statements: as given, a prefix that takes in every
// key starting with it (the server's range compares it so); an open last key is no bound.
std::string TransRangeHigh(const TransferPlan& plan);

// The run's names for standard streams: stdin, stdout, stderr and pipe (standard input again).
inline constexpr StrDesc kTransStdNames = S("stdin,stdout,stderr,pipe");
// Whether an export that needs nothing of the server per record may read its rows as one stream
// instead of block by block (on unless switched off; both ways write the same bytes). Tests switch it
// off to run the block walk on the same data. Gives the previous setting.
bool TransExportByCopySet(bool allowed);

// The handle of a standard-stream target name, 0xFFFF for any other name.
std::uint16_t TransStdHandle(StrDesc target);

}  // namespace rt
