// The external import's texts: the ';' to ',' rewrite of semicolon-separated files and the column
// maps. A header's or a line's values are cut by the delimited reader (DelimItems, DelimUnquote: a
// value starting with '"' is quoted, "" inside it is one quote, an apostrophe is an ordinary byte).
#pragma once
#include <string>
#include <vector>

namespace rt {

// The items joined with ','; an item holding a ',' that is not quoted is quoted, its quotes doubled.
std::string ImportJoinCsv(const std::vector<std::string>& items);
// True when the line has more ';'-separated items than ','-separated ones.
bool ImportIsSemicolonLine(const std::string& line);
// A ';'-separated line as a ','-separated one holding the same values.
std::string ImportCommaLine(const std::string& line);

// One item of a column map: a header column's name (unquoted) and the field it fills.
struct ImportMapItem {
    std::string column;
    std::string field;
};
// The items of a column map "column=field,..." (an item without '=' is skipped). The field is what
// follows the last '=' so that a column name may hold one; a column holding a ',' is quoted as in
// the header, so that it stays one item.
std::vector<ImportMapItem> ImportMapItems(const std::string& map);
std::string ImportMapText(const std::vector<ImportMapItem>& items);
// The map's items in the header's column order (a later item for the same column wins over an earlier
// one); *unknown receives the first column the header does not have, empty when every one is there.
std::string ImportMapInHeaderOrder(const std::string& header, const std::string& map, std::string* unknown);

// The working list of the column dialog: one item per header column (unquoted), with the field the
// stored map gives it, or none.
std::vector<ImportMapItem> ImportWorkingList(const std::string& header, const std::string& storedMap);
// The map of the working list's assigned items, in column order.
std::string ImportWorkingMap(const std::vector<ImportMapItem>& working);

}  // namespace rt
