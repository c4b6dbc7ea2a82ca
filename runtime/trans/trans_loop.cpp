// The record loop of a transfer: the sides opened, the data file walked in key order in blocks (or
// the external file read line by line), each record checked, written and counted, an import's work
// file applied, and the data file given back to its caller as it was.
#include "runtime/trans/trans_loop.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/stop_signals.h"
#include "runtime/access/blocks.h"
#include "runtime/access/file_read.h"
#include "runtime/access/write_phase.h"
#include "runtime/data/fields.h"
#include "runtime/data/file_borrow.h"
#include "runtime/data/file_open.h"
#include "runtime/data/file_table.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_buffer.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/env/paths.h"
#include "runtime/env/streams.h"
#include "runtime/expr/evaluator.h"
#include "runtime/sql/sql_bulk.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_copy_out.h"
#include "runtime/sql/sql_read.h"
#include "runtime/sql/sql_write.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/slot_map.h"
#include "runtime/text/slot_table.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_build.h"
#include "runtime/text/text_clean.h"
#include "runtime/text/text_lists.h"
#include "runtime/trans/trans_cuts.h"
#include "runtime/trans/trans_ask.h"
#include "runtime/trans/trans_input.h"
#include "runtime/trans/trans_parms.h"
#include "runtime/trans/trans_plan.h"
#include "runtime/trans/trans_reader.h"
#include "runtime/trans/trans_writer.h"
#include "runtime/vars/dates.h"
#include "runtime/vars/run_log.h"
#include "runtime/vars/var_system.h"

namespace rt {
namespace {

// Marks, in the first line kept for a key, that a later line gave it again.
constexpr std::uint32_t kRepeatedMark = 0x80000000u;

constexpr std::uint16_t kTraceTransfer = 2;   // the task trace's lines of the record loop
constexpr std::uint16_t kLogErrors = 1;       // error-log lines (always written)
constexpr std::uint16_t kUpLoop = 16;         // _UPSTAT: a transfer's record loop runs
constexpr std::size_t kFlushAt = 32768;       // export bytes gathered before they are written
// Rows of the data file read per statement, chosen by measurement (bench/export): fewer round trips
// than smaller blocks, and a block of contacts still holds only a few megabytes.
constexpr std::uint16_t kWalkBlockRows = 8192;
constexpr unsigned char kEsc = 27;
constexpr unsigned char kNoLimit = 0xFF;
constexpr StrDesc kTriggerEnable = S("ENABLE");
constexpr StrDesc kTriggerDisable = S("DISABLE");

// Whether an export that needs nothing of the server per record reads its rows as one stream.
bool g_exportByCopy = true;

// Reasons of the record check.
enum CheckResult : ErrCode {
    kTake = 0,
    kOutOfRange = 1,
    kNotWanted = 3,
    kKeyExists = 5,
    kKeyNew = 9,
};

void Trace(const char* text) { LogLine(StrFromC(text), kTraceTransfer); }

struct Loop {
    TransRunState& run;
    const TransferPlan& plan;
    TransMode mode;
    std::uint8_t file;
    std::uint16_t external = kNone;  // the external file's stream
    bool externalOwned = false;      // opened here (not a standard stream)
    std::uint16_t work = kNone;      // the work file of an import
    std::string workPath;
    std::string out;                 // export bytes not yet written
    TransReadLayout reader;
    TransWriteLayout writer;
    std::string trigger;             // the plan's trigger when it is an expression
    std::uint16_t uniqueKey = 1;     // the key of the unique check
    std::uint32_t count = 0;
    std::uint32_t line = 0;             // the external file's line the current record came from
    std::vector<std::uint32_t> workLines;  // the line of each record in the work file
    std::uint32_t applied = 0;          // work-file records the data file took
    ErrCode refusedWhole = 0;           // the server refused the table itself: nothing more is written
    bool needKey = true;

