// The imports' common run: two passes over one source, first updating the records whose key exists,
// then adding the rest; in blocks on a typed plan, or record by record through the transfer engine
// with the parameter texts (unique key, merge list, field specs) built here.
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

// The merge list of file: one item per field in field order copying the field from the incoming
// record; with a columnMap, only the fields the map assigns (the others keep what they hold).
std::string ImportMergeList(std::uint8_t file, const std::string* columnMap);
// The parameter texts of the standard import (every field, in order) and of the external one.
std::string ImportStandardParms(std::uint8_t file);
std::string ImportExternalParms(std::uint8_t file, const std::string& header, const std::string& map);

// Both passes on source into the current file with parms as the top parameter block, record by
// record through the transfer engine. Gives the failing pass's code, or 121 with the count message
// (the total of both passes and the file's name) as the error detail.
ErrCode ImportRunBatch(StrDesc source, const std::string& parms, const TransHooks& hooks);

// What an import noticed besides its count; each one that happened is told on a line of its own
// after the count.
struct ImportNotes {
    std::uint32_t replaced = 0;    // characters the conversion to Windows-1252 made '?'
    std::string firstReplaced;     // the first contact that lost one (its key, Windows-1252)
    std::uint32_t extraLines = 0;  // lines with more values than the header names (counted by the run)
    std::uint32_t skipped = 0;     // contacts skipped for having nothing to key them by
};

// Both passes of plan on source, in blocks where the plan and the source allow it (else through
// ImportRunBatch with fallbackParms, the same import as parameter texts). Outcomes as ImportRunBatch;
// with notes, the closing message tells them too (the run adds the lines with extra values).
ErrCode ImportRunPlan(StrDesc source, const TransferPlan& plan, const std::string& fallbackParms,
                      const TransHooks& hooks, ImportNotes* notes = nullptr);
// ImportRunPlan, its outcome shown to the user (the count as information, a failure as an error).
ErrCode ImportRun(StrDesc source, const TransferPlan& plan, const std::string& fallbackParms,
                  ImportNotes* notes = nullptr);

// The standard import of source (a file an export wrote: every field in order) into file.
ErrCode ImportStandardBatch(StrDesc source, std::uint8_t file, const TransHooks& hooks);

}  // namespace rt
