// Runs an import in two passes of its typed plan over the same source (in blocks, or record by record
// through the transfer engine) and tells how it ended: the count once it is durable, what did not land
// as it stood, no data with its reason, or the failure with what was written before it.
#include "runtime/import/import_run.h"

#include "platform/stop_signals.h"
#include "runtime/data/file_borrow.h"
#include "runtime/data/file_open.h"
#include "runtime/data/file_table.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/streams.h"
#include "runtime/sql/sql_bulk.h"
#include "runtime/sql/sql_control.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_clean.h"
#include "runtime/import/import_bulk.h"
#include "runtime/import/import_header.h"
#include "runtime/import/import_plan.h"
#include "runtime/import/import_source.h"
#include "runtime/formats/delimited.h"
#include "runtime/trans/trans_loop.h"
#include "runtime/trans/trans_outcome.h"
#include "runtime/ui/error_box.h"
#include "runtime/vars/dates.h"
#include "runtime/vars/run_log.h"
#include "runtime/vars/var_system.h"

namespace rt {
namespace {

// For a run record by record, the session's commits do not wait for the server's disk. Each record's
// statement still commits on its own and nothing is ever half-written; a server crash during the run
// may only lose the last records' commits. Waiting for every commit is most of an import's time on a server
// with the default durability. The run ends with one commit that does wait (Settle), which takes every
// relaxed commit before it to the disk as well, so that the count shown names no row a crash could
// still lose. The server's setting comes back at the end.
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

