// Builds the typed plans of the imports from a data file and a column map.
#include "runtime/import/import_plan.h"

#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/env/errors.h"
#include "runtime/formats/delimited.h"
#include "runtime/import/import_text.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/str_bridge.h"

namespace rt {

TransferPlan ImportPlanStandard(std::uint8_t file) {
    TransferPlan plan;
    plan.file = file;
    for (std::uint16_t f = 1; f <= FieldCount(file); ++f) plan.mergeFields.push_back(f);
    return plan;
}

ErrCode ImportPlanExternal(std::uint8_t file, const std::string& header, const std::string& map, TransferPlan* plan) {
    *plan = TransferPlan{};
    plan->file = file;
    std::vector<std::string> columns = DelimItems(header, ',');
    std::vector<ImportMapItem> items = ImportMapItems(map);
    // The map follows the header's column order: each item is looked for after the previous one's column.
    std::size_t next = 0;
    for (std::size_t i = 0; i < columns.size() && next < items.size(); ++i) {
        if (DelimUnquote(columns[i]) != items[next].column) continue;
        const std::string& name = items[next++].field;
        std::uint16_t field = 0xFFFF;
        {
            DynScope scope;
            field = FieldByName(file, StrViewStd(name));
        }
        if (field == 0xFFFF || field == 0) {
            DynScope scope;
            return ErrSetText(kErrData, StrViewStd(name));
        }
        plan->moves.push_back({static_cast<std::uint16_t>(i + 1), field});
    }
    // An update takes the mapped fields only, in field order; the others keep what they hold.
    for (std::uint16_t f = 1; f <= FieldCount(file); ++f) {
        for (const TransferMove& m : plan->moves) {
            if (m.field != f) continue;
            plan->mergeFields.push_back(f);
            break;
        }
    }
    return 0;
}

}  // namespace rt
