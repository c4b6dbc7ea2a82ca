// The data file as a transfer's source: walked block by block in the order of its key over the run's
// range, or, for an export that needs nothing of the server per record, read as one stream.
#include <string>

#include "runtime/access/blocks.h"
#include "runtime/sql/sql_copy_out.h"
#include "runtime/sql/sql_read.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/text/str_bridge.h"
#include "runtime/trans/trans_loop_state.h"

namespace rt {
namespace trans_loop {
namespace {

// Rows of the data file read per statement, chosen by measurement (bench/export): fewer round trips
// than smaller blocks, and a block of contacts still holds only a few megabytes.
constexpr std::uint16_t kWalkBlockRows = 8192;

// Whether an export that needs nothing of the server per record reads its rows as one stream.
bool g_exportByCopy = true;

// Whether the stream's rows may be written from their values without the record: a plain export whose
// every record goes to the file as it was read (no progress per record, which needs the key) and whose
// lines TransExportValues writes.
bool ByValues(const Loop& l) {
    return !l.needKey && !(l.mode & kTransDosCodePage) && TransValuesWritable(l.writer) && FirstField(l.file) != 0;
}

}  // namespace

ErrCode CopyRow(void* context) {
    Loop& l = *static_cast<Loop*>(context);
    if (l.mode & kTransDosCodePage) TransFromDosCodePage(l.file);
    bool stop = false;
    ErrCode e = Handle(l, 1, &stop);
    return stop ? e : 0;
}

// The data file walked in the order of key INDEX$ from the range's first key.
ErrCode WalkDataFile(Loop& l) {
    // The server selects the range in the order it gives the rows, as the count and the mass update
    // do, so that the three agree on which records a range holds.
    BlockIter it;
    std::string low = l.plan.low, high = TransRangeHigh(l.plan);
    ErrCode r = BlockStart(it, l.file, l.plan.key, StrViewStd(low), StrViewStd(high), StrEmpty(), kWalkBlockRows);
    if (IsStatus(r, ReadStatus::kNoRecord) || IsStatus(r, ReadStatus::kOtherKey)) {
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
        result = IsStatus(r, ReadStatus::kNoRecord) ? 0 : r;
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

}  // namespace trans_loop

std::string TransRangeHigh(const TransferPlan& plan) {
    if (plan.high.empty()) return std::string(1, static_cast<char>(trans_loop::kNoLimit));
    // Sent as typed: a last key that ends inside a text field is a prefix, and the server's range
    // takes in every key starting with it in the column's own order. No filler is appended, since
    // a character that is greatest in code-point order sorts among the symbols in a linguistic one.
    return plan.high;
}

bool TransExportByCopySet(bool allowed) {
    const bool previous = trans_loop::g_exportByCopy;
    trans_loop::g_exportByCopy = allowed;
    return previous;
}

}  // namespace rt
