// Find benchmark: the time of a find by any text (the next match after the middle record), of the
// contact list's first and last page, and of the first page of a filter, through the runtime's own
// statements on the default schema (its stored folded text with the trigram index over it), at
// 10,000 and 1,000,000 contacts; for a rare text (one match), a common one in 10 % of the contacts, a
// common one in 0.4 % (thousands at a million), an accented one and one with no match. Each figure is the median of its rounds, which alternate
// between the sizes; the last table is each figure at the largest size against the smallest.
// Usage: bench_find [ROWS...]   (PG* variables name the server; scripts/bench.sh provides one and
// runs it from the source tree, whose app/data/contactos.sql gives the schema)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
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

// Contacts whose texts vary as real ones do. Every tenth is a "Cliente preferente" in OTROS, every
// 250th lives in Talavera de la Reina, every 400th is a Muñoz, and the one in the middle alone has
// "Zurbarán" in OTROS. The words of the key come in groups, so that the next common match after the
// middle key is a whole group away, further in a larger table. Texts are Windows-1252 here,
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
    return Exec("SET client_encoding = 'UTF8';") && Exec(bench::SampleSchemaWithoutContacts()) &&
           Exec("SET client_encoding = 'WIN1252';") &&
           Exec("INSERT INTO contactos SELECT "
                "(" + words + ")[1 + i % 12] || ' ' || (" + names + ")[1 + (i / 12) % 13] || ' ' || lpad(i::text, 7, '0'), "
                "CASE WHEN i % 400 = 7 THEN 'Mar\xEDo Mu\xF1oz' ELSE 'Nombre ' || (" + names + ")[1 + i % 13] END, "
                "'Calle Mayor, ' || (i % 300), lpad((i % 52000)::text, 5, '0'), "
                "CASE WHEN i % 250 = 0 THEN 'Talavera de la Reina' ELSE (" + towns + ")[1 + i % 15] END, "
                "'9' || lpad(((i::bigint * 7919) % 100000000)::text, 8, '0'), '6' || lpad(i::text, 8, '0'), "
                "'c' || i || '@correo.es', CASE WHEN i = " + std::to_string(rows / 2) + " THEN 'Zurbar\xE1n' "
                "WHEN i % 10 = 4 THEN 'Cliente preferente' END, "
                "'Observaciones del contacto ' || i FROM generate_series(1, " + n + ") AS i;") &&
           Exec("VACUUM ANALYZE contactos;");
}

// The machine's load averages (1, 5 and 15 minutes), to be read beside the figures of a shared machine.
std::string Load() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Millis(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// A Windows-1252 text of the connection as UTF-8 for the terminal (the letters of the plans' keys).
std::string ToUtf8(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c >= 0xA0) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += '?';
        }
    }
    return out;
}

