// The record loop's own state and steps, shared by the loop's files only (the loop's callers use
// trans_loop.h): a run as it goes (Loop), one record through check and write (trans_record.cpp), the
// data file walked or streamed (trans_walk.cpp), the external file read (trans_read_external.cpp)
// and an import's work file applied (trans_apply.cpp). trans_loop.cpp opens the sides, runs these
// steps in order and closes everything again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/text/str_desc.h"
#include "runtime/trans/trans_loop.h"
#include "runtime/trans/trans_reader.h"
#include "runtime/trans/trans_writer.h"

namespace rt::trans_loop {

constexpr std::uint16_t kTraceTransfer = 2;   // the task trace's lines of the record loop
constexpr std::uint16_t kLogErrors = 1;       // error-log lines (always written)
constexpr unsigned char kNoLimit = 0xFF;      // a last key that sets no bound

// A run as it goes: the plan, the two sides' streams, the layouts and what was written so far.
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

inline bool Batch(const Loop& l) { return (l.mode & kTransBatch) != 0; }

// trans_record.cpp: one record.
// Writes the export bytes gathered so far to the external file.
ErrCode Flush(Loop& l);
// The key INDEX$ of the current record without trailing blanks.
std::string KeyText(const Loop& l);
// The unique key of an incoming record: the definition's UNICKEY$, the value of the plan's key
// field, or the value of the key of the unique check.
StrDesc UniqueKey(const Loop& l);
// The progress callback told of step more of the work, at key; 0 or the callback's stop.
ErrCode Progress(Loop& l, const std::string& key, std::uint32_t step);
// One record through the check, the progress callback, the confirmation and the writer. *stop is
// set when the run must end; the result is the run's outcome in that case.
ErrCode Handle(Loop& l, std::uint32_t step, bool* stop);
// The write of the current record failed with e: a run that is not a batch, a syntax error or a lost
// connection (nothing after it would land either) stops (*stop set, e the outcome); else the record is
// logged by its key and counted as refused, and the run goes on (0).
ErrCode WriteFailed(Loop& l, ErrCode e, std::string& key, bool* stop);
// The field whose first byte begins the record (a record beginning with ESC is not wanted), 0 for
// none.
std::uint16_t FirstField(std::uint8_t file);
// A stream's rows written from their values: the loop and its FirstField.
struct ValuesRun {
    Loop& loop;
    std::uint16_t first;
};
// One row of the stream written from its values, as the record loop would write it once loaded: a stop
// signal ends the run, a record beginning with ESC is left out, the line is written and counted. A
// line the values cannot give alone (too long) takes the record's way, which tells its failure.
// context is a ValuesRun.
ErrCode CopyValues(void* context, const std::vector<StrDesc>& values);

// trans_walk.cpp: the data file as the source.
// The data file walked in the order of key INDEX$ from the range's first key.
ErrCode WalkDataFile(Loop& l);
// Whether the run may read its rows as one stream instead of block by block.
bool ByCopy(const Loop& l);
// The data file streamed in the order of key INDEX$ over the same range as the block walk.
ErrCode CopyDataFile(Loop& l);
// One row of the stream, standing in the current record, through the record loop's own handling.
ErrCode CopyRow(void* context);

// trans_read_external.cpp: the external file as the source.
// The external file read record by record; the lines too long to take counted (with the first one's
// number) when the run counts its lines.
ErrCode ReadExternal(Loop& l);

// trans_apply.cpp: an import's work file into the data file.
// Applies the work file: each image updates its existing record (OVERWRITE, with MERGE$) or is
// added as a new one. Of a key given on several lines the last one stands, in either pass.
ErrCode ApplyWorkFile(Loop& l);

}  // namespace rt::trans_loop
