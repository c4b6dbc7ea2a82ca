// One record of a transfer's loop: its key checked against the range and the unique key, the progress
// callback told, the user asked when the definition says so, and the record written to the other side
// (an export line, the work file, a save or a delete) and counted.
#include <string>
#include <vector>

#include "platform/stop_signals.h"
#include "runtime/access/file_read.h"
#include "runtime/access/write_phase.h"
#include "runtime/data/fields.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_buffer.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/streams.h"
#include "runtime/expr/evaluator.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_copy_out.h"
#include "runtime/sql/sql_write.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/text/str_bridge.h"
#include "runtime/trans/trans_ask.h"
#include "runtime/trans/trans_loop_state.h"
#include "runtime/vars/run_log.h"
#include "runtime/vars/var_system.h"

namespace rt::trans_loop {
namespace {

constexpr std::size_t kFlushAt = 32768;       // export bytes gathered before they are written
constexpr unsigned char kEsc = 27;

// Reasons of the record check.
enum CheckResult : ErrCode {
    kTake = 0,
    kOutOfRange = 1,
    kNotWanted = 3,
    kKeyExists = 5,
    kKeyNew = 9,
};

// The record's key is before the range's first key (first bytes compared) or after its last.
bool BeforeRange(const Loop& l, const std::string& key) {
    const std::string& low = l.plan.low;
    return !low.empty() && low > key.substr(0, low.size());
}
bool AfterRange(const Loop& l, const std::string& key) {
    const std::string& high = l.plan.high;
    if (high.find_first_not_of(' ') == std::string::npos) return false;
    if (high.size() == 1 && static_cast<unsigned char>(high[0]) == kNoLimit) return false;
    return high < key.substr(0, high.size());
}

// Whether the current record is taken (kTake), the reason it is passed over, or a failure.
ErrCode Check(Loop& l, const std::string& key) {
    if (l.mode & kTransUsrUpdate) return kErrFeatureRemoved;
    StrDesc image = RecImage(l.file, kRecCurrent);
    if (!image.IsError() && image.len != 0 && image.bytes()[0] == kEsc) return kNotWanted;
    if (!l.plan.expr.condition.empty()) {
        ErrCode c = ExpCondition(StrViewStd(l.plan.expr.condition));
        if (c >= kErrFirstFailure) return c;
        if (c == 0) return kNotWanted;
    }
    // The records of an external file are in the range when their keys are; the data file's come
    // from the server's range already.
    if (!TransIsExternImport(l.mode)) return kTake;
    if (BeforeRange(l, key) || AfterRange(l, key)) return kOutOfRange;
    DynScope scope;
    StrDesc unique = UniqueKey(l);
    if (unique.IsError()) return unique.len;
    ErrCode found = FileSeek(l.file, l.uniqueKey, unique, 0);
    if (found >= kErrFirstFailure) return found;
    bool exists = found == 0;
    if (l.mode & kTransOverwrite) return exists ? kTake : kKeyNew;
    return exists ? kKeyExists : kTake;
}

// Writes the current record to the other side (the export line, the work file, a save or a delete).
ErrCode Write(Loop& l) {
    if (!l.plan.expr.write.empty()) {
        DynScope scope;
        ErrCode r = ExpEval(StrViewStd(l.plan.expr.write));
        if (r >= kErrFirstFailure) return r;
    }
    TransMode m = l.mode & (kTransImport | kTransExternFile | kTransDeleting | kTransExternIndexed | kTransIsSql);
    ErrCode e = 0;
    if (m == kTransExternFile || m == (kTransExternFile | kTransDeleting)) {
        if (ErrCode f = TransExportLine(l.writer, &l.out)) return f;
        if (l.mode & kTransStream) l.out += "\r\n";
        if (l.out.size() >= kFlushAt) e = Flush(l);
    } else if (m == kTransImport) {
        DynScope scope;
        e = FileWritePhase(kActUpdate, l.file, StrEmpty(), StrEmpty());
    } else if (m == (kTransImport | kTransExternFile) || m == (kTransImport | kTransExternFile | kTransDeleting)) {
        StrDesc image = RecImage(l.file, kRecCurrent);
        if (image.IsError()) return image.len;
        e = StreamWrite(l.work, kStreamHere, image) == image.len ? 0 : kErrFileIo;
        if (e == 0) l.workLines.push_back(l.line);
    } else if (m == kTransDeleting) {
        e = FileDelete(l.file, 0);
        if (IsStatus(e, ReadStatus::kNoRecord)) e = 0;
    } else if (m == (kTransExternFile | kTransIsSql) && (l.mode & kTransStream)) {
        e = l.run.hooks.reader != nullptr ? l.run.hooks.reader(l.run.hooks.context, l.file) : ErrCode{kErrFeatureRemoved};
    } else {
        e = (m & (kTransExternIndexed | kTransIsSql)) ? kErrFeatureRemoved : kErrData;
    }
    if (e != 0) return e;
    if (!l.trigger.empty()) {
        DynScope scope;
        ErrCode r = ExpEval(StrViewStd(l.trigger));
        if (r >= kErrSerious) return r;
    }
    ++l.count;
    SysCount32Set(l.count);
    return 0;
}

}  // namespace

ErrCode Flush(Loop& l) {
    if (l.out.empty() || l.external == kNone) return 0;
    std::size_t at = 0;
    while (at < l.out.size()) {
        std::size_t n = l.out.size() - at;
        if (n > 0xFFFF) n = 0xFFFF;
        StrDesc piece{l.out.data() + at, static_cast<std::uint16_t>(n)};
        if (StreamWrite(l.external, kStreamHere, piece) != n) {
            l.out.clear();
            return StreamWriteFailed(l.external);
        }
        at += n;
    }
    l.out.clear();
    return 0;
}

// The key INDEX$ of the current record without trailing blanks.
std::string KeyText(const Loop& l) {
    DynScope scope;
    std::string key = StrToStd(KeyValue(l.file, l.plan.key));
    while (!key.empty() && key.back() == ' ') key.pop_back();
    return key;
}

// The unique key of an incoming record: the definition's UNICKEY$, the value of the plan's key
// field, or the value of the key of the unique check.
StrDesc UniqueKey(const Loop& l) {
    if (!l.plan.expr.unique.empty()) return ExpText(StrViewStd(l.plan.expr.unique));
    if (l.plan.keyField != 0) return FieldGet(l.file, l.plan.keyField);
    return KeyValue(l.file, l.uniqueKey);
}

ErrCode Progress(Loop& l, const std::string& key, std::uint32_t step) {
    if (l.run.hooks.progress == nullptr || key.empty()) return 0;
    return l.run.hooks.progress(l.run.hooks.context, StrViewStd(key), step);
}

// One record through the check, the progress callback, the confirmation and the writer. *stop is
// set when the run must end; the result is the run's outcome in that case.
ErrCode Handle(Loop& l, std::uint32_t step, bool* stop) {
    // A stop signal (SIGINT, SIGTERM, SIGHUP) ends the run between records, as a cancellation does.
    if (PlatformStopSignal() != 0) {
        *stop = true;
        return kErrCancelled;
    }
    // The key text is needed for a range, for the progress callback and for the error log; a plain
    // export of a whole file goes without it.
    std::string key;
    if (l.needKey) key = KeyText(l);
    ErrCode check = Check(l, key);
    if (check >= kErrLoopFailure) {
        // A read that failed on a lost connection (its one reset failed too): no record can be checked.
        l.run.lost = SqlConnectionLost();
        if (!Batch(l) || check == kErrSintaxError || l.run.lost) {
            *stop = true;
            return check;
        }
    }
    if (check < kErrLoopFailure) {
        bool skippedImport = check != kTake && TransIsExternImport(l.mode);
        if (ErrCode p = Progress(l, key, step)) {
            *stop = true;
            return p;
        }
        // A skipped import record is never applied: its share of the work is done twice now.
        if (skippedImport) {
            if (ErrCode p = Progress(l, key, step)) {
                *stop = true;
                return p;
            }
        }
    }
    if (check != kTake) return 0;
    if (!l.plan.expr.confirm.empty()) {
        DynScope scope;
        TransAnswer a = TransAsk(MsgText(kMsgTransConfirm), StrViewStd(l.plan.expr.confirm));
        if (a.status != 0) {
            *stop = true;
            return TransAskOutcome(a);
        }
    }
    ErrCode e = Write(l);
    return e != 0 ? WriteFailed(l, e, key, stop) : 0;
}

ErrCode WriteFailed(Loop& l, ErrCode e, std::string& key, bool* stop) {
    // A write on a connection the server closed stops the run: nothing after it would land either.
    l.run.lost = SqlConnectionLost();
    if (!Batch(l) || e == kErrSintaxError || e == kNone || l.run.lost) {
        *stop = true;
        return e;
    }
    DynScope scope;
    if (key.empty()) key = KeyText(l);
    LogLine(StrFromStd("Transfer: error " + std::to_string(e) + " writing " + key), kLogErrors);
    ++l.run.tally.refused;
    return 0;
}

std::uint16_t FirstField(std::uint8_t file) {
    std::uint16_t count = FieldCount(file);
    for (std::uint16_t f = 1; f <= count; ++f) {
        FieldDesc d = FieldInfo(file, f);
        if (d.offset == 0 && d.width != 0) return f;
    }
    return 0;
}

ErrCode CopyValues(void* context, const std::vector<StrDesc>& values) {
    ValuesRun& v = *static_cast<ValuesRun*>(context);
    Loop& l = v.loop;
    if (PlatformStopSignal() != 0) return kErrCancelled;
    if (v.first <= values.size() && values[v.first - 1].len != 0 &&
        static_cast<unsigned char>(values[v.first - 1].ptr[0]) == kEsc)
        return 0;
    if (!TransExportValues(l.writer, values, &l.out)) {
        DynScope scope;
        if (ErrCode e = SqlCopyLoadRow(l.file, values)) return e;
        return CopyRow(&l);
    }
    if (l.mode & kTransStream) l.out += "\r\n";
    if (l.out.size() >= kFlushAt) {
        if (ErrCode e = Flush(l)) {
            // Told as the record loop tells a failed write: by the record's key.
            DynScope scope;
            if (ErrCode r = SqlCopyLoadRow(l.file, values)) return r;
            std::string key;
            bool stop = false;
            e = WriteFailed(l, e, key, &stop);
            return stop ? e : 0;
        }
    }
    ++l.count;
    SysCount32Set(l.count);
    return 0;
}

}  // namespace rt::trans_loop
