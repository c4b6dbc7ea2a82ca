// The error box: a result code shown to the user in the run's language, under the caption its range
// calls for.
#pragma once
#include "runtime/text/str_desc.h"

namespace rt {

// Shows ErrText in a message box and clears the detail; gives 0. Codes kErrFirstFailure to kErrNoData (cancellations
// and soft conditions) are never shown; below kErrSerious a warning box, from kErrSerious on a fatal one.
ErrCode ErrShow(ErrCode code);

}  // namespace rt
