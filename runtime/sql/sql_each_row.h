// Runs a query in a result slot of its own and hands each row to a callback, leaving the current
// slot as it was: what the duplicates and the trash read row by row.
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include "runtime/sql/sql_control.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/text/str_bridge.h"
#include "runtime/vars/var_system.h"

namespace rt {

// take(row, slot) for each row of statement, each on a DynScope of its own; a take that gives an
// ErrCode ends the walk with it when not 0. 0 (also for no rows), kErrDataOutBound when no result slot
// is free, or the failure.
template <typename Take>
ErrCode SqlEachRow(const std::string& statement, Take take) {
    DynScope scope;
    std::int16_t saved = SysVar(kSysSqlStk);
    std::uint16_t slot = SqlResultSlot();
    if (slot == kSqlNoSlot) return kErrDataOutBound;
    std::uint16_t rows = 0;
    ErrCode r = SqlExec(StrFromStd(statement), slot, &rows);
    if (IsStatus(r, ReadStatus::kNoRecord)) r = 0;
    for (std::uint16_t row = 0; r == 0 && row < rows; ++row) {
        DynScope each;
        if constexpr (std::is_void_v<decltype(take(row, slot))>) take(row, slot);
        else r = take(row, slot);
    }
    SqlClear(slot);
    SysVarSet(kSysSqlStk, saved);
    return r;
}

}  // namespace rt
