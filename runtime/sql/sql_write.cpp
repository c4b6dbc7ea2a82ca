// Inserts, updates, deletes and transactions of a file's table, with the check that a save never
// overwrites another user's change to the same field.
#include "runtime/sql/sql_write.h"

#include <string>
#include <vector>

#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_buffer.h"
#include "runtime/sql/sql_bulk.h"
#include "runtime/sql/sql_conditions.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_cursor.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/sql/sql_multi_read.h"
#include "runtime/sql/sql_params.h"
#include "runtime/sql/sql_read.h"
#include "runtime/sql/sql_where.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/text/str_bridge.h"
#include "runtime/vars/var_system.h"

namespace rt {

namespace {

constexpr std::uint16_t kRowKey = 1;  // rows are identified by key 1
constexpr char kDateType = 'D';

ErrCode NoFind(std::uint8_t, std::uint16_t, StrDesc, std::uint8_t) {
    return StatusCode(ReadStatus::kNoRecord);
}
SqlFileFind g_find = NoFind;

std::string Table(std::uint8_t file) { return SqlIdent(SqlTableName(file)); }

bool IsZero(const std::string& value) {
    return !value.empty() && value.find_first_not_of("+-0.") == std::string::npos;
}

// The condition that a changed field still holds, as stored, the value the record was read with (the
// reference record's), so that the UPDATE itself refuses a row another user changed in that field and
// nothing can slip in between a check and the write. A read shows NULL blank (a number as zero), so a
// blank read value also matches NULL; texts are compared without trailing blanks, which a read drops,
// and a date by its day.
std::string UnchangedCondition(std::uint8_t file, std::uint16_t field) {
    DynScope scope;
    char type = FieldInfo(file, field).type;
    std::string name = SqlIdent(FieldName(file, field));
    std::string literal = StrToStd(SqlParam(FieldGetOf(file, field, kRecReference), type));
    bool blank = literal == "NULL";
    if (SqlNumericType(type)) {
        SqlStatement value;
        if (blank || (SqlBind(literal, &value) && IsZero(value.params.front()))) return "(" + name + " IS NULL OR " + name + " = 0)";
        return name + " IS NOT DISTINCT FROM " + literal;
    }
    if (type == kDateType) {
        if (blank) return name + " IS NULL";
        return name + "::date IS NOT DISTINCT FROM " + literal;
    }
    std::string text = "rtrim(" + name + "::text)";
    if (blank) return "(" + name + " IS NULL OR " + text + " = '')";
    return text + " IS NOT DISTINCT FROM " + literal;
}

ErrCode UpdateOrDelete(std::uint8_t file, std::uint8_t flags, bool update) {
    file = FileResolve(file);
    if (ErrCode e = FieldCheck(file, kFileOnly)) return e;
    if (update && !RecChanged(file)) return 0;
    DynScope scope;
    StrDesc value = KeyValue(file, kRowKey, RecImage(file, kRecReference));
    if (value.IsError()) return value.len;
    DataFileCtrl& ctrl = FileCtrl(file);
    StrDesc activeBefore = KeyValue(file, ctrl.activeKey, RecImage(file, kRecReference));
    ErrCode r;
    // Rows sharing the key are written through a cursor; on a key the server keeps unique no count is needed.
    if (!SqlKeyValueUnique(file, kRowKey, value) &&
        SqlCount(SqlCountSelect(file, kRowKey, value, value, StrEmpty())) > 1) {
        r = CursorWrite(file, kRowKey, value, update ? CursorWriteKind::kUpdate : CursorWriteKind::kDelete);
        // The row the record was read from is no longer among them: another user changed it.
        if (update && IsStatus(r, ReadStatus::kNoRecord)) r = StatusCode(ReadStatus::kDataChanged);
    } else {
        std::string where = KeyConditionText(value, file, kRowKey, kCmpEqual);
        if (!update) {
            r = SqlExec(StrFromStd("DELETE FROM ONLY " + Table(file) + " WHERE " + where + ";"));
        } else {
            StrDesc set = SqlSetList(file);
            if (set.len == 0) return 0;
            for (std::uint16_t i = 1; i <= FieldCount(file); ++i)
                if (FieldChanged(file, i)) where += " AND " + UnchangedCondition(file, i);
            std::uint16_t rows = 0;
            r = SqlExec(StrFromStd("UPDATE ONLY " + Table(file) + " SET " + StrToStd(set) + " WHERE " + where + ";"),
                        kSqlCurrent, &rows);
            if (r >= kErrFirstFailure) r = kNone;
            else if (rows == 0) r = StatusCode(ReadStatus::kDataChanged);  // the row is gone or another user changed a field
        }
    }
    if (r == 0 && (flags & kWriteReread)) {
        if (update) {
            RecCopy(file, 1);
            bool multi = MultiReadActive(file);
            if (multi || SqlDuplicates(file, ctrl.activeKey, KeyValue(file, ctrl.activeKey))) r = MultiReadLocate(file);
        } else {
            r = g_find(file, ctrl.activeKey, activeBefore, kReadAtOrAfter);
        }
    }
    return r;
}

}  // namespace

SqlFileFind SqlFileFindSet(SqlFileFind find) {
    SqlFileFind previous = g_find == NoFind ? nullptr : g_find;
    g_find = find != nullptr ? find : NoFind;
    return previous;
}

StrDesc SqlSetList(std::uint8_t file) {
    std::uint16_t m = DynMark();
    std::string set;
    for (std::uint16_t i = 1; i <= FieldCount(file); ++i) {
        if (!FieldChanged(file, i)) continue;
        DynScope scope;
        if (!set.empty()) set += ",";
        set += SqlIdent(FieldName(file, i)) + " = " + StrToStd(SqlParam(FieldGet(file, i), FieldInfo(file, i).type));
    }
    return DynKeep(m, StrFromStd(set));
}

ErrCode FileInsert(std::uint8_t file) {
    file = FileResolve(file);
    if (ErrCode e = FieldCheck(file, kFileOnly)) return e;
    ErrCode e = 0;
    std::string row = SqlRecordRow(file, &e);
    if (e != 0) return e;
    DynScope scope;
    return SqlExec(StrFromStd("INSERT INTO " + Table(file) + " VALUES " + row + ";"));
}

ErrCode FileRenameKey(std::uint8_t file) {
    file = FileResolve(file);
    if (ErrCode e = FieldCheck(file, kFileOnly)) return e;
    DynScope scope;
    StrDesc oldKey = KeyValue(file, kRowKey, RecImage(file, kRecReference));
    StrDesc newKey = KeyValue(file, kRowKey);
    if (oldKey.IsError()) return oldKey.len;
    if (newKey.IsError()) return newKey.len;
    std::string set;
    std::string where = KeyConditionText(oldKey, file, kRowKey, kCmpEqual);
    const KeyFieldList fields = KeyFields(file, kRowKey);
    for (std::uint16_t i = 0; i < fields.count; ++i) {
        const std::uint16_t f = fields.fields[i];
        if (!FieldChanged(file, f)) continue;
        if (!set.empty()) set += ",";
        set += SqlIdent(FieldName(file, f)) + " = " + StrToStd(SqlParam(FieldGet(file, f), FieldInfo(file, f).type));
        where += " AND " + UnchangedCondition(file, f);
    }
    if (set.empty()) return 0;
    // A key the server does not keep unique is checked first; a unique one is refused by the UPDATE.
    if (!SqlKeyValueUnique(file, kRowKey, newKey) &&
        SqlCount(SqlCountSelect(file, kRowKey, newKey, newKey, StrEmpty())) > 0)
        return kErrDataExists;
    std::uint16_t rows = 0;
    ErrCode r = SqlExec(StrFromStd("UPDATE ONLY " + Table(file) + " SET " + set + " WHERE " + where + ";"),
                        kSqlCurrent, &rows);
    if (r != 0) return r;
    return rows == 0 ? StatusCode(ReadStatus::kDataChanged) : ErrCode{0};
}

ErrCode FileUpdate(std::uint8_t file, std::uint8_t flags) { return UpdateOrDelete(file, flags, true); }
ErrCode FileDelete(std::uint8_t file, std::uint8_t flags) { return UpdateOrDelete(file, flags, false); }

ErrCode FileDeleteAll(std::uint8_t file) {
    file = FileResolve(file);
    if (ErrCode e = FieldCheck(file, kFileOnly)) return e;
    DynScope scope;
    return SqlExec(StrFromStd("DELETE FROM ONLY " + Table(file) + ";"));
}

ErrCode SqlUpdateWhere(std::uint8_t file, std::uint16_t key, StrDesc low, StrDesc high, StrDesc setList,
                       StrDesc condition, bool exprList) {
    file = FileResolve(file);
    if (!FileRegistered(file)) return kNone;
    DynScope scope;
    StrDesc translated = SqlWhere(condition);
    if (translated.IsError()) return kNone;
    std::string cond = StrToStd(SqlRangeCondition(file, key, low, high, translated, kCmpGreaterEq));
    StrDesc set = exprList ? SqlWhereList(setList) : setList;
    if (set.IsError()) return kNone;
    if (set.len == 0) return 0;
    std::uint16_t rows = 0;
    ErrCode r = SqlExec(StrFromStd("UPDATE ONLY " + Table(file) + " SET " + StrToStd(set) + " WHERE " + cond + ";"),
                        kSqlCurrent, &rows);
    return r >= kErrFirstFailure ? kNone : rows;
}

ErrCode FileEndTransaction(std::uint8_t, ErrCode result) {
    ErrCode commit = SqlTransaction(false);
    return result != 0 ? result : commit;
}

ErrCode SqlTransaction(bool open) {
    std::uint16_t aux = SysBits(kSysAuxStat);
    if (!open && !(aux & kAuxTransaction)) return 0;
    ErrCode r = SqlExec(open ? S("START TRANSACTION;") : S("COMMIT;"));
    aux = SysBits(kSysAuxStat);
    if (!open) aux = static_cast<std::uint16_t>(aux & ~kAuxTransaction);
    else if (r == 0) aux = static_cast<std::uint16_t>(aux | kAuxTransaction);
    SysBitsSet(kSysAuxStat, aux);
    return r;
}

}  // namespace rt