    explicit Loop(TransRunState& r) : run(r), plan(r.plan), mode(r.plan.mode), file(r.plan.file) {}
};

bool Batch(const Loop& l) { return (l.mode & kTransBatch) != 0; }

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

// The unique key of an incoming record: the definition's UNICKEY$, the value of the plan's key
// field, or the value of the key of the unique check.
StrDesc UniqueKey(const Loop& l) {
    if (!l.plan.expr.unique.empty()) return ExpText(StrViewStd(l.plan.expr.unique));
    if (l.plan.keyField != 0) return FieldGet(l.file, l.plan.keyField);
    return KeyValue(l.file, l.uniqueKey);
}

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

ErrCode Progress(Loop& l, const std::string& key, std::uint32_t step) {
    if (l.run.hooks.progress == nullptr || key.empty()) return 0;
    return l.run.hooks.progress(l.run.hooks.context, StrViewStd(key), step);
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
        if (e == kStatusNoRecord) e = 0;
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

// The write of the current record failed with e: a run that is not a batch, a syntax error or a lost
// connection (nothing after it would land either) stops (*stop set, e the outcome); else the record is
// logged by its key and counted as refused, and the run goes on (0).
ErrCode WriteFailed(Loop& l, ErrCode e, std::string& key, bool* stop) {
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

// The data file walked in the order of key INDEX$ from the range's first key.
ErrCode WalkDataFile(Loop& l) {
    // The server selects the range in the order it gives the rows, as the count and the mass update
    // do, so that the three agree on which records a range holds.
    BlockIter it;
    std::string low = l.plan.low, high = TransRangeHigh(l.plan);
    ErrCode r = BlockStart(it, l.file, l.plan.key, StrViewStd(low), StrViewStd(high), StrEmpty(), kWalkBlockRows);
    if (r == kStatusNoRecord || r == kStatusOtherKey) {
        SqlBlockDrop(l.file);
        return 0;
    }
    ErrCode result = r;
    while (r == 0) {
        if (l.mode & kTransDosCodePage) TransFromDosCodePage(l.file);
        bool stop = false;
        result = Handle(l, 1, &stop);
        if (stop) break;
        r = BlockNext(it);
        result = r == kStatusNoRecord ? 0 : r;
    }
    SqlBlockDrop(l.file);
    return result;
}

// Whether the run may read its rows as one stream (SqlCopyRange) instead of block by block: an export
// into an external file that writes every record as it was read, with no condition, update expression,
// confirmation or relational update per record and every column a field of the data file. While the
// stream lasts its connection can run no other statement, so a run that might send one per record
// (an expression may read any data file) keeps the block walk.
bool ByCopy(const Loop& l) {
    if (!g_exportByCopy) return false;
    TransMode sides = l.mode & (kTransImport | kTransExternFile | kTransDeleting | kTransExternIndexed | kTransIsSql);
    if (sides != kTransExternFile || (l.mode & (kTransUsrUpdate | kTransRelationalReset))) return false;
    const TransferExpressions& x = l.plan.expr;
    if (!x.condition.empty() || !x.write.empty() || !x.confirm.empty() || !l.trigger.empty()) return false;
    for (const TransColumn& c : l.writer.columns)
        if (!c.field || c.file != l.file) return false;
    return true;
}

// One row of the stream, standing in the current record, through the record loop's own handling.
ErrCode CopyRow(void* context) {
    Loop& l = *static_cast<Loop*>(context);
    if (l.mode & kTransDosCodePage) TransFromDosCodePage(l.file);
    bool stop = false;
    ErrCode e = Handle(l, 1, &stop);
    return stop ? e : 0;
}

// The field whose first byte begins the record (a record beginning with ESC is not wanted), 0 for
// none.
std::uint16_t FirstField(std::uint8_t file) {
    std::uint16_t count = FieldCount(file);
    for (std::uint16_t f = 1; f <= count; ++f) {
        FieldDesc d = FieldInfo(file, f);
        if (d.offset == 0 && d.width != 0) return f;
    }
    return 0;
}

// Whether the stream's rows may be written from their values without the record: a plain export whose
// every record goes to the file as it was read (no progress per record, which needs the key) and whose
// lines TransExportValues writes.
bool ByValues(const Loop& l) {
    return !l.needKey && !(l.mode & kTransDosCodePage) && TransValuesWritable(l.writer) && FirstField(l.file) != 0;
}

struct ValuesRun {
    Loop& loop;
    std::uint16_t first;  // FirstField
};

// One row of the stream written from its values, as the record loop would write it once loaded: a stop
// signal ends the run, a record beginning with ESC is left out, the line is written and counted. A
// line the values cannot give alone (too long) takes the record's way, which tells its failure.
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

// The data file streamed in the order of key INDEX$ over the same range as the block walk.
ErrCode CopyDataFile(Loop& l) {
    std::string high = TransRangeHigh(l.plan);
    if (ByValues(l)) {
        ValuesRun run{l, FirstField(l.file)};
        return SqlCopyRangeValues(l.file, l.plan.key, StrViewStd(l.plan.low), StrViewStd(high), CopyValues, &run,
                                  &l.run.tally.refused);
    }
    // A record holding a text longer than its field is left out of the file and named in the log.
    return SqlCopyRange(l.file, l.plan.key, StrViewStd(l.plan.low), StrViewStd(high), CopyRow, &l,
                        &l.run.tally.refused);
}

// Whether the values of a line go to the fields as the plan's moves say, or to fields 1, 2, ... in
// order: then the fields a line's width cuts can be told.
bool CutsKnown(const Loop& l) {
    if (!l.plan.moves.empty()) return true;
    return (l.mode & kTransDelimited) && l.plan.expr.layout.empty() && l.plan.layoutFields.empty() &&
           l.plan.expr.delimiter.empty();
}

// The values of the record just read that their fields' widths cut, counted (with the first contact
// that lost one) when the run counts its lines.
void CountCuts(Loop& l, StrDesc record) {
    TransTally& tally = l.run.tally;
    if (!tally.lines || !CutsKnown(l)) return;
    std::uint16_t cut = TransCutFields(l.plan, record);
    if (cut == 0) return;
    if (tally.cut == 0) tally.firstCut = KeyText(l);
    tally.cut += cut;
}

// The external file read record by record into the current record, from input.
ErrCode ReadExternalFrom(Loop& l, TransInput& input) {
    bool stream = (l.mode & kTransStream) != 0;
    // A quoted value may hold line ends (an export writes a multi-line text so): the record goes on.
    if (stream && (l.mode & kTransDelimited)) input.QuotedValues(l.reader.delimiter);
    for (;;) {
        std::uint64_t before = input.consumed();
        ErrCode r = 0;
        if (l.run.hooks.reader != nullptr) {
            r = l.run.hooks.reader(l.run.hooks.context, l.file);
        } else {
            StrDesc record;
            r = stream ? input.NextLine(&record) : input.NextBlock(l.reader.recordLength, &record);
            if (r == kStatusNoRecord) return 0;
            DynScope scope;
            if (l.plan.moves.empty()) {
                r = TransReadRecord(l.reader, record);
            } else {
                bool extra = false;
                r = TransferPlanRead(l.plan, record, &extra);
                if (extra && l.run.tally.lines) ++l.run.tally.extraLines;
            }
            if (r == 0 && stream) CountCuts(l, record);
        }
        if (r == kStatusNoRecord) return 0;
        if (r == kErrNoData) continue;
        l.line = input.lineNumber() + l.plan.linesBefore;
        if (r >= kErrSerious) {
            if (!Batch(l) || r == kErrSintaxError) return r;
            // Both passes of an import read the same lines: the first one tells.
            if (!l.run.tally.lines) continue;
            DynScope scope;
            LogLine(StrFromStd("Transfer: error " + std::to_string(r) + " reading line " + std::to_string(l.line)),
                    kLogErrors);
            ++l.run.tally.refused;
            continue;
        }
        std::uint64_t step = input.consumed() - before;
        bool stop = false;
        ErrCode e = Handle(l, static_cast<std::uint32_t>(step == 0 ? 1 : step), &stop);
        if (stop) return e;
    }
}

// The external file read record by record; the lines too long to take counted (with the first one's
// number) when the run counts its lines.
ErrCode ReadExternal(Loop& l) {
    TransInput input(l.external);
    ErrCode e = ReadExternalFrom(l, input);
    TransTally& tally = l.run.tally;
    if (tally.lines && input.skipped() != 0) {
        if (tally.tooLong == 0) tally.firstTooLong = input.firstSkipped() + l.plan.linesBefore;
        tally.tooLong += input.skipped();
    }
    return e;
}

// Gives the existing record (current) what the incoming one (reference) brings: the definition's
// MERGE$ assignments, else a copy of each of the plan's merge fields.
ErrCode Merge(Loop& l) {
    if (!l.plan.expr.merge.empty()) {
        ItemCursor items(StrViewStd(l.plan.expr.merge), ',');
        StrDesc item;
        while (items.Next(&item)) {
            ErrCode e = ExpRun(item);
            if (e != 0) return ErrSetText(e, item, true);
        }
        return 0;
    }
    if (l.plan.mergeFields.empty()) return 0;
    std::string record = StrToStd(RecImage(l.file, kRecCurrent));
    StrDesc incoming = RecImage(l.file, kRecReference);
    if (incoming.IsError()) return incoming.len;
    for (std::uint16_t f : l.plan.mergeFields) {
        FieldDesc d = FieldInfo(l.file, f);
        if (d.offset + d.width > record.size() || d.offset + d.width > incoming.len) return kErrInternal;
        record.replace(d.offset, d.width, incoming.ptr + d.offset, d.width);
    }
    return RecWrite(l.file, kRecCurrent, StrViewStd(record));
}

// The existing record of the incoming one (standing in the current record) given what it brings and
// written: 0 or the failure. *key receives the unique key.
ErrCode UpdateFromIncoming(Loop& l, std::string* key) {
    RecCopy(l.file, 1);
    StrDesc unique = UniqueKey(l);
    *key = StrToStd(unique);
    ErrCode e = unique.IsError() ? unique.len : FileSeek(l.file, l.uniqueKey, unique, kSeekCurrent);
    if (e == kStatusNoRecord || e == kStatusOtherKey) e = kErrInternal;
    if (e != 0) return e;
    std::string existing = StrToStd(RecImage(l.file, kRecCurrent));
    e = Merge(l);
    if (e != 0) return e;
    RecWrite(l.file, kRecReference, StrViewStd(existing));
    return FileWritePhase(kActUpdate, l.file, StrEmpty(), StrEmpty());
}

// A key this pass wrote before, given again on line: the last line stands (it was just written over
// the earlier one). Logged with both lines; each key counted once among the repeated ones.
void Repeated(Loop& l, const std::string& key, std::uint32_t& first, std::uint32_t line) {
    TransTally& tally = l.run.tally;
    if (!(first & kRepeatedMark)) {
        if (tally.repeated++ == 0) tally.firstRepeated = key;
    }
    LogLine(StrFromStd("Transfer: key " + key + " given on lines " + std::to_string(first & ~kRepeatedMark) + " and " +
                       std::to_string(line) + "; line " + std::to_string(line) + " stands"),
            kLogErrors);
    first |= kRepeatedMark;
}

// Applies the work file: each image updates its existing record (OVERWRITE, with MERGE$) or is
// added as a new one. Of a key given on several lines the last one stands, in either pass.
ErrCode ApplyWorkFile(Loop& l) {
    std::uint16_t length = RecordLength(l.file);
    std::vector<char> image(length);
    std::uint32_t position = 0;
    std::string failure;  // the detail of a refusal of the whole table
    std::unordered_map<std::string, std::uint32_t> written;  // the keys written by the pass: their first line
    for (std::size_t record = 0;; ++record) {
        if (PlatformStopSignal() != 0) return kErrCancelled;
        std::uint16_t got = StreamRead(l.work, position, length, image.data(), length);
        if (got == kStreamBad || got == 0) {
            if (l.refusedWhole == 0) return 0;
            DynScope scope;
            return ErrSetText(l.refusedWhole, StrViewStd(failure));
        }
        if (got != length) return kErrFileIo;
        position += length;
        DynScope scope;
        StrDesc incoming{image.data(), length};
        RecWrite(l.file, kRecCurrent, incoming);
        std::string key;
        ErrCode e = 0;
        const std::uint32_t lineNumber = record < l.workLines.size() ? l.workLines[record] : 0;
        std::string line = lineNumber != 0 ? " (line " + std::to_string(lineNumber) + ")" : "";
        bool again = false;  // the key was written by an earlier line of this pass
        if (l.refusedWhole != 0) {
            // The server refuses the table itself: the rest is counted and logged, not sent.
            LogLine(StrFromStd("Transfer: error " + std::to_string(l.refusedWhole) + " for key " + KeyText(l) + line),
                    kLogErrors);
            ++l.run.tally.refused;
            continue;
        }
        std::string unique;  // the unique key without its padding: the key a line gives
        if (l.mode & kTransOverwrite) {
            e = UpdateFromIncoming(l, &key);
            unique = key;
        } else {
            key = KeyText(l);
            StrDesc u = UniqueKey(l);
            if (!u.IsError()) unique = StrToStd(u);
            e = FileWritePhase(kActInsert, l.file, StrEmpty(), StrEmpty());
        }
        while (!unique.empty() && (unique.back() == ' ' || unique.back() == '\t')) unique.pop_back();
        if (!(l.mode & kTransOverwrite) && e == kErrDataExists && written.count(unique) != 0) {
            // An earlier line of this pass added the key: this later one is written over it.
            RecWrite(l.file, kRecCurrent, incoming);
            std::string ignored;
            e = UpdateFromIncoming(l, &ignored);
            again = e == 0;
        } else {
            again = (l.mode & kTransOverwrite) && e == 0 && written.count(unique) != 0;
        }
        if (again) Repeated(l, unique, written[unique], lineNumber);
        else if (e == 0) written.emplace(unique, lineNumber);
        if (e >= kErrSerious) {
            // The server closed the connection: this record and every later one would fail.
            l.run.lost = SqlConnectionLost();
            if (l.run.lost) return e;
            LogLine(StrFromStd("Transfer: error " + std::to_string(e) + " for key " + key + line), kLogErrors);
            ++l.run.tally.refused;
            if (SqlFailureRefusedWholeTable()) {
                // No privilege on the table, or a server that takes no writes: every record would be
                // refused alike. The words go to the log once; the run ends with this failure.
                std::string detail = StrToStd(ErrDetail());
                LogLine(StrFromStd("Transfer: " + detail.substr(0, detail.find("\r\n"))), kLogErrors);
                l.refusedWhole = e;
                failure = detail;
                continue;
            }
            if (e != kErrDataExists && !(Batch(l) && e == kErrSqlError)) return ErrSetText(e, StrViewStd(key), true);
        } else if (e == 0 && !again) {
            ++l.applied;
        }
        if (ErrCode p = Progress(l, key, length)) return p;
    }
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
    std::uint16_t h = (l.mode & kTransImport) ? StreamOpen(path, kStreamReadOnly)
                                              : StreamOpenWhole(path, (l.mode & kTransAppend) != 0);
    // A refused open has noted its cause (the path and the system's reason): that is the run's error.
    if (h >= kStreamCount) return (l.mode & kTransImport) ? kNone : ErrCode{kErrFileNotFound};
    l.external = h;
    l.externalOwned = true;
    return 0;
}

ErrCode Run(Loop& l) {
    TransMode mode = l.mode;
    if (mode & kTransRelationalReset) {
        ErrCode e = FileDeleteAll(l.file);
        if (e != 0 && e != kStatusNoRecord) return e;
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

}  // namespace

std::string TransRangeHigh(const TransferPlan& plan) {
    if (plan.high.empty()) return std::string(1, static_cast<char>(kNoLimit));
    // Sent as typed: a last key that ends inside a text field is a prefix, and the server's range
    // takes in every key starting with it in the column's own order. No filler is appended, since
    // a character that is greatest in code-point order sorts among the symbols in a linguistic one.
    return plan.high;
}

bool TransExportByCopySet(bool allowed) {
    const bool previous = g_exportByCopy;
    g_exportByCopy = allowed;
    return previous;
}

std::uint16_t TransStdHandle(StrDesc target) {
    static constexpr std::uint16_t kHandles[] = {0, 1, 2, 0};
    std::uint16_t n = ItemIndex(kTransStdNames, target, ',');
    return n == 0 ? kNone : kHandles[n - 1];
}

ErrCode FileTransLow(TransRunState& run) {
    Trace("FileTransLow Begin");
    // A transfer moves values as they are: an empty date read, written or merged stays empty.
    EmptyDatesStay emptyDates;
    SysBitsSet(kSysUpStat, static_cast<std::uint16_t>(SysBits(kSysUpStat) | kUpLoop));
    Loop l(run);
    std::uint8_t file = run.plan.file;

    // The caller's record buffer and state come back after the run.
    FileBorrow borrowed(file);
    ErrCode e = 0;
    {
        const TransferPlan& plan = run.plan;
        DynScope scope;
        // FLDELIM$ of a definition gives the delimiter; else the plan's.
        std::string given(1, static_cast<char>(plan.delimiter));
        StrDesc d = StrViewStd(given);
        if (!plan.expr.delimiter.empty()) {
            d = ExpText(StrViewStd(plan.expr.delimiter));
            if (d.IsError()) e = d.len;
            if (d.IsError() || d.len == 0) d = kTransDefaultDelimiter;
        }
        std::string delimiter = StrToStd(d);
        const std::string& trigger = plan.expr.trigger;
        StrDesc upper = CaseFold(StrViewStd(trigger), kCaseUpper);
        if (!StrEq(upper, kTriggerEnable) && !StrEq(upper, kTriggerDisable)) l.trigger = trigger;
        if (!plan.expr.uniqueKey.empty()) {
            std::int16_t k = ExpInteger(StrViewStd(plan.expr.uniqueKey));
            l.uniqueKey = k >= 1 ? static_cast<std::uint16_t>(k) : 1;
        } else {
            l.uniqueKey = plan.uniqueKey != 0 ? plan.uniqueKey : 1;
        }
        if (e == 0) e = borrowed.Open((run.plan.mode & (kTransImport | kTransUpdate)) ? kOpenUpdate : kOpenRead);
        FileSelect(file);
        StrDesc layout = StrViewStd(plan.expr.layout);
        bool fields = layout.len == 0 && !plan.layoutFields.empty();
        std::uint16_t capacity = plan.recordSize != 0 ? plan.recordSize : kTransOutputCapacity;
        if (e == 0 && TransIsExternImport(plan.mode)) {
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
    }
    l.needKey = run.hooks.progress != nullptr || TransIsExternImport(run.plan.mode);
    if (e == 0) e = Run(l);
    // What the server said when the connection went: the closing statements below may say otherwise.
    std::string failure;
    if (run.lost) failure = StrToStd(ErrDetail());
    SysBitsSet(kSysUpStat, static_cast<std::uint16_t>(SysBits(kSysUpStat) & ~kUpLoop));
    FileEndTransaction(file, 0);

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
    borrowed.GiveBack();
    if (run.lost) ErrSetText(e, StrViewStd(failure));
    run.count = l.count;
    SysCount32Set(l.count);
    Trace("FileTransLow Ends");
    if (e == 0 && l.count == 0) return kErrNoData;
    return e;
}

}  // namespace rt
