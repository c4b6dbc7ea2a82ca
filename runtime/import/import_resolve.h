// The external import as one typed request, without dialogs: a path, the data file and a column map
// (given, remembered in config.txt for the header, or read off a header that names the file's fields)
// resolved into an open source and the map it is imported with, or the reason there is none. The
// window asks the user where the request leaves a choice; qrt words the reason and stops.
#pragma once
#include <cstdint>
#include <string>
#include "runtime/text/str_desc.h"
#include "runtime/import/import_source.h"
#include "runtime/trans/trans_outcome.h"
#include "runtime/trans/trans_run.h"

namespace rt {

// Where the request's map came from.
enum class ImportMapFrom : std::uint8_t {
    kNone,        // nothing gives one: the window asks the user, qrt refuses
    kGiven,       // the caller's, put in the header's column order
    kStored,      // config.txt's for the header
    kFieldNames,  // a header of every field of the data file, each once
    kHeader,      // a header whose every column names a field by name or by the window's caption
};

// Why the request cannot go ahead as resolved.
enum class ImportMapFault : std::uint8_t {
    kNone,
    kUnknownColumn,     // the given map names a column the header lacks (faultName: the column)
    kUnknownField,      // the given map names a field the data file lacks (faultName: the field)
    kAssignsNothing,    // the given map assigns no column
    kConfigUnreadable,  // config.txt is there but cannot be read (faultCode, faultName: the words)
    kNoMap,             // no map given, none stored and the header names no fields
};

struct ImportRequest {
    std::uint8_t file = 0;
    ImportSource source;          // open: its header read, its work file written
    std::string map;              // the map to import with; empty when fault is set
    ImportMapFrom from = ImportMapFrom::kNone;
    bool hasStored = false;       // config.txt holds a map for the header (stored, maybe empty)
    std::string stored;
    ImportMapFault fault = ImportMapFault::kNone;
    ErrCode faultCode = 0;        // the result the fault stands for
    std::string faultName;        // the column, the field or the words the fault names (Windows-1252)
};

// Opens path as the external import's source for file and resolves its map: given (null: none),
// checked against the header and the file's fields; else config.txt's for the header; else the
// header's own field names; else the fields its columns name. The source's failure (kErrFileIo, the
// refusal of a pipe or a device with its words as the error detail) is the result; anything else is
// 0 with request->fault telling what stops the request, the source open in both cases.
ErrCode ImportResolve(StrDesc path, std::uint8_t file, const std::string* given, ImportRequest* request);
// Both passes of the request (ImportExternalOutcome on its source and map).
TransOutcome ImportRequestOutcome(ImportRequest* request, const TransHooks& hooks);
// Removes the request's work file.
void ImportRequestClose(ImportRequest* request);

}  // namespace rt
