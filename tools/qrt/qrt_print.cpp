// Keeps qrt --print: its arguments, and the printout handed to the printing library with the data
// file chosen as the other commands choose it.
#include "tools/qrt/qrt_print.h"

#include <cstdio>
#include <cstring>

#include "print/print_layout.h"
#include "platform/cp1252.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/str_bridge.h"
#include "tools/qrt/qrt_args.h"
#include "tools/qrt/qrt_import.h"
#include "tools/qrt/qrt_output.h"
#include "tools/qrt/qrt_progress.h"

namespace rt::qrt {

// A first pass looks for --print after argv[0]. Without it, the arguments come back untouched,
// leaving --table and --find to the other commands' parsers.
std::vector<const char*> QrtPrintTakeArgs(const std::vector<const char*>& args, QrtPrintArgs* out) {
    bool given = false;
    for (std::size_t i = 1; i < args.size(); ++i) given |= args[i] && std::strcmp(args[i], "--print") == 0;
    if (!given) return args;
    out->given = true;
    bool sheetGiven = false;
    std::vector<const char*> rest;
    // Once --print is present, --table, --find and --sheet each take one value, and --print takes
    // a layout and a file.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const char* arg = args[i] ? args[i] : "";
        std::string* value = nullptr;
        if (i > 0 && std::strcmp(arg, "--table") == 0) value = &out->table;
        if (i > 0 && std::strcmp(arg, "--find") == 0) value = &out->text;
        if (i > 0 && std::strcmp(arg, "--sheet") == 0) value = &out->sheet, sheetGiven = true;
        if (i > 0 && std::strcmp(arg, "--print") == 0) {
            // --print needs two values. The message names the layout when one was given, as in
            // "--print list needs a FILE".
            if (i + 2 >= args.size()) {
                out->misused = true;
                out->missing = i + 1 < args.size() ? QrtMissingLine(std::string(arg) + " " + args[i + 1], "a FILE")
                                                   : QrtMissingLine(arg, "list|labels|card and a FILE");
                break;
            }
            out->layout = args[++i];
            out->file = args[++i];
        } else if (value != nullptr) {
            if (i + 1 >= args.size()) {
                out->misused = true;
                // The missing value is named after the option that lacks it.
                out->missing = QrtMissingLine(arg, value == &out->text ? "a TEXT" : value == &out->table ? "a NAME" : "3x8 or 2x7");
                break;
            }
            *value = args[++i];
        } else {
            rest.push_back(arg);
        }
    }
    // A layout other than list, labels or card, a sheet other than 3x8 or 2x7, an empty file name,
    // or --sheet given with any layout but labels marks misuse; "--print card out.pdf --sheet 2x7"
    // is refused.
    const bool known = out->layout == "list" || out->layout == "labels" || out->layout == "card";
    const bool sheet = out->sheet == "3x8" || out->sheet == "2x7";
    if (!known || !sheet || out->file.empty() || (sheetGiven && out->layout != "labels")) out->misused = true;
    return rest;
}

int QrtPrint(const QrtPrintArgs& args) {
    ErrSetText(0, StrEmpty());
    ErrClear();
    std::string problem;
    const std::uint8_t file = QrtChooseFile(args.table, &problem);
    if (file == 0) return PrintFailure(kErrData, problem);
    PrintLayout layout = PrintLayout::kList;
    // For labels, only 2x7 picks the 2x7 sheet; the other accepted sheet gives 3x8.
    if (args.layout == "labels") layout = args.sheet == "2x7" ? PrintLayout::kLabels2x7 : PrintLayout::kLabels3x8;
    if (args.layout == "card") layout = PrintLayout::kCard;
    PrintChoice choice;
    choice.filter = Utf8ToCp1252(args.text);
    // The filter text is CP1252 and its length must fit in 16 bits.
    if (choice.filter.size() > 0xFFFF) return PrintFailure(kErrStringTooLong, "the text is too long");
    const PrintOutcome out = PrintPdf(file, layout, choice, args.file);
    if (out.failure != 0) {
        DynScope scope;
        // The library's own account of the failure is preferred, and the code's text is used only
        // when it gave none.
        std::string what = out.problem;
        if (what.empty())
            what = FailureText(out.failure);
        return PrintFailure(out.failure, what);
    }
    PrintCount(kMsgCountContacts, out.contacts);
    return 0;
}

}  // namespace rt::qrt
