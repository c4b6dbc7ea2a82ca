// qrt and the files it writes, against a real database: an export replaces or extends its file only
// when the run ended well (a run killed in the middle leaves it byte for byte, and the next run
// removes what the killed one left), a stop signal cancels an import and takes its work files with
// it, a log that is a symbolic link is refused, and output that cannot be written is an error that
// names the file and the system's reason.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/pg_fixture.h"
#include "tests/support/qrt_runner.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace rt::test {
namespace {

namespace fs = std::filesystem;

constexpr int kContacts = 60000;  // enough that a run lasts long after its first bytes are written

// qrt started in folder with its output and errors in files there, so that the test can signal it.
class QrtProcess {
public:
    QrtProcess(const std::string& folder, const std::vector<std::string>& args, const std::string& temp) {
        std::vector<std::string> words = {QRT_BINARY};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("TEMP=", 0) != 0) env.emplace_back(*e);
        env.push_back("TEMP=" + temp);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, (folder + "/qrt.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (folder + "/qrt.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The stop signals reach qrt as a user's would, whatever the test runner ignores.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, s);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        if (posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~QrtProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    pid_t pid() const { return pid_; }
    // The raw wait status.
    int Wait() {
        int status = 0;
        if (pid_ > 0) ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
};

// The names in folder, apart from those the test itself keeps there.
std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// Waits (up to a minute) until pred holds; false when it never did.
template <typename Pred>
bool WaitFor(Pred pred) {
    for (int i = 0; i < 60000; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A work file of a run in folder holding at least bytes.
bool WorkFileHolds(const std::string& folder, std::uintmax_t bytes) {
    for (const auto& e : fs::directory_iterator(folder)) {
        std::error_code ec;
        if (e.path().filename().string().find("~~") != std::string::npos && fs::file_size(e.path(), ec) >= bytes &&
            !ec)
            return true;
    }
    return false;
}

class QrtFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_.ExecOk("CREATE TABLE contactos (\"RAZON_SOCIAL\" varchar(60) PRIMARY KEY, \"NOMBRE\" varchar(60), "
                   "\"TELEFONO\" varchar(20));");
        WriteSqlParams(folder_, db_);
        temp_ = folder_.File("tmp");
        fs::create_directory(temp_);
        // Every qrt of the test keeps its work files where the test sees them.
        ::setenv("TEMP", temp_.c_str(), 1);
    }
    void TearDown() override { ::unsetenv("TEMP"); }
    void Fill(int contacts) {
        db_.ExecOk("INSERT INTO contactos SELECT 'EMPRESA ' || lpad(n::text, 7, '0'), 'Persona de la empresa ' || n, "
                   "n::text FROM generate_series(1, " + std::to_string(contacts) + ") n;");
    }
    QrtRun Qrt(const std::string& args) { return QrtIn(folder_.path(), args); }
    PgDatabase db_;
    TempFolder folder_;
    std::string temp_;
};

// kill -9 in the middle of an export over a full file: the file is the old one, byte for byte, in
// both modes; the next export removes the dead run's work file and puts its own file in place.
TEST_F(QrtFilesTest, AnExportKilledInTheMiddleLeavesTheOldFileAndTheNextRunClearsItsWorkFile) {
    Fill(kContacts);
    const std::string old = "\"OLD\",\"kept\",\"1\"\r\n";
    for (const char* mode : {"52", "116"}) {  // replace; append (52 + APPEND)
        SCOPED_TRACE(std::string("mode ") + mode);
        folder_.Write("out.csv", old);
        {
            QrtProcess run(folder_.path(), {"--transfer", mode, "out.csv", "FILE=contactos"}, temp_);
            ASSERT_GT(run.pid(), 0);
            ASSERT_TRUE(WaitFor([&] { return WorkFileHolds(folder_.path(), 1); })) << folder_.Read("qrt.err");
            ::kill(run.pid(), SIGKILL);
            run.Wait();
        }
        EXPECT_EQ(folder_.Read("out.csv"), old);
        const std::set<std::string> left = Names(folder_.path());
        EXPECT_EQ(left.size(), 6u) << "the killed run's work file stays until a run in the folder removes it";

        QrtRun r = QrtIn(folder_.path(), std::string("--transfer ") + mode + " out.csv FILE=contactos");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Names(folder_.path()), (std::set<std::string>{"out.csv", "sqlparams.dat", "tmp", "qrt.out", "qrt.err"}));
        const std::string now = folder_.Read("out.csv");
        const std::string first = "\"EMPRESA 0000001\",\"Persona de la empresa 1\",\"1\"\r\n";
        EXPECT_EQ(now.substr(0, std::string(mode) == "52" ? first.size() : old.size() + first.size()),
                  std::string(mode) == "52" ? first : old + first);
    }
}

// SIGTERM in the middle of an export is a cancellation: the old file stays, and so does nothing else.
TEST_F(QrtFilesTest, AnExportStoppedBySigtermLeavesTheOldFileAndNoWorkFile) {
    Fill(kContacts);
    folder_.Write("out.csv", "old\r\n");
    QrtProcess run(folder_.path(), {"--transfer", "52", "out.csv", "FILE=contactos"}, temp_);
    ASSERT_GT(run.pid(), 0);
    ASSERT_TRUE(WaitFor([&] { return WorkFileHolds(folder_.path(), 1); })) << folder_.Read("qrt.err");
    ::kill(run.pid(), SIGTERM);
    int status = run.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_EQ(folder_.Read("out.csv"), "old\r\n");
    EXPECT_EQ(Names(folder_.path()), (std::set<std::string>{"out.csv", "sqlparams.dat", "tmp", "qrt.out", "qrt.err"}));
}

// A link named as the export's file is the user's choice: the file it names is replaced, the link stays.
TEST_F(QrtFilesTest, AnExportThroughALinkReplacesTheFileItNames) {
    Fill(1);
    fs::create_directory(folder_.File("real"));
    folder_.Write("real/target.csv", "old\r\n");
    fs::create_symlink("real/target.csv", folder_.File("out.csv"));
    QrtRun r = QrtIn(folder_.path(), "--transfer 52 out.csv FILE=contactos");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(folder_.File("out.csv")));
    EXPECT_EQ(folder_.Read("real/target.csv"), "\"EMPRESA 0000001\",\"Persona de la empresa 1\",\"1\"\r\n");
    EXPECT_EQ(Names(folder_.File("real")), (std::set<std::string>{"target.csv"}));
}

// SIGTERM, SIGINT and SIGHUP during an import of a UTF-8 file (its one work file in TEMP, converted as
// it is written): the run stops as a cancellation does, its work file goes, and qrt says so and exits
// 128 + N.
TEST_F(QrtFilesTest, AStopSignalCancelsAnImportAndRemovesItsWorkFiles) {
    std::string csv = "EMPRESA,NOMBRE\r\n";
    for (int i = 0; i < kContacts; ++i) csv += "Compa\xC3\xB1\xC3\xAD" "a " + std::to_string(i) + ",Se\xC3\xB1or " + std::to_string(i) + "\r\n";
    folder_.Write("a.csv", csv);
    const struct {
        int signal;
        const char* name;
    } kCases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        db_.ExecOk("DELETE FROM contactos;");
        QrtProcess run(folder_.path(), {"--import", "external", "a.csv", "--map", "EMPRESA=RAZON_SOCIAL,NOMBRE=NOMBRE"},
                       temp_);
        ASSERT_GT(run.pid(), 0);
        // The work file exists once the import itself runs.
        ASSERT_TRUE(WaitFor([&] { return !Names(temp_).empty(); }));
        ::kill(run.pid(), c.signal);
        int status = run.Wait();
        ASSERT_TRUE(WIFEXITED(status)) << folder_.Read("qrt.err");
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
        EXPECT_NE(folder_.Read("qrt.err").find(std::string("stopped by ") + c.name), std::string::npos)
            << folder_.Read("qrt.err");
        EXPECT_TRUE(Names(temp_).empty()) << *Names(temp_).begin();
        EXPECT_LT(std::stoi(db_.Value("SELECT count(*) FROM contactos;")), kContacts);
    }
}

