// Keeps the import commands: choosing the source, matching a foreign header to the data file's fields
// (the stored map, the column dialog, the confirmation) and handing both to the two-pass run.
#include "runtime/import/import_commands.h"

#include <vector>

#include "runtime/data/file_table.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/env/streams.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_build.h"
#include "runtime/import/import_plan.h"
#include "runtime/formats/delimited.h"
#include "runtime/import/import_config.h"
#include "runtime/import/import_header.h"
#include "runtime/import/import_resolve.h"
#include "runtime/import/import_run.h"
#include "runtime/import/import_text.h"
#include "runtime/ui/error_box.h"
#include "runtime/ui/file_select.h"
#include "runtime/ui/message_box.h"
#include "runtime/ui/select_list.h"

namespace rt {
namespace {

ImportOfferFn gOffer = nullptr;  // the application's own import of files it knows, or none

constexpr std::uint16_t kNoChoice = 0xFFFF;
constexpr StrDesc kStoredMapQuestion = S("Se ha encontrado una estructura valida. \xBFQuiere visualizarla?");
constexpr std::size_t kShownNameMax = 1024;  // of an unknown field named in a message
constexpr std::size_t kMessageRoom = 512;    // for the message's own text around it

// An item of a list shown by SelectList, quoted when it holds a comma.
std::string ListItem(const std::string& text) {
    if (text.find(',') == std::string::npos) return text;
    return "\"" + text + "\"";
}

// The working list as the source window ("Origen") shows it: column -> field.
std::string ShownList(const std::vector<ImportMapItem>& working) {
    std::string out;
    for (std::size_t i = 0; i < working.size(); ++i) {
        if (i) out.push_back(',');
        const ImportMapItem& w = working[i];
        out += ListItem(w.field.empty() ? w.column : w.column + " -> " + w.field);
    }
    return out;
}

// The source path chosen in the open dialog, which offers the import's own kind of file first;
// empty when none.
std::string AskSource(std::uint16_t kind) {
    DynScope scope;
    return StrToStd(FileSelectKind(false, kind));
}

// The contact a line names: the values of the columns the plan moves into its key field.
std::string KeyOfLine(const TransferPlan& plan, const std::string& line) {
    std::string key;
    DynScope scope;
    DelimCursor values(StrViewStd(line), ',');
    std::string scratch;
    StrDesc value;
    while (values.Next(&value, &scratch)) {
        for (const TransferMove& m : plan.moves) {
            if (m.column != values.number() || m.field != plan.keyField) continue;
            if (!key.empty()) key += ' ';
            key += StrToStd(value);
        }
    }
    std::size_t end = key.find_last_not_of(" \r\n");
    key.erase(end == std::string::npos ? 0 : end + 1);
    return key;
}

// A name given in a refusal as an error detail; a name too long for one message is shown by its start.
ErrCode Refuse(const char* code, std::string name) {
    if (name.size() > kShownNameMax) name = name.substr(0, kShownNameMax) + "...";
    DynScope scope;
    return ErrSetText(kErrData,
                      FormatText(static_cast<std::uint16_t>(name.size() + kMessageRoom), MsgText(code), name.c_str()));
}

// Every item of a map must name one of the file's fields, whoever wrote the map (the --map option,
// the dialog, or config.txt, which anyone may edit), and a column of the header: the first that does
// not refuses the import with kErrData and a message naming it, before anything is remembered or written.
// An item without '=' names no field at all and is refused the same way. *ordered receives the map in
// the header's column order, the order the plan reads it in (an item out of that order would be
// passed over, and every item after it with it).
ErrCode CheckMap(std::uint8_t file, const std::string& header, const std::string& map, std::string* ordered) {
    for (const std::string& item : DelimItems(map, ',')) {
        if (item.empty()) continue;
        std::size_t eq = item.rfind('=');
        std::string field = eq == std::string::npos ? item : item.substr(eq + 1);
        DynScope scope;
        std::uint16_t n = eq == std::string::npos ? 0 : FieldByName(file, StrViewStd(field));
        if (n == 0 || n == 0xFFFF) return Refuse(kMsgImportUnknownField, field);
    }
    std::string unknown;
    *ordered = ImportMapInHeaderOrder(header, map, &unknown);
    if (!unknown.empty()) return Refuse(kMsgImportUnknownColumn, unknown);
    return 0;
}

}  // namespace

ImportOfferFn ImportExternalOfferSet(ImportOfferFn offer) {
    ImportOfferFn previous = gOffer;
    gOffer = offer;
    return previous;
}

std::string MapDialog(const std::string& header, StrDesc fieldNames, const std::string& storedMap) {
    std::vector<ImportMapItem> working = ImportWorkingList(header, storedMap);
    std::vector<std::string> fields = DelimItems(StrToStd(fieldNames), ',');
    std::string destino = StrToStd(fieldNames);
    destino += destino.empty() ? "" : ",";
    {
        DynScope scope;
        destino += ListItem(StrToStd(MsgText(kMsgMapUnassign)));
    }
    // Each list opens where the last pair left it: the columns' at the column just matched, the
    // fields' at the column's field (else the field last chosen), so that a long header is matched
    // top to bottom without scrolling back each time.
    std::uint16_t column = 0, field = 0;
    for (;;) {
        std::string shown = ShownList(working);
        if (shown.size() > 0xFFFF) break;
        DynScope scope;
        column = SelectList(MsgText(kMsgMapSource), StrViewStd(shown),
                            kSelectOwnWindow | kSelectListBox | kSelectKeepShown, column);
        if (column == 0 || column == kNoChoice || column > working.size()) {
            SelectListCloseKept();
            break;
        }
        // The fields' list stands to the right of the columns' list, which stays in view, and goes
        // first; then the columns' list closes too.
        const std::size_t i = column - 1u;
        for (std::size_t f = 0; f < fields.size() && !working[i].field.empty(); ++f)
            if (DelimUnquote(fields[f]) == working[i].field) field = static_cast<std::uint16_t>(f + 1);
        const std::uint16_t chosen = SelectList(MsgText(kMsgMapTarget), StrViewStd(destino),
                                                kSelectOwnWindow | kSelectListBox | kSelectBesideLast, field);
        SelectListCloseKept();
        if (chosen == 0 || chosen == kNoChoice) continue;
        field = chosen;
        working[i].field = field <= fields.size() ? DelimUnquote(fields[field - 1u]) : std::string();
    }
    return ImportWorkingMap(working);
}

TransOutcome ImportExternalOutcome(ImportSource* source, const std::string& map, const TransHooks& hooks) {
    std::uint8_t file = FileResolve(kCurrentFile);
    // Every field and column the map names must be there before anything is remembered or moved.
    std::string ordered;
    if (ErrCode e = CheckMap(file, source->header, map, &ordered)) return TransOutcomeOf(e, 0, file);
    TransferPlan plan;
    if (ErrCode e = ImportPlanExternal(file, source->header, ordered, &plan)) return TransOutcomeOf(e, 0, file);
    plan.linesBefore = 1;  // the work file starts after the header line
    plan.columns = source->columns;
    ImportNotes notes;
    notes.replaced = source->replaced;
    notes.firstReplaced = KeyOfLine(plan, source->semicolon ? ImportCommaLine(source->firstReplaced)
                                                            : source->firstReplaced);
    // A header of the file's own field names maps itself every time: there is nothing to remember.
    bool own = false;
    {
        DynScope scope;
        own = map == ImportMapOfFieldNames(source->header, FieldNameList(file, false));
    }
    if (!own)
        if (ErrCode e = ImportConfigRemember(kImportConfigFile, source->header, map)) return TransOutcomeOf(e, 0, file);
    DynScope scope;
    return ImportRunPlan(StrViewStd(source->work), plan, hooks, &notes);
}

ErrCode ImportExternalWithMap(ImportSource* source, const std::string& map, const TransHooks& hooks, bool show) {
    return ImportTell(ImportExternalOutcome(source, map, hooks), show);
}

std::string ImportMapOfFieldNames(const std::string& header, StrDesc fieldNames) {
    std::vector<std::string> fields = DelimItems(StrToStd(fieldNames), ',');
    for (std::string& f : fields) f = DelimUnquote(f);
    const std::vector<std::string> columns = DelimItems(header, ',');
    // Only a header of every field, each once: a file of a few columns that happen to be field
    // names may be meant for other fields, and its matching stays the user's.
    if (columns.size() != fields.size()) return std::string();
    std::string map;
    std::vector<bool> named(fields.size(), false);
    for (const std::string& item : columns) {
        const std::string column = DelimUnquote(item);
        std::size_t i = 0;
        while (i < fields.size() && (named[i] || fields[i] != column)) ++i;
        if (i == fields.size() || column.empty()) return std::string();
        named[i] = true;
        if (!map.empty()) map += ',';
        map += column + "=" + column;
    }
    return map;
}

ErrCode ImportStandard() {
    std::string source = AskSource(kFileKindText);
    if (source.empty()) return 0;
    std::uint8_t file = FileResolve(kCurrentFile);
    DynScope scope;
    return ImportStandardFile(StrViewStd(source), file, TransHooks{}, true);
}

ErrCode ImportExternal() {
    std::uint8_t file = FileResolve(kCurrentFile);
    std::string path = AskSource(kFileKindCsv);
    if (path.empty()) return 0;
    ErrCode e;
    ImportRequest request;
    {
        DynScope scope;
        e = ImportResolve(StrViewStd(path), file, nullptr, &request);
    }
    if (e != 0) return e;
    if (gOffer != nullptr) {
        // A file the application reads itself (a mail program's CSV) needs no matching: its own
        // import is offered first.
        bool taken = false;
        DynScope scope;
        e = gOffer(StrViewStd(path), request.source, file, &taken);
        if (taken) {
            ImportRequestClose(&request);
            return e;
        }
    }
    FileSelect(file);
    if (request.fault == ImportMapFault::kConfigUnreadable) {
        ImportRequestClose(&request);
        DynScope scope;
        ErrShow(ErrSetText(request.faultCode, StrViewStd(request.faultName)));
        return request.faultCode;
    }
    const std::string& header = request.source.header;
    const bool found = request.hasStored;
    // A header that names only the file's fields (the spreadsheet export's) is its own map; one whose
    // columns name fields otherwise is only the dialog's starting point.
    std::string map = found ? request.stored : request.from == ImportMapFrom::kFieldNames ? request.map : std::string();
    {
        DynScope scope;
        StrDesc names = FieldNameList(file, false);
        // Escape at a question leaves the import (kErrCancelled); No to seeing the stored map imports with it.
        MsgReply see = found ? MsgAskOrCancel(kStoredMapQuestion) : MsgReply::kNo;
        if (see == MsgReply::kCancel) {
            map.clear();
            e = kErrCancelled;
        } else if (see == MsgReply::kYes || map.empty()) {
            // Without a stored map the list starts with each column that names a field (by name or
            // caption) paired to it: the person only changes what is wrong.
            map = MapDialog(header, names, found ? request.stored : ImportMapOfHeader(file, header, false));
        }
    }
    MsgReply confirmed = MsgReply::kNo;
    if (!map.empty()) {
        DynScope scope;
        confirmed = MsgAskOrCancel(MsgText(kMsgTransConfirm));
    }
    if (confirmed == MsgReply::kCancel) e = kErrCancelled;
    e = confirmed == MsgReply::kYes ? ImportExternalWithMap(&request.source, map, TransHooks{}, true) : e;
    ImportRequestClose(&request);
    return e;
}

}  // namespace rt
