// A transfer told in types: which data file, which field says whether an incoming record exists,
// where each value of an incoming line goes, and which fields an update takes. The import commands
// build it directly from the file and the column map; nothing in it is a text to evaluate.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "runtime/text/str_desc.h"

namespace rt {

// One value of an incoming line going into a field.
struct TransferMove {
    std::uint16_t column = 0;  // the value's number in the line, from 1
    std::uint16_t field = 0;   // the data file's field
};

struct TransferPlan {
    std::uint8_t file = 0;
    std::uint16_t keyField = 1;               // an incoming record exists when a row holds its value here
    unsigned char delimiter = ',';
    std::uint32_t linesBefore = 0;            // lines of the user's file before the source's first (a header)
    // Empty: the values go to fields 1, 2, ... in order. Otherwise each listed value is appended to
    // what its field holds already (after one blank when that is not empty), in column order.
    std::vector<TransferMove> moves;
    std::vector<std::uint16_t> mergeFields;   // the fields an update takes from the incoming record
    // The values a line should hold (a header's columns); 0: not known. A line with more has its
    // extra values ignored, as a spreadsheet's trailing separator asks.
    std::uint16_t columns = 0;
};

// The standard import: every value to its field in order, an update taking every field.
TransferPlan TransferPlanStandard(std::uint8_t file);
// The external import of a header with a column map ("column=field,..." in the header's column
// order): each mapped column to its field, an update taking only the mapped fields. 163 (detail: the
// field) when the map names a field the file does not have.
ErrCode TransferPlanExternal(std::uint8_t file, const std::string& header, const std::string& map, TransferPlan* plan);

// Reads one delimited line into the file's current record as the plan moves its values: 0; 127 for an
// empty line or one starting with ESC (the record is then blank); 147 for a value beyond the last
// field of a plan without moves; or the failure of storing a value. *extra (when given) tells whether
// the line held more values than the plan's columns.
ErrCode TransferPlanRead(const TransferPlan& plan, StrDesc line, bool* extra = nullptr);

}  // namespace rt
