// Export benchmark: a delimited export of the default contacts table (mode 52 in batch form to a
// file, through qrt --transfer) beside psql's \copy of the same rows in key order, at each table
// size, and the spreadsheet export (qrt --export csv: the same engine writing UTF-8 under a header).
// Prints the times (the median of three runs each, taken in turns), the delimited export's ratio to
// psql and the spreadsheet export's to the delimited one, and the peak memory of our run. Runs in a cluster that the PG* environment names (scripts/bench.sh export starts
// a throwaway one with pg_virtualenv).
//   bench_export QRT [ROWS...]      (default 100000 1000000)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/bench_process.h"

namespace {

using bench::Measure;
using bench::Psql;
using bench::Run;

constexpr int kRounds = 3;

std::size_t Lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    bench::QrtBench setup;
    if (!bench::QrtBenchSetUp(argc, argv, "export", &setup)) return 2;
    const auto& [qrt, sizes, folder] = setup;
    std::printf("%10s %10s %10s %7s %10s %10s %7s\n", "rows", "qrt s", "psql s", "ratio", "qrt peak", "csv s",
                "csv/qrt");
    int failed = 0;
    for (long n : sizes) {
        if (!bench::FillContacts(n)) {
            std::fprintf(stderr, "bench_export: the table of %ld rows could not be made\n", n);
            return 1;
        }
        std::string ours = folder + "/qrt.csv", theirs = folder + "/psql.csv", sheet = folder + "/sheet.csv";
        // Each side runs kRounds times, taking turns, and its median counts: one run of either can be
        // slowed by the other side's file still being written back.
        std::vector<Measure> qs, ps, ss;
        for (int round = 0; round < kRounds; ++round) {
            qs.push_back(Run({qrt, "--transfer", "52", ours, "FILE=contactos"}, folder, "/dev/null"));
            ss.push_back(Run({qrt, "--export", "csv", sheet}, folder, "/dev/null"));
            ps.push_back(Run({"psql", "-q", "-c",
                              "\\copy (SELECT * FROM contactos ORDER BY \"RAZON_SOCIAL\") TO '" + theirs + "' CSV"},
                             folder, "/dev/null"));
        }
        Measure q = bench::MedianRun(qs), p = bench::MedianRun(ps), s = bench::MedianRun(ss);
        std::size_t ql = Lines(ours), pl = Lines(theirs), sl = Lines(sheet);
        // The spreadsheet file holds its header line besides the contacts.
        bool ok = q.status == 0 && ql == static_cast<std::size_t>(n) && pl == ql && s.status == 0 && sl == ql + 1;
        std::printf("%10ld %10.2f %10.2f %7.2f %7.1f MB %10.2f %7.2f%s\n", n, q.seconds, p.seconds, q.seconds / p.seconds,
                    q.peakKb / 1024.0, s.seconds, s.seconds / q.seconds, ok ? "" : "  (FAILED)");
        if (!ok) failed = 1;
        std::fflush(stdout);
    }
    std::filesystem::remove_all(folder);
    return failed;
}
