// What the benchmarks that time whole programs share: a child run measured for wall time and peak
// memory, psql run the same way, the environment's PG* settings as a parameter file for qrt, the
// arguments and work folder of a run, and the contact table of the default schema.
#pragma once
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bench {

struct Measure {
    double seconds = 0;
    long peakKb = 0;
    int status = -1;
};

// Runs argv in folder with standard output and standard error to out (so that a run's outcome lines
// do not mix with the table printed), and measures its wall time and peak memory.
inline Measure Run(const std::vector<std::string>& argv, const std::string& folder, const std::string& out) {
    Measure m;
    std::fflush(nullptr);  // the child would print what is still buffered again
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        if (!out.empty() && (!freopen(out.c_str(), "w", stdout) || !freopen(out.c_str(), "w", stderr))) _exit(127);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peakKb = usage.ru_maxrss;
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m;
}

// The run of median time; a failed run wins, so that no failure hides behind a median.
inline Measure MedianRun(std::vector<Measure> runs) {
    for (const Measure& m : runs)
        if (m.status != 0) return m;
    std::sort(runs.begin(), runs.end(), [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
    return runs[runs.size() / 2];
}

// Runs sql through psql, stopping at its first error; whether it all went through.
inline bool Psql(const std::string& sql) {
    return Run({"psql", "-q", "-v", "ON_ERROR_STOP=1", "-c", sql}, ".", "/dev/null").status == 0;
}

// The environment variable name, or fallback when it is not set.
inline std::string Env(const char* name, const char* fallback = "") {
    const char* v = std::getenv(name);
    return v != nullptr ? v : fallback;
}

// The default schema's statements of the sample file (app/data/contactos.sql, or $QUINTARA_SAMPLE_SQL):
// the table, its indexes and triggers, without the sample contacts. Empty when the file has none.
inline std::string SampleSchemaWithoutContacts() {
    std::ifstream in(Env("QUINTARA_SAMPLE_SQL", "app/data/contactos.sql"), std::ios::binary);
    std::string sample(std::istreambuf_iterator<char>(in), {});
    std::size_t rows = sample.find("\nINSERT INTO");
    return rows == std::string::npos ? std::string() : sample.substr(0, rows);
}

// Writes folder/sqlparams.dat, which connects qrt to the server the PG* variables name.
inline void WriteSqlParams(const std::string& folder) {
    std::ofstream params(folder + "/sqlparams.dat", std::ios::binary);
    params << "sqlhost='" << Env("PGHOST") << "' database='" << Env("PGDATABASE") << "' user='" << Env("PGUSER")
           << "' passw='" << Env("PGPASSWORD") << "'\r\n";
}

// The set-up of a benchmark run as `bench_NAME QRT [ROWS...]`: qrt's absolute path, the table sizes
// (100,000 and 1,000,000 when none are given) and a work folder of the run's own holding sqlparams.dat.
struct QrtBench {
    std::string qrt;
    std::vector<long> sizes;
    std::string folder;
};
// False, with the usage printed, when QRT is not named.
inline bool QrtBenchSetUp(int argc, char** argv, const std::string& name, QrtBench* b) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_%s QRT [ROWS...]\n", name.c_str());
        return false;
    }
    b->qrt = std::filesystem::absolute(argv[1]).string();
    for (int i = 2; i < argc; ++i) b->sizes.push_back(std::atol(argv[i]));
    if (b->sizes.empty()) b->sizes = {100000, 1000000};
    b->folder = std::filesystem::temp_directory_path() / ("bench_" + name + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(b->folder);
    WriteSqlParams(b->folder);
    return true;
}

// The contact table of the default schema, made anew (the statements before its rows are filled).
inline const char* const kCreateContacts =
    "DROP TABLE IF EXISTS contactos; "
    "CREATE TABLE contactos (\"RAZON_SOCIAL\" varchar(60) PRIMARY KEY, \"NOMBRE\" varchar(60), "
    "\"DIRECCION\" varchar(60), \"CP\" varchar(5), \"POBLACION\" varchar(40), \"TELEFONO\" varchar(20), "
    "\"MOVIL\" varchar(20), \"EMAIL\" varchar(60), \"OTROS\" varchar(60), \"OBSERVACIONES\" varchar(250)); ";

// The default schema's contact table made anew and filled with n contacts of typical lengths.
inline bool FillContacts(long n) {
    return Psql(std::string(kCreateContacts) +
                "INSERT INTO contactos SELECT 'Contacto ' || lpad(i::text, 8, '0'), 'Nombre ' || i, "
                "'Calle Mayor, ' || (i % 300), lpad((i % 52000)::text, 5, '0'), 'Poblacion ' || (i % 500), "
                "'9' || lpad(i::text, 8, '0'), '6' || lpad(i::text, 8, '0'), 'c' || i || '@ejemplo.es', "
                "'', 'Cliente desde ' || (1990 + i % 30) FROM generate_series(1, " + std::to_string(n) + ") i; "
                "ANALYZE contactos;");
}

}  // namespace bench
