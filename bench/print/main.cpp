// Print benchmark: qrt --print of the default contacts table as a phone list and as labels of 3 x 8,
// at each table size, with the time, the PDF's size and qrt's peak memory. The contacts are read in
// keyset pages and each page is written out once painted, so the peak stays flat however many
// contacts there are. Runs in a cluster that the PG* environment names (pg_virtualenv, as
// scripts/bench.sh does for the other benchmarks):
//   bench_print QRT [ROWS...]      (default 100000 1000000)
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/support/bench_process.h"

namespace {

using bench::Measure;
using bench::Psql;
using bench::Run;

}  // namespace

int main(int argc, char** argv) {
    bench::QrtBench setup;
    if (!bench::QrtBenchSetUp(argc, argv, "print", &setup)) return 2;
    const auto& [qrt, sizes, folder] = setup;
    std::printf("%10s %8s %10s %10s %10s\n", "rows", "layout", "seconds", "pdf", "qrt peak");
    int failed = 0;
    for (long n : sizes) {
        if (!bench::FillContacts(n)) {
            std::fprintf(stderr, "bench_print: the table of %ld rows could not be made\n", n);
            return 1;
        }
        for (const char* layout : {"list", "labels"}) {
            const std::string pdf = folder + "/" + layout + ".pdf";
            const Measure m = Run({qrt, "--print", layout, pdf}, folder, folder + "/err.txt");
            std::error_code ec;
            const double megabytes = static_cast<double>(std::filesystem::file_size(pdf, ec)) / (1024.0 * 1024.0);
            std::printf("%10ld %8s %10.2f %7.1f MB %7.1f MB%s\n", n, layout, m.seconds, ec ? 0.0 : megabytes,
                        m.peakKb / 1024.0, m.status == 0 ? "" : "  (FAILED)");
            if (m.status != 0) failed = 1;
            std::filesystem::remove(pdf, ec);
            std::fflush(stdout);
        }
    }
    std::filesystem::remove_all(folder);
    return failed;
}
