// The typed plans of the imports, built from a data file and, for the external import, its header
// and column map.
#pragma once
#include <cstdint>
#include <string>
#include "runtime/text/str_desc.h"
#include "runtime/trans/trans_plan.h"

namespace rt {

// The standard import: every value to its field in order, an update taking every field.
TransferPlan ImportPlanStandard(std::uint8_t file);
// The external import of a header with a column map ("column=field,..." in the header's column
// order): each mapped column to its field, an update taking only the mapped fields. kErrData (detail: the
// field) when the map names a field the file does not have.
ErrCode ImportPlanExternal(std::uint8_t file, const std::string& header, const std::string& map, TransferPlan* plan);

}  // namespace rt
