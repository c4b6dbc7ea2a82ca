// The external import's header and line texts and column maps. Values are cut by the delimited
// reader itself, so a header is cut exactly as its data lines will be.
#include "runtime/import/import_text.h"

#include <cstddef>

#include "runtime/formats/delimited.h"

namespace rt {
namespace {

constexpr char kQuote = '"';

}  // namespace

std::string ImportJoinCsv(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out.push_back(',');
        const std::string& v = items[i];
        // A value with a comma outside its quotes would become two values once the separator is
        // ','; it is written quoted whole, holding the same value.
        if (DelimValueEnd(v, 0, ',') != v.size()) {
            out.push_back(kQuote);
            for (char c : DelimUnquote(v)) {
                if (c == kQuote) out.push_back(kQuote);
                out.push_back(c);
            }
            out.push_back(kQuote);
        } else {
            out += v;
        }
    }
    return out;
}

bool ImportIsSemicolonLine(const std::string& line) {
    return DelimItems(line, ',').size() < DelimItems(line, ';').size();
}

std::string ImportCommaLine(const std::string& line) { return ImportJoinCsv(DelimItems(line, ';')); }

std::vector<ImportMapItem> ImportMapItems(const std::string& map) {
    std::vector<ImportMapItem> items;
    if (map.empty()) return items;
    for (const std::string& raw : DelimItems(map, ',')) {
        std::size_t eq = raw.rfind('=');
        if (eq == std::string::npos) continue;
        items.push_back({DelimUnquote(raw.substr(0, eq)), raw.substr(eq + 1)});
    }
    return items;
}

std::string ImportMapText(const std::vector<ImportMapItem>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out.push_back(',');
        // A column with a ',' (or a leading quote) is quoted, or the map would cut it in two.
        const std::string& c = items[i].column;
        if (c.find(',') != std::string::npos || (!c.empty() && c[0] == kQuote)) {
            out.push_back(kQuote);
            for (char ch : c) {
                if (ch == kQuote) out.push_back(kQuote);
                out.push_back(ch);
            }
            out.push_back(kQuote);
        } else {
            out += c;
        }
        out += "=" + items[i].field;
    }
    return out;
}

std::string ImportMapInHeaderOrder(const std::string& header, const std::string& map, std::string* unknown) {
    unknown->clear();
    std::vector<std::string> columns;
    for (const std::string& raw : DelimItems(header, ',')) columns.push_back(DelimUnquote(raw));
    std::vector<ImportMapItem> given = ImportMapItems(map);
    std::vector<ImportMapItem> ordered;
    for (const ImportMapItem& m : given) {
        bool found = false;
        for (const std::string& c : columns) found |= c == m.column;
        if (!found && unknown->empty()) *unknown = m.column;
    }
    for (const std::string& c : columns) {
        const ImportMapItem* last = nullptr;
        for (const ImportMapItem& m : given) {
            if (m.column == c) last = &m;
        }
        if (last != nullptr) ordered.push_back(*last);
    }
    return ImportMapText(ordered);
}

std::vector<ImportMapItem> ImportWorkingList(const std::string& header, const std::string& storedMap) {
    std::vector<ImportMapItem> working;
    for (const std::string& raw : DelimItems(header, ',')) working.push_back({DelimUnquote(raw), ""});
    for (const ImportMapItem& m : ImportMapItems(storedMap)) {
        for (ImportMapItem& item : working) {
            if (item.field.empty() && item.column == m.column) {
                item.field = m.field;
                break;
            }
        }
    }
    return working;
}

std::string ImportWorkingMap(const std::vector<ImportMapItem>& working) {
    std::vector<ImportMapItem> assigned;
    for (const ImportMapItem& item : working)
        if (!item.field.empty()) assigned.push_back(item);
    return ImportMapText(assigned);
}

}  // namespace rt
