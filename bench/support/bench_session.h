// What the benchmarks that time the runtime's own statements in process share: a connection to the
// server the PG* variables name, and statements sent through it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/support/bench_process.h"
#include "runtime/env/errors.h"
#include "runtime/sql/sql_connect.h"
#include "runtime/sql/sql_control.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/str_bridge.h"

namespace bench {

// Runs sql on the current connection; a failure is printed (the statement cut at 300 bytes) and gives false.
inline bool Exec(const std::string& sql) {
    rt::DynScope scope;
    rt::ErrCode r = rt::SqlExec(rt::StrViewStd(sql));
    if (r >= rt::kErrFirstFailure) {
        std::fprintf(stderr, "failed (%u): %.300s\n%s\n", unsigned(r), sql.c_str(), rt::StrToStd(rt::ErrDetail()).c_str());
        return false;
    }
    return true;
}

// Connects the runtime to the server the PG* variables name, with the start hook's flags.
inline rt::ErrCode Connect(std::uint8_t flags) {
    std::string host = Env("PGHOST", "localhost"), db = Env("PGDATABASE", "postgres");
    std::string user = Env("PGUSER"), password = Env("PGPASSWORD");
    return rt::SqlConnect(rt::StrViewStd(host), rt::StrViewStd(db), rt::StrViewStd(user), rt::StrViewStd(password),
                          flags);
}

}  // namespace bench
