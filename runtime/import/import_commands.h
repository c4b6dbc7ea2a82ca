// The contact dialog's imports into the current data file: the standard one (the file's fields in
// order) and the external one (a header line naming the columns, matched to fields by the user and
// remembered per header in config.txt).
#pragma once
#include <string>
#include "runtime/text/str_desc.h"
#include "runtime/import/import_source.h"
#include "runtime/trans/trans_outcome.h"
#include "runtime/trans/trans_run.h"

namespace rt {

// Ask for the source file and import it; an unanswered question gives 0. The outcome is shown.
ErrCode ImportStandard();
ErrCode ImportExternal();

// The application's own import of a file it knows how to read (a mail program's CSV), offered by
// ImportExternal before the column lists, once the source is read (its first bytes and encoding tell
// the format): *taken when it settled the import (its outcome is given), else the lists follow. The
// application installs it at start-up; without one the lists are the way.
using ImportOfferFn = ErrCode (*)(StrDesc path, const ImportSource& source, std::uint8_t file, bool* taken);
// Installs offer (null: none) and gives the previous one.
ImportOfferFn ImportExternalOfferSet(ImportOfferFn offer);

// The two-list dialog: the header's columns (kMsgMapSource, "Origen") and, beside it for a chosen
// column, the fields and kMsgMapUnassign ("Destino"). Gives the columns assigned, "column=field,..." in column order (empty when
// none). storedMap's assignments are shown to start with.
std::string MapDialog(const std::string& header, StrDesc fieldNames, const std::string& storedMap);

// The map of a header that names every one of fieldNames once, in any order (the spreadsheet export's
// header): "NAME=NAME,..." in column order; empty for any other header.
std::string ImportMapOfFieldNames(const std::string& header, StrDesc fieldNames);

// The external import of an open source with a chosen map: the map checked against the data file
// and the header (kErrData naming what is missing), the map remembered for the header, the work file
// written, both passes run, the work file removed.
TransOutcome ImportExternalOutcome(ImportSource* source, const std::string& map, const TransHooks& hooks);
// ImportExternalOutcome told as ImportTell does (show: in a message box).
ErrCode ImportExternalWithMap(ImportSource* source, const std::string& map, const TransHooks& hooks, bool show);

}  // namespace rt
