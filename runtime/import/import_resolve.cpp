// Resolves an external import's source and column map into one request, the same for the window and
// for qrt: the given map checked, else the remembered one, else what the header itself names.
#include "runtime/import/import_resolve.h"

#include "runtime/data/file_table.h"
#include "runtime/env/errors.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/str_bridge.h"
#include "runtime/import/import_commands.h"
#include "runtime/import/import_config.h"
#include "runtime/import/import_header.h"
#include "runtime/import/import_text.h"

namespace rt {
namespace {

void Fault(ImportRequest* request, ImportMapFault fault, ErrCode code, std::string name) {
    request->map.clear();
    request->fault = fault;
    request->faultCode = code;
    request->faultName = std::move(name);
}

// A given map in the header's order, each of its columns in the header and each field in the file.
void CheckGiven(ImportRequest* request, const std::string& given) {
    std::string unknown;
    request->map = ImportMapInHeaderOrder(request->source.header, given, &unknown);
    request->from = ImportMapFrom::kGiven;
    if (!unknown.empty()) return Fault(request, ImportMapFault::kUnknownColumn, kErrData, unknown);
    for (const ImportMapItem& m : ImportMapItems(request->map)) {
        DynScope scope;
        if (FieldByName(request->file, StrViewStd(m.field)) == 0xFFFF)
            return Fault(request, ImportMapFault::kUnknownField, kErrData, m.field);
    }
    if (request->map.empty()) Fault(request, ImportMapFault::kAssignsNothing, kErrData, std::string());
}

}  // namespace

ErrCode ImportResolve(StrDesc path, std::uint8_t file, const std::string* given, ImportRequest* request) {
    *request = ImportRequest{};
    request->file = file;
    if (ErrCode e = ImportSourceOpen(path, &request->source)) return e;
    if (given != nullptr) {
        CheckGiven(request, *given);
        return 0;
    }
    // A config.txt that is there but cannot be read would pass for one without maps.
    if (ErrCode e = ImportConfigCheck(kImportConfigFile)) {
        Fault(request, ImportMapFault::kConfigUnreadable, e, StrToStd(ErrDetail()));
        return 0;
    }
    const std::string& header = request->source.header;
    request->hasStored = ImportConfigFind(kImportConfigFile, header, &request->stored);
    if (request->hasStored && !request->stored.empty()) {
        request->map = request->stored;
        request->from = ImportMapFrom::kStored;
        return 0;
    }
    DynScope scope;
    // A header of the file's own field names (the spreadsheet export's) maps itself.
    request->map = ImportMapOfFieldNames(header, FieldNameList(file, false));
    request->from = ImportMapFrom::kFieldNames;
    if (!request->map.empty()) return 0;
    // So does a header whose every column names a field by name or by the window's caption.
    request->map = ImportMapOfHeader(file, header, true);
    request->from = ImportMapFrom::kHeader;
    if (request->map.empty()) {
        request->from = ImportMapFrom::kNone;
        Fault(request, ImportMapFault::kNoMap, kErrData, std::string());
    }
    return 0;
}

TransOutcome ImportRequestOutcome(ImportRequest* request, const TransHooks& hooks) {
    return ImportExternalOutcome(&request->source, request->map, hooks);
}

void ImportRequestClose(ImportRequest* request) { ImportSourceClose(&request->source); }

}  // namespace rt
