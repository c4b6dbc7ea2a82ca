// The record loop of a transfer: the sides opened, the data file walked in key order in blocks (or
// the external file read line by line), each record checked, written and counted, an import's work
// file applied, and the data file given back to its caller as it was. The steps live in their own
// files (trans_loop_state.h names them); this file runs them in order.
#include "runtime/trans/trans_loop.h"

#include <string>

#include "runtime/data/file_borrow.h"
#include "runtime/data/file_open.h"
#include "runtime/data/file_table.h"
#include "runtime/env/errors.h"
#include "runtime/env/paths.h"
#include "runtime/env/streams.h"
#include "runtime/expr/evaluator.h"
#include "runtime/sql/sql_write.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_clean.h"
#include "runtime/text/text_lists.h"
#include "runtime/trans/trans_loop_state.h"
#include "runtime/trans/trans_outcome.h"
#include "runtime/trans/trans_parms.h"
#include "runtime/trans/trans_writer.h"
#include "runtime/vars/dates.h"
#include "runtime/vars/run_log.h"
#include "runtime/vars/var_system.h"

namespace rt {
namespace trans_loop {
namespace {

constexpr std::uint16_t kUpLoop = 16;         // _UPSTAT: a transfer's record loop runs
constexpr StrDesc kTriggerEnable = S("ENABLE");
constexpr StrDesc kTriggerDisable = S("DISABLE");

void Trace(const char* text) { LogLine(StrFromC(text), kTraceTransfer); }

// The delimiter of the run's lines: FLDELIM$ of a definition, else the plan's. A FLDELIM$ that fails
// leaves its failure in *e and the default delimiter.
std::string Delimiter(const TransferPlan& plan, ErrCode* e) {
    std::string given(1, static_cast<char>(plan.delimiter));
    StrDesc d = StrViewStd(given);
    if (!plan.expr.delimiter.empty()) {
        d = ExpText(StrViewStd(plan.expr.delimiter));
        if (d.IsError()) *e = d.len;
        if (d.IsError() || d.len == 0) d = kTransDefaultDelimiter;
    }
    return StrToStd(d);
}

// The per-record trigger (an expression; ENABLE and DISABLE are no expressions) and the key of the
// unique check: the definition's UNICKEY, the plan's, or the first key.
void TakeTriggerAndUniqueKey(Loop& l) {
    const TransferPlan& plan = l.plan;
    const std::string& trigger = plan.expr.trigger;
    StrDesc upper = CaseFold(StrViewStd(trigger), kCaseUpper);
    if (!StrEq(upper, kTriggerEnable) && !StrEq(upper, kTriggerDisable)) l.trigger = trigger;
    if (!plan.expr.uniqueKey.empty()) {
        std::int16_t k = ExpInteger(StrViewStd(plan.expr.uniqueKey));
        l.uniqueKey = k >= 1 ? static_cast<std::uint16_t>(k) : 1;
    } else {
        l.uniqueKey = plan.uniqueKey != 0 ? plan.uniqueKey : 1;
    }
}

// The layouts of the external file's lines: how an import reads them and how an export (or the work
// file's check) writes them, from the plan's layout expression or its list of fields.
ErrCode BuildLayouts(Loop& l, const std::string& delimiter) {
    const TransferPlan& plan = l.plan;
    std::uint8_t file = plan.file;
    StrDesc layout = StrViewStd(plan.expr.layout);
    bool fields = layout.len == 0 && !plan.layoutFields.empty();
    std::uint16_t capacity = plan.recordSize != 0 ? plan.recordSize : kTransOutputCapacity;
    ErrCode e = 0;
    if (TransIsExternImport(plan.mode)) {
        unsigned char first = static_cast<unsigned char>(delimiter[0]);
        if (fields)
            TransReadLayoutOfFields(file, plan.mode, plan.layoutFields, first, plan.recordSize, &l.reader);
        else
            e = TransReadLayoutBuild(file, plan.mode, layout, first, plan.recordSize, &l.reader);
    }
    if (e == 0) {
        if (fields)
            TransWriteLayoutOfFields(file, plan.mode, plan.layoutFields, StrViewStd(delimiter), capacity, &l.writer);
        else
            e = TransWriteLayoutBuild(file, plan.mode, layout, StrViewStd(delimiter), capacity, &l.writer);
    }
    return e;
}

// Everything the run needs before its first record: the delimiter, the trigger and unique key, the
// data file opened (for update when the run writes it) and selected, and the layouts.
ErrCode Prepare(Loop& l, FileBorrow& borrowed) {
    DynScope scope;
    ErrCode e = 0;
    std::string delimiter = Delimiter(l.plan, &e);
    TakeTriggerAndUniqueKey(l);
    if (e == 0) e = borrowed.Open((l.plan.mode & (kTransImport | kTransUpdate)) ? kOpenUpdate : kOpenRead);
    FileSelect(l.file);
    if (e == 0) e = BuildLayouts(l, delimiter);
    return e;
}

ErrCode OpenExternal(Loop& l) {
    StrDesc target = StrViewStd(l.plan.target);
    std::uint16_t std = TransStdHandle(target);
    if (std != kNone) {
        l.external = std;
        return 0;
    }
    DynScope scope;
    StrDesc folder = StrViewStd(l.plan.folder);
    StrDesc path = folder.len != 0 ? PathJoin(folder, target) : target;
    // An export is written whole: the file it replaces or extends stays as it was until the run ends well.
    StreamOpened opened = (l.mode & kTransImport) ? StreamOpen(path, kStreamReadOnly)
                                                  : StreamOpenWhole(path, (l.mode & kTransAppend) != 0);
    // A refused open has noted its cause (the path and the system's reason): that is the run's error.
    if (!opened.ok()) return (l.mode & kTransImport) ? kNone : ErrCode{kErrFileNotFound};
    l.external = opened.handle();
    l.externalOwned = true;
    return 0;
}

ErrCode Run(Loop& l) {
    TransMode mode = l.mode;
    if (mode & kTransRelationalReset) {
        ErrCode e = FileDeleteAll(l.file);
        if (e != 0 && !IsStatus(e, ReadStatus::kNoRecord)) return e;
    }
    if ((mode & (kTransImport | kTransExternFile | kTransDeleting)) == (kTransImport | kTransExternFile | kTransDeleting)) {
        DynScope scope;
        FileDelete(FileName(l.file, kFileNameDict));
        FileDelete(FileName(l.file, kFileNameIndex));
    }
    if (mode & kTransExternFile) {
        if ((mode & kTransImport) && (mode & kTransExternIndexed)) return kErrFeatureRemoved;
        if (ErrCode e = OpenExternal(l)) return e;
    }
    if (TransIsExternImport(mode)) {
        // The work file lies beside the data file under a name of this run's own, so that two runs
        // in one folder never write into or apply each other's records.
        DynScope scope;
        std::uint16_t h = StreamCreateUnique(FileName(l.file, kFileNameTemp), &l.workPath);
        if (h >= kStreamCount) return kNone;
        l.work = h;
    }
    if (TransIsExport(mode)) {
        DynScope scope;
        if (ErrCode e = TransHeader(&l.writer, StrViewStd(l.plan.header), &l.out)) return e;
        if (ErrCode e = Flush(l)) return e;
    }
    ErrCode e = TransIsExternImport(mode) ? ReadExternal(l) : ByCopy(l) ? CopyDataFile(l) : WalkDataFile(l);
    // What was written before a cancellation or a failure stays written.
    ErrCode flushed = Flush(l);
    if (e == 0) e = flushed;
    Trace("FileTransLow Update");
    SysBitsSet(kSysUpStat, static_cast<std::uint16_t>(SysBits(kSysUpStat) & ~kUpLoop));
    if (e == 0 && l.work != kNone) e = ApplyWorkFile(l);
    // An import's count is what the data file took of the work file, not what was read into it.
    if (l.work != kNone) l.count = l.applied;
    return e;
}

// Closes what the run opened: the work file (removed), and the external file, which only a run that
// ended well (e, 0) puts in place. Gives the run's outcome, or the failure of that commit.
ErrCode CloseSides(Loop& l, ErrCode e) {
    if (l.work != kNone) StreamClose(l.work);
    if (!l.workPath.empty()) {
        DynScope scope;
        FileDelete(StrViewStd(l.workPath));
    }
    if (l.externalOwned) {
        // Only a run that ended well puts its file in place; StreamClose leaves the old one.
        ErrCode committed = e == 0 && TransIsExport(l.mode) ? StreamCommit(l.external) : StreamClose(l.external);
        if (e == 0) e = committed;
    }
    return e;
}

}  // namespace
}  // namespace trans_loop

std::uint16_t TransStdHandle(StrDesc target) {
    static constexpr std::uint16_t kHandles[] = {0, 1, 2, 0};
    std::uint16_t n = ItemIndex(kTransStdNames, target, ',');
    return n == 0 ? kNone : kHandles[n - 1];
}

ErrCode FileTransLow(TransRunState& run) {
    using namespace trans_loop;
    Trace("FileTransLow Begin");
    // A transfer moves values as they are: an empty date read, written or merged stays empty.
    EmptyDatesStay emptyDates;
    SysBitsSet(kSysUpStat, static_cast<std::uint16_t>(SysBits(kSysUpStat) | kUpLoop));
    Loop l(run);
    std::uint8_t file = run.plan.file;

    // The caller's record buffer and state come back after the run.
    FileBorrow borrowed(file);
    ErrCode e = Prepare(l, borrowed);
    l.needKey = run.hooks.progress != nullptr || TransIsExternImport(run.plan.mode);
    if (e == 0) e = Run(l);
    // What the server said when the connection went, kept in the run: the closing statements below
    // word their own failures.
    if (run.lost) run.words = TransOutcomeOf(e, 0, file).detail;
    SysBitsSet(kSysUpStat, static_cast<std::uint16_t>(SysBits(kSysUpStat) & ~kUpLoop));
    FileEndTransaction(file, 0);
    e = CloseSides(l, e);
    borrowed.GiveBack();
    run.count = l.count;
    SysCount32Set(l.count);
    Trace("FileTransLow Ends");
    if (e == 0 && l.count == 0) return kErrNoData;
    return e;
}

}  // namespace rt
