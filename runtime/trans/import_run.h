// The imports' common run: two passes of a typed plan over one source, first updating the records
// whose key exists, then adding the rest; in blocks, or record by record through the transfer engine.
#pragma once
#include <cstdint>
#include <string>
#include "runtime/text/str_desc.h"
#include "runtime/trans/trans_run.h"
#include "runtime/trans/transfer_plan.h"

namespace rt {

// The first pass rewrites only records whose unique key exists; the second adds the others.
constexpr TransMode kImportUpdatePass =
    kTransImport | kTransExternFile | kTransStream | kTransDelimited | kTransBatch | kTransOverwrite;  // 821
constexpr TransMode kImportAddPass = kImportUpdatePass & ~kTransOverwrite;                            // 309

// What an import noticed besides its count; each one that happened is told on a line of its own
// after the count.
struct ImportNotes {
    std::uint32_t replaced = 0;    // characters the conversion to Windows-1252 made '?'
    std::string firstReplaced;     // the first contact that lost one (its key, Windows-1252)
    std::uint32_t extraLines = 0;  // lines with more values than the header names (counted by the run)
    std::uint32_t skipped = 0;     // contacts skipped for having nothing to key them by
};

// Both passes of plan on source, in blocks where the plan and the source allow it, else record by
// record through the transfer engine on the same plan. Gives the failing pass's code, or 121 with the
// count message (the total of both passes and the file's name) as the error detail; with notes, the
// closing message tells them too (the run adds the lines with extra values).
ErrCode ImportRunPlan(StrDesc source, const TransferPlan& plan, const TransHooks& hooks,
                      ImportNotes* notes = nullptr);
// ImportRunPlan, its outcome shown to the user (the count as information, a failure as an error).
ErrCode ImportRun(StrDesc source, const TransferPlan& plan, ImportNotes* notes = nullptr);

// The standard import of source (a file an export wrote: every field in order) into file.
ErrCode ImportStandardBatch(StrDesc source, std::uint8_t file, const TransHooks& hooks);

}  // namespace rt
