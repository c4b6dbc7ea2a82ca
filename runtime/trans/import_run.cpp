// Runs an import in two passes of its typed plan over the same source: in blocks, or record by record
// through the transfer engine.
#include "runtime/trans/import_run.h"

#include "platform/stop_signals.h"
#include "runtime/data/file_open.h"
#include "runtime/data/file_table.h"
#include "runtime/data/record_buffer.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/sql/sql_bulk.h"
#include "runtime/sql/sql_control.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_build.h"
#include "runtime/trans/import_bulk.h"
#include "runtime/ui/error_box.h"
#include "runtime/vars/dates.h"
#include "runtime/vars/var_system.h"

namespace rt {
namespace {

// For the run, the session's commits do not wait for the server's disk. Each record's statement
// still commits on its own and nothing is ever half-written; a server crash during the run may only
// lose the last records' commits. Waiting for every commit is most of an import's time on a server
// with the default durability. The server's setting comes back at the end.
class RelaxedCommits {
public:
    RelaxedCommits() : on_((SysBits(kSysAuxStat) & kAuxSqlConnected) != 0) {
        if (on_) on_ = SqlExec(S("SET synchronous_commit = off;")) == 0;
    }
    ~RelaxedCommits() {
        if (on_) SqlExec(S("RESET synchronous_commit;"));
    }
    RelaxedCommits(const RelaxedCommits&) = delete;
    RelaxedCommits& operator=(const RelaxedCommits&) = delete;

private:
    bool on_;
};

std::string Number(std::uint32_t n) { return std::to_string(n); }

// One line of the closing message: the catalog text code with its values.
std::string NoteLine(const char* code, const std::string& a, const std::string& b = std::string()) {
    DynScope scope;
    StrDesc text = FormatText(static_cast<std::uint16_t>(a.size() + b.size() + 384), MsgText(code),
                              StrToC(StrViewStd(a)), StrToC(StrViewStd(b)));
    return "\r\n" + StrToStd(text);
}

// 121 with the count message followed by what the notes tell.
ErrCode WithNotes(std::string all, const ImportNotes* notes) {
    DynScope scope;
    if (notes != nullptr) {
        if (notes->replaced != 0) all += NoteLine(kMsgImportReplaced, Number(notes->replaced), notes->firstReplaced);
        if (notes->extraLines != 0) all += NoteLine(kMsgImportExtraValues, Number(notes->extraLines));
        if (notes->skipped != 0) all += NoteLine(kMsgImportSkippedCards, Number(notes->skipped));
    }
    if (all.size() > 0xFFFF) all.resize(0xFFFF);
    return ErrSetText(kErrDetailMessage, StrViewStd(all));
}

// The count message of an import: 121 with the total of both passes and the file's name as detail,
// followed by what the notes tell.
ErrCode TotalMessage(std::uint32_t total, std::uint8_t file, const ImportNotes* notes = nullptr) {
    DynScope scope;
    return WithNotes(StrToStd(TransCountText(total, file)), notes);
}

// The import record by record through the engine on the plan: the update pass, then the add pass,
// and the closing message telling the notes as the block path's does.
ErrCode ImportByRecord(StrDesc source, const TransferPlan& plan, const TransHooks& hooks, ImportNotes* notes) {
    RelaxedCommits relaxed;
    TransferPlan pass = plan;
    pass.target = StrToStd(source);
    pass.mode = kImportUpdatePass;
    std::uint32_t extraLines = 0;
    ErrCode e = TransRunPlan(pass, hooks, &extraLines);
    if (e >= kErrSerious) return e;
    std::uint32_t updated = SysCount32();
    pass.mode = kImportAddPass;
    e = TransRunPlan(pass, hooks);
    if (e >= kErrSerious) return e;
    if (notes != nullptr) notes->extraLines = extraLines;
    return TotalMessage(updated + SysCount32(), plan.file, notes);
}

}  // namespace

ErrCode ImportRunPlan(StrDesc source, const TransferPlan& plan, const TransHooks& hooks, ImportNotes* notes) {
    // SIGINT, SIGTERM and SIGHUP stop the import between records, as a cancellation does.
    PlatformStopDeferred stopBetweenRecords;
    if (!ImportBulkFits(plan, source)) return ImportByRecord(source, plan, hooks, notes);
    std::uint8_t file = plan.file;
    RelaxedCommits relaxed;
    // A transfer moves values as they are: an empty date read or written stays empty.
    EmptyDatesStay emptyDates;
    // The caller's record and state come back after the run, as after any transfer.
    DataFileCtrl saved = FileCtrl(file);
    bool wasOpen = saved.openMode != 0;
    std::string buffer;
    if (wasOpen) buffer = StrToStd(RecImage(file, kRecWhole));
    ErrCode e = wasOpen ? 0 : FileOpen(file, kOpenUpdate);
    if (e == 0) e = SqlBulkOpen(file);
    if (e != 0) {
        if (!wasOpen) FileClose(file);
        return ImportByRecord(source, plan, hooks, notes);
    }
    std::uint32_t updated = 0, added = 0, extraLines = 0;
    e = ImportBulkPass(plan, source, true, hooks, &updated, &extraLines);
    if (notes != nullptr) notes->extraLines = extraLines;
    if (e == 0) e = ImportBulkPass(plan, source, false, hooks, &added);
    SqlBulkClose();
    if (wasOpen) {
        RecWrite(file, kRecWhole, StrViewStd(buffer));
        FileCtrl(file).activeKey = saved.activeKey;
        FileCtrl(file).status = saved.status;
    } else {
        FileClose(file);
    }
    SysCount32Set(updated + added);
    return e != 0 ? e : TotalMessage(updated + added, file, notes);
}

ErrCode ImportRun(StrDesc source, const TransferPlan& plan, ImportNotes* notes) {
    ErrCode e = ImportRunPlan(source, plan, TransHooks{}, notes);
    ErrShow(e);
    return e;
}

ErrCode ImportStandardBatch(StrDesc source, std::uint8_t file, const TransHooks& hooks) {
    return ImportRunPlan(source, TransferPlanStandard(file), hooks);
}

}  // namespace rt
