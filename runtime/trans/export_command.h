// The contact dialog's "Exportar": the delimited export of the transfer command, every question
// asked of the user, its outcome shown by the transfer itself. And the spreadsheet export: every field
// of every record in key order, in UTF-8 under a header of the fields' names, written by the same
// engine.
#pragma once
#include <cstdint>
#include "runtime/text/str_desc.h"
#include "runtime/trans/trans_outcome.h"

namespace rt {

// The transfer command of the delimited export: kErrCancelled when a question was cancelled, else the run's outcome.
ErrCode ExportCommand();

// Writes every field of every record of file, in the order of its first key, to path (created or
// emptied): UTF-8's byte-order mark, a header line of the fields' names, then one line per record;
// values separated by ',', texts quoted as CSV quotes them, CR LF after every line. A spreadsheet
// opens it with every accent right, and the external import reads it back without a column map.
// The outcome, as an import's: the run's code (0 when it wrote) with the records written, those left
// out for a text longer than its field as a note (the run's log names them), a failure in its words.
TransOutcome ExportSheetFile(std::uint8_t file, StrDesc path);

// Asks for the file (spreadsheet files first, starting with the data file's name and ".csv") and
// writes the current data file to it; the count or the failure is shown. 0 when no file was chosen
// or the person kept an existing file (a spreadsheet file is written whole, under its one header:
// the question offers Reemplazar and Cancelar).
ErrCode ExportSheet();

// What an export does with the file chosen.
enum class ExportTarget : std::uint8_t { kWrite, kAppend, kReplace, kCancel };
// Before an export of the window writes to path: a missing or empty file (or one that is no regular
// file: a device, a pipe) is simply written (kWrite, nothing asked). A file that holds something
// asks "El fichero ... ya existe" with "Añadir al final" (only when canAppend), "Reemplazar" and
// Cancel; Enter answers "Añadir al final" when append (the Modo añadir box's answer), else
// "Reemplazar"; Escape cancels. The command-line tool never asks: it keeps its own flags.
ExportTarget ExportAskTarget(StrDesc path, bool canAppend, bool append);

}  // namespace rt
