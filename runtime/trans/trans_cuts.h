// Tells which fields of an incoming line lose text to their width. Reading a line stores each text
// cut to its field's width; the imports count such values so that their closing message says so.
#pragma once
#include <cstdint>
#include "runtime/text/str_desc.h"
#include "runtime/trans/trans_plan.h"

namespace rt {

// The text fields of plan's file whose text from line is longer than the field's width (blanks at
// its end aside): each value in its field in order, or, for a plan with moves, the values a field
// gathers joined by one blank, as TransferPlanRead puts them. Numbers, dates and logical values have
// stored forms of their own and are not counted.
std::uint16_t TransCutFields(const TransferPlan& plan, StrDesc line);

}  // namespace rt
