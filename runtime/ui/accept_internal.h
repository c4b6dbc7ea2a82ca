// Inside the field-entry dialogs: the steps of an answer (accept_answer.cpp) that the dialog's run
// (accept.cpp) takes in turn.
#pragma once
#include <cstdint>
#include "runtime/text/str_desc.h"
#include "runtime/ui/accept.h"

namespace rt {

// When _INHND names an input with a line left, that line (kept above mark) becomes result->values
// and the dialog is not shown: true. Otherwise false, with the dynamic strings released to mark.
bool AcceptBatchAnswer(std::uint16_t mark, AcceptResult* result);
// Stores each field's first value in the current screen: its default expression, else the value
// confirmed last time with this form. 0 or the failure.
ErrCode AcceptFillValues(StrDesc form);
// The confirmed fields as *values ('v1','v2',...) and *condition (binding, operator and value of
// each data-file field that is not blank, joined by &&), each target variable set on the way.
// kErrData for a field without binding or a value that cannot be quoted. Both stay on DynStrings.
ErrCode AcceptCollect(StrDesc form, StrDesc* values, StrDesc* condition);
// Remembers the answer for the next dialog of the same form and appends it to the OUTPUT file
// when one is set.
void AcceptRemember(StrDesc values, StrDesc condition);

}  // namespace rt
