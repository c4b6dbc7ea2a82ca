// Keeps the export command of the contact dialog: the transfer command with the delimited export's
// mode and nothing else, so every choice (file, limits, fields, output) is the user's.
#include "runtime/trans/export_command.h"

#include "runtime/trans/trans_command.h"
#include "runtime/trans/trans_mode.h"

namespace rt {

ErrCode ExportCommand() { return TransCommandFor(kTransExportDelimited); }

}  // namespace rt
