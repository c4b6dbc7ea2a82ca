// Import benchmark: an external import of a CSV of contacts, half of whose keys the table holds and
// half new, through qrt --import external with a column map, beside psql doing the same upsert in
// the same run (\copy into a temporary table, then INSERT ... ON CONFLICT DO UPDATE). Prints both
// times, their ratio and the peak memory of our run. Runs in the cluster that the PG* environment
// names (scripts/bench.sh import starts a throwaway one with the server's own durability settings).
//   bench_import QRT [ROWS...]      (default 100000 and 1000000)
// With --history first, it measures instead what the history of changed contacts costs: an import
// that changes every one of n contacts of the default schema (app/data/contactos.sql, read from the
// working folder or $BENCH_SCHEMA, with its indexes and triggers), with the history's trigger off and
// then on, and the time the server spent in the trigger's function itself (its statistics, which a
// busy machine disturbs less than the two runs' ratio).
//   bench_import --history QRT [ROWS...]
// With --opens first, it shows instead how often the import opens its source and how many work files
// it writes: a UTF-8 file of n contacts, each line padded with a long column the map leaves out to
// about 1 KB (100000 rows: about 100 MB), imported under strace. It fails unless the source is opened once
// and at most one work file is created.
//   bench_import --opens QRT [ROWS...]      (default 100000)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/bench_process.h"

