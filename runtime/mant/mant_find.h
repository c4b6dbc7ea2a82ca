// Moving to a record found by any text, or chosen from a list by its key, under the maintenance
// engine's rules: a changed key 1 refuses the move ("Modificación de Clave descartada"), a changed
// record is saved first (a failed save shows its message and stays), and the record found becomes
// the current one in both records, shown in the screen's fields as after any navigation.
//
// Contract for a dialog, as with MantAction: copy the edits into the current record, call, copy the
// current record back into the edits; every outcome has been shown already.
#pragma once
#include <cstdint>
#include "runtime/text/str_desc.h"

namespace rt {

// The next record in the order of key 1 after the current one (from the start when none is read)
// that holds text in any text field, case- and accent-insensitively, wrapping to the start once.
// 0; kStatusOtherKey "Clave no encontrada" (shown) when no record holds it, the record staying as it
// was; kErrCancelled for an empty text, a refused key change or a failed save (kMantKeyRequired or
// kMantKeyRepeated when the save refused a new record's key, kStatusDataChanged when another user's
// change refused it and the record was read again); or a failure (shown).
ErrCode MantFindText(StrDesc text);

// The record whose key 1 equals key (a value as KeyValue gives it). 0; 1 "Clave no encontrada"
// (shown) when it no longer exists; kErrCancelled for a refused key change or a failed save (the new record's
// key codes as MantFindText gives them); or a failure.
ErrCode MantGoToKey(StrDesc key);

}  // namespace rt
