// Duplicate search benchmark: qrt --duplicates on the default schema (its stored keys and their
// indexes, from the sample file's schema) at 10,000 and 1,000,000 contacts, one in a hundred of them
// a second entry of another contact (the e-mail in capitals, the phone with its +34, the company with
// a comma before its form), so that 1 % of the contacts make a pair. Prints the median time of three
// runs, qrt's peak memory and the pairs found, which must be the pairs made.
// Usage: bench_duplicates QRT [ROWS...]   (PG* variables name the server; scripts/bench.sh provides one
// and runs it from the source tree, whose app/data/contactos.sql gives the schema)
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/bench_process.h"

namespace {

constexpr int kRuns = 3;
constexpr long kEveryDuplicate = 100;

// Contacts of distinct companies, people, phones and e-mails in a few dozen towns; every 100th is a
// second entry of the one before.
std::string Fill(long rows) {
    const std::string n = std::to_string(rows), every = std::to_string(kEveryDuplicate);
    return "INSERT INTO contactos (\"RAZON_SOCIAL\", \"NOMBRE\", \"DIRECCION\", \"CP\", \"POBLACION\", \"TELEFONO\", "
           "\"MOVIL\", \"EMAIL\", \"OTROS\", \"OBSERVACIONES\") SELECT CASE WHEN i % " + every + " = 0 THEN "
           "'Empresa ' || (i - 1) || ', S.L.' ELSE 'Empresa ' || i || ' S.L.' END, "
           "(array['Ana','José','María','Íñigo','Lucía','Pedro','Carmen','Luis'])[1 + i % 8] || ' ' || "
           "(array['García','López','Muñoz','Pérez','Ruiz','Sánchez','Martín','Gómez'])[1 + (i / 8) % 8] || ' ' || i, "
           "'Calle ' || i, lpad((i % 52000)::text, 5, '0'), 'Pueblo ' || (i % 40), "
           "CASE WHEN i % " + every + " = 0 THEN '+34 9' || lpad((i - 1)::text, 8, '0') ELSE '9' || lpad(i::text, 8, "
           "'0') END, '6' || lpad(i::text, 8, '0'), CASE WHEN i % " + every + " = 0 THEN upper('c' || (i - 1) || "
           "'@empresa.es') ELSE 'c' || i || '@empresa.es' END, '', '' FROM generate_series(1, " + n + ") i;";
}

}  // namespace

int main(int argc, char** argv) {
    bench::QrtBench b;
    if (!bench::QrtBenchSetUp(argc, argv, "duplicates", &b)) return 2;
    if (argc < 3) b.sizes = {10000, 1000000};
    const std::string schema = bench::SampleSchemaWithoutContacts();
    if (schema.empty()) {
        std::fprintf(stderr, "bench_duplicates: no schema in the sample file (QUINTARA_SAMPLE_SQL)\n");
        return 1;
    }
    std::printf("%10s %10s %10s %12s %10s\n", "contacts", "seconds", "peak MB", "pairs", "expected");
    for (long rows : b.sizes) {
        if (!bench::Psql("DROP TABLE IF EXISTS contactos CASCADE; " + schema + "; " + Fill(rows)) ||
            !bench::Psql("VACUUM ANALYZE contactos;")) {
            std::fprintf(stderr, "bench_duplicates: the table of %ld contacts could not be made\n", rows);
            return 1;
        }
        std::vector<bench::Measure> runs;
        // The pairs go to one file and the count (standard error) to another; exec keeps the measured
        // process qrt itself.
        const std::string pairs = b.folder + "/pairs.txt", count = b.folder + "/count.txt";
        for (int i = 0; i < kRuns; ++i)
            runs.push_back(bench::Run({"sh", "-c", "exec '" + b.qrt + "' --duplicates >'" + pairs + "' 2>'" + count + "'"},
                                      b.folder, ""));
        const bench::Measure m = bench::MedianRun(runs);
        std::ifstream in(count);
        std::string last;
        std::getline(in, last);
        std::printf("%10ld %10.2f %10.1f %12s %10ld%s\n", rows, m.seconds, m.peakKb / 1024.0, last.c_str(),
                    rows / kEveryDuplicate, m.status == 0 ? "" : "  (qrt failed)");
    }
    return 0;
}
