// Keeps the block passes of the imports: reading the source through a typed plan, gathering rows
// into blocks, sending each block as one transaction (its rows by COPY), and the record-by-record
// retry of a refused block. While the server works on one block the next one is read: its outcome is
// collected before the next block goes, so the blocks land in their order as if sent one by one.
#include "runtime/import/import_bulk.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/stop_signals.h"
#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_buffer.h"
#include "runtime/env/errors.h"
#include "runtime/env/streams.h"
#include "runtime/sql/sql_bulk.h"
#include "runtime/sql/sql_control.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_clean.h"
#include "runtime/trans/trans_cuts.h"
#include "runtime/trans/trans_input.h"
#include "runtime/trans/trans_loop.h"
#include "runtime/vars/run_log.h"
#include "runtime/vars/var_system.h"

namespace rt {
namespace {

constexpr std::uint16_t kLogErrors = 1;  // error-log lines (always written)
// A block is sent when it holds this many records or this many bytes of rows, whichever comes
// first. The first block of a pass is small, so that a run stopped early (a lost server, a stop) has
// its first commit soon; each block that lands lets the next one double, up to the larger limits,
// where a transaction's own costs (its commit waiting for the disk, its round trips, planning the
// move) are small beside its rows and memory stays flat. A refused block goes again in pieces of the
// first size and the blocks start small again.
constexpr std::size_t kBlockRecords = 2000;
constexpr std::size_t kBlockBytes = 1u << 20;
constexpr std::size_t kBlockRecordsMost = 16000;
constexpr std::size_t kBlockBytesMost = 8u << 20;

// The records of a block: their rows, for the log each one's key text and line, and each one's
// number among the records of the pass.
struct Block {
    SqlBulkRows rows;
    std::vector<std::string> keyTexts;   // the key as the log shows it
    std::vector<std::uint32_t> lines;    // the line each record came from
    std::vector<std::uint32_t> records;  // the record's number in the pass, from 0
    void Clear() {
        rows.Clear();
        keyTexts.clear();
        lines.clear();
        records.clear();
    }
};

// A key as the update pass met it: the record that gives it last, the line it came first, whether an
// update of the pass found it already (a key updated from two blocks counts as one contact), and its
// place among the repeated keys once a second line gives it.
struct KeySeen {
    std::uint32_t last = 0;
    std::uint32_t firstLine = 0;
    bool updated = false;
    std::int32_t repeat = -1;
};
// The keys a pass met, each with its KeySeen: the keys' bytes one after another in one text, an
// entry a key, and an open-addressed table of entry numbers (half empty at most), some fifty bytes
// a key where a map of strings took three times that.
class KeyTable {
public:
    // The entry of key, made with seen when the key is new: the entry and whether it is new. The
    // entry stays valid until the next Insert.
    std::pair<KeySeen*, bool> Insert(std::string_view key, const KeySeen& seen) {
        if ((entries_.size() + 1) * 2 > slots_.size()) Grow();
        std::size_t at = Place(key);
        if (slots_[at] != kEmpty) return {&entries_[slots_[at]].seen, false};
        slots_[at] = static_cast<std::uint32_t>(entries_.size());
        entries_.push_back(Entry{bytes_.size(), static_cast<std::uint32_t>(key.size()), seen});
        bytes_.append(key);
        return {&entries_.back().seen, true};
    }
    // The entry of key, nullptr when the pass did not meet it.
    KeySeen* Find(std::string_view key) {
        if (slots_.empty()) return nullptr;
        std::size_t at = Place(key);
        return slots_[at] == kEmpty ? nullptr : &entries_[slots_[at]].seen;
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    struct Entry {
        std::size_t at;  // in bytes_
        std::uint32_t len;
        KeySeen seen;
    };
    std::string_view KeyOf(const Entry& e) const { return std::string_view(bytes_).substr(e.at, e.len); }
    // The slot holding key, or the empty one where it would go.
    std::size_t Place(std::string_view key) const {
        std::size_t mask = slots_.size() - 1;
        for (std::size_t at = std::hash<std::string_view>{}(key) & mask;; at = (at + 1) & mask)
            if (slots_[at] == kEmpty || KeyOf(entries_[slots_[at]]) == key) return at;
    }
    void Grow() {
        slots_.assign(slots_.empty() ? 1024 : slots_.size() * 2, kEmpty);
        for (std::uint32_t i = 0; i < entries_.size(); ++i) slots_[Place(KeyOf(entries_[i]))] = i;
    }
    std::string bytes_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> slots_;  // entry numbers; kEmpty for none
};

// A key given on more than one line: its text as the log shows it and those lines.
struct Repeat {
    std::string keyText;
    std::vector<std::uint32_t> lines;
};

// What the update pass learnt for the add pass of the same run: which records (by their number in
// the pass, both passes reading the same records in the same order) found their key in the table, and
// which a later line of the same key replaces. Those the add pass passes over without sending: the
// server would only find their key there again, and of a key given twice the last line stands, for a
// new key as for a stored one (the update pass applies every line of a stored key in order). One bit a
// record and one entry a key. Kept for the run whose tally both passes share, and only when the update
// pass went through to its end.
struct Learnt {
    const TransTally* run = nullptr;
    bool complete = false;
    std::vector<bool> existed;
    std::vector<bool> superseded;
    KeyTable keys;                                  // by the key's SqlCopyValue
    std::vector<Repeat> repeats;                    // in the order their second line came
};
Learnt g_learnt;

bool Bit(const std::vector<bool>& bits, std::uint32_t n) { return n < bits.size() && bits[n]; }
void SetBit(std::vector<bool>& bits, std::uint32_t n) {
    if (n >= bits.size()) bits.resize(n + 1, false);
    bits[n] = true;
}

struct Pass {
    const TransferPlan& plan;
    bool update;
    const TransHooks& hooks;
    SqlCopyLayout layout;                // where a row's fields lie in the record
    Block block;                         // the records being read
    Block sent;                          // the block the server is working on (empty: none)
    std::uint32_t count = 0;
    TransTally& tally;
    std::vector<bool>* existed = nullptr;  // the update pass's findings (the update pass fills them)
    std::uint32_t records = 0;             // records read so far
    char keyType = 0;                      // the key field's type
    std::size_t blockRecords = kBlockRecords;  // the size the block being read is sent at
    std::size_t blockBytes = kBlockBytes;
    ErrCode refusedWhole = 0;              // the server refuses the table itself: nothing more is sent
};

// The records of the block whose keys are among found (sorted) marked as existing. A key an earlier
// block of the update pass changed already is one contact: the block's count takes it back.
void Mark(Pass& p, const Block& block, const std::vector<std::string>& found) {
    if (p.existed == nullptr || found.empty()) return;
    for (std::size_t i = 0; i < block.rows.size(); ++i) {
        if (!std::binary_search(found.begin(), found.end(), block.rows.Key(i))) continue;
        SetBit(*p.existed, block.records[i]);
    }
    if (!p.update) return;
    for (const std::string& key : found) {
        KeySeen* seen = g_learnt.keys.Find(key);
        if (seen == nullptr) continue;
        if (seen->updated && p.count > 0) --p.count;
        seen->updated = true;
    }
}

void LogFailure(ErrCode e, const std::string& key, std::uint32_t line) {
    DynScope scope;
    LogLine(StrFromStd("Transfer: error " + std::to_string(e) + " for key " + key + " (line " +
                       std::to_string(line) + ")"),
            kLogErrors);
}

// The rows of an add pass's block that the server did not add although their key was new when the
// update pass looked: another run wrote that key in between. Each is counted and logged with its line;
// found holds the keys the block added (sorted). As many rows are named as the count says are missing
// (a key the server writes in another form is not recognised by its text).
void Overtaken(Pass& p, const Block& block, const std::vector<std::string>& found, std::uint32_t written) {
    // The server added as many rows as the block holds: none is missing.
    if (p.update || written >= block.rows.size()) return;
    std::vector<std::string_view> distinct;
    for (std::size_t i = 0; i < block.rows.size(); ++i) distinct.push_back(block.rows.Key(i));
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::size_t missing = distinct.size() > written ? distinct.size() - written : 0;
    std::vector<std::string_view> told;
    for (std::size_t i = 0; i < block.rows.size() && missing > 0; ++i) {
        std::string_view key = block.rows.Key(i);
        if (std::binary_search(found.begin(), found.end(), key)) continue;
        if (std::find(told.begin(), told.end(), key) != told.end()) continue;
        told.push_back(key);
        --missing;
        DynScope scope;
        LogLine(StrFromStd("Transfer: key " + block.keyTexts[i] + " (line " + std::to_string(block.lines[i]) +
                           ") not added: another run wrote it first"),
                kLogErrors);
        if (p.tally.overtaken++ == 0) p.tally.firstOvertaken = block.keyTexts[i];
    }
}

// The records of block refused with the table itself (e): each logged with its line and counted.
void RefuseWhole(Pass& p, const Block& block, ErrCode e) {
    for (std::size_t i = 0; i < block.keyTexts.size(); ++i) {
        LogFailure(e, block.keyTexts[i], block.lines[i]);
        ++p.tally.refused;
    }
}

// Sends rows as the pass writes them, without waiting for the server.
void SendAhead(Pass& p, const SqlBulkRows& rows) {
    if (p.update) SqlBulkUpdateSend(p.plan.file, p.plan.keyField, p.plan.mergeFields, rows);
    else SqlBulkInsertSend(p.plan.file, p.plan.keyField, rows);
}

// Sends rows and waits for them: 0 or the failure, *written the rows written and *found the keys an
// update found.
ErrCode Send(Pass& p, const SqlBulkRows& rows, std::uint32_t* written, std::vector<std::string>* found) {
    SendAhead(p, rows);
    return SqlBulkCollect(written, found);
}

// The records from to to of the block in flight sent again as a block of their own and waited for: 0
// and what landed counted and marked, or the failure.
ErrCode SendPart(Pass& p, std::size_t from, std::size_t to) {
    Block part;
    for (std::size_t i = from; i < to; ++i) {
        part.rows.Add(p.sent.rows.Row(i), p.sent.rows.Key(i));
        part.keyTexts.push_back(p.sent.keyTexts[i]);
        part.lines.push_back(p.sent.lines[i]);
        part.records.push_back(p.sent.records[i]);
    }
    std::uint32_t written = 0;
    std::vector<std::string> found;
    ErrCode r = Send(p, part.rows, &written, &found);
    if (r != 0) return r;
    p.count += written;
    std::sort(found.begin(), found.end());
    Mark(p, part, found);
    Overtaken(p, part, found, written);
    return 0;
}

// The block in flight, which the server refused, sent again: a block larger than the first size in
// pieces of that size first (one bad record then costs its piece's records one by one, not the whole
// block's), and a refused piece, or a block no larger, one record at a time, each refused record
// logged. 0, or the failure of a connection the server closed.
ErrCode Retry(Pass& p) {
    std::size_t n = p.sent.rows.size();
    std::size_t piece = n > kBlockRecords ? kBlockRecords : 1;
    for (std::size_t from = 0; from < n; from += piece) {
        std::size_t to = std::min(n, from + piece);
        ErrCode r = SendPart(p, from, to);
        if (r == 0) continue;
        if (SqlConnectionLost()) return r;
        for (std::size_t i = from; i < to; ++i) {
            if (piece > 1) {
                r = SendPart(p, i, i + 1);
                if (r == 0) continue;
                if (SqlConnectionLost()) return r;
            }
            LogFailure(r, p.sent.keyTexts[i], p.sent.lines[i]);
            ++p.tally.refused;
            // A line the update pass could not apply is told once: the add pass leaves it too.
            if (p.update) SetBit(*p.existed, p.sent.records[i]);
        }
    }
    return 0;
}

// Waits for the block in flight; a refused block goes again in pieces (Retry). A connection the server
// closed ends the pass with its failure: the block's transaction did not land, and no record after it
// would.
ErrCode Settle(Pass& p) {
    if (p.sent.rows.empty()) return 0;
    std::uint32_t written = 0;
    std::vector<std::string> found;
    ErrCode e = SqlBulkCollect(&written, &found);
    if (e == 0) {
        p.count += written;
        std::sort(found.begin(), found.end());
        Mark(p, p.sent, found);
        Overtaken(p, p.sent, found, written);
        p.blockRecords = std::min(p.blockRecords * 2, kBlockRecordsMost);
        p.blockBytes = std::min(p.blockBytes * 2, kBlockBytesMost);
    } else if (!SqlConnectionLost() && SqlBulkRefusedWhole()) {
        // No privilege on the table, or a server that takes no writes: every record would be refused
        // the same way. The words of the refusal go to the log once, and the block's records with it.
        {
            DynScope scope;
            std::string detail = StrToStd(ErrDetail());
            LogLine(StrFromStd("Transfer: " + detail.substr(0, detail.find("\r\n"))), kLogErrors);
        }
        RefuseWhole(p, p.sent, e);
        p.refusedWhole = e;
    } else if (!SqlConnectionLost()) {
        p.blockRecords = kBlockRecords;
        p.blockBytes = kBlockBytes;
        e = Retry(p);
    }
    p.sent.Clear();
    return e;
}

// Sends the block read so far once the one before it has landed, and leaves it in flight.
ErrCode Flush(Pass& p) {
    if (ErrCode e = Settle(p)) {
        if (p.refusedWhole != 0) RefuseWhole(p, p.block, e);
        p.block.Clear();
        return e;
    }
    if (p.block.rows.empty()) return 0;
    SendAhead(p, p.block.rows);
    std::swap(p.sent, p.block);
    p.block.Clear();
    return 0;
}

// Sends what was read and waits until all of it has landed.
ErrCode FlushAll(Pass& p) {
    ErrCode e = Flush(p);
    return e != 0 ? e : Settle(p);
}

// The current record's key as the log and the progress show it: its stored text without the blanks
// and tabs at either end.
std::string KeyText(const Pass& p) {
    DynScope scope;
    StrDesc raw = FieldRaw(p.plan.file, p.plan.keyField, kRecCurrent);
    if (raw.IsError()) return std::string();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t begin = 0, end = raw.len;
    while (end > 0 && blank(raw.ptr[end - 1])) --end;
    while (begin < end && blank(raw.ptr[begin])) ++begin;
    return std::string(raw.ptr + begin, end - begin);
}

// The current record, number record of the pass, into the block: its row, its key's value and text.
ErrCode Gather(Pass& p, std::uint32_t line, std::uint32_t record, std::string* keyText) {
    std::uint8_t file = p.plan.file;
    SqlBulkRows& rows = p.block.rows;
    const std::size_t mark = rows.data.size();
    if (ErrCode e = SqlRecordCopyRow(p.layout, &rows.data)) {
        rows.data.resize(mark);
        return e;
    }
    DynScope scope;
    StrDesc key = FieldGet(file, p.plan.keyField);
    if (key.IsError()) {
        rows.data.resize(mark);
        return key.len;
    }
    SqlCopyValue(key, p.keyType, &rows.keyData);
    rows.EndRow();
    *keyText = KeyText(p);
    p.block.keyTexts.push_back(*keyText);
    p.block.lines.push_back(line);
    p.block.records.push_back(record);
    return 0;
}

// The record gathered last taken out of the block again.
void DropLast(Pass& p) {
    SqlBulkRows& rows = p.block.rows;
    if (rows.empty()) return;
    rows.DropLast();
    p.block.keyTexts.pop_back();
    p.block.lines.pop_back();
    p.block.records.pop_back();
}

// A line the pass cannot take, logged with its number when the pass counts the lines' own refusals
// (the second pass reads the same lines).
void Refuse(Pass& p, const std::string& text) {
    if (!p.tally.lines) return;
    DynScope log;
    LogLine(StrFromStd(text), kLogErrors);
    ++p.tally.refused;
}

// The update pass meets the key of record (number record, from line) again or for the first time.
void Remember(std::string_view keyValue, const std::string& keyText, std::uint32_t line, std::uint32_t record) {
    auto [entry, fresh] = g_learnt.keys.Insert(keyValue, KeySeen{record, line, false, -1});
    if (fresh) return;
    KeySeen& seen = *entry;
    SetBit(g_learnt.superseded, seen.last);
    if (seen.repeat < 0) {
        seen.repeat = static_cast<std::int32_t>(g_learnt.repeats.size());
        g_learnt.repeats.push_back(Repeat{keyText, {seen.firstLine}});
    }
    g_learnt.repeats[seen.repeat].lines.push_back(line);
    seen.last = record;
}

// The keys given on more than one line, counted (with the first one) and each logged with its lines.
void TellRepeats(Pass& p) {
    if (g_learnt.repeats.empty()) return;
    p.tally.repeated += static_cast<std::uint32_t>(g_learnt.repeats.size());
    if (p.tally.firstRepeated.empty()) p.tally.firstRepeated = g_learnt.repeats.front().keyText;
    for (const Repeat& r : g_learnt.repeats) {
        std::string lines;
        for (std::uint32_t n : r.lines) lines += (lines.empty() ? "" : ", ") + std::to_string(n);
        DynScope scope;
        LogLine(StrFromStd("Transfer: key " + r.keyText + " given on lines " + lines + "; line " +
                           std::to_string(r.lines.back()) + " stands"),
                kLogErrors);
    }
}

// After the server refused the table itself: the rest of the pass's records are read only to be
// counted and logged as refused with the same code.
ErrCode RefuseRest(Pass& p, TransInput& input, ErrCode e) {
    for (;;) {
        if (PlatformStopSignal() != 0) return e;
        StrDesc line;
        if (IsStatus(input.NextLine(&line), ReadStatus::kNoRecord)) return e;
        DynScope scope;
        ErrCode r = TransferPlanRead(p.plan, line, nullptr);
        if (r != 0) continue;
        std::uint32_t record = p.records++;
        if (!p.update && p.existed != nullptr && (Bit(*p.existed, record) || Bit(g_learnt.superseded, record)))
            continue;
        LogFailure(e, KeyText(p), input.lineNumber() + p.plan.linesBefore);
        ++p.tally.refused;
    }
}

// The lines the input skipped for their length, counted with the first one's number when the pass
// counts its lines.
void CountTooLong(Pass& p, const TransInput& input) {
    if (!p.tally.lines || input.skipped() == 0) return;
    if (p.tally.tooLong == 0) p.tally.firstTooLong = input.firstSkipped() + p.plan.linesBefore;
    p.tally.tooLong += input.skipped();
}

ErrCode ReadAll(Pass& p, TransInput& input);

ErrCode ReadPass(Pass& p, std::uint16_t handle) {
    TransInput input(handle);
    ErrCode e = ReadAll(p, input);
    if (p.refusedWhole != 0 && e == p.refusedWhole) e = RefuseRest(p, input, e);
    CountTooLong(p, input);
    if (p.update && e == 0) TellRepeats(p);
    return e;
}

ErrCode ReadAll(Pass& p, TransInput& input) {
    input.QuotedValues(p.plan.delimiter);
    for (;;) {
        std::uint64_t before = input.consumed();
        StrDesc line;
        if (IsStatus(input.NextLine(&line), ReadStatus::kNoRecord)) break;
        DynScope scope;
        bool extra = false;
        ErrCode r = TransferPlanRead(p.plan, line, &extra);
        if (p.tally.lines) p.tally.extraLines += extra;
        if (r == kErrNoData) continue;
        std::uint32_t number = input.lineNumber() + p.plan.linesBefore;
        if (r >= kErrSerious) {
            if (r == kErrSintaxError) {
                // The records read before the line that stops the run land, as the earlier blocks did.
                ErrCode f = FlushAll(p);
                return f != 0 ? f : r;
            }
            Refuse(p, "Transfer: error " + std::to_string(r) + " reading line " + std::to_string(number));
            continue;
        }
        std::string key;
        std::uint32_t record = p.records++;
        // A record whose key the update pass found needs nothing of the add pass, nor does one whose
        // key a later line gives again (that line stands).
        bool found = !p.update && p.existed != nullptr &&
                     (Bit(*p.existed, record) || Bit(g_learnt.superseded, record));
        if (found) {
            key = KeyText(p);
        } else if (ErrCode e = Gather(p, number, record, &key)) {
            Refuse(p, "Transfer: error " + std::to_string(e) + " for key " + key + " (line " + std::to_string(number) + ")");
            continue;
        } else if (p.update) {
            Remember(p.block.rows.Key(p.block.rows.size() - 1), key, number, record);
        }
        if (p.tally.lines) {
            std::uint16_t cut = TransCutFields(p.plan, line);
            if (cut != 0 && p.tally.cut == 0) p.tally.firstCut = key;
            p.tally.cut += cut;
        }
        if (PlatformStopSignal() != 0) {
            // A stop signal ends the run as a cancellation: the records in hand land, no more are read.
            FlushAll(p);
            return kErrCancelled;
        }
        if (p.hooks.progress != nullptr && !key.empty()) {
            std::uint64_t step = input.consumed() - before;
            if (ErrCode stop = p.hooks.progress(p.hooks.context, StrViewStd(key),
                                                static_cast<std::uint32_t>(step == 0 ? 1 : step))) {
                // The record the run stops at is left out; the ones before it, already reported, land
                // with the earlier blocks.
                if (!found) DropLast(p);
                ErrCode f = FlushAll(p);
                return f != 0 ? f : stop;
            }
        }
        if (p.block.rows.size() >= p.blockRecords || p.block.rows.bytes() >= p.blockBytes) {
            if (ErrCode f = Flush(p)) return f;
        }
    }
    return FlushAll(p);
}

}  // namespace

bool ImportBulkFits(const TransferPlan& plan, StrDesc source) {
    if (!(SysBits(kSysAuxStat) & kAuxSqlConnected) || (SysBits(kSysAuxStat) & kAuxTransaction)) return false;
    if (TransStdHandle(source) != 0xFFFF) return false;
    KeyFieldList key = KeyFields(plan.file, 1);
    return key.count == 1 && key.fields[0] == plan.keyField;
}

ErrCode ImportBulkPass(const TransferPlan& plan, StrDesc source, bool update, const TransHooks& hooks,
                       std::uint32_t* count, TransTally* tally) {
    *count = 0;
    if (update) {
        g_learnt = Learnt{};
        g_learnt.run = tally;
    }
    StreamOpened opened = StreamOpen(source, kStreamReadOnly);
    if (!opened.IsFile()) return kErrFileIo;
    StreamHandle handle = opened.handle();
    Pass p{plan, update, hooks, SqlCopyLayoutOf(plan.file), {}, {}, 0, *tally};
    p.keyType = FieldInfo(plan.file, plan.keyField).type;
    if (update || (g_learnt.run == tally && g_learnt.complete)) p.existed = &g_learnt.existed;
    ErrCode e = ReadPass(p, handle);
    StreamClose(handle);
    g_learnt.complete = update && e == 0;
    if (!g_learnt.complete) g_learnt = Learnt{};
    *count = p.count;
    return e;
}

}  // namespace rt
