// The imports' common run: two passes of a typed plan over one source, first updating the records
// whose key exists, then adding the rest; in blocks, or record by record through the transfer engine.
#pragma once
#include <cstdint>
#include <string>
#include "runtime/text/str_desc.h"
#include "runtime/trans/trans_outcome.h"
#include "runtime/trans/trans_run.h"
#include "runtime/trans/trans_plan.h"

namespace rt {

// The first pass rewrites only records whose unique key exists; the second adds the others.
constexpr TransMode kImportUpdatePass =
    kTransImport | kTransExternFile | kTransStream | kTransDelimited | kTransBatch | kTransOverwrite;  // 821
constexpr TransMode kImportAddPass = kImportUpdatePass & ~kTransOverwrite;                            // 309

// What an import noticed besides its count; each one that happened becomes a note of the run's
// outcome, told on a line of its own after the count.
struct ImportNotes {
    std::uint32_t replaced = 0;    // characters the conversion to Windows-1252 made '?'
    std::string firstReplaced;     // the first contact that lost one (its key, Windows-1252)
    std::uint32_t extraLines = 0;  // lines with more values than the header names (counted by the run)
    std::uint32_t skipped = 0;     // contacts skipped for having nothing to key them by
    std::uint32_t refused = 0;     // lines that did not land, named in the log (counted by the run)
    std::uint32_t cut = 0;         // values cut to their field's width (counted by the run)
    std::string firstCut;          // the first contact that lost text so (its key, Windows-1252)
    std::uint32_t tooLong = 0;     // lines too long to import (counted by the run)
    std::uint32_t firstTooLong = 0;  // the first one's number
    std::uint32_t repeated = 0;    // keys given on more than one line: the last one stands (counted by the run)
    std::string firstRepeated;     // the first of them (its key, Windows-1252)
    std::uint32_t overtaken = 0;   // lines another run wrote the key of first, not added (counted by the run)
    std::string firstOvertaken;    // the first of them (its key, Windows-1252)
    std::uint32_t headerLines = 0; // a first line of the file's field names, skipped
    bool noCard = false;           // a vCard file in which no card begins
    std::uint32_t refusedCards = 0;     // cards refused for their size or for standing inside a card
    std::uint64_t firstRefusedCard = 0; // the line the first of them begins on
    std::string cutOffCard;        // the card the end of the file cut off (its name, Windows-1252)
};

// Both passes of plan on source, in blocks where the plan and the source allow it, else record by
// record through the transfer engine on the same plan. The outcome: the failing pass's code (a lost
// connection: kErrSqlError with the server's message as the detail and the records written before
// it as a note); kErrNoData when no record was added or updated, with the notes; or
// kErrDetailMessage with the total of both passes and the notes. The count is given only once the
// server holds it on its disk. With notes the outcome tells them too (the run adds its lines' counts).
TransOutcome ImportRunPlan(StrDesc source, const TransferPlan& plan, const TransHooks& hooks,
                           ImportNotes* notes = nullptr);
// An import's outcome as the runtime's result: shown to the user (show) or as the error detail.
ErrCode ImportTell(const TransOutcome& outcome, bool show);

// The standard import of source (a file an export wrote: every field in order) into file, read as
// the external import reads its source: its encoding detected (a byte-order mark, valid UTF-8, else
// Windows-1252), and a first line whose values are the file's field names skipped as a header.
TransOutcome ImportStandardOutcome(StrDesc source, std::uint8_t file, const TransHooks& hooks);
// ImportStandardOutcome told as ImportTell does.
ErrCode ImportStandardFile(StrDesc source, std::uint8_t file, const TransHooks& hooks, bool show);
// ImportStandardFile without the box.
ErrCode ImportStandardBatch(StrDesc source, std::uint8_t file, const TransHooks& hooks);

}  // namespace rt
