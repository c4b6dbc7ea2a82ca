// Notices benchmark: how long a colleague's change takes to reach an open contact list. A second
// connection (the colleague) inserts, changes or deletes a contact and commits; the list's side looks
// for notices as the open list does, every 250 ms on a clock of its own (so a change lands anywhere
// between two looks), and once one has come reads the list's first page again. Each figure runs from
// the colleague's commit to that page read: the median and the slowest of the rounds, against the
// list's promise that changes show within a second.
// Usage: bench_notices [ROUNDS]   (PG* variables name the server; run from the source tree, whose
// app/data/contactos.sql gives the schema with its triggers), for example
//   pg_virtualenv -t -c '--locale=C.UTF-8 --encoding=UTF8' build/release/bench/bench_notices 40
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/bench_session.h"
#include "platform/console/console_desktop.h"
#include "platform/desktop.h"
#include "runtime/data/file_open.h"
#include "runtime/data/file_table.h"
#include "runtime/sql/sql_find.h"
#include "runtime/sql/sql_notify.h"
#include "runtime/sql/sql_schema.h"
#include "runtime/start/runtime_layers.h"
#include "runtime/text/mem_areas.h"
#include "runtime/text/slot_table.h"
#include "runtime/vars/var_system.h"
#include "runtime/vars/variables.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::int16_t kTraceOff = 1;
// The open list's look for notices (kChangesEveryMs of the list window) and the rows of its page.
constexpr std::chrono::milliseconds kLookEvery{250};
constexpr std::uint16_t kPage = 101;
constexpr double kPromiseMs = 1000;

double Millis(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    const std::string schema = bench::SampleSchemaWithoutContacts();
    if (schema.empty()) {
        std::fprintf(stderr, "no app/data/contactos.sql here (run from the source tree or set QUINTARA_SAMPLE_SQL)\n");
        return 2;
    }
    rt::ConsoleDesktop desktop;
    rt::DesktopSet(&desktop);
    if (rt::SlotInit() != 0 || rt::VarInit() != 0) return 2;
    rt::RuntimeLayersInstall();
    rt::SysVarSet(rt::kSysTrace, kTraceOff);

    if (bench::Connect(0) != 0) {
        std::fprintf(stderr, "no database: %s\n", rt::StrToStd(rt::ErrDetail()).c_str());
        return 2;
    }
    // The sample file is UTF-8; the runtime's connections speak Windows-1252.
    if (!bench::Exec("DROP TABLE IF EXISTS contactos CASCADE;") || !bench::Exec("SET client_encoding = 'UTF8';") ||
        !bench::Exec(schema) || !bench::Exec("SET client_encoding = 'WIN1252';"))
        return 2;
    rt::SqlStartHook(rt::kSqlHookEnd);
    rt::FileTableReset();
    // The list's connection in slot 0 with the table open, the colleague's in the next slot.
    if (bench::Connect(rt::kSchemaColumns) != 0) return 2;
    std::uint8_t file = 0;
    {
        rt::DynScope scope;
        file = rt::FileByName(rt::S("contactos"));
        if (file == 0 || rt::FileOpen(file, 2) != 0) return 2;
        if (rt::SqlListen(rt::S("contactos")) != 0) return 2;
    }
    if (bench::Connect(0) != 0) return 2;
    const std::int16_t colleague = rt::SysVar(rt::kSysSqlStk);
    rt::SysVarSet(rt::kSysSqlStk, 0);
    auto colleagueDoes = [&](const std::string& sql) {
        rt::SysVarSet(rt::kSysSqlStk, colleague);
        const bool ok = bench::Exec(sql);
        rt::SysVarSet(rt::kSysSqlStk, 0);
        return ok;
    };

    std::vector<double> ms;
    std::vector<rt::SqlListRow> page;
    const Clock::time_point start = Clock::now();
    Clock::time_point nextLook = start + kLookEvery;
    for (int i = 0; i < rounds; ++i) {
        const std::string key = "'Colega " + std::to_string(i) + "'";
        const std::string change[] = {
            "INSERT INTO contactos (\"RAZON_SOCIAL\", \"NOMBRE\") VALUES (" + key + ", 'Ana');",
            "UPDATE contactos SET \"NOMBRE\" = 'Bea' WHERE \"RAZON_SOCIAL\" = " + key + ";",
            "DELETE FROM contactos WHERE \"RAZON_SOCIAL\" = " + key + ";",
        };
        for (const std::string& sql : change) {
            if (!colleagueDoes(sql)) return 2;
            const Clock::time_point committed = Clock::now();
            for (;;) {
                std::this_thread::sleep_until(nextLook);
                nextLook += kLookEvery;
                rt::DynScope scope;
                if (rt::SqlTakeNotices(rt::S("contactos")) > 0) break;
            }
            {
                rt::DynScope scope;
                rt::SqlListPage(file, rt::StrEmpty(), rt::kPageFirst, rt::StrEmpty(), kPage, &page);
            }
            ms.push_back(Millis(committed, Clock::now()));
            // The next change lands at another point between two looks.
            std::this_thread::sleep_for(std::chrono::milliseconds(37 * (i % 7)));
        }
    }
    rt::FileClose(file);
    rt::SqlStartHook(rt::kSqlHookEnd);
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2], slowest = ms.back();
    std::printf("%zu changes (insert, update, delete) from the colleague's commit to the list's page read again:\n",
                ms.size());
    std::printf("  median %.1f ms, slowest %.1f ms; the promise is %.0f ms (%.0f%% of it used at the slowest)\n",
                median, slowest, kPromiseMs, 100 * slowest / kPromiseMs);
    rt::FileTableReset();
    rt::VarShutdown();
    rt::MemShutdown();
    return slowest <= kPromiseMs ? 0 : 1;
}
