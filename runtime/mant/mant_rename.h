// Renaming a read record: its key 1 changed in its row, under the maintenance engine's rules. Editing
// key 1 of a read record is refused by every command (a save finds its row by that key); the rename
// is the one way to change it.
//
// Contract for a dialog, as with MantAction: copy the edits into the current record, call, copy the
// current record back into the edits; every outcome has been shown already.
#pragma once
#include "runtime/text/str_desc.h"

namespace rt {

// Gives the record shown on the current screen the key text (trimmed), when key 1 is one field:
// a key typed over the record is put back first, other changed fields are saved as every command
// saves them, then one guarded UPDATE changes the key of the row. 0 (also for the same key);
// kMantKeyRequired for an empty text; kStatusDuplicate "Clave incorrecta" without a read record or
// for a key of several fields; kMantKeyRepeated "Clave Repetida" when another record has the key;
// kStatusDataChanged when another user removed the row or changed its key; a failed save's outcome;
// or a failure. The record keeps its stored key after any refusal.
ErrCode MantRenameKey(StrDesc key);

}  // namespace rt
