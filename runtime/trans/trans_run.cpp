// Runs one transfer: the interactive start (the external file asked for), the preparation of the
// parameters and the data file, the limits (dialog or LIMITS$), the dispatch to the mass SQL update,
// the count or the record loop, the relational-update switch around it, and the outcome.
#include "runtime/trans/trans_run.h"

#include "runtime/trans/export_command.h"
#include "runtime/trans/limits_form.h"

#include <algorithm>
#include <string>

#include "platform/stop_signals.h"
#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/data/keys.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/env/paths.h"
#include "runtime/expr/evaluator.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/sql/sql_read.h"
#include "runtime/sql/sql_write.h"
#include "runtime/sql/sql_where.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/slot_table.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_build.h"
#include "runtime/text/text_clean.h"
#include "runtime/text/text_lists.h"
#include "runtime/text/text_search.h"
#include "runtime/trans/trans_ask.h"
#include "runtime/trans/trans_loop.h"
#include "runtime/trans/trans_outcome.h"
#include "runtime/trans/trans_parms.h"
#include "runtime/ui/error_box.h"
#include "runtime/ui/file_select.h"
#include "runtime/env/file_utils.h"
#include "runtime/ui/message_box.h"
#include "runtime/ui/progress.h"
#include "runtime/vars/masks.h"
#include "runtime/vars/var_system.h"