// Prints EXPLAIN (ANALYZE, BUFFERS) of statement as the server runs it on this connection.
void PrintPlan(const std::string& statement) {
    rt::DynScope scope;
    std::uint16_t slot = rt::SqlResultSlot();
    std::uint16_t rows = 0;
    if (rt::SqlExec(rt::StrViewStd("EXPLAIN (ANALYZE, BUFFERS, COSTS OFF) " + statement), slot, &rows) != 0) {
        std::printf("  (no plan: %s)\n", rt::StrToStd(rt::ErrDetail()).c_str());
        return;
    }
    for (std::uint16_t row = 0; row < rows; ++row) {
        rt::DynScope each;
        std::printf("%s\n", ToUtf8(rt::StrToStd(rt::SqlValue(row, 0, slot))).c_str());
    }
    rt::SqlClear(slot);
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
    if (bench::SampleSchemaWithoutContacts().empty()) {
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
        {"common 10 %", "preferente"},
        {"common 0.4 %", "talavera"},
        {"accented", "MU\xD1OZ"},
        {"no match", "xilofono"},
    };
    // Every size gets a table of its own (contactos_ROWS, its indexes renamed alike) in one database, and
    // the rounds of each measure alternate between them, so that a machine whose load changes while the
    // benchmark runs weighs on every size alike.
    if (Connect(0) != 0) {
        std::fprintf(stderr, "no database: %s\n", rt::StrToStd(rt::ErrDetail()).c_str());
        return 2;
    }
    for (long rows : sizes) {
        const std::string n = std::to_string(rows);
        Exec("DROP TABLE IF EXISTS contactos, contactos_" + n + ";");
        Clock::time_point a = Clock::now();
        if (!Fill(rows)) return 2;
        if (!Exec("DO $$ DECLARE i record; BEGIN FOR i IN SELECT indexname FROM pg_indexes WHERE schemaname = "
                  "'public' AND tablename = 'contactos' LOOP EXECUTE format('ALTER INDEX %I RENAME TO %I', "
                  "i.indexname, i.indexname || '_" + n + "'); END LOOP; ALTER TABLE contactos RENAME TO contactos_" +
                  n + "; END $$;"))
            return 2;
        std::printf("filled and indexed %ld contacts in %.1f s\n", rows, Millis(a, Clock::now()) / 1e3);
    }
    rt::SqlStartHook(rt::kSqlHookEnd);
    rt::FileTableReset();
    if (Connect(rt::kSchemaColumns) != 0) return 2;
    rt::SqlFindForget();

    struct Size {
        long rows;
        std::uint8_t file;
        std::string middle;  // the key of the middle contact in key order, where each find starts
    };
    std::vector<Size> tables;
    for (long rows : sizes) {
        rt::DynScope scope;
        const std::string table = "contactos_" + std::to_string(rows);
        std::uint8_t file = rt::FileByName(rt::StrViewStd(table));
        if (file == 0 || rt::FileOpen(file, 2) != 0) return 2;
        if (!Exec("SELECT \"RAZON_SOCIAL\" FROM " + table + " ORDER BY 1 OFFSET " + std::to_string(rows / 2) + " LIMIT 1;"))
            return 2;
        std::string key = rt::StrToStd(rt::SqlValue(0, 0, rt::SqlHomeSlot()));
        rt::FieldSet(file, 1, rt::StrViewStd(key));
        tables.push_back({rows, file, rt::StrToStd(rt::KeyValue(file, 1))});
    }

    std::vector<Result> results;
    std::vector<rt::SqlListRow> page;
    const std::string loadBefore = Load();
    // Times one measure at every size, its rounds alternating between the sizes; f(size) gives the rows.
    auto measure = [&](const std::string& what, const std::function<long(const Size&)>& f) {
        std::vector<std::vector<double>> t(tables.size());
        std::vector<long> found(tables.size());
        for (std::size_t s = 0; s < tables.size(); ++s) found[s] = f(tables[s]);  // warm
        for (int i = 0; i < kRounds; ++i) {
            for (std::size_t s = 0; s < tables.size(); ++s) {
                Clock::time_point a = Clock::now();
                f(tables[s]);
                t[s].push_back(Millis(a, Clock::now()));
            }
        }
        for (std::size_t s = 0; s < tables.size(); ++s) results.push_back({tables[s].rows, what, Median(t[s]), found[s]});
    };
    auto list = [&](const Size& size, const char* text, rt::SqlPagePlace place) {
        rt::DynScope scope;
        rt::SqlListPage(size.file, rt::StrFromC(text), place, rt::StrEmpty(), kPage, &page);
        return long(page.size());
    };
    measure("list: first page", [&](const Size& s) { return list(s, "", rt::kPageFirst); });
    measure("list: last page", [&](const Size& s) { return list(s, "", rt::kPageLast); });
    for (const Text& t : texts) {
        measure(std::string("find: ") + t.name, [&](const Size& s) {
            rt::DynScope scope;
            return rt::SqlFindNext(s.file, rt::StrFromC(t.text), rt::StrViewStd(s.middle)) == 0 ? 1L : 0L;
        });
        measure(std::string("filter first page: ") + t.name, [&](const Size& s) { return list(s, t.text, rt::kPageFirst); });
    }
    // With BENCH_FIND_PLANS set, the server's plan of each find and filtered page at each size, run on
    // the benchmark's own connection after the rounds (its collation opened and its pages read, as in
    // the figures below).
    if (std::getenv("BENCH_FIND_PLANS") != nullptr) {
        for (const Size& size : tables) {
            for (const Text& t : texts) {
                rt::DynScope scope;
                std::string statement =
                    rt::StrToStd(rt::SqlFindNextSelect(size.file, rt::StrFromC(t.text), rt::StrViewStd(size.middle)));
                std::string filter = rt::StrToStd(rt::SqlListPageSelect(size.file, rt::StrFromC(t.text), rt::kPageFirst,
                                                                        rt::StrEmpty(), kPage, rt::kWayIndex));
                std::printf("-- %ld contacts, %s: find\n", size.rows, t.name);
                PrintPlan(statement);
                std::printf("-- %ld contacts, %s: filter first page, index way\n", size.rows, t.name);
                PrintPlan(filter);
            }
        }
    }
    for (const Size& size : tables) {
        rt::FileClose(size.file);
        Exec("DROP TABLE contactos_" + std::to_string(size.rows) + ";");
    }
    rt::SqlStartHook(rt::kSqlHookEnd);

    std::printf("\nload averages: %s before the rounds, %s after\n", loadBefore.c_str(), Load().c_str());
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
