// Relational reads between data files and the SQL update of related rows.
#include "runtime/access/relational_read.h"

#include <string>

#include "runtime/access/file_read.h"
#include "runtime/access/write_phase.h"
#include "runtime/data/file_table.h"
#include "runtime/data/record_buffer.h"
#include "runtime/data/relations.h"
#include "runtime/expr/builtin_functions.h"
#include "runtime/expr/evaluator.h"
#include "runtime/sql/sql_conditions.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/sql/sql_read.h"
#include "runtime/sql/sql_write.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_clean.h"
#include "runtime/vars/var_system.h"

namespace rt {

namespace {

// Values written to _RELRES (kSysRelRes) to tell the caller how the read went. 12 matches the
// kRelDelete bits.
constexpr std::int16_t kRelResReadOn = 2;
constexpr std::int16_t kRelResCreated = 4;
constexpr std::int16_t kRelResDeleted = 12;
constexpr std::int16_t kKeyPageUp = 23;    // _LASTKEY of the key that reads backwards
constexpr std::uint8_t kMacroPlain = 0;

// A result that ends the relation's read without a failure: a record, another key, or none.
bool Settled(ErrCode r) {
    return IsStatus(r, ReadStatus::kRead) || IsStatus(r, ReadStatus::kOtherKey) || IsStatus(r, ReadStatus::kNoRecord);
}

}  // namespace

ErrCode RelUpdate(std::uint8_t file, std::uint16_t key, StrDesc value, std::uint8_t flags, StrDesc text) {
    file = FileResolve(file);
    DynScope scope;
    std::string cond = KeyConditionText(value, file, key, kCmpEqual);
    ErrCode r = 0;
    // There are at most two rounds. If the first UPDATE matches no row and kRelCreate is set, a
    // blank record carrying the key is inserted, and the second round runs the UPDATE again on
    // that row.
    for (int round = 0; round < 2; ++round) {
        DynScope pass;
        // The SET text is evaluated inside each round, so the second round sees the record that
        // was blanked and given the key.
        StrDesc set = TextMacro(ExpText(text), kMacroPlain, StrEmpty());
        if (set.IsError()) {
            r = set.len;
            break;
        }
        std::uint16_t rows = 0;
        r = SqlExec(StrFromStd("UPDATE ONLY " + SqlIdent(SqlTableName(file)) + " SET " + StrToStd(set) + " WHERE " +
                               cond + ";"),
                    kSqlCurrent, &rows);
        // The loop stops on a failure, on any updated row, without kRelCreate, or after the second
        // round.
        if (r != 0 || rows != 0 || !(flags & kRelCreate) || round == 1) break;
        RecBlank(file, 1);
        KeySet(file, key, value);
        r = FileInsert(file);
        // _RELRES is set to created before the insert result is checked, so it stays 4 even when
        // the insert fails.
        SysVarSet(kSysRelRes, kRelResCreated);
        if (r != 0) break;
    }
    return r >= kErrSerious ? r : 0;
}

ErrCode RelationalRead(std::uint8_t file, std::uint8_t target, std::uint16_t relation, std::uint8_t flags,
                       StrDesc text) {
    SysVarSet(kSysRelRes, 0);
    file = FileResolve(file);
    target = FileResolve(target);
    DynScope scope;
    StrDesc expression = RelationValue(file, target, relation);
    // A relation without a key expression is kErrData. An empty value returns 0 and reads nothing.
    if (expression.len == 0) return kErrData;
    StrDesc value = ExpText(expression);
    if (value.IsError()) return value.len;
    if (value.len == 0) return 0;
    std::uint16_t key = RelationKey(file, target, relation);
    // While relational-update statements run, no record is read. With text, the matching rows are
    // updated by SQL; without text, nothing happens. A delete request still goes through the
    // normal find.
    if ((SysBits(kSysUpStat) & kUpRelRunning) && (flags & kRelDelete) != kRelDelete) {
        if (text.len != 0) return RelUpdate(target, key, value, flags, text);
        return 0;
    }
    bool blank = Trim(value, kTrimBoth).len == 0;
    // A blank key value drops reading on unless the screen's read-on bit is set.
    if (blank && !(SysBits(kSysScrStat) & kScrReadOn)) flags = static_cast<std::uint8_t>(flags & ~kRelReadOn);
    ErrCode r = FileFind(target, key, value, flags);
    // Only an exact find (0) deletes. kOtherKey and kNoRecord leave the target file alone.
    if (r == 0 && (flags & kRelDelete) == kRelDelete) {
        SysVarSet(kSysRelRes, kRelResDeleted);
        r = FileDelete(target, 0);
    } else if (!(flags & kRelOnlyRead) &&
               ((r == 0 && text.len != 0) || ((IsStatus(r, ReadStatus::kOtherKey) || IsStatus(r, ReadStatus::kNoRecord)) && (flags & kRelCreate)))) {
        ErrCode found = r;
        // Only kNoRecord marks a creation here. A kOtherKey record is inserted without _RELRES 4.
        if (IsStatus(found, ReadStatus::kNoRecord)) SysVarSet(kSysRelRes, kRelResCreated);
        r = ExpRun(text);
        if (r == 0) r = ((flags & kRelCreate) && found != 0) ? FileInsert(target) : FileUpdate(target, kWriteReread);
    }
    if (Settled(r) && (flags & kRelReadOn) && (SysBits(kSysScrStat) & kScrReadOn)) {
        std::uint8_t mode = SysVar(kSysLastKey) == kKeyPageUp ? kReadPrevious : kReadNext;
        while ((flags & kRelOnlyRead) && Settled(r) && ExpCondition(text) == 0) r = FileRead(target, mode);
        SysVarSet(kSysRelRes, kRelResReadOn);
        // The screen's read-on bit is cleared, so the next relational read does not read on again
        // until the bit is set anew.
        SysBitsSet(kSysScrStat, static_cast<std::uint16_t>(SysBits(kSysScrStat) & ~kScrReadOn));
    }
    return r;
}

}  // namespace rt
