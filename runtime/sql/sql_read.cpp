// Keyed reads, finds, counts, block reads, and loading result rows into the record buffer.
#include "runtime/sql/sql_read.h"

#include <cstring>
#include <string>

#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_buffer.h"
#include "runtime/text/error_note.h"
#include "runtime/sql/sql_conditions.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/sql/sql_params.h"
#include "runtime/sql/sql_where.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_build.h"
#include "runtime/text/noted_error.h"
#include "runtime/vars/dates.h"
#include "runtime/vars/var_system.h"

namespace rt {

namespace {

constexpr std::uint16_t kResultStackDepth = 3;
constexpr char kPlainTextType = 'A';  // a text column: stored as it comes, cut or blank-filled to its width


std::string Table(std::uint8_t file) { return SqlIdent(FileName(file, kFileNameBare)); }

// "SELECT * FROM "t" WHERE c ORDER BY o LIMIT 1;", with "WHERE " left out for an empty condition.
StrDesc Positioning(std::uint8_t file, const std::string& cond, StrDesc order) {
    return StrFromStd("SELECT * FROM " + Table(file) + " " + (cond.empty() ? "" : "WHERE ") + cond + " ORDER BY " +
                      StrToStd(order) + " LIMIT 1;");
}

// "SELECT * FROM "t" ORDER BY o LIMIT 1;"
StrDesc Ends(std::uint8_t file, StrDesc order) {
    return StrFromStd("SELECT * FROM " + Table(file) + " ORDER BY " + StrToStd(order) + " LIMIT 1;");
}

}  // namespace

StrDesc SqlTableName(std::uint8_t file) { return FileName(file, kFileNameBare); }

StrDesc SqlStepSelect(std::uint8_t file, StrDesc value, std::uint8_t mode, StrDesc high, StrDesc extra) {
    file = FileResolve(file);
    if (!FileRegistered(file)) return StrError(ErrSee::kNoted);
    std::uint16_t key = FileCtrl(file).activeKey;
    if (key == 0 || KeyFields(file, key).count == 0) return StrError(ErrSee::kNoted);
    std::uint16_t m = DynMark();
    StrDesc result;
    switch (mode & kReadPositioning) {
    case kReadByKey: {
        std::uint8_t cmp = (mode & kReadAtOrAfter) ? kCmpGreaterEq : kCmpEqual;
        result = Positioning(file, KeyConditionText(value, file, key, cmp), SqlOrder(file, key, false));
        break;
    }
    case kReadNext:
        result = Positioning(file, StrToStd(SqlRangeCondition(file, key, value, high, extra, kCmpGreater)),
                             SqlOrder(file, key, false));
        break;
    case kReadPrevious:
        result = Positioning(file, StrToStd(SqlRangeCondition(file, key, value, high, extra, kCmpLess)),
                             SqlOrder(file, key, true));
        break;
    case kReadLast: result = Ends(file, SqlOrder(file, key, true)); break;
    case kReadFirstRecord: result = Ends(file, SqlOrder(file, key, false)); break;
    default: result = StrError(ErrSee::kNoted); break;
    }
    return DynKeep(m, result);
}

ErrCode SqlRead(std::uint8_t file, StrDesc value, std::uint8_t mode, StrDesc high, StrDesc extra) {
    DynScope scope;
    ErrCode r;
    std::string plain, nulls;
    std::uint8_t resolved = FileResolve(file);
    // A plain step has a few texts per key, each run again and again with other values: prepared. A
    // step under a condition of the caller's (SQL written by hand may hold its values as text) runs as
    // it comes, so that one-off texts do not fill the connection's prepared statements.
    auto run = [&extra](StrDesc statement) { return extra.len == 0 ? SqlExecStep(statement) : SqlExec(statement); };
    // Without NULLS clauses the server puts NULLs first going back, so the one statement stays.
    const bool plainOrder = (SysBits(kSysSysCompat) & kSysCompatPlainOrder) != 0;
    if ((mode & kReadPositioning) == kReadPrevious && !plainOrder && FileRegistered(resolved) &&
        SqlBackwardNullSplit(resolved, FileCtrl(resolved).activeKey, value, high, extra, plain, nulls)) {
        // "F" < v OR "F" IS NULL makes the server walk the index past every row of F before v; the two
        // halves each follow it from one end. The NULL group sorts after every other row going back,
        // so it is read only when the values before v are exhausted.
        std::uint16_t key = FileCtrl(resolved).activeKey;
        StrDesc order = SqlOrder(resolved, key, true);
        r = run(Positioning(resolved, plain, order));
        if (IsStatus(r, ReadStatus::kNoRecord)) r = run(Positioning(resolved, nulls, order));
    } else {
        StrDesc statement = SqlStepSelect(file, value, mode, high, extra);
        if (statement.IsError()) return ErrCodeOf(ErrSee::kNoted);
        r = run(statement);
    }
    // Nothing before the current key is "another key", not the end of the file.
    if (IsStatus(r, ReadStatus::kNoRecord) && (mode & kReadPrevious) == kReadPrevious) r = StatusCode(ReadStatus::kOtherKey);
    return r;
}

ErrCode SqlFindSelect(std::uint8_t file, std::uint16_t key, StrDesc value, std::uint8_t flags) {
    DynScope scope;
    file = FileResolve(file);
    std::string cond = KeyConditionText(value, file, key, (flags & kReadAtOrAfter) ? kCmpGreaterEq : kCmpEqual);
    if (!(flags & kReadAtOrAfter) && cond.empty()) return StatusCode(ReadStatus::kNoRecord);
    StrDesc order = SqlOrder(file, key, false);
    return SqlExecStep(cond.empty() ? Ends(file, order) : Positioning(file, cond, order));
}

StrDesc SqlCountSelect(std::uint8_t file, std::uint16_t key, StrDesc low, StrDesc high, StrDesc extra) {
    std::uint16_t m = DynMark();
    std::string cond = key != 0 ? StrToStd(SqlRangeCondition(file, key, low, high, extra, kCmpGreaterEq)) : "";
    std::string s = "SELECT COUNT (*) FROM " + Table(file) + " " + (cond.empty() ? "" : "WHERE " + cond);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return DynKeep(m, StrFromStd(s + ";"));
}

namespace {

// A count in a result slot of its own; prepared when it is part of every step.
std::uint32_t CountIn(StrDesc statement, bool prepare) {
    std::int16_t saved = SysVar(kSysSqlStk);
    std::uint16_t slot = SqlResultSlot();
    std::uint32_t count = 0;
    // Without a slot of its own the count would replace the row the record was read from.
    if (slot != kSqlNoSlot && (prepare ? SqlExecStep(statement, slot) : SqlExec(statement, slot)) == 0) {
        count = static_cast<std::uint32_t>(std::strtoul(StrToStd(SqlValue(0, 0, slot)).c_str(), nullptr, 10));
        SqlClear(slot);
    }
    SysVarSet(kSysSqlStk, saved);
    return count;
}

}  // namespace

std::uint32_t SqlCount(StrDesc statement) { return CountIn(statement, false); }

bool SqlKeyValueUnique(std::uint8_t file, std::uint16_t key, StrDesc value) {
    if (!KeyInfo(file, key).unique) return false;
    KeyFieldList list = KeyFields(file, key);
    if (list.count == 0) return false;
    std::uint32_t p = 0;
    for (std::uint16_t i = 0; i < list.count; ++i) {
        FieldDesc desc = FieldInfo(file, list.fields[i]);
        if (p + desc.width > value.len) return false;
        DynScope scope;
        if (StrEq(SqlParam(StrDesc{value.ptr + p, desc.width}, desc.type), S("NULL"))) return false;
        p += desc.width;
    }
    return true;
}

bool SqlDuplicates(std::uint8_t file, std::uint16_t key, StrDesc value) {
    file = FileResolve(file);
    if (!FileRegistered(file) || FileCtrl(file).multiSlot != kSqlNoSlot || value.IsError() || value.len == 0) return false;
    if (SqlKeyValueUnique(file, key, value)) return false;  // no statement: nothing could be counted but 1
    DynScope scope;
    // Asked after every step on a key that allows duplicates: prepared like the step itself.
    return CountIn(SqlCountSelect(file, key, value, value, StrEmpty()), true) > 1;
}

ErrCode SqlStoreValue(std::uint8_t file, std::uint16_t field, StrDesc text, StrDesc* current) {
    FieldDesc desc = FieldInfo(file, field);
    // A field the file lacks fails as storing into it fails.
    if (desc.status != 0) return FieldSet(file, field, text);
    return SqlStoreValue(desc, text, current);
}

ErrCode SqlStoreValue(const FieldDesc& desc, StrDesc text, StrDesc* current) {
    // A column wider than its field holds a value the record cannot: the row is refused, not cut.
    if (ErrCode e = FieldFits(desc, text)) return e;
    if (desc.type == kPlainTextType && desc.offset + desc.width <= current->len) {
        // A text is stored as it came, cut or filled with blanks to its width: straight into the record.
        std::uint16_t n = text.len < desc.width ? text.len : desc.width;
        char* to = current->mut() + desc.offset;
        if (n != 0) std::memcpy(to, text.ptr, n);
        std::memset(to + n, ' ', desc.width - n);
        return 0;
    }
    DynScope scope;
    if (desc.type == 'D') {
        std::string date = StrToStd(text);
        std::erase(date, '-');
        text = StrFromStd(date);
    }
    ErrCode r = FieldSet(desc.file, desc.field, text);
    *current = RecImage(desc.file, kRecCurrent);
    if (r == 0 && current->IsError()) r = current->len;
    return r;
}

ErrCode SqlRowToRecord(std::uint8_t file, std::uint8_t flags, std::uint16_t row, std::uint16_t slot) {
    file = FileResolve(file);
    DynScope scope;
    StrDesc current = RecImage(file, kRecCurrent);
    if (current.IsError()) return current.len;
    std::string kept;
    if (!(flags & kLoadCurrent)) kept = StrToStd(current);
    ErrCode r = 0;
    EmptyDatesStay nullDates;  // a NULL column is a blank field, a date's too
    std::uint16_t count = FieldCount(file);
    std::uint16_t at = SqlSlot(slot);
    for (std::uint16_t i = 1; r == 0 && i <= count; ++i) {
        r = SqlStoreValue(file, i, SqlValueView(row, static_cast<std::uint16_t>(i - 1), at), &current);
    }
    if (SysVar(kSysSqlStk) != at) SysVarSet(kSysSqlStk, static_cast<std::int16_t>(at));
    if (r == 0 && (flags & kLoadReference)) RecCopy(file, 1);
    if (r == 0 && !(flags & kLoadCurrent)) RecWrite(file, kRecCurrent, StrViewStd(kept));
    return r;
}

namespace {

// The statement of a block read, on DynStrings; an error descriptor when none can be built.
StrDesc BlockStatement(std::uint8_t file, std::uint16_t key, StrDesc low, StrDesc high, std::uint16_t limit,
                       std::uint8_t mode, StrDesc extra) {
    StrDesc translated = SqlWhere(extra);
    if (translated.IsError()) return translated;
    std::string cond = StrToStd(SqlRangeCondition(file, key, low, high, translated, mode));
    return Format(0xFFFF, "SELECT * FROM %s %s %s ORDER BY %s LIMIT %u;", StrToC(StrFromStd(Table(file))),
                  cond.empty() ? "" : "WHERE ", StrToC(StrFromStd(cond)), StrToC(SqlOrder(file, key, mode == kCmpLess)),
                  unsigned(limit));
}

}  // namespace

ErrCode SqlBlockSelect(std::uint8_t file, std::uint16_t key, StrDesc low, StrDesc high, std::uint16_t limit,
                       std::uint8_t mode, StrDesc extra) {
    file = FileResolve(file);
    if (!FileRegistered(file)) return FieldCheck(file, kFileOnly);
    DataFileCtrl& ctrl = FileCtrl(file);
    ctrl.activeKey = key;
    if (KeyFields(file, key).count == 0) return kErrData;
    DynScope scope;
    StrDesc statement = BlockStatement(file, key, low, high, limit, mode, extra);
    if (statement.IsError()) return statement.len;
    if (ctrl.resultSlots[kResultStackDepth - 1] != 0) {
        ErrNote(kNoteFirst, kAreaLocalLists, kErrDataOutBound, 0);
        return kErrDataOutBound;
    }
    std::uint16_t slot = SqlResultSlot();
    if (slot == kSqlNoSlot) return kErrDataOutBound;
    ErrCode r = SqlExec(statement, slot);
    if (r == 0) {
        ctrl.resultSlots[2] = ctrl.resultSlots[1];
        ctrl.resultSlots[1] = ctrl.resultSlots[0];
        ctrl.resultSlots[0] = slot;
    }
    return r;
}

void SqlBlockAhead(std::uint8_t file, std::uint16_t key, StrDesc low, StrDesc high, std::uint16_t limit,
                   std::uint8_t mode, StrDesc extra) {
    file = FileResolve(file);
    if (!FileRegistered(file) || KeyFields(file, key).count == 0) return;
    DynScope scope;
    StrDesc statement = BlockStatement(file, key, low, high, limit, mode, extra);
    if (!statement.IsError()) SqlSendAhead(statement);
}

void SqlBlockDrop(std::uint8_t file) {
    file = FileResolve(file);
    if (!FileRegistered(file)) return;
    DataFileCtrl& ctrl = FileCtrl(file);
    if (ctrl.resultSlots[0] != 0) SqlClear(ctrl.resultSlots[0]);
    ctrl.resultSlots[0] = ctrl.resultSlots[1];
    ctrl.resultSlots[1] = ctrl.resultSlots[2];
    ctrl.resultSlots[2] = 0;
}

}  // namespace rt
