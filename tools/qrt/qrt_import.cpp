// Runs the imports for qrt: the data file chosen by name; a mail program's CSV through its format's
// conversion, any other external file with the column map taken from --map (and remembered as the
// desktop would) or from config.txt, or a header of the file's own field names; a vCard file; both
// passes in batch form. And the vCard and spreadsheet (CSV) exports.
#include "tools/qrt/qrt_import.h"

#include <cstdio>
#include <cstring>

#include "platform/cp1252.h"
#include "platform/process.h"
#include "runtime/data/file_table.h"
#include "runtime/env/errors.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/str_bridge.h"
#include "contacts/card_import.h"
#include "runtime/trans/export_command.h"
#include "runtime/import/import_commands.h"
#include "contacts/contacts_layers.h"
#include "runtime/import/import_resolve.h"
#include "runtime/import/import_run.h"
#include "runtime/import/import_source.h"
#include "runtime/trans/trans_outcome.h"
#include "tools/qrt/qrt_args.h"
#include "tools/qrt/qrt_output.h"
#include "tools/qrt/qrt_progress.h"

namespace rt::qrt {
namespace {

constexpr StrDesc kDefaultTable = S("contactos");

// What stops a request, as one line.
std::string QrtMapFaultLine(const ImportRequest& request) {
    const std::string name = Cp1252ToUtf8(request.faultName);
    switch (request.fault) {
    case ImportMapFault::kUnknownColumn:
        return "the column " + name + " is not in the header " + Cp1252ToUtf8(request.source.header);
    case ImportMapFault::kUnknownField: return "the data file has no field " + name;
    case ImportMapFault::kAssignsNothing: return "the map assigns no column";
    case ImportMapFault::kConfigUnreadable: return name;
    case ImportMapFault::kNoMap:
    case ImportMapFault::kNone: break;
    }
    return "no --map given and config.txt holds no map for the header " + Cp1252ToUtf8(request.source.header);
}

}  // namespace

std::uint8_t QrtChooseFile(const std::string& table, std::string* problem) {
    DynScope scope;
    if (!table.empty()) {
        std::string name = Utf8ToCp1252(table);
        std::uint8_t n = name.size() <= 0xFFFF && !name.empty() && static_cast<unsigned char>(name[0]) > '@'
                             ? FileByName(StrViewStd(name))
                             : 0;
        if (n == 0 || n > FileCount()) *problem = "no data file is named " + table;
        return n <= FileCount() ? n : 0;
    }
    std::uint8_t n = FileByName(kDefaultTable);
    if (n != 0 && n <= FileCount()) return n;
    if (FileCount() == 1) return 1;
    *problem = FileCount() == 0 ? std::string("no data file is registered")
                                : std::string("no data file is named contactos; choose one with --table NAME");
    return 0;
}

std::vector<const char*> QrtImportTakeArgs(int argc, const char* const* argv, QrtImportArgs* out) {
    std::vector<const char*> rest;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i] ? argv[i] : "";
        bool exporting = i > 0 && std::strcmp(arg, "--export") == 0;
        if (i > 0 && (std::strcmp(arg, "--import") == 0 || exporting)) {
            if (i + 2 >= argc || out->given) {
                out->misused = true;
                // The command and its kind, as given: "--export csv needs a FILE".
                if (!out->given && i + 1 < argc) out->missing = QrtMissingLine(std::string(arg) + " " + argv[i + 1], "a FILE");
                else if (!out->given) out->missing = QrtMissingLine(arg, exporting ? "vcard|csv and a FILE" : "standard|external|vcard and a FILE");
                break;
            }
            out->given = true;
            out->exporting = exporting;
            out->kind = argv[++i];
            out->file = argv[++i];
            if (exporting ? out->kind != "vcard" && out->kind != "csv"
                          : out->kind != "standard" && out->kind != "external" && out->kind != "vcard")
                out->misused = true;
        } else if (out->given && (std::strcmp(arg, "--table") == 0 || std::strcmp(arg, "--map") == 0)) {
            if (i + 1 >= argc) {
                out->misused = true;
                out->missing = QrtMissingLine(arg, arg[2] == 'm' ? "'COLUMN=FIELD,...'" : "a NAME");
                break;
            }
            bool map = arg[2] == 'm';
            (map ? out->map : out->table) = argv[++i];
            out->hasMap |= map;
        } else {
            rest.push_back(arg);
        }
    }
    if (out->hasMap && out->kind != "external") out->misused = true;
    return rest;
}

