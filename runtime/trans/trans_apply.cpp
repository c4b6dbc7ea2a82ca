// An import's work file applied to the data file: each record added, or given to the record it
// updates (OVERWRITE, with MERGE$); a key given on several lines logged, the last line standing; a
// table the server refuses as a whole stops the writes and ends the run with that refusal.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/stop_signals.h"
#include "runtime/access/file_read.h"
#include "runtime/access/write_phase.h"
#include "runtime/data/file_table.h"
#include "runtime/data/record_buffer.h"
#include "runtime/env/errors.h"
#include "runtime/env/streams.h"
#include "runtime/expr/evaluator.h"
#include "runtime/sql/sql_bulk.h"
#include "runtime/sql/sql_control.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_lists.h"
#include "runtime/trans/trans_loop_state.h"
#include "runtime/vars/run_log.h"

namespace rt::trans_loop {
namespace {

// Marks, in the first line kept for a key, that a later line gave it again.
constexpr std::uint32_t kRepeatedMark = 0x80000000u;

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
    if (IsStatus(e, ReadStatus::kNoRecord) || IsStatus(e, ReadStatus::kOtherKey)) e = kErrInternal;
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

// The keys a pass wrote, each with the line that first gave it.
using WrittenKeys = std::unordered_map<std::string, std::uint32_t>;

// Writes the incoming record (standing in the current record): added, or given to the record it
// updates (OVERWRITE). A key an earlier line of this pass added is written over, the later line
// standing. *key receives the key for the log, *again whether an earlier line gave it. 0 or the failure.
ErrCode ApplyRecord(Loop& l, StrDesc incoming, std::uint32_t lineNumber, WrittenKeys& written, std::string* key,
                    bool* again) {
    ErrCode e = 0;
    std::string unique;  // the unique key without its padding: the key a line gives
    if (l.mode & kTransOverwrite) {
        e = UpdateFromIncoming(l, key);
        unique = *key;
    } else {
        *key = KeyText(l);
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
        *again = e == 0;
    } else {
        *again = (l.mode & kTransOverwrite) && e == 0 && written.count(unique) != 0;
    }
    if (*again) Repeated(l, unique, written[unique], lineNumber);
    else if (e == 0) written.emplace(unique, lineNumber);
    return e;
}

}  // namespace

// Applies the work file: each image updates its existing record (OVERWRITE, with MERGE$) or is
// added as a new one. Of a key given on several lines the last one stands, in either pass.
ErrCode ApplyWorkFile(Loop& l) {
    std::uint16_t length = RecordLength(l.file);
    std::vector<char> image(length);
    std::uint32_t position = 0;
    std::string failure;  // the detail of a refusal of the whole table
    WrittenKeys written;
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
        const std::uint32_t lineNumber = record < l.workLines.size() ? l.workLines[record] : 0;
        std::string line = lineNumber != 0 ? " (line " + std::to_string(lineNumber) + ")" : "";
        if (l.refusedWhole != 0) {
            // The server refuses the table itself: the rest is counted and logged, not sent.
            LogLine(StrFromStd("Transfer: error " + std::to_string(l.refusedWhole) + " for key " + KeyText(l) + line),
                    kLogErrors);
            ++l.run.tally.refused;
            continue;
        }
        bool again = false;  // the key was written by an earlier line of this pass
        ErrCode e = ApplyRecord(l, incoming, lineNumber, written, &key, &again);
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

}  // namespace rt::trans_loop
