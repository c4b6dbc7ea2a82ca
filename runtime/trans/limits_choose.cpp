// Asks the user which of a file's first fields limit a transfer, in the field-entry dialog of the
// choice spec, with a line under the fields that says what the letters mean.
#include "runtime/env/catalog_builtin.h"
#include "runtime/trans/limits_form.h"

#include "runtime/env/catalog.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/ui/accept.h"

namespace rt {

StrDesc LimitsChoose(std::uint8_t file) {
    DynScope scope;
    AcceptResult r = AcceptNoted(MsgText(kMsgLimitFieldsChoice), LimitsChoiceForm(file), MsgText(kMsgLimitsNote));
    if (r.status != 0 || r.values.IsError()) return scope.Keep(StrEmpty());
    // Confirmed with every field blank is an answer too: no limits, the whole file in key order
    // (its values text, one empty item per field, is not empty).
    return scope.Keep(r.values);
}

}  // namespace rt
