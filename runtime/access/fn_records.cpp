// FILEFIND, FILEREL, FILESEL's open lists and FN#FLEN of data files.
#include "runtime/access/fn_records.h"

#include "runtime/access/file_read.h"
#include "runtime/access/open_list.h"
#include "runtime/access/relational_read.h"
#include "runtime/data/file_table.h"
#include "runtime/data/record_buffer.h"
#include "runtime/env/errors.h"
#include "runtime/expr/fn_args.h"
#include "runtime/sql/sql_read.h"
#include "runtime/sql/sql_where.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/vars/var_system.h"

namespace rt {

namespace {

// Bits of FILEFIND's flags argument that belong to this function and are not passed to FileFind: 8
// turns the text into a condition, and 4 asks for a second find at or after the text.
constexpr std::int16_t kFindCondition = 8;
constexpr std::int16_t kFindPartial = 4;
// The _LASTKEY values for which FnFileRel keeps kRelReadOn. With any other last key, the flag is
// dropped unless kRelKeepReadOn is set.
constexpr std::int16_t kKeyPageDown = 29;
constexpr std::int16_t kKeyPageUp = 23;

// A status is the function's number; a failure of kErrSerious and up stops the expression.
ErrCode Status(ErrCode r) { return r >= kErrSerious ? r : FnInteger(r); }

}  // namespace

ErrCode FnFileFind(FnArgs& a) {
    StrDesc text;
    std::int16_t file = 0, key = 0, flags = 0;
    if (ErrCode e = FnArgText(a, 0, StrEmpty(), &text)) return e;
    if (ErrCode e = FnArgInt(a, 1, 0, &file)) return e;
    if (ErrCode e = FnArgInt(a, 2, 0, &key)) return e;
    if (ErrCode e = FnArgInt(a, 3, 0, &flags)) return e;
    std::uint8_t n = FileResolve(static_cast<std::uint8_t>(file));
    if (ErrCode e = FieldCheck(n, kFileOnly)) return e;
    // Key 0 means the file's current active key. A key that is given becomes the active key on
    // both paths, because the condition path and FileFind both store it.
    std::uint16_t k = key != 0 ? static_cast<std::uint16_t>(key) : FileCtrl(n).activeKey;
    if (flags & kFindCondition) {
        // From the top of the file, the first record that meets the condition.
        ErrCode r;
        {
            // The scope releases the condition text once the read is done, so r is declared
            // outside it to carry the result out.
            DynScope scope;
            StrDesc condition = SqlWhere(text);
            // An error descriptor carries its code in len, and that code is returned without
            // touching the file.
            if (condition.IsError()) return condition.len;
            FileCtrl(n).activeKey = k;
            // A blank record gives the kReadNext read a blank key value to start from, and the
            // kRead status keeps FileRead from turning the read into a read of the last record.
            RecBlank(n, 1);
            FileCtrl(n).status = ReadStatus::kRead;
            r = FileRead(n, kReadNext, StrEmpty(), condition);
        }
        return Status(r);
    }
    // Only bits 0x01 and 0x02 reach FileFind. For example, flags 13 becomes 1.
    std::uint8_t findFlags = static_cast<std::uint8_t>(flags & (kFindNewWhenMissing | kFindAtOrAfter));
    ErrCode r = FileFind(n, k, text, findFlags);
    // The second find only runs when the exact find found nothing, flag 4 is set and a key was
    // passed explicitly. With key 0, a missing record stays kStatusNoRecord.
    if (IsStatus(r, ReadStatus::kNoRecord) && (flags & kFindPartial) && key != 0)
        r = FileFind(n, k, text, static_cast<std::uint8_t>(findFlags | kFindAtOrAfter));
    return Status(r);
}

ErrCode FnFileRel(FnArgs& a) {
    std::int16_t file = 0, target = 0, relation = 0, flags = 0;
    if (ErrCode e = FnArgInt(a, 0, 0, &file)) return e;
    if (ErrCode e = FnArgInt(a, 1, 0, &target)) return e;
    if (ErrCode e = FnArgInt(a, 2, 0, &relation)) return e;
    if (ErrCode e = FnArgInt(a, 3, 0, &flags)) return e;
    StrDesc text = StrEmpty();
    if (a.pieces > 4 && a.offset[4] <= a.all.len)
        text = StrDesc{a.all.ptr + a.offset[4], static_cast<std::uint16_t>(a.all.len - a.offset[4])};
    flags = static_cast<std::int16_t>(flags | kRelAlways);
    std::int16_t lastKey = SysVar(kSysLastKey);
    // Reading on survives only when the caller set kRelKeepReadOn or the last key was page down or
    // page up.
    if (!(flags & kRelKeepReadOn) && lastKey != kKeyPageDown && lastKey != kKeyPageUp)
        flags = static_cast<std::int16_t>(flags & ~kRelReadOn);
    return Status(RelationalRead(static_cast<std::uint8_t>(file), static_cast<std::uint8_t>(target),
                                 static_cast<std::uint16_t>(relation), static_cast<std::uint8_t>(flags), text));
}

ErrCode FnFileSelectList(FnArgs& a) {
    StrDesc list;
    if (ErrCode e = FnArgText(a, 0, StrEmpty(), &list)) return e;
    ErrCode r = FileOpenList(list);
    // The threshold here is kErrFirstFailure rather than kErrSerious, so every failure of the open
    // list stops the expression. Only 0 becomes a number.
    return r >= kErrFirstFailure ? r : FnInteger(r);
}

ErrCode FnFileRows(std::uint8_t file) {
    std::uint32_t rows;
    {
        DynScope scope;
        // Key 0 with empty bounds and an empty condition counts every row. The scope releases the
        // count's temporary texts before the number is built.
        rows = SqlCount(SqlCountSelect(file, 0, StrEmpty(), StrEmpty(), StrEmpty()));
    }
    return FnInteger(rows);
}

}  // namespace rt
