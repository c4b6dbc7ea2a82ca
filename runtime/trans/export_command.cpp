// Keeps the export command of the contact dialog: the transfer command with the delimited export's
// mode and nothing else, so every choice (file, limits, fields, output) is the user's. And the
// spreadsheet export, the same engine run without questions over a plan of its own.
#include "runtime/trans/export_command.h"

#include <string>

#include "platform/process.h"
#include "runtime/data/file_table.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/str_bridge.h"
#include "runtime/trans/trans_command.h"
#include "runtime/formats/delimited.h"
#include "runtime/trans/trans_mode.h"
#include "runtime/trans/trans_outcome.h"
#include "runtime/trans/trans_run.h"
#include "runtime/trans/trans_writer.h"
#include "runtime/ui/error_box.h"
#include "runtime/ui/file_select.h"
#include "runtime/ui/message_box.h"
#include "runtime/text/text_build.h"
#include "runtime/vars/var_system.h"

namespace rt {

namespace {

// The header of the spreadsheet export: the mark, then the fields' names (quoted when a name holds
// the delimiter or a quote).
std::string SheetHeader(std::uint8_t file) {
    std::string header = kUtf8Mark;
    DynScope scope;
    for (std::uint16_t i = 1; i <= FieldCount(file); ++i) {
        if (i != 1) header += ',';
        std::string name = StrToStd(FieldName(file, i));
        if (name.find_first_of(",\"") != std::string::npos) DelimAppendQuoted(StrViewStd(name), kDelimQuote, &header);
        else header += name;
    }
    return header;
}

// The file holds something: a regular file of that exact name (the system's, not a case-insensitive
// match) whose size is not 0.
bool HoldsSomething(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    if (name.empty() || name.find_first_of("*?") != std::string::npos) return false;
    for (const PlatformFoundFile& f : PlatformFindFiles(path))
        if (f.name == name && !f.folder && f.size != 0) return true;
    return false;
}

}  // namespace

ExportTarget ExportAskTarget(StrDesc path, bool canAppend, bool append) {
    const std::string name = StrToStd(path);
    if (!HoldsSomething(name)) return ExportTarget::kWrite;
    DynScope scope;
    const std::string shown = StrToStd(PathShown(path));
    StrDesc text = FormatText(0xFFFF, MsgText(kMsgFileExists), shown.c_str());
    const MsgReply reply = MsgAskActions(text, StrCopy(MsgText(canAppend ? kMsgFileExistsAppend : kMsgFileExistsReplace)),
                                         canAppend ? StrCopy(MsgText(kMsgFileExistsReplace)) : StrEmpty(),
                                         canAppend && !append);
    if (reply == MsgReply::kCancel) return ExportTarget::kCancel;
    if (!canAppend) return ExportTarget::kReplace;
    return reply == MsgReply::kYes ? ExportTarget::kAppend : ExportTarget::kReplace;
}

ErrCode ExportCommand() { return TransCommandFor(kTransExportDelimited); }

TransOutcome ExportSheetFile(std::uint8_t file, StrDesc path) {
    TransferPlan plan;
    // Without questions, in the order of the first key, every field (no STRUCT$), replacing the file.
    plan.mode = static_cast<TransMode>(kTransExportDelimited | kTransBatch);
    plan.file = file;
    plan.target = StrToStd(path);
    plan.key = 1;
    plan.header = SheetHeader(file);
    TransTally tally;
    const ErrCode e = TransRunPlan(plan, TransHooks{}, &tally);
    TransOutcome outcome = TransOutcomeOf(e, SysCount32(), file);
    TransExportRefusedNote(tally.refused, &outcome);
    return outcome;
}

ErrCode ExportSheet() {
    const std::uint8_t file = FileResolve(kCurrentFile);
    std::string path;
    {
        DynScope scope;
        path = StrToStd(FileSelectNamed(true, kFileKindCsv, StrConcat(FileName(file, kFileNameBare), S(".csv"))));
    }
    if (path.empty()) return 0;
    if (ExportAskTarget(StrViewStd(path), false, false) == ExportTarget::kCancel) return 0;
    TransOutcome outcome = ExportSheetFile(file, StrViewStd(path));
    if (outcome.code != 0) {
        // A failure is shown in its words; "No hay datos" and a cancellation are not shown.
        outcome.notes.clear();
        ErrShow(TransOutcomeDetail(outcome));
        return outcome.code;
    }
    return TransOutcomeShow(outcome);
}

}  // namespace rt