namespace {

using bench::Measure;
using bench::Psql;
using bench::Run;

// The first line psql prints for a query.
std::string Query(const std::string& sql, const std::string& folder) {
    std::string out = folder + "/query.txt";
    if (Run({"psql", "-tAq", "-c", sql}, ".", out).status != 0) return "";
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    return line;
}

constexpr const char* kColumns = "\"RAZON_SOCIAL\", \"NOMBRE\", \"DIRECCION\", \"TELEFONO\", \"EMAIL\"";

// The default schema of the contact directory holding the odd-numbered half of n contacts.
bool Fill(long n) {
    return Psql(std::string(bench::kCreateContacts) +
                "INSERT INTO contactos SELECT 'Contacto ' || lpad(i::text, 8, '0'), 'Antiguo ' || i, "
                "'Calle Vieja, ' || (i % 300), lpad((i % 52000)::text, 5, '0'), 'Poblacion ' || (i % 500), "
                "'8' || lpad(i::text, 8, '0'), '6' || lpad(i::text, 8, '0'), 'old' || i || '@ejemplo.es', "
                "'', 'Cliente desde ' || (1990 + i % 30) FROM generate_series(1, " + std::to_string(n) + ", 2) i; "
                "ANALYZE contactos;");
}

// The foreign file: a ';'-separated CSV of n contacts as another program writes it.
void WriteSource(const std::string& path, long n) {
    std::ofstream out(path, std::ios::binary);
    out << "Empresa;Contacto;Direccion;Telefono;Correo\r\n";
    for (long i = 1; i <= n; ++i) {
        char key[24];  // room for any long
        std::snprintf(key, sizeof key, "%08ld", i);
        out << "Contacto " << key << ";Nombre " << i << ";\"Calle Mayor; " << (i % 300) << "\";9" << key << ";c" << i
            << "@ejemplo.es\r\n";
    }
}

// The table as both runs must leave it: n rows, every one with the file's values, the others kept.
std::string Outcome(const std::string& folder) {
    std::string row;
    for (const char* c : {"RAZON_SOCIAL", "NOMBRE", "DIRECCION", "CP", "POBLACION", "TELEFONO", "EMAIL", "OBSERVACIONES"})
        row += std::string(row.empty() ? "" : ", ") + "coalesce(\"" + c + "\", '')";
    return Query("SELECT count(*) || ' ' || md5(string_agg(concat_ws('|', " + row + "), E'\\n' "
                 "ORDER BY \"RAZON_SOCIAL\")) FROM contactos;", folder);
}

// The whole sample file: the default schema with its indexes and triggers, the history's among them.
std::string SampleSchema() {
    const char* given = std::getenv("BENCH_SCHEMA");
    std::ifstream in(given != nullptr ? given : "app/data/contactos.sql", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// n contacts, every one of which the file changes (its DIRECCION), imported
// with the history's trigger off and on; prints both times, the ratio and the versions kept.
int History(int argc, char** argv) {
    bench::QrtBench setup;
    if (!bench::QrtBenchSetUp(argc, argv, "import", &setup)) return 2;
    const auto& [qrt, sizes, folder] = setup;
    const std::string schema = SampleSchema();
    if (schema.find("-- history:begin") == std::string::npos || !Psql(schema)) {
        std::fprintf(stderr, "bench_import: no sample file with the history (run from the source folder or set BENCH_SCHEMA)\n");
        return 2;
    }
    // The server counts the time of PL functions for every session from now on (ALTER SYSTEM runs alone).
    if (!Psql("ALTER SYSTEM SET track_functions = 'pl';") || !Psql("SELECT pg_reload_conf();")) return 1;
    std::printf("%10s %10s %10s %7s %10s %10s\n", "rows", "off s", "on s", "ratio", "trigger s", "versions");
    int failed = 0;
    for (long n : sizes) {
        std::string source = folder + "/contactos.csv";
        WriteSource(source, n);
        Measure runs[2];
        std::string kept;
        for (int on = 0; on < 2; ++on) {
            // The table emptied without filling the trash, then n contacts of typical lengths.
            if (!Psql(std::string("ALTER TABLE contactos DISABLE TRIGGER contactos_papelera_truncate; TRUNCATE contactos; "
                                  "ALTER TABLE contactos ENABLE TRIGGER contactos_papelera_truncate; "
                                  "TRUNCATE papelera, quintara.historial; "
                                  "INSERT INTO contactos SELECT 'Contacto ' || lpad(i::text, 8, '0'), 'Nombre ' || i, "
                                  "'Calle Mayor, ' || (i % 300), lpad((i % 52000)::text, 5, '0'), 'Poblacion ' || (i % 500), "
                                  "'9' || lpad(i::text, 8, '0'), '6' || lpad(i::text, 8, '0'), 'c' || i || '@ejemplo.es', "
                                  "'', 'Cliente desde ' || (1990 + i % 30) FROM generate_series(1, ") +
                      std::to_string(n) + ") i; ANALYZE contactos; ALTER TABLE contactos " +
                      (on ? "ENABLE" : "DISABLE") + " TRIGGER contactos_historial; CHECKPOINT; SELECT pg_stat_reset();")) {
                std::fprintf(stderr, "bench_import: the table could not be made\n");
                return 1;
            }
            runs[on] = Run({qrt, "--import", "external", source, "--map",
                            "Empresa=RAZON_SOCIAL,Contacto=NOMBRE,Direccion=DIRECCION,Telefono=TELEFONO,Correo=EMAIL"},
                           folder, folder + "/qrt.log");
            if (on) kept = Query("SELECT count(*) FROM quintara.historial;", folder);
        }
        // A session's statistics reach the server when it ends, as the import's have by now.
        const std::string trigger = Query("SELECT coalesce(round(sum(total_time)::numeric / 1000, 2)::text, '-') FROM "
                                          "pg_stat_user_functions WHERE funcname = 'quintara_historial';", folder);
        const bool same = runs[0].status == 0 && runs[1].status == 0 && kept == std::to_string(n);
        std::printf("%10ld %10.2f %10.2f %7.2f %10s %10s%s\n", n, runs[0].seconds, runs[1].seconds,
                    runs[1].seconds / runs[0].seconds, trigger.c_str(), kept.c_str(), same ? "" : "  (FAILED)");
        failed |= same ? 0 : 1;
        std::fflush(stdout);
    }
    if (!failed && !std::getenv("BENCH_KEEP")) std::filesystem::remove_all(folder);
    return failed;
}

// The foreign file of n contacts in UTF-8 with a column of about 1 KB on every line that the map
// leaves out.
void WritePadded(const std::string& path, long n) {
    std::ofstream out(path, std::ios::binary);
    const std::string notes(1020, 'n');
    out << "Empresa;Contacto;Notas;Telefono\r\n";
    for (long i = 1; i <= n; ++i) {
        char key[24];  // room for any long
        std::snprintf(key, sizeof key, "%08ld", i);
        out << "Contacto " << key << ";Mu\xC3\xB1oz " << i << ";" << notes << ";9" << key << "\r\n";
    }
}

// The lines of strace's output in path that open a file whose name holds part, and those of them that
// create one.
void CountOpens(const std::string& path, const std::string& part, int* opens, int* creates) {
    *opens = *creates = 0;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.find("open") == std::string::npos || line.find(part) == std::string::npos) continue;
        if (line.find("= -1") != std::string::npos) continue;  // an open that failed opened nothing
        ++*opens;
        *creates += line.find("O_CREAT") != std::string::npos;
    }
}

int Opens(int argc, char** argv) {
    bench::QrtBench setup;
    if (!bench::QrtBenchSetUp(argc, argv, "import", &setup)) return 2;
    auto& [qrt, sizes, folder] = setup;
    if (argc < 3) sizes = {100000};
    std::printf("%10s %10s %14s %14s\n", "rows", "file MB", "source opens", "work files");
    int failed = 0;
    for (long n : sizes) {
        std::string source = folder + "/contactos.csv";
        WritePadded(source, n);
        if (!Fill(n)) {
            std::fprintf(stderr, "bench_import: the table could not be made\n");
            return 1;
        }
        const std::string trace = folder + "/strace.txt";
        Measure q = Run({"strace", "-f", "-e", "trace=open,openat,creat", "-o", trace, qrt, "--import", "external",
                         source, "--map", "Empresa=RAZON_SOCIAL,Contacto=NOMBRE,Telefono=TELEFONO"},
                        folder, folder + "/qrt.log");
        int opens = 0, creates = 0, workOpens = 0, works = 0;
        CountOpens(trace, "contactos.csv", &opens, &creates);
        // The work files are named after their stem, "qnt~~" and the process's id.
        CountOpens(trace, "qnt~~", &workOpens, &works);
        const bool ok = q.status == 0 && opens == 1 && creates == 0 && works <= 1;
        std::printf("%10ld %10.1f %14d %14d%s\n", n, std::filesystem::file_size(source) / 1048576.0, opens, works,
                    ok ? "" : "  (FAILED)");
        if (q.status != 0) std::fprintf(stderr, "qrt: exit %d (see %s/qrt.log)\n", q.status, folder.c_str());
        failed |= ok ? 0 : 1;
        std::fflush(stdout);
    }
    if (!failed && !std::getenv("BENCH_KEEP")) std::filesystem::remove_all(folder);
    return failed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--history") return History(argc - 1, argv + 1);
    if (argc > 1 && std::string(argv[1]) == "--opens") return Opens(argc - 1, argv + 1);
    bench::QrtBench setup;
    if (!bench::QrtBenchSetUp(argc, argv, "import", &setup)) return 2;
    const auto& [qrt, sizes, folder] = setup;
    std::printf("server: fsync=%s synchronous_commit=%s\n", Query("SHOW fsync;", folder).c_str(),
                Query("SHOW synchronous_commit;", folder).c_str());
    std::printf("%10s %10s %10s %7s %10s\n", "rows", "qrt s", "psql s", "ratio", "qrt peak");
    int failed = 0;
    for (long n : sizes) {
        std::string source = folder + "/contactos.csv";
        WriteSource(source, n);
        if (!Fill(n)) {
            std::fprintf(stderr, "bench_import: the table could not be made\n");
            return 1;
        }
        Measure q = Run({qrt, "--import", "external", source, "--map",
                         "Empresa=RAZON_SOCIAL,Contacto=NOMBRE,Direccion=DIRECCION,Telefono=TELEFONO,Correo=EMAIL"},
                        folder, folder + "/qrt.log");
        std::string ours = Outcome(folder);
        Fill(n);
        Measure p = Run({"psql", "-q", "-v", "ON_ERROR_STOP=1", "-c",
                         "CREATE TEMP TABLE entrada (\"RAZON_SOCIAL\" text, \"NOMBRE\" text, \"DIRECCION\" text, "
                         "\"TELEFONO\" text, \"EMAIL\" text);",
                         "-c", "\\copy entrada FROM '" + source + "' WITH (FORMAT csv, HEADER, DELIMITER ';')",
                         "-c",
                         "INSERT INTO contactos (" + std::string(kColumns) + ") SELECT * FROM entrada "
                         "ON CONFLICT (\"RAZON_SOCIAL\") DO UPDATE SET \"NOMBRE\" = EXCLUDED.\"NOMBRE\", "
                         "\"DIRECCION\" = EXCLUDED.\"DIRECCION\", \"TELEFONO\" = EXCLUDED.\"TELEFONO\", "
                         "\"EMAIL\" = EXCLUDED.\"EMAIL\";"},
                        folder, folder + "/psql.log");
        std::string theirs = Outcome(folder);
        bool same = q.status == 0 && p.status == 0 && !ours.empty() && ours == theirs &&
                    ours.rfind(std::to_string(n) + " ", 0) == 0;
        std::printf("%10ld %10.2f %10.2f %7.2f %7.1f MB%s\n", n, q.seconds, p.seconds, q.seconds / p.seconds,
                    q.peakKb / 1024.0, same ? "" : "  (FAILED: the tables differ or a run failed)");
        if (!same) {
            std::fprintf(stderr, "qrt: exit %d, %s\npsql: exit %d, %s\n", q.status, ours.c_str(), p.status,
                         theirs.c_str());
            failed = 1;
        }
        std::fflush(stdout);
    }
    if (!failed && !std::getenv("BENCH_KEEP")) std::filesystem::remove_all(folder);
    return failed;
}
