// Result codes with their names and display texts, and the error detail. The first-error note is
// in runtime/text/error_note.h, the error box in runtime/ui/error_box.h, the run log in
// runtime/vars/run_log.h.
#pragma once
#include <cstdint>
#include "runtime/text/error_note.h"
#include "runtime/text/str_desc.h"

namespace rt {

// Stores text as the error detail (slot 9, 9) and gives code. With append, the old detail (cut by
// whole lines to at most 1,024 bytes) is kept before a CR LF.
ErrCode ErrSetText(ErrCode code, StrDesc text, bool append = false);
StrDesc ErrDetail();
StrDesc ErrName(ErrCode code);
StrDesc ErrAreaName(std::uint16_t area);
// The display text of a code, on DynStrings.
StrDesc ErrText(ErrCode code);
// The display text of a code with detail in place of the error detail, on DynStrings: for a caller
// that carries a failure's words itself (a run's outcome).
StrDesc ErrTextOf(ErrCode code, StrDesc detail);
// Whether the display text of code tells its detail (a failure, a message whose text is its detail,
// "Datos incorrectos" with its reason); the other statuses show their name alone.
bool ErrTextHoldsDetail(ErrCode code);

}  // namespace rt
