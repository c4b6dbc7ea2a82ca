// Navigation benchmark: the time of one next and one previous step taken through FileRead on contact
// tables of 10,000, 100,000 and 1,000,000 rows, beside the time of exactly the statements that step
// sent (taken as they were built) sent bare through libpq on the same connection: each one parsed and
// planned anew with its values as parameters, where the step runs its prepared statement. Two schemas: (a) the
// contact table's default, ten character varying columns with a PRIMARY KEY on "RAZON_SOCIAL"; (b) the
// same columns with a nullable "RAZON_SOCIAL", a plain (not unique) index on it created NULLS FIRST,
// and a few rows without a key, as a user's own table may be.
// Usage: bench_navigation [ROWS...]   (PG* variables name the server; scripts/bench.sh provides one)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/bench_session.h"
#include "platform/console/console_desktop.h"
#include "platform/desktop.h"
#include "runtime/access/file_read.h"
#include "runtime/data/file_open.h"
#include "runtime/data/file_table.h"
#include "runtime/env/errors.h"
#include "runtime/sql/sql_connect.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_params.h"
#include "runtime/sql/sql_read.h"
#include "runtime/sql/sql_schema.h"
#include "runtime/start/runtime_layers.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/mem_areas.h"
#include "runtime/text/slot_table.h"
#include "runtime/text/str_bridge.h"
#include "runtime/vars/var_system.h"
#include "runtime/vars/variables.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 101;
constexpr int kNullKeys = 10;  // rows without a key in schema (b)

using bench::Connect;
using bench::Exec;

std::string Table(char schema, long rows) { return std::string("nav_") + schema + "_" + std::to_string(rows); }
std::string Key(long i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "R%07ld", i);
    return buf;
}

