// Keeps the count of the values an import's reading cuts to their field's width.
#include "runtime/trans/trans_cuts.h"

#include <cstring>
#include <string>
#include <vector>

#include "runtime/data/file_table.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/str_bridge.h"
#include "runtime/formats/delimited.h"

namespace rt {
namespace {

// The type letters whose stored form is not the text as given (numbers, dates, logical values,
// digit strings): what is cut there is a format, not a person's text.
constexpr const char* kStoredForms = "BCDFLN123456789";

bool IsText(char type) { return type != '\0' && std::strchr(kStoredForms, type) == nullptr; }

std::string TrimmedBoth(const std::string& s) {
    std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::size_t TrimmedEnd(const std::string& s) {
    std::size_t last = s.find_last_not_of(' ');
    return last == std::string::npos ? 0 : last + 1;
}

}  // namespace

std::uint16_t TransCutFields(const TransferPlan& plan, StrDesc line) {
    std::uint8_t file = plan.file;
    std::uint16_t fields = FieldCount(file);
    // The text each field receives from the line, before its width cuts it.
    std::vector<std::string> text(fields + 1u);
    DynScope scope;
    DelimCursor values(line, plan.delimiter);
    std::string scratch;
    StrDesc value;
    while (values.Next(&value, &scratch)) {
        std::uint16_t n = values.number();
        if (plan.moves.empty()) {
            if (n > fields) break;
            text[n] = StrToStd(value);
            continue;
        }
        if (plan.columns != 0 && n > plan.columns) break;
        for (const TransferMove& m : plan.moves) {
            if (m.column != n || m.field == 0 || m.field > fields) continue;
            std::string held = TrimmedBoth(text[m.field]);
            text[m.field] = held.empty() ? StrToStd(value) : held + " " + StrToStd(value);
        }
    }
    std::uint16_t cut = 0;
    for (std::uint16_t f = 1; f <= fields; ++f) {
        FieldDesc d = FieldInfo(file, f);
        if (IsText(d.type) && TrimmedEnd(text[f]) > d.width) ++cut;
    }
    return cut;
}

}  // namespace rt
