// Fuzz target of the external import's header handling and column maps: an input is a header line,
// a column map, a data line and, after them, the contents of config.txt. The header is rewritten
// with ',' when it is ';'-separated, the column dialog's working list is built from it and the map,
// the plan built from the header and the map in header order reads the data line, and the map is
// looked up and remembered in config.txt.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/data/file_open.h"
#include "runtime/data/file_table.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/import/import_config.h"
#include "runtime/import/import_header.h"
#include "runtime/formats/delimited.h"
#include "runtime/import/import_plan.h"
#include "runtime/import/import_text.h"
#include "runtime/trans/trans_plan.h"
#include "tests/fuzz/support/fuzz_runtime.h"

namespace {

using namespace rt;

std::uint8_t FuzzFile() {
    // The reset after an input may take the file table back to what start-up left.
    std::uint8_t file = FileByName(S("fuzzimp"));
    if (file != 0) return file;
    if (FileRegister(0, S("fuzzimp"), StrEmpty()) != 0) return 0;
    FieldAdd(S("NOMBRE"), 20, 'A');
    FieldAdd(S("TELEFONO"), 12, 'A');
    FieldAdd(S("IMPORTE"), 9, '2');
    return FileCount();
}

std::vector<std::string> Values(const std::string& line, char separator) {
    std::vector<std::string> values;
    for (const std::string& item : DelimItems(line, separator)) values.push_back(DelimUnquote(item));
    return values;
}

std::string Line(std::string_view part) {
    std::string line(part.substr(0, 4096));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input;
    auto parts = fuzz::SplitInput(data, size, "\n", 4);
    std::string raw = Line(parts[0]);
    std::string map = parts.size() > 1 ? Line(parts[1]) : "";
    std::string record = parts.size() > 2 ? Line(parts[2]) : "";
    fuzz::ScratchWrite("config.txt", parts.size() > 3 ? parts[3] : std::string_view());

    // Separator detection: a ';' header rewritten with ',' holds the same values.
    std::string header = raw;
    if (ImportIsSemicolonLine(raw)) {
        header = ImportCommaLine(raw);
        fuzz::FuzzCheck(Values(header, ',') == Values(raw, ';'), "the ',' rewrite keeps every value whole");
    }
    const std::vector<std::string> columns = DelimItems(header, ',');

    // The working list has one item per column, and the map it gives names known columns only and
    // shows again as it was when it is the stored one.
    std::vector<ImportMapItem> working = ImportWorkingList(header, map);
    fuzz::FuzzCheck(working.size() == columns.size(), "the working list has one item per column");
    std::string unknown;
    std::string chosen = ImportMapInHeaderOrder(header, ImportWorkingMap(working), &unknown);
    fuzz::FuzzCheck(unknown.empty(), "the working list's map names only the header's columns");
    fuzz::FuzzCheck(ImportWorkingMap(ImportWorkingList(header, chosen)) == chosen, "a stored map shows as it was");
    // Every column assigned: the map holds one item per column.
    std::vector<ImportMapItem> all = working;
    for (ImportMapItem& item : all) item.field = "NOMBRE";
    fuzz::FuzzCheck(ImportMapItems(ImportWorkingMap(all)).size() == columns.size(),
                    "a map of every column holds one item per column");

    // The given map in header order; the plan it gives reads the data line without harm.
    std::string ordered = ImportMapInHeaderOrder(header, map, &unknown);
    std::uint8_t file = FuzzFile();

    // The header's columns paired with the fields they name (the dialog's first list): a map of the
    // header's own columns, each field once, shown as it was.
    ImportIsHeaderLine(file, header);
    std::string paired = ImportMapOfHeader(file, header, false);
    ImportMapInHeaderOrder(header, paired, &unknown);
    fuzz::FuzzCheck(unknown.empty(), "the paired map names only the header's columns");
    fuzz::FuzzCheck(ImportWorkingList(header, paired).size() == columns.size(),
                    "the paired list has one item per column");
    fuzz::FuzzCheck(ImportMapItems(paired).size() <= FieldCount(file), "each field is paired once at most");
    if (file != 0 && FileOpen(file, 2) == 0) {
        FileSelect(file);
        DynScope scope;
        TransferPlan plan;
        if (ImportPlanExternal(file, header, ordered, &plan) == 0) TransferPlanRead(plan, fuzz::View(record));
        FileClose(file);
    }

    // config.txt: a remembered map is found again, and remembering it twice changes nothing.
    if (!header.empty() && !chosen.empty() && header.find('\r') == std::string::npos &&
        chosen.find('\r') == std::string::npos) {
        std::string found;
        ImportConfigFind(kImportConfigFile, header, &found);
        if (ImportConfigRemember(kImportConfigFile, header, chosen) == 0) {
            fuzz::FuzzCheck(ImportConfigFind(kImportConfigFile, header, &found) && found == chosen,
                            "a remembered map is found for its header");
            fuzz::FuzzCheck(ImportConfigRemember(kImportConfigFile, header, chosen) == 0 &&
                                ImportConfigFind(kImportConfigFile, header, &found) && found == chosen,
                            "remembering the same map again keeps it");
        }
    }
    return 0;
}