// The table of one schema, filled in one statement.
bool Create(char schema, long rows) {
    std::string t = Table(schema, rows);
    std::string key = schema == 'a' ? "\"RAZON_SOCIAL\" varchar(60) PRIMARY KEY" : "\"RAZON_SOCIAL\" varchar(60)";
    return Exec("DROP TABLE IF EXISTS " + t + ";") &&
           Exec("CREATE TABLE " + t + " (" + key + ", \"NOMBRE\" varchar(60), \"DIRECCION\" varchar(60), \"CP\" varchar(5), "
                "\"POBLACION\" varchar(40), \"TELEFONO\" varchar(20), \"MOVIL\" varchar(20), \"EMAIL\" varchar(60), "
                "\"OTROS\" varchar(60), \"OBSERVACIONES\" varchar(250));") &&
           Exec("INSERT INTO " + t + " SELECT 'R' || lpad(i::text, 7, '0'), 'Nombre ' || i, 'Calle Mayor ' || i, "
                "lpad((i % 100000)::text, 5, '0'), 'Poblacion ' || (i % 500), '600' || i, '700' || i, "
                "'c' || i || '@correo.es', NULL, 'Observaciones del contacto ' || i FROM generate_series(1, " +
                std::to_string(rows) + ") AS i;") &&
           (schema == 'a' || (Exec("CREATE INDEX " + t + "_rs ON " + t + " (\"RAZON_SOCIAL\" NULLS FIRST);") &&
                              Exec("INSERT INTO " + t + " (\"NOMBRE\") SELECT 'Sin clave ' || i FROM generate_series(1, " +
                                   std::to_string(kNullKeys) + ") AS i;"))) &&
           Exec("ANALYZE " + t + ";");
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

struct Measure {
    double step = 0, bare = 0;
    std::vector<std::string> statements;
};

// The statements built while the watch is on, values as their marks.
std::vector<std::string> g_built;
void Built(rt::StrDesc statement) { g_built.push_back(rt::StrToStd(statement)); }

Measure Step(std::uint8_t file, const std::string& key, std::uint8_t mode) {
    Measure m;
    auto position = [&] {
        rt::DynScope scope;
        rt::FileFind(file, 1, rt::StrViewStd(key), 0);
    };
    position();
    g_built.clear();
    rt::SqlSentWatchSet(Built);
    rt::FileRead(file, mode);
    rt::SqlSentWatchSet(nullptr);
    m.statements = g_built;
    // Step and bare statements alternate, so that a change in the machine's load meets both alike.
    std::vector<double> steps, bare;
    for (int i = 0; i < kRounds; ++i) {
        position();
        Clock::time_point a = Clock::now();
        rt::FileRead(file, mode);
        Clock::time_point b = Clock::now();
        for (const std::string& s : m.statements) rt::SqlSendRaw(rt::StrViewStd(s));
        Clock::time_point c = Clock::now();
        steps.push_back(Micros(a, b));
        bare.push_back(Micros(b, c));
    }
    m.step = Median(steps);
    m.bare = Median(bare);
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
    if (sizes.empty()) sizes = {10000, 100000, 1000000};

    rt::ConsoleDesktop desktop;
    rt::DesktopSet(&desktop);
    if (rt::SlotInit() != 0 || rt::VarInit() != 0) return 2;
    rt::RuntimeLayersInstall();

    struct Row { char schema; long rows; const char* where; const char* dir; Measure m; };
    std::vector<Row> results;
    for (long rows : sizes) {
        rt::FileTableReset();
        if (Connect(0) != 0) {
            std::fprintf(stderr, "no database: %s\n", rt::StrToStd(rt::ErrDetail()).c_str());
            return 2;
        }
        Clock::time_point a = Clock::now();
        if (!Create('a', rows) || !Create('b', rows)) return 2;
        std::printf("filled two tables of %ld rows in %.1f s\n", rows, Micros(a, Clock::now()) / 1e6);
        rt::SqlStartHook(rt::kSqlHookEnd);
        if (Connect(rt::kSchemaColumns) != 0) return 2;
        for (char schema : {'a', 'b'}) {
            std::uint8_t file;
            {
                rt::DynScope scope;
                std::string name = Table(schema, rows);
                file = rt::FileByName(rt::StrViewStd(name));
            }
            if (file == 0 || rt::FileOpen(file, 2) != 0) return 2;
            struct Where { const char* name; long row; };
            for (Where w : {Where{"middle", rows / 2}, Where{"start", 5}}) {
                for (std::uint8_t mode : {rt::kReadNext, rt::kReadPrevious}) {
                    Measure m = Step(file, Key(w.row), mode);
                    results.push_back({schema, rows, w.name, mode == rt::kReadNext ? "next" : "previous", m});
                }
            }
            rt::FileClose(file);
        }
        Exec("DROP TABLE " + Table('a', rows) + ";");
        Exec("DROP TABLE " + Table('b', rows) + ";");
        rt::SqlStartHook(rt::kSqlHookEnd);
    }

    std::printf("\n%-7s %9s %-7s %-9s %10s %10s %7s\n", "schema", "rows", "from", "step", "FileRead", "bare", "ratio");
    for (const Row& r : results)
        std::printf("%-7c %9ld %-7s %-9s %8.1fus %8.1fus %6.2fx\n", r.schema, r.rows, r.where, r.dir, r.m.step, r.m.bare,
                    r.m.step / r.m.bare);
    std::printf("\nstatements of each step (first size):\n");
    for (const Row& r : results) {
        if (r.rows != sizes.front()) continue;
        std::printf("  %c %s %s:\n", r.schema, r.where, r.dir);
        for (const std::string& s : r.m.statements) {
            rt::DynScope scope;
            std::printf("    %s\n", rt::StrToStd(rt::SqlShown(rt::StrViewStd(s))).c_str());
        }
    }
    if (sizes.size() > 1) {
        std::printf("\nlargest against smallest table (step time):\n");
        for (const Row& big : results) {
            if (big.rows != sizes.back()) continue;
            for (const Row& small : results)
                if (small.rows == sizes.front() && small.schema == big.schema && std::string(small.where) == big.where &&
                    std::string(small.dir) == big.dir)
                    std::printf("  %c %-7s %-9s %6.2fx\n", big.schema, big.where, big.dir, big.m.step / small.m.step);
        }
    }
    rt::FileTableReset();
    rt::VarShutdown();
    rt::MemShutdown();
    return 0;
}
