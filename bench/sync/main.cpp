// Sync benchmark: qrt --sync against a real radicale on loopback (scripts/dav-servers.sh). For each
// size N: the first sync of N contacts to an empty address book; a sync with nothing to do (its
// requests counted); 100 contacts changed here and 100 cards changed on the server, synced; and, side
// by side, the same N cards uploaded by `vdirsyncer sync` from a folder to another empty address book
// of the same server. Prints each step's wall time, qrt's peak memory, the requests the server had,
// and the CPU seconds of qrt and of the server's processes, to show where the time goes.
// Usage: bench_sync QRT [N...]   (default 10,000; PG* variables name the database server, the
// QUINTARA_RADICALE_* variables and QUINTARA_DAV_FOLDER the CardDAV server: scripts/bench.sh sync
// provides both)
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/bench_process.h"

namespace {

constexpr long kChanges = 100;

std::string Fill(long rows) {
    return "INSERT INTO contactos SELECT 'Contacto ' || lpad(i::text, 8, '0'), 'Nombre ' || i, "
           "'Calle Mayor, ' || (i % 300), lpad((i % 52000)::text, 5, '0'), 'Poblacion ' || (i % 500), "
           "'9' || lpad(i::text, 8, '0'), '6' || lpad(i::text, 8, '0'), 'c' || i || '@ejemplo.es', "
           "'', 'Cliente desde ' || (1990 + i % 30) FROM generate_series(1, " + std::to_string(rows) + ") i;";
}

// The same contact as a card another program keeps.
std::string Card(long i) {
    char number[24];
    std::snprintf(number, sizeof number, "%08ld", i);
    const std::string n = std::to_string(i);
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:vd-" + n + "\r\nFN:Nombre " + n + "\r\nN:" + n + ";Nombre;;;\r\n"
           "ORG:Contacto " + number + "\r\nADR;TYPE=WORK:;;Calle Mayor, " + std::to_string(i % 300) + ";Poblacion " +
           std::to_string(i % 500) + ";;" + std::to_string(i % 52000) + ";\r\nTEL;TYPE=WORK:9" + number +
           "\r\nTEL;TYPE=CELL:6" + number + "\r\nEMAIL;TYPE=INTERNET:c" + n + "@ejemplo.es\r\n"
           "NOTE:Cliente desde " + std::to_string(1990 + i % 30) + "\r\nEND:VCARD\r\n";
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t Lines(const std::string& path) {
    std::size_t n = 0;
    for (char c : Slurp(path)) n += c == '\n';
    return n;
}

// CPU seconds a process has used so far (user and system), from /proc.
double ProcessCpu(const std::string& pidFile) {
    const std::string pid = Slurp(pidFile);
    std::string stat = Slurp("/proc/" + std::string(pid.c_str(), pid.find_first_of("\n ") == std::string::npos
                                                                     ? pid.size() : pid.find_first_of("\n ")) + "/stat");
    std::size_t at = stat.rfind(')');
    if (at == std::string::npos) return 0;
    // Fields after the name: state is the 3rd field; utime and stime the 14th and 15th.
    std::vector<std::string> fields;
    for (std::size_t i = at + 2, end; i < stat.size(); i = end + 1) {
        end = stat.find(' ', i);
        if (end == std::string::npos) end = stat.size();
        fields.push_back(stat.substr(i, end - i));
    }
    if (fields.size() < 13) return 0;
    return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double ChildrenCpu() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Server {
    std::string url, user, password, log, folder;
    double Cpu() const { return ProcessCpu(folder + "/radicale.pid") + ProcessCpu(folder + "/radicale-front.pid"); }
    bool Curl(const std::vector<std::string>& args) const {
        std::vector<std::string> argv = {"curl", "-sf", "-o", "/dev/null", "-u", user + ":" + password};
        argv.insert(argv.end(), args.begin(), args.end());
        return bench::Run(argv, ".", "/dev/null").status == 0;
    }
    bool MakeBook(const std::string& book) const {
        return Curl({"-X", "MKCOL", "-H", "Content-Type: application/xml", "--data",
                     "<?xml version=\"1.0\"?><d:mkcol xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\">"
                     "<d:set><d:prop><d:resourcetype><d:collection/><c:addressbook/></d:resourcetype></d:prop>"
                     "</d:set></d:mkcol>", url + book});
    }
};

// One measured step: wall time, qrt's peak memory, requests, qrt's and the server's CPU.
struct Step {
    bench::Measure m;
    std::size_t requests = 0;
    double clientCpu = 0, serverCpu = 0;
};

Step Measured(const Server& s, const std::vector<std::string>& argv, const std::string& folder, const std::string& out) {
    Step st;
    const std::size_t before = Lines(s.log);
    const double client = ChildrenCpu(), server = s.Cpu();
    st.m = bench::Run(argv, folder, out);
    st.clientCpu = ChildrenCpu() - client;
    st.serverCpu = s.Cpu() - server;
    st.requests = Lines(s.log) - before;
    return st;
}

void Print(const char* what, long n, const Step& st) {
    std::printf("%-24s %8ld %9.2f %9.1f %9zu %9.2f %9.2f%s\n", what, n, st.m.seconds, st.m.peakKb / 1024.0, st.requests,
                st.clientCpu, st.serverCpu, st.m.status == 0 ? "" : "  (failed)");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    bench::QrtBench b;
    if (!bench::QrtBenchSetUp(argc, argv, "sync", &b)) return 2;
    if (argc < 3) b.sizes = {10000};
    Server s{bench::Env("QUINTARA_RADICALE_URL"), bench::Env("QUINTARA_RADICALE_USER"),
             bench::Env("QUINTARA_RADICALE_PASSWORD"), bench::Env("QUINTARA_RADICALE_LOG"),
             bench::Env("QUINTARA_DAV_FOLDER")};
    const std::string schema = bench::SampleSchemaWithoutContacts();
    if (s.url.empty() || s.folder.empty() || schema.empty()) {
        std::fprintf(stderr, "bench_sync: no CardDAV server or no schema (run it through scripts/bench.sh sync)\n");
        return 1;
    }
    if (s.url.back() != '/') s.url += '/';
    std::printf("%-24s %8s %9s %9s %9s %9s %9s\n", "step", "contacts", "seconds", "peak MB", "requests", "qrt cpu",
                "server cpu");
    const std::string out = b.folder + "/qrt.out";
    for (long n : b.sizes) {
        const std::string tag = std::to_string(n) + "-" + std::to_string(getpid());
        const std::string ours = s.user + "/bench-q-" + tag + "/", theirs = s.user + "/bench-v-" + tag + "/";
        if (!bench::Psql("DROP TABLE IF EXISTS contactos CASCADE; DROP SCHEMA IF EXISTS quintara CASCADE; " + schema +
                         "; " + Fill(n)) ||
            !s.MakeBook(ours) || !s.MakeBook(theirs)) {
            std::fprintf(stderr, "bench_sync: the table or the address books of %ld contacts could not be made\n", n);
            return 1;
        }
        std::ofstream(b.folder + "/carddav.dat", std::ios::binary)
            << "url='" << s.url << ours << "' user='" << s.user << "' password='" << s.password << "'\r\n";
        // The account holds a password: qrt takes it only when its owner alone can read it.
        std::filesystem::permissions(b.folder + "/carddav.dat", std::filesystem::perms::owner_read |
                                                                   std::filesystem::perms::owner_write);
        const std::vector<std::string> sync = {b.qrt, "--sync"};
        Print("first sync", n, Measured(s, sync, b.folder, out));
        Print("nothing to do", n, Measured(s, sync, b.folder, out));

        // 100 contacts changed here, 100 other cards changed on the server (their kept text, edited).
        bench::Psql("UPDATE contactos SET \"TELEFONO\" = '910000000' WHERE \"RAZON_SOCIAL\" IN (SELECT \"RAZON_SOCIAL\" "
                    "FROM contactos ORDER BY 1 LIMIT " + std::to_string(kChanges) + ")");
        const std::string cards = b.folder + "/changed";
        std::filesystem::create_directories(cards);
        bench::Run({"psql", "-At", "-c", "SELECT \"HREF\" FROM quintara.tarjetas ORDER BY \"CLAVE\" DESC LIMIT " +
                                             std::to_string(kChanges)}, ".", b.folder + "/hrefs.txt");
        std::ifstream hrefs(b.folder + "/hrefs.txt");
        long changed = 0;
        for (std::string href; std::getline(hrefs, href);) {
            if (href.empty()) continue;
            const std::string file = cards + "/" + std::to_string(changed) + ".vcf";
            bench::Run({"psql", "-At", "-c", "SELECT replace(\"TARJETA\", 'Cliente desde', 'Cliente del servidor desde') "
                                             "FROM quintara.tarjetas WHERE \"HREF\" = '" + href + "'"}, ".", file);
            const std::string base = s.url.substr(0, s.url.find('/', s.url.find("//") + 2));
            changed += s.Curl({"-X", "PUT", "-H", "Content-Type: text/vcard", "--data-binary", "@" + file, base + href});
        }
        if (changed != kChanges) std::fprintf(stderr, "bench_sync: only %ld cards changed on the server\n", changed);
        Print("100 changes each side", n, Measured(s, sync, b.folder, out));
        Print("nothing to do after", n, Measured(s, sync, b.folder, out));

        // vdirsyncer: the same contacts as files, uploaded to an empty address book.
        const std::string vd = b.folder + "/vd-" + tag;
        std::filesystem::create_directories(vd + "/cards");
        for (long i = 1; i <= n; ++i) std::ofstream(vd + "/cards/vd-" + std::to_string(i) + ".vcf", std::ios::binary) << Card(i);
        std::ofstream(vd + "/config") << "[general]\nstatus_path = \"" << vd << "/status/\"\n\n"
                                      << "[pair libreta]\na = \"local\"\nb = \"remote\"\ncollections = null\n\n"
                                      << "[storage local]\ntype = \"filesystem\"\npath = \"" << vd
                                      << "/cards/\"\nfileext = \".vcf\"\n\n[storage remote]\ntype = \"carddav\"\nurl = \""
                                      << s.url << theirs << "\"\nusername = \"" << s.user << "\"\npassword = \""
                                      << s.password << "\"\n";
        bench::Run({"vdirsyncer", "-c", vd + "/config", "discover", "libreta"}, vd, vd + "/discover.out");
        Print("vdirsyncer first sync", n, Measured(s, {"vdirsyncer", "-c", vd + "/config", "sync"}, vd, vd + "/sync.out"));
    }
    return 0;
}