int QrtImport(const QrtImportArgs& args) {
    // The contacts' seams: the window's captions name a header's columns too.
    ContactsLayersInstall();
    ErrSetText(0, StrEmpty());
    ErrClear();
    std::string problem;
    std::uint8_t file = QrtChooseFile(args.table, &problem);
    if (file == 0) return PrintFailure(kErrData, problem);
    FileSelect(file);
    std::string path = Utf8ToCp1252(args.file);
    if (path.size() > 0xFFFF) return PrintFailure(kErrStringTooLong, "the file name is too long");
    if (!args.exporting) {
        // A pipe or a device is refused before anything opens it (a pipe's open would wait for ever).
        DynScope scope;
        if (ErrCode e = ImportRefuseSpecial(StrViewStd(path)); e != 0)
            return PrintFailure(e, Cp1252ToUtf8(StrToStd(ErrDetail())));
    }

    ProgressLine progress;
    TransHooks hooks = progress.Hooks();
    TransOutcome outcome;
    if (args.exporting) {
        if (args.kind == "csv") {
            outcome = ExportSheetFile(file, StrViewStd(path));
        } else {
            outcome = ExportVcardFile(file, StrViewStd(path));
        }
        DynScope scope;
        if (outcome.code != 0) return PrintFailure(outcome.code, Cp1252ToUtf8(TransOutcomeText(outcome)));
        PrintLine(std::to_string(outcome.count) + " contacts written to " + args.file);
        // Records left out (a text longer than its field) are said, and the run did not write everything.
        for (const TransNote& note : outcome.notes) PrintLine(Cp1252ToUtf8(TransNoteText(note)));
        return outcome.notes.empty() ? 0 : 1;
    } else if (args.kind == "standard") {
        outcome = ImportStandardOutcome(StrViewStd(path), file, hooks);
    } else if (args.kind == "vcard") {
        outcome = ImportVcardOutcome(StrViewStd(path), file, hooks);
        if (outcome.code == kErrFileIo) return PrintFailure(outcome.code, "cannot read " + args.file);
    } else {
        const std::string given = Utf8ToCp1252(args.map);
        ImportRequest request;
        if (ErrCode e = ImportResolve(StrViewStd(path), file, args.hasMap ? &given : nullptr, &request); e != 0)
            return PrintFailure(e, "cannot read " + args.file);
        // Without a map, a mail program's CSV goes through its format's conversion.
        std::string utf8;
        KnownCsv format = args.hasMap ? KnownCsv::kNone : KnownCsvOfSource(StrViewStd(path), request.source, &utf8);
        if (format != KnownCsv::kNone) {
            ImportRequestClose(&request);
            PrintLine(std::string("recognised format: ") + KnownCsvName(format));
            outcome = ImportKnownCsvOutcome(utf8, format, file, hooks);
        } else if (request.fault != ImportMapFault::kNone) {
            ImportRequestClose(&request);
            return PrintFailure(request.faultCode, QrtMapFaultLine(request));
        } else {
            outcome = ImportRequestOutcome(&request, hooks);
            ImportRequestClose(&request);
        }
    }
    progress.Clear();
    DynScope scope;
    // The count (or "No hay datos", or the failure in its own words, which may take lines of their
    // own), then each note on a line of its own: replaced characters, extra values, skipped cards,
    // lines not imported, values cut, what was written before a failure.
    const ErrCode e = outcome.code;
    int status = 0;
    if (e == kErrDetailMessage) {
        PrintLine(Cp1252ToUtf8(StrToStd(TransCountText(outcome.count, outcome.file))));
    } else if (e == kErrNoData) {
        PrintLine("status " + std::to_string(e) + ": " + Cp1252ToUtf8(StrToStd(ErrText(kErrNoData))));
        status = 1;
    } else {
        // An outcome made by a step that left the failure's words in the error detail takes them there.
        if (outcome.detail.empty()) outcome.detail = TransOutcomeOf(e, outcome.count, outcome.file).detail;
        status = PrintFailure(e, Cp1252ToUtf8(TransOutcomeFirstLine(outcome)));
        if (ErrTextHoldsDetail(e))
            for (std::size_t i = 1; i < outcome.detail.size(); ++i) PrintLine(Cp1252ToUtf8(outcome.detail[i]));
    }
    for (const TransNote& note : outcome.notes) PrintLine(Cp1252ToUtf8(TransNoteText(note)));
    // Lines that did not land (refused, too long, written first by another run) make the run short of
    // what the file holds: not a success.
    if (status == 0 && TransOutcomeShort(outcome)) status = 1;
    return status;
}

}  // namespace rt::qrt
