// A PostgreSQL server of one test's own, for tests that stop and start the server under the program:
// a cluster made with initdb in a fresh folder, reached only through a socket in that folder, trusted
// for its one superuser. The test run's server is shared by test programs running side by side, so
// it is never the one restarted. As root the cluster belongs to the postgres user (the server refuses
// to run as root).
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/shell_quote.h"
#include "tests/support/temp_folder.h"

namespace rt::test {

class PgOwnServer {
public:
    PgOwnServer() {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql")) {
            const std::string bin = entry.path().string() + "/bin";
            if (fs::exists(bin + "/pg_ctl") && bin > bindir_) bindir_ = bin;
        }
        if (bindir_.empty()) {
            ADD_FAILURE() << "no PostgreSQL server programs under /usr/lib/postgresql";
            return;
        }
        ::chmod(folder_.path().c_str(), 0711);
        fs::create_directory(Data());
        fs::create_directory(Socket());
        if (::geteuid() == 0) {
            as_owner_ = "runuser -u postgres -- ";
            Run("chown postgres " + ShellQuote(Data()) + " " + ShellQuote(Socket()), false);
        }
        ready_ = Run("cd / && " + as_owner_ + ShellQuote(bindir_ + "/initdb") + " -D " + ShellQuote(Data()) + " -U " + kUser +
                         " -E UTF8 --locale=C.UTF-8 --auth=trust --no-sync",
                     true);
        std::ofstream(Data() + "/postgresql.conf", std::ios::app)
            << "\nlisten_addresses = ''\nunix_socket_directories = '" << Socket() << "'\nport = " << kPort
            << "\nfsync = off\n";
        ready_ = ready_ && Start();
    }
    ~PgOwnServer() {
        if (ready_ || std::filesystem::exists(Data() + "/postmaster.pid")) Ctl("stop -m immediate");
    }
    PgOwnServer(const PgOwnServer&) = delete;
    PgOwnServer& operator=(const PgOwnServer&) = delete;

    // Whether initdb and the first start succeeded.
    bool ready() const { return ready_; }
    // Stops the server as an administrator's restart does (every session is ended), and starts it
    // again; each waits until the server is down, or up and taking connections.
    bool Stop() { return Ctl("stop -m fast"); }
    bool Start() { return Ctl("start -l " + ShellQuote(Data() + "/server.log")); }

    // The connection string of the server without a database, and the keywords the program's
    // sqlparams.dat takes.
    std::string Server() const { return "host='" + Socket() + "' port='" + kPort + "' user='" + kUser + "'"; }
    std::string Host() const { return Socket(); }
    static constexpr const char* kPort = "5432";
    static constexpr const char* kUser = "quintara_own";

private:
    std::string Data() const { return folder_.File("data"); }
    std::string Socket() const { return folder_.File("socket"); }
    // Runs a command (quiet unless it fails, when its output goes with the failure).
    bool Run(const std::string& command, bool quiet) {
        const std::string log = folder_.File("command.log");
        const int status = std::system((command + (quiet ? " >" + ShellQuote(log) + " 2>&1" : "")).c_str());
        if (status == 0) return true;
        std::ifstream in(log);
        ADD_FAILURE() << command << " failed:\n" << std::string(std::istreambuf_iterator<char>(in), {});
        return false;
    }
    bool Ctl(const std::string& what) {
        return Run("cd / && " + as_owner_ + ShellQuote(bindir_ + "/pg_ctl") + " -D " + ShellQuote(Data()) + " -w -t 60 " +
                       what + " -s",
                   true);
    }

    TempFolder folder_;
    std::string bindir_;
    std::string as_owner_;
    bool ready_ = false;
};

}  // namespace rt::test
