// qrt --import while its server crashes: a cluster of the test's own (the suite's shared one must live
// on) is stopped at once, as a power cut would leave it, while the server works on a given block; after
// the restart the table holds exactly the rows the run told as written.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>

#include "tests/support/qrt_runner.h"
#include "tests/support/shell_quote.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

// A shell command's standard output (without its last line end) and whether it exited 0.
bool Sh(const std::string& command, std::string* out = nullptr) {
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return false;
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    int status = pclose(p);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    if (out != nullptr) *out = text;
    return status == 0;
}

// A port no server listens on (neither on the loopback address nor by a socket file of the system's
// socket folder, which every cluster of the machine shares), from a start that differs by process.
std::string FreePort() {
    for (int tries = 0, port = 20000 + ::getpid() % 20000; tries < 100; ++tries, ++port) {
        if (::access(("/var/run/postgresql/.s.PGSQL." + std::to_string(port)).c_str(), F_OK) == 0) continue;
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool free = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        if (free) return std::to_string(port);
    }
    return std::string();
}

// A PostgreSQL cluster of the test's own, made with the system's cluster tools, whose WAL writer waits
// ten seconds between its rounds: a commit that does not wait for the disk stays in the server's
// memory, and an immediate stop loses it.
class OwnCluster {
public:
    OwnCluster() : name_("qntcrash" + std::to_string(::getpid())), dir_("/tmp/" + name_) {
        const char* v = std::getenv("PGVERSION");
        version_ = v != nullptr ? v : "15";
        port_ = FreePort();
        ok_ = !port_.empty() && Sh("pg_createcluster " + version_ + " " + name_ + " -p " + port_ + " -d " + dir_ +
                                   " -l " + dir_ + ".log -o wal_writer_delay=10000 --start -- --auth=trust >/dev/null 2>&1");
    }
    ~OwnCluster() { Sh("pg_dropcluster " + version_ + " " + name_ + " --stop >/dev/null 2>&1; rm -f " + dir_ + ".log"); }
    bool ok() const { return ok_; }
    const std::string& port() const { return port_; }
    // psql's unaligned answer to sql.
    std::string Psql(const std::string& sql) {
        std::string out;
        Sh("psql -h localhost -p " + port_ + " -U postgres -d postgres -XAtq -c " + ShellQuote(sql) + " 2>&1", &out);
        return out;
    }
    bool Stop() { return Sh("pg_ctlcluster " + version_ + " " + name_ + " stop -m immediate >/dev/null 2>&1"); }
    bool Start() { return Sh("pg_ctlcluster " + version_ + " " + name_ + " start >/dev/null 2>&1"); }

private:
    std::string name_, dir_, version_, port_;
    bool ok_ = false;
};

// The server crashes while the third block of a 6,000-line import waits in a trigger: the run ends with
// its lost connection and the rows written before it, and after the restart the table holds exactly
// those rows (the two blocks before it, whose commits waited for the disk).
TEST(QrtImportCrashTest, ACrashAtAGivenBlockLeavesTheCountTheTableHoldsAfterTheRestart) {
    if (!Sh("command -v pg_createcluster >/dev/null && command -v pg_ctlcluster >/dev/null"))
        GTEST_SKIP() << "the system's PostgreSQL cluster tools are missing";
    OwnCluster cluster;
    ASSERT_TRUE(cluster.ok()) << "the test's own cluster did not start";
    cluster.Psql("CREATE TABLE contactos (\"RAZON_SOCIAL\" varchar(60) PRIMARY KEY, \"NOMBRE\" varchar(60), "
                 "\"TELEFONO\" varchar(20));");
    cluster.Psql("CREATE FUNCTION qnt_wait() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                 "IF NEW.\"RAZON_SOCIAL\" = 'K04001' THEN PERFORM pg_sleep(120); END IF; RETURN NEW; END $$;");
    cluster.Psql("CREATE TRIGGER qnt_wait BEFORE INSERT ON contactos FOR EACH ROW EXECUTE FUNCTION qnt_wait();");
    TempFolder folder;
    std::string lines;
    for (int i = 1; i <= 6000; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "K%05d", i);
        lines += std::string(key) + ",n,1\r\n";
    }
    folder.Write("many.txt", lines);
    folder.Write("sqlparams.dat",
                 "sqlhost='localhost:" + cluster.port() + "' database='postgres' user='postgres' passw='x'\r\n");

    // The run goes on in the background; the server is stopped once the third block waits in its trigger.
    std::thread run([&] {
        Sh("cd " + ShellQuote(folder.path()) + " && " + ShellQuote(QRT_BINARY) +
           " --import standard many.txt 2>err.txt; echo $? >status.txt");
    });
    bool waiting = false;
    for (int i = 0; i < 600 && !waiting; ++i) {
        waiting = cluster.Psql("SELECT count(*) FROM pg_stat_activity WHERE wait_event = 'PgSleep';") == "1";
        if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(waiting) << "the third block never reached its trigger";
    EXPECT_TRUE(cluster.Stop());
    run.join();
    ASSERT_TRUE(cluster.Start());

    const std::string err = folder.Read("err.txt");
    EXPECT_EQ(folder.Read("status.txt"), "1\n") << err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(err, m, std::regex("([0-9]+) registros quedaron grabados en contactos"))) << err;
    EXPECT_EQ(m[1].str(), "4000") << err;
    EXPECT_EQ(cluster.Psql("SELECT count(*) FROM contactos;"), m[1].str()) << err;
}

}  // namespace
}  // namespace rt::test
