// Find benchmark: the time of a find by any text (the next match after the middle record), of the
// contact list's first and last page, and of the first page of a filter, through the runtime's own
// statements on the default schema with its trigram index, at 10,000 and 1,000,000 contacts; for a
// rare text (one match), a common one (thousands at a million), an accented one and one with no
// match. Each figure is the median of its rounds; the last table is each figure at the largest size
// against the smallest.
// Usage: bench_find [ROWS...]   (PG* variables name the server; scripts/bench.sh provides one and
// runs it from the source tree, whose app/data/contactos.sql gives the schema)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/bench_session.h"
#include "platform/console/console_desktop.h"
#include "platform/desktop.h"
#include "runtime/data/fields.h"
#include "runtime/data/file_open.h"
#include "runtime/data/file_table.h"
#include "runtime/data/keys.h"
#include "runtime/env/errors.h"
#include "runtime/sql/sql_connect.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_find.h"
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
constexpr int kRounds = 31;
constexpr std::uint16_t kPage = 101;  // the list's page and the row that tells whether more follow
constexpr std::int16_t kTraceOff = 1;

using bench::Connect;
using bench::Env;
using bench::Exec;

// The default schema's statements of the sample file: the table and the find's lines, no contacts.
std::string Schema() {
    std::ifstream in(Env("QUINTARA_SAMPLE_SQL", "app/data/contactos.sql"), std::ios::binary);
    std::string sample(std::istreambuf_iterator<char>(in), {});
    std::size_t rows = sample.find("\nINSERT INTO");
    return rows == std::string::npos ? std::string() : sample.substr(0, rows);
}

