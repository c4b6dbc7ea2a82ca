// The external file as a transfer's source: read line by line (or in fixed blocks) into the current
// record, each record through the loop's handling, and the lines the run could not take counted.
#include <string>

#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/text/str_bridge.h"
#include "runtime/trans/trans_cuts.h"
#include "runtime/trans/trans_input.h"
#include "runtime/trans/trans_loop_state.h"
#include "runtime/trans/trans_plan.h"
#include "runtime/trans/trans_reader.h"
#include "runtime/vars/run_log.h"

namespace rt::trans_loop {
namespace {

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
            if (IsStatus(r, ReadStatus::kNoRecord)) return 0;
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
        if (IsStatus(r, ReadStatus::kNoRecord)) return 0;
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

}  // namespace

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

}  // namespace rt::trans_loop