// A killed import leaves its work files; the next import in the same TEMP removes them (and only files
// of that shape whose process is gone).
TEST_F(QrtFilesTest, AnImportAfterAKilledOneRemovesTheDeadRunsWorkFiles) {
    std::string csv = "EMPRESA,NOMBRE\r\n";
    for (int i = 0; i < kContacts; ++i) csv += "Compa\xC3\xB1\xC3\xAD" "a " + std::to_string(i) + ",x\r\n";
    folder_.Write("a.csv", csv);
    {
        QrtProcess run(folder_.path(), {"--import", "external", "a.csv", "--map", "EMPRESA=RAZON_SOCIAL"}, temp_);
        ASSERT_GT(run.pid(), 0);
        ASSERT_TRUE(WaitFor([&] { return !Names(temp_).empty(); }));
        ::kill(run.pid(), SIGKILL);
        run.Wait();
    }
    ASSERT_EQ(Names(temp_).size(), 1u);
    // Files that only look alike stay: another stem, a living process (this test's own).
    const std::string alive = "qnt~~" + std::to_string(::getpid()) + "~abcdef";
    for (const std::string& name : {std::string("mine.txt"), alive}) {
        std::FILE* f = std::fopen((temp_ + "/" + name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    folder_.Write("b.csv", "EMPRESA\r\nNUEVA\r\n");
    QrtRun r = Qrt("--import external b.csv --map EMPRESA=RAZON_SOCIAL");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Names(temp_), (std::set<std::string>{"mine.txt", alive}));
}

// log.txt, a file of a fixed name, planted as a link to another file: refused and named; the other
// file stays as it was and the import still runs. A dangling config.txt link creates nothing.
TEST_F(QrtFilesTest, AFixedNameFileThatIsALinkIsRefusedAndNamed) {
    folder_.Write("other.txt", "not yours\n");
    fs::create_symlink(folder_.File("other.txt"), folder_.File("log.txt"));
    folder_.Write("s.txt", "ANA,Ana,1\r\nBEA,Bea,2\r\n");
    // /TRACE:4 logs every statement: the import writes many lines to the log.
    QrtRun r = Qrt("--import standard s.txt /TRACE:4");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("log.txt"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("enlace simb"), std::string::npos) << r.err;
    EXPECT_EQ(folder_.Read("other.txt"), "not yours\n");
    EXPECT_EQ(db_.Value("SELECT string_agg(\"RAZON_SOCIAL\", ',') FROM contactos;"), "ANA,BEA");

    fs::create_symlink(folder_.File("planted.txt"), folder_.File("config.txt"));
    folder_.Write("a.csv", "EMPRESA\r\nCIRO\r\n");
    r = Qrt("--import external a.csv --map EMPRESA=RAZON_SOCIAL");
    EXPECT_FALSE(folder_.Exists("planted.txt")) << r.err;
}

// Output that cannot be written (a full disk) ends the run with the file and the system's reason.
TEST_F(QrtFilesTest, OutputThatCannotBeWrittenFailsNamingTheReason) {
    Fill(3);
    const struct {
        const char* args;
        const char* named;
    } kCases[] = {
        {"-e 1+1 >/dev/full", "standard output: No space left on device"},
        {"--find EMPRESA >/dev/full", "standard output: No space left on device"},
        {"--transfer 52 stdout FILE=contactos >/dev/full", "standard output: No space left on device"},
        {"--transfer 52 /dev/full FILE=contactos", "/dev/full: No space left on device"},
        {"--export vcard /dev/full", "/dev/full: No space left on device"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.args);
        QrtRun r = Qrt(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("65535"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace rt::test