// Contacts whose texts vary as real ones do. Every 250th lives in Talavera de la Reina, every 400th
// is a Muñoz, and the one in the middle alone has "Zurbarán" in OTROS. Texts are Windows-1252 here,
// as the connection speaks it.
bool Fill(long rows) {
    const std::string words = "ARRAY['Talleres','Construcciones','Distribuciones','Asesor\xED" "a','Bodegas','Farmacia',"
                              "'Transportes','Cl\xEDnica','Ferreter\xED" "a','Panader\xED" "a','Electricidad','Hotel']";
    const std::string names = "ARRAY['Garc\xED" "a','L\xF3pez','Mart\xEDnez','S\xE1nchez','P\xE9rez','G\xF3mez',"
                              "'Fern\xE1ndez','Ruiz','D\xED" "az','Moreno','\xC1lvarez','Romero','Navarro']";
    const std::string towns = "ARRAY['Madrid','Sevilla','M\xE1laga','C\xF3rdoba','Zaragoza','Bilbao','Valencia',"
                              "'Le\xF3n','C\xE1" "ceres','Gij\xF3n','Alicante','Burgos','Lugo','Vigo','Soria']";
    const std::string n = std::to_string(rows);
    // The sample file is UTF-8: the server reads a statement in the encoding set before it arrives, so
    // the file's own SET would come too late for its accented letters. Windows-1252 again after it.
    return Exec("SET client_encoding = 'UTF8';") && Exec(Schema()) && Exec("SET client_encoding = 'WIN1252';") &&
           Exec("INSERT INTO contactos SELECT "
                "(" + words + ")[1 + i % 12] || ' ' || (" + names + ")[1 + (i / 12) % 13] || ' ' || lpad(i::text, 7, '0'), "
                "CASE WHEN i % 400 = 7 THEN 'Mar\xEDo Mu\xF1oz' ELSE 'Nombre ' || (" + names + ")[1 + i % 13] END, "
                "'Calle Mayor, ' || (i % 300), lpad((i % 52000)::text, 5, '0'), "
                "CASE WHEN i % 250 = 0 THEN 'Talavera de la Reina' ELSE (" + towns + ")[1 + i % 15] END, "
                "'9' || lpad(((i::bigint * 7919) % 100000000)::text, 8, '0'), '6' || lpad(i::text, 8, '0'), "
                "'c' || i || '@correo.es', CASE WHEN i = " + std::to_string(rows / 2) + " THEN 'Zurbar\xE1n' END, "
                "'Observaciones del contacto ' || i FROM generate_series(1, " + n + ") AS i;") &&
           Exec("VACUUM ANALYZE contactos;");
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Millis(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

template <typename F>
double Time(F&& f) {
    f();  // warm
    std::vector<double> t;
    for (int i = 0; i < kRounds; ++i) {
        Clock::time_point a = Clock::now();
        f();
        t.push_back(Millis(a, Clock::now()));
    }
    return Median(t);
}

struct Result {
    long rows;
    std::string what;
    double ms;
    long found;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
    if (sizes.empty()) sizes = {10000, 1000000};
    if (Schema().empty()) {
        std::fprintf(stderr, "no app/data/contactos.sql here (run from the source tree or set QUINTARA_SAMPLE_SQL)\n");
        return 2;
    }

    rt::ConsoleDesktop desktop;
    rt::DesktopSet(&desktop);
    if (rt::SlotInit() != 0 || rt::VarInit() != 0) return 2;
    rt::RuntimeLayersInstall();
    rt::SysVarSet(rt::kSysTrace, kTraceOff);

    struct Text { const char* name; const char* text; };
    const Text texts[] = {
        {"rare", "zurbaran"},
        {"common", "talavera"},
        {"accented", "MU\xD1OZ"},
        {"no match", "xilofono"},
    };
    std::vector<Result> results;
    for (long rows : sizes) {
        rt::FileTableReset();
        if (Connect(0) != 0) {
            std::fprintf(stderr, "no database: %s\n", rt::StrToStd(rt::ErrDetail()).c_str());
            return 2;
        }
        Exec("DROP TABLE IF EXISTS contactos;");
        Clock::time_point a = Clock::now();
        if (!Fill(rows)) return 2;
        std::printf("filled and indexed %ld contacts in %.1f s\n", rows, Millis(a, Clock::now()) / 1e3);
        rt::SqlStartHook(rt::kSqlHookEnd);
        if (Connect(rt::kSchemaColumns) != 0) return 2;
        rt::SqlFindForget();
        std::uint8_t file = rt::FileByName(rt::S("contactos"));
        if (file == 0 || rt::FileOpen(file, 2) != 0) return 2;

        std::vector<rt::SqlListRow> page;
        auto list = [&](const char* text, rt::SqlPagePlace place) {
            rt::DynScope scope;
            rt::SqlListPage(file, rt::StrFromC(text), place, rt::StrEmpty(), kPage, &page);
        };
        // The key of the middle contact in key order, where each find starts.
        std::string middle;
        {
            rt::DynScope scope;
            if (!Exec("SELECT \"RAZON_SOCIAL\" FROM contactos ORDER BY 1 OFFSET " + std::to_string(rows / 2) + " LIMIT 1;"))
                return 2;
            std::string key = rt::StrToStd(rt::SqlValue(0, 0, rt::SqlHomeSlot()));
            rt::FieldSet(file, 1, rt::StrViewStd(key));
            middle = rt::StrToStd(rt::KeyValue(file, 1));
        }
        results.push_back({rows, "list: first page", Time([&] { list("", rt::kPageFirst); }), long(page.size())});
        results.push_back({rows, "list: last page", Time([&] { list("", rt::kPageLast); }), long(page.size())});
        for (const Text& t : texts) {
            long found = 0;
            double ms = Time([&] {
                rt::DynScope scope;
                found = rt::SqlFindNext(file, rt::StrFromC(t.text), rt::StrViewStd(middle)) == 0 ? 1 : 0;
            });
            results.push_back({rows, std::string("find: ") + t.name, ms, found});
            results.push_back({rows, std::string("filter first page: ") + t.name,
                               Time([&] { list(t.text, rt::kPageFirst); }), long(page.size())});
        }
        // With BENCH_FIND_PLANS set, the server's plan of each find at this size (psql, same server).
        if (std::getenv("BENCH_FIND_PLANS") != nullptr) {
            for (const Text& t : texts) {
                rt::DynScope scope;
                std::string statement = rt::StrToStd(rt::SqlFindNextSelect(file, rt::StrFromC(t.text), rt::StrViewStd(middle)));
                std::string filter = rt::StrToStd(rt::SqlListPageSelect(file, rt::StrFromC(t.text), rt::kPageFirst, rt::StrEmpty(), kPage, rt::kWayIndex));
                for (const std::string& s : {statement, filter}) {
                    std::ofstream("bench_find_plan.sql", std::ios::binary) << "EXPLAIN (ANALYZE, COSTS OFF) " << s << "\n";
                    std::printf("-- %s\n", t.name);
                    std::fflush(stdout);
                    std::system("PGCLIENTENCODING=WIN1252 psql -X -q -f bench_find_plan.sql | iconv -f CP1252 -t UTF-8");
                }
            }
            std::remove("bench_find_plan.sql");
        }
        rt::FileClose(file);
        Exec("DROP TABLE contactos;");
        rt::SqlStartHook(rt::kSqlHookEnd);
    }

    std::printf("\n%9s  %-30s %10s %7s\n", "contacts", "measure", "median", "rows");
    for (const Result& r : results) std::printf("%9ld  %-30s %8.2fms %7ld\n", r.rows, r.what.c_str(), r.ms, r.found);
    if (sizes.size() > 1) {
        std::printf("\nlargest against smallest:\n");
        for (const Result& big : results) {
            if (big.rows != sizes.back()) continue;
            for (const Result& small : results)
                if (small.rows == sizes.front() && small.what == big.what)
                    std::printf("  %-30s %6.2fx\n", big.what.c_str(), big.ms / small.ms);
        }
    }
    rt::FileTableReset();
    rt::VarShutdown();
    rt::MemShutdown();
    return 0;
}