    // The setting back, then a commit that waits for the disk: 0 or its failure. A transaction that
    // wrote nothing commits without touching the server's log, so this one writes a message there
    // (nothing any table holds) and commits with synchronous_commit on whatever the server's default.
    ErrCode Settle() {
        if (!on_) return 0;
        on_ = false;
        std::uint32_t rows = 0;
        ErrCode e = SqlExec(S("RESET synchronous_commit;"));
        if (e == 0)
            e = SqlExecCommand("SET LOCAL synchronous_commit = on; "
                               "SELECT pg_logical_emit_message(true, 'quintara', 'import');",
                               &rows);
        return e;
    }

private:
    bool on_;
};

// The run log's path as people write it.
std::string ShownLogPath() {
    DynScope scope;
    std::string path = StrToStd(LogPath());
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// What the notes tell, in the order the closing message tells it: each note that happened.
std::vector<TransNote> NotesOf(const ImportNotes& notes) {
    std::vector<TransNote> out;
    if (notes.noCard) out.push_back({kMsgImportNoCard, std::nullopt, std::string()});
    if (notes.replaced != 0) out.push_back({kMsgImportReplaced, notes.replaced, notes.firstReplaced});
    if (notes.extraLines != 0) out.push_back({kMsgImportExtraValues, notes.extraLines, std::string()});
    if (notes.skipped != 0) out.push_back({kMsgImportSkippedCards, notes.skipped, std::string()});
    if (!notes.cutOffCard.empty()) out.push_back({kMsgImportCardCutOff, std::nullopt, notes.cutOffCard});
    if (notes.refusedCards != 0)
        out.push_back({kMsgImportCardsRefused, notes.refusedCards, std::to_string(notes.firstRefusedCard)});
    if (notes.headerLines != 0) out.push_back({kMsgImportHeaderSkipped, notes.headerLines, std::string()});
    if (notes.refused != 0) out.push_back({kMsgImportRefused, notes.refused, ShownLogPath(), true});
    if (notes.tooLong != 0)
        out.push_back({kMsgImportTooLong, notes.tooLong, std::to_string(notes.firstTooLong), true});
    if (notes.overtaken != 0) out.push_back({kMsgImportOvertaken, notes.overtaken, notes.firstOvertaken, true});
    if (notes.repeated != 0) out.push_back({kMsgImportRepeatedKeys, notes.repeated, notes.firstRepeated});
    if (notes.cut != 0) out.push_back({kMsgImportCut, notes.cut, notes.firstCut});
    return out;
}

// What a pass noticed of its lines, into the notes.
void Take(const TransTally& tally, ImportNotes* notes) {
    notes->extraLines += tally.extraLines;
    notes->refused += tally.refused;
    if (notes->cut == 0 && tally.cut != 0) notes->firstCut = tally.firstCut;
    notes->cut += tally.cut;
    if (notes->tooLong == 0 && tally.tooLong != 0) notes->firstTooLong = tally.firstTooLong;
    notes->tooLong += tally.tooLong;
    if (notes->repeated == 0 && tally.repeated != 0) notes->firstRepeated = tally.firstRepeated;
    notes->repeated += tally.repeated;
    if (notes->overtaken == 0 && tally.overtaken != 0) notes->firstOvertaken = tally.firstOvertaken;
    notes->overtaken += tally.overtaken;
}

// The import record by record through the engine on the plan: the update pass, then the add pass.
ErrCode ImportByRecord(StrDesc source, const TransferPlan& plan, const TransHooks& hooks, ImportNotes* notes,
                       std::uint32_t* total, bool* lost) {
    TransferPlan pass = plan;
    pass.target = StrToStd(source);
    pass.mode = kImportUpdatePass;
    TransTally first;
    ErrCode e = TransRunPlan(pass, hooks, &first);
    *total = SysCount32();
    *lost = first.lost;
    Take(first, notes);
    if (e >= kErrSerious) return e;
    // The second pass reads the same lines: only what the server refuses of it is new.
    pass.mode = kImportAddPass;
    TransTally second;
    second.lines = false;
    e = TransRunPlan(pass, hooks, &second);
    *total += SysCount32();
    *lost = second.lost;
    Take(second, notes);
    return e >= kErrSerious ? e : 0;
}

// The import record by record with relaxed commits, closed by one that waits for the disk: the count
// names no row a crash could still take back once the run has ended. A failure's words are taken
// before the server's setting is restored, which may leave words of its own.
ErrCode ImportByRecordSettled(StrDesc source, const TransferPlan& plan, const TransHooks& hooks, ImportNotes* notes,
                              std::uint32_t* total, bool* lost, std::vector<std::string>* words) {
    RelaxedCommits relaxed;
    ErrCode e = ImportByRecord(source, plan, hooks, notes, total, lost);
    // A closing commit the server refuses while the connection holds leaves the count to the
    // server's own writer of its log, which flushes the relaxed commits within a fraction of a
    // second; one that loses the connection cannot vouch for them.
    if (e == 0 && *total != 0 && relaxed.Settle() != 0 && SqlConnectionLost()) {
        e = kErrSqlError;
        *lost = true;
    }
    if (e != 0) *words = TransOutcomeOf(e, 0, plan.file).detail;
    return e;
}

// Both passes, in blocks when the plan and the source allow it: 0 or the failing pass's code, with
// *total the records written, *lost whether the connection was gone and *words the failure's words
// as the failure left them. Each block commits once the server's disk holds it, so that the count,
// also the one told after a crash, names only rows the server keeps.
ErrCode RunPasses(StrDesc source, const TransferPlan& plan, const TransHooks& hooks, ImportNotes* notes,
                  std::uint32_t* total, bool* lost, std::vector<std::string>* words) {
    *total = 0;
    *lost = false;
    if (!ImportBulkFits(plan, source)) return ImportByRecordSettled(source, plan, hooks, notes, total, lost, words);
    std::uint8_t file = plan.file;
    // A transfer moves values as they are: an empty date read or written stays empty.
    EmptyDatesStay emptyDates;
    // The caller's record and state come back after the run, as after any transfer.
    FileBorrow borrowed(file);
    ErrCode e = borrowed.Open(kOpenUpdate);
    if (e == 0) e = SqlBulkOpen(file);
    if (e != 0) {
        borrowed.GiveBack();
        return ImportByRecordSettled(source, plan, hooks, notes, total, lost, words);
    }
    std::uint32_t updated = 0, added = 0;
    TransTally tally;
    e = ImportBulkPass(plan, source, true, hooks, &updated, &tally);
    if (e == 0) {
        // The second pass reads the same lines: only what the server refuses of it is new.
        tally.lines = false;
        e = ImportBulkPass(plan, source, false, hooks, &added, &tally);
    }
    Take(tally, notes);
    *lost = e != 0 && SqlConnectionLost();
    // What the server said, taken before closing the pass may say otherwise.
    if (e != 0) *words = TransOutcomeOf(e, 0, file).detail;
    SqlBulkClose();
    borrowed.GiveBack();
    *total = updated + added;
    SysCount32Set(*total);
    return e;
}

// The first value of a line of a standard import's file (its contact's key).
std::string FirstValue(const std::string& line) {
    DynScope scope;
    DelimCursor values(StrViewStd(line), ',');
    std::string scratch;
    StrDesc value;
    if (!values.Next(&value, &scratch)) return std::string();
    return StrToStd(Trim(value, kTrimBoth));
}

}  // namespace

TransOutcome ImportRunPlan(StrDesc source, const TransferPlan& plan, const TransHooks& hooks, ImportNotes* notes) {
    // SIGINT, SIGTERM and SIGHUP stop the import between records, as a cancellation does.
    PlatformStopDeferred stopBetweenRecords;
    ImportNotes own;
    if (notes == nullptr) notes = &own;
    std::uint32_t total = 0;
    bool lost = false;
    std::vector<std::string> words;
    ErrCode e = RunPasses(source, plan, hooks, notes, &total, &lost, &words);
    TransOutcome outcome;
    outcome.file = plan.file;
    outcome.count = total;
    SysCount32Set(total);
    if (e != 0) {
        outcome.code = e;
        outcome.detail = std::move(words);
        if (lost) {
            TransOutcomeLost(&outcome);
            return outcome;
        }
        if (notes->refused != 0) {
            // A run the server refused as a whole (no privilege on the table, a server that takes no
            // writes) tells the refusal in words and the server's message, without its statement, and
            // counts its lines as refused; what landed before it is told too.
            if (e == kErrSqlError) TransDetailWithoutStatement(&outcome);
            outcome.notes = NotesOf(*notes);
            if (total != 0)
                outcome.notes.push_back({kMsgRunLostWritten, total, StrToStd(FileName(plan.file, kFileNameBare))});
        }
        return outcome;
    }
    outcome.code = total == 0 ? kErrNoData : kErrDetailMessage;
    outcome.notes = NotesOf(*notes);
    return outcome;
}

ErrCode ImportTell(const TransOutcome& outcome, bool show) {
    return show ? TransOutcomeShow(outcome) : TransOutcomeDetail(outcome);
}

TransOutcome ImportStandardOutcome(StrDesc path, std::uint8_t file, const TransHooks& hooks) {
    TransferPlan plan = ImportPlanStandard(file);
    // A standard stream is read as it comes: there is no file to look at first.
    if (TransStdHandle(path) != 0xFFFF) return ImportRunPlan(path, plan, hooks);
    ImportNotes notes;
    ImportSource source;
    // A first line that is not the file's field names is its first record.
    ErrCode e = ImportSourceOpen(path, &source, false,
                                 [file](const std::string& header) { return !ImportIsHeaderLine(file, header); });
    if (e != 0) return TransOutcomeOf(e, 0, file);
    notes.headerLines = ImportIsHeaderLine(file, source.header) ? 1 : 0;
    notes.replaced = source.replaced;
    if (source.replaced != 0) notes.firstReplaced = FirstValue(source.firstReplaced);
    plan.linesBefore = notes.headerLines;
    DynScope scope;
    TransOutcome outcome = ImportRunPlan(StrViewStd(source.work), plan, hooks, &notes);
    ImportSourceClose(&source);
    return outcome;
}

ErrCode ImportStandardFile(StrDesc path, std::uint8_t file, const TransHooks& hooks, bool show) {
    return ImportTell(ImportStandardOutcome(path, file, hooks), show);
}

ErrCode ImportStandardBatch(StrDesc source, std::uint8_t file, const TransHooks& hooks) {
    return ImportStandardFile(source, file, hooks, false);
}

}  // namespace rt