namespace rt {
namespace {

constexpr StrDesc kFileNumberChars = S(".-1234567890");
constexpr StrDesc kTriggerDisable = S("DISABLE");
constexpr std::uint16_t kUpRelationalBit = 1;
constexpr unsigned char kNoBound = 0xFF;  // a last key of this one byte is no bound

// The data file FILE names: a number, a name, or (empty) the current file; 0 when none is registered.
std::uint8_t ResolveFile(StrDesc text) {
    std::uint8_t n = 0;
    if (text.len == 0) {
        n = FileResolve(kCurrentFile);
    } else if (KeepChars(text, kFileNumberChars).len == text.len) {
        n = static_cast<std::uint8_t>(StrToNum(text));
    } else {
        // A plain block value comes back in upper case; data files are registered in lower case.
        n = FileByName(text);
        if (n == 0) {
            DynScope scope;
            n = FileByName(CaseFold(text, kCaseLower));
        }
    }
    return n >= 1 && n <= FileCount() ? n : 0;
}


// Steps of the preparation of the plan: SET$, the data file, the IS_SQL field list, the key.
ErrCode Prepare(TransRunState* run) {
    TransferPlan& plan = run->plan;
    TransMode mode = plan.mode;
    if (TransHas(mode, kTransExternIndexed | kTransUsrUpdate)) return kErrFeatureRemoved;
    if (!plan.expr.set.empty()) {
        DynScope scope;
        ErrCode r = ExpEval(StrViewStd(plan.expr.set));
        if (r >= kErrSerious) return r;
    }
    std::uint8_t file = plan.file;
    if (file == 0) {
        DynScope scope;
        file = ResolveFile(StrViewStd(plan.expr.file));
    }
    while (file == 0) {
        if (mode & kTransBatch) return ErrSetText(kErrData, S("FILE"));
        DynScope scope;
        TransAnswer a = TransAsk(MsgText(kMsgTransDataNeeded), MsgText(kMsgTransFileForm));
        if (a.status != 0) return TransAskOutcome(a);
        StrDesc name = TransAnswerItem(a.values, 1);
        if (name.len == 0) return kErrCancelled;
        file = ResolveFile(name);
    }
    FileSelect(file);
    plan.file = file;

    // An SQL transfer into another data file takes the fields of the same name, position by position.
    std::uint8_t other = TransHas(mode, kTransIsSql) ? FileByName(StrViewStd(plan.target)) : 0;
    if (other != 0 && other <= FileCount() && other != file && plan.expr.layout.empty() && plan.layoutFields.empty()) {
        for (std::uint16_t i = 1; i <= FieldCount(other); ++i) {
            DynScope scope;
            std::uint16_t same = FieldByName(file, StrCopy(FieldName(other, i)));
            plan.layoutFields.push_back(same != kNone ? TransferField{file, same} : TransferField{other, i});
        }
    }

    // The ordering key: INDEX$ or the plan's, else key 1 (in BATCHMODE the file's current key); 0
    // means key 1.
    {
        DynScope scope;
        std::int32_t key = !plan.expr.index.empty() ? ExpInteger(StrViewStd(plan.expr.index))
                           : plan.key != 0          ? plan.key
                           : (mode & kTransBatch)   ? FileCtrl(file).activeKey
                                                    : 1;
        plan.key = key >= 1 && key <= KeyCount(file) ? static_cast<std::uint16_t>(key) : 1;
    }
    return 0;
}

// The plan of a run from the top parameter block with the caller's answers over it, prepared.
ErrCode PrepareFromBlock(StrDesc target, TransMode mode, const TransGiven& given, TransRunState* run) {
    SysCount32Set(0);
    TransferPlan& plan = run->plan;
    if (ErrCode e = TransferPlanFromParms(target, mode, &plan)) return e;
    if (given.file) plan.expr.file = *given.file;
    if (given.bounds) plan.expr.bounds = *given.bounds;
    if (given.key) {
        plan.expr.index.clear();
        plan.key = *given.key != 0 ? *given.key : 1;
    }
    if (given.fields) {
        plan.expr.layout.clear();
        plan.layoutFields = *given.fields;
    }
    if (given.write) plan.expr.write = *given.write;
    if (given.trigger) plan.expr.trigger = *given.trigger;
    return Prepare(run);
}

// The range and the condition: the limits dialog outside BATCHMODE when ACBOUND$ is given, else
// LIMITS$ (each item evaluated); kErrCancelled when the dialog was cancelled.
ErrCode Limits(TransRunState* run) {
    TransferPlan& plan = run->plan;
    DynScope scope;
    if (!plan.expr.bounds.empty() && !(plan.mode & kTransBatch)) {
        TransAnswer a = TransAsk(MsgText(kMsgTransLimits), StrViewStd(plan.expr.bounds));
        if (a.status != 0 || a.values.len == 0) return kErrCancelled;
        plan.low = StrToStd(Unquote(Trim(Item(a.values, ',', 1), kTrimBoth)));
        plan.high = StrToStd(Unquote(Trim(Item(a.values, ',', 2), kTrimBoth)));
        // The pair that is the key range stays with the server's range; the others bound as it does.
        StrDesc asked = LimitsCondition(StrViewStd(plan.expr.bounds), a.values, plan.file, plan.key);
        if (asked.IsError()) return asked.len;
        if (asked.len != 0) {
            StrDesc cond = StrViewStd(plan.expr.condition);
            StrDesc joined = cond.len != 0 ? StrAssemble({asked, S("&&"), cond}) : asked;
            if (joined.IsError()) return joined.len;
            plan.expr.condition = StrToStd(joined);
        }
        return 0;
    }
    // A plan without LIMITS$ keeps the range it was given.
    if (plan.expr.limits.empty()) return 0;
    StrDesc limits = StrViewStd(plan.expr.limits);
    for (std::uint16_t i = 1; i <= 2; ++i) {
        StrDesc item = Item(limits, ',', i);
        StrDesc value = Trim(item, kTrimBoth).len != 0 ? ExpText(item) : StrEmpty();
        if (value.IsError()) return value.len;
        (i == 1 ? plan.low : plan.high) = StrToStd(value);
    }
    return 0;
}

// A bound of a key whose first field is a number, in that field's stored form (right-aligned in
// its width), as the key values it is compared with are: typed as "1" it would sort after "10" and
// reach the server as a text. A bound longer than the field, or of a key of texts, stays as given.
std::string NumericKeyBound(const TransferPlan& plan, const std::string& bound) {
    if (bound.empty() || (bound.size() == 1 && static_cast<unsigned char>(bound[0]) == kNoBound)) return bound;
    KeyFieldList list = KeyFields(plan.file, plan.key);
    if (list.count == 0) return bound;
    FieldDesc first = FieldInfo(plan.file, list.fields[0]);
    if (!SqlNumericType(first.type) || bound.size() > first.width) return bound;
    DynScope scope;
    StrDesc stored = FieldToStore(first.type, StrViewStd(bound), first.width);
    return stored.IsError() ? bound : StrToStd(stored);
}

void NumericKeyBounds(TransferPlan* plan) {
    plan->low = NumericKeyBound(*plan, plan->low);
    plan->high = NumericKeyBound(*plan, plan->high);
}

// The records of the range that satisfy COND$, counted by the server.
std::uint32_t CountRange(const TransferPlan& plan) {
    DynScope scope;
    StrDesc cond = StrViewStd(plan.expr.condition);
    StrDesc where = cond.len != 0 ? SqlWhere(cond) : StrEmpty();
    if (where.IsError()) return 0;
    std::string high = TransRangeHigh(plan);
    return SqlCount(SqlCountSelect(plan.file, plan.key, StrViewStd(plan.low), StrViewStd(high), where));
}

// The mass SQL update: the records of the range that satisfy COND$ counted, the user asked (outside
// BATCHMODE), and all of them updated by one statement with WREXP$ as its SET list.
ErrCode MassUpdate(TransRunState* run) {
    const TransferPlan& plan = run->plan;
    std::uint32_t count = CountRange(plan);
    if (count == 0) return kErrCancelled;
    DynScope scope;
    if (!(plan.mode & kTransBatch) &&
        !MsgAsk(Format(64, "%lu records. Proceed?", static_cast<unsigned long>(count))))
        return kErrCancelled;
    ErrCode rows = SqlUpdateWhere(plan.file, plan.key, StrViewStd(plan.low), StrViewStd(TransRangeHigh(plan)),
                                  StrViewStd(plan.expr.write), StrViewStd(plan.expr.condition), true);
    if (rows == kNone) return kErrSqlError;
    run->count = rows;
    SysCount32Set(rows);
    return 0;
}

ErrCode Dispatch(TransRunState* run) {
    TransMode mode = run->plan.mode;
    bool switchOff = false;
    if (TransHas(mode, kTransUpdate | kTransExternFile)) {
        DynScope scope;
        StrDesc trigger = StrViewStd(run->plan.expr.trigger);
        switchOff = trigger.len == 0 || StrEq(CaseFold(trigger, kCaseUpper), kTriggerDisable);
    }
    if (switchOff) SysBitsSet(kSysUpStat, static_cast<std::uint16_t>(SysBits(kSysUpStat) & ~kUpRelationalBit));
    ErrCode e = Limits(run);
    if (e == 0) NumericKeyBounds(&run->plan);
    if (e == 0) {
        if ((mode & (kTransMassSqlUpdate | kTransExternFile | kTransDeleting)) == kTransMassSqlUpdate) {
            e = MassUpdate(run);
        } else if (mode & kTransIndexChk) {
            std::uint32_t count = CountRange(run->plan);
            run->count = count;
            SysCount32Set(count);
            e = TransCountMessage(count, run->plan.file);
        } else {
            e = FileTransLow(*run);
        }
    }
    if (switchOff) SysBitsSet(kSysUpStat, static_cast<std::uint16_t>(SysBits(kSysUpStat) | kUpRelationalBit));
    return e;
}

// The interactive form's progress: a bar when the amount of work is known, else the key's text.
struct ProgressContext {
    std::uint32_t total = 0;
};

TransProgressFn g_watch = nullptr;

ErrCode InteractiveProgress(void* context, StrDesc keyText, std::uint32_t step) {
    if (g_watch != nullptr) {
        if (ErrCode e = g_watch(nullptr, keyText, step)) return e;
    }
    const ProgressContext* p = static_cast<const ProgressContext*>(context);
    std::uint16_t s = static_cast<std::uint16_t>(step > 0xFFFF ? 0xFFFF : step);
    return p->total != 0 ? ProgressStep(p->total, s, keyText) : ProgressText(0, s, keyText);
}

// The external file asked for: 0 with *target set, or kErrCancelled. The dialog offers text files first and
// adds ".txt" to a name saved without an extension; the form shows the path as people write it.
ErrCode AskTarget(TransMode* mode, std::string* target) {
    DynScope scope;
    StrDesc chosen = FileSelectKind(!(*mode & kTransImport), kFileKindText | kFileRestoreFolder);
    if (chosen.len == 0) return kErrCancelled;
    TransAnswer a = TransAsk(MsgText(kMsgFileSelection),
                             FormatText(0xFFFF, MsgText(kMsgTransFileAppendForm), StrToC(PathShown(chosen))));
    if (a.status != 0) return kErrCancelled;
    StrDesc name = PathFromShown(TransAnswerItem(a.values, 1));
    if (name.len == 0) return kErrCancelled;
    StrDesc append = TransAnswerItem(a.values, 2);
    bool appending = IsYes(append) || (StrToNum(append) & 1) != 0;
    // An export onto a file that holds something asks first, Enter answering as "Modo añadir" did.
    if (!(*mode & kTransImport)) {
        const ExportTarget answer = ExportAskTarget(name, true, appending);
        if (answer == ExportTarget::kCancel) return kErrCancelled;
        if (answer != ExportTarget::kWrite) appending = answer == ExportTarget::kAppend;
    }
    if (appending) *mode |= kTransAppend;
    *target = StrToStd(name);
    return 0;
}

}  // namespace

TransProgressFn TransRunWatchSet(TransProgressFn watch) {
    const TransProgressFn previous = g_watch;
    g_watch = watch;
    return previous;
}

TransOutcome TransRunBatchOutcome(StrDesc target, TransMode mode, const TransHooks& hooks) {
    PlatformStopDeferred stopBetweenRecords;
    std::string name = StrToStd(target);
    mode = TransModeFromBlock(StrViewStd(name), mode);
    TransRunState run;
    ErrCode e = PrepareFromBlock(StrViewStd(name), mode, TransGiven{}, &run);
    if (e == 0) {
        run.hooks = hooks;
        e = Dispatch(&run);
    }
    TransOutcome outcome = TransOutcomeOf(e, run.lost ? run.count : SysCount32(), run.plan.file);
    if (run.lost) {
        outcome.detail = run.words;
        TransOutcomeLost(&outcome);
    }
    if (!(mode & kTransImport)) TransExportRefusedNote(run.tally.refused, &outcome);
    TransParmsClear();
    return outcome;
}

ErrCode TransRunBatch(StrDesc target, TransMode mode, const TransHooks& hooks) {
    return TransOutcomeDetail(TransRunBatchOutcome(target, mode, hooks));
}

ErrCode TransRunPlan(const TransferPlan& plan, const TransHooks& hooks, TransTally* tally) {
    PlatformStopDeferred stopBetweenRecords;
    TransRunState run;
    run.plan = plan;
    if (tally != nullptr) run.tally.lines = tally->lines;
    SysCount32Set(0);
    ErrCode e = Prepare(&run);
    if (e == 0) {
        run.hooks = hooks;
        e = Dispatch(&run);
    }
    if (tally != nullptr) {
        *tally = run.tally;
        tally->lost = run.lost;
    }
    return e;
}

ErrCode TransRun(StrDesc target, TransMode mode, const TransGiven& given) {
    std::string name = StrToStd(target);
    if ((mode & kTransExternFile) && name.empty()) {
        if (ErrCode e = AskTarget(&mode, &name)) {
            TransParmsClear();
            return e;
        }
    }
    mode = TransModeFromBlock(StrViewStd(name), mode);
    TransRunState run;
    ErrCode e = PrepareFromBlock(StrViewStd(name), mode, given, &run);
    if (e == 0) {
        // The work is known for an import of fixed-width records from a named file: twice its size.
        ProgressContext progress;
        if (TransIsExternImport(mode) && !TransHas(mode, kTransDelimited | kTransExternIndexed | kTransIsSql) &&
            TransStdHandle(StrViewStd(name)) == kNone) {
            DynScope scope;
            StrDesc path = StrViewStd(run.plan.folder);
            progress.total = 2 * FileSizeOf(path.len != 0 ? PathJoin(path, StrViewStd(name)) : StrViewStd(name));
        }
        run.hooks.progress = InteractiveProgress;
        run.hooks.context = &progress;
        // While the run works, SIGINT, SIGTERM and SIGHUP stop it between records, as its cancellation
        // does (the questions before it are left to the signals' own action).
        PlatformStopDeferred stopBetweenRecords;
        ProgressOpen(0, progress.total);
        {
            DynScope scope;
            ProgressCaption(StrConcat(MsgText(kMsgInProgress), PathPart(StrViewStd(name), kPathName)));
        }
        e = Dispatch(&run);
        ProgressClose();
    }
    TransOutcome outcome = TransOutcomeOf(e, run.lost ? run.count : SysCount32(), run.plan.file);
    if (run.lost) {
        outcome.detail = run.words;
        TransOutcomeLost(&outcome);
    }
    if (!(mode & kTransImport)) TransExportRefusedNote(run.tally.refused, &outcome);
    // The count, or "No hay datos" in its place, is told to the user; a cancellation is not.
    if (e != kErrCancelled && !(mode & kTransBatch)) e = TransOutcomeShow(outcome);
    else e = TransOutcomeDetail(outcome);
    TransParmsClear();
    return e;
}

}  // namespace rt
