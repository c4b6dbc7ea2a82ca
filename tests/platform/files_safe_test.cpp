// Files the runtime writes whole, work files of dead runs, fixed-name files opened without following
// a link, and the stop signals deferred while a run works.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "platform/process.h"
#include "platform/stop_signals.h"
#include "platform/whole_file.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

namespace fs = std::filesystem;

std::string Rt(const std::string& path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '/', '\\');
    return p;
}

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

unsigned ModeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0;
}

void Put(PlatformWholeFile& f, const std::string& bytes) {
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f.stream()), bytes.size());
}

// The id of a process that has ended.
pid_t DeadPid() {
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// The umask is fixed at 022 so that the mode of a newly made file is known below. The old file is
// set to 0640 so the test can show that Commit keeps the replaced file's mode rather than the mode
// a new file would get.
TEST(WholeFileTest, ReplacingKeepsTheOldFileUntilCommitAndItsModeAfter) {
    ::umask(022);
    TempFolder dir;
    dir.Write("out.csv", "old\r\n");
    ::chmod(dir.File("out.csv").c_str(), 0640);
    {
        PlatformWholeFile f;
        // The second argument false opens for replacing, as opposed to the appending Open(…, true)
        // of the next test. What is written stays out of out.csv until Commit.
        ASSERT_TRUE(f.Open(Rt(dir.File("out.csv")), false));
        Put(f, "new\r\n");
        // Flushing moves the stdio buffer into the kernel, so the check below would see "new" if
        // the writes went straight into out.csv.
        std::fflush(f.stream());
        EXPECT_EQ(dir.Read("out.csv"), "old\r\n") << "nothing reaches the file before the end";
        // The two names are out.csv and the pending file the writer fills beside it.
        EXPECT_EQ(Names(dir.path()).size(), 2u);
        // After Abandon, the checks that follow expect the old bytes kept and the pending file
        // gone from the folder.
        f.Abandon();
    }
    EXPECT_EQ(dir.Read("out.csv"), "old\r\n");
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"out.csv"}));
    {
        PlatformWholeFile f;
        ASSERT_TRUE(f.Open(Rt(dir.File("out.csv")), false));
        Put(f, "new\r\n");
        // Commit gives 0 on success; the tests below show it gives an errno value (EFBIG, ENOSPC)
        // on failure.
        EXPECT_EQ(f.Commit(), 0);
    }
    EXPECT_EQ(dir.Read("out.csv"), "new\r\n");
    // 0640 is the replaced file's own mode; umask 022 alone would have given 0644.
    EXPECT_EQ(ModeOf(dir.File("out.csv")), 0640u);
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"out.csv"}));
    // A new file gets the mode any new file gets; one closed without Commit is never made.
    {
        PlatformWholeFile f;
        ASSERT_TRUE(f.Open(Rt(dir.File("fresh.csv")), false));
        Put(f, "x");
    }
    // The writer was destroyed without Commit, so fresh.csv was never made.
    EXPECT_FALSE(dir.Exists("fresh.csv"));
    {
        PlatformWholeFile f;
        ASSERT_TRUE(f.Open(Rt(dir.File("fresh.csv")), false));
        EXPECT_EQ(f.Commit(), 0);
    }
    // 0644 is read-write for everyone (0666) with the umask's 022 taken away.
    EXPECT_EQ(ModeOf(dir.File("fresh.csv")), 0644u);
}

TEST(WholeFileTest, AppendingAddsTheWholeBlockOrNothing) {
    TempFolder dir;
    dir.Write("out.csv", "old\r\n");
    {
        PlatformWholeFile f;
        // In append mode, a block that is not committed adds nothing to the file.
        ASSERT_TRUE(f.Open(Rt(dir.File("out.csv")), true));
        Put(f, "lost\r\n");
    }
    EXPECT_EQ(dir.Read("out.csv"), "old\r\n");
    {
        PlatformWholeFile f;
        ASSERT_TRUE(f.Open(Rt(dir.File("out.csv")), true));
        // The block is far larger than a usual stdio buffer, yet it still arrives whole, after the
        // old bytes, only at Commit.
        Put(f, std::string(200000, 'a'));
        Put(f, "\r\n");
        EXPECT_EQ(f.Commit(), 0);
    }
    EXPECT_EQ(dir.Read("out.csv"), "old\r\n" + std::string(200000, 'a') + "\r\n");
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"out.csv"}));
}

// An append that fails while its block is being added (here the file-size limit, as a full disk
// would) cuts the file back to its old length.
TEST(WholeFileTest, AnAppendThatFailsIsCutBack) {
    TempFolder dir;
    dir.Write("out.csv", "old\r\n");
    // Forking confines the file-size limit and the ignored SIGXFSZ to the child. Its exit codes
    // say what went wrong: 1 if Open failed, 2 if the write failed, 3 if Commit gave something
    // other than EFBIG.
    pid_t child = ::fork();
    if (child == 0) {
        PlatformWholeFile f;
        if (!f.Open(Rt(dir.File("out.csv")), true)) ::_exit(1);
        std::string block(100000, 'a');
        // The block is written and flushed before the limit is set, so only Commit's adding of it
        // can go over 50000 bytes.
        if (std::fwrite(block.data(), 1, block.size(), f.stream()) != block.size() || std::fflush(f.stream()) != 0)
            ::_exit(2);
        ::signal(SIGXFSZ, SIG_IGN);
        // The soft and hard limits are both 50000 bytes. With SIGXFSZ ignored, a write past the
        // limit fails with EFBIG instead of killing the child.
        struct rlimit limit = {50000, 50000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(f.Commit() == EFBIG ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // This fails if the child was killed by a signal instead of reaching _exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The file keeps its five old bytes, and no pending file is left beside it.
    EXPECT_EQ(dir.Read("out.csv"), "old\r\n");
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"out.csv"}));
}

TEST(WholeFileTest, ALinkTheUserNamedIsFollowedAndADeviceWrittenInPlace) {
    TempFolder dir;
    fs::create_directory(dir.File("real"));
    dir.Write("real/target.csv", "old");
    // link.csv has a relative target and dangling.csv an absolute one to a file that does not
    // exist yet. After Commit, both names must still be links.
    fs::create_symlink("real/target.csv", dir.File("link.csv"));
    fs::create_symlink(dir.File("real/new.csv"), dir.File("dangling.csv"));
    for (const char* name : {"link.csv", "dangling.csv"}) {
        PlatformWholeFile f;
        ASSERT_TRUE(f.Open(Rt(dir.File(name)), false)) << name;
        Put(f, name);
        EXPECT_EQ(f.Commit(), 0);
        EXPECT_TRUE(fs::is_symlink(dir.File(name)));
    }
    EXPECT_EQ(dir.Read("real/target.csv"), "link.csv");
    EXPECT_EQ(dir.Read("real/new.csv"), "dangling.csv");
    // The writes landed in the link targets: the dangling link made new.csv, and no pending file
    // was left in real.
    EXPECT_EQ(Names(dir.File("real")), (std::set<std::string>{"target.csv", "new.csv"}));

    PlatformWholeFile full;
    // This is the runtime form of /dev/full. Commit reports ENOSPC, which comes from the device
    // itself.
    ASSERT_TRUE(full.Open("\\dev\\full", false));
    Put(full, "x");
    EXPECT_EQ(full.Commit(), ENOSPC);
    EXPECT_EQ(PlatformErrorText(ENOSPC), "No space left on device");
    PlatformWholeFile folder;
    // A folder is refused at Open, and error() tells why.
    EXPECT_FALSE(folder.Open(Rt(dir.File("real")), false));
    EXPECT_EQ(folder.error(), EISDIR);
}

// Only this user's regular files of the same stem and extension whose process has ended are removed.
TEST(WorkFileTest, ANewWorkFileRemovesThoseOfDeadRunsOnly) {
    TempFolder dir;
    const std::string dead = std::to_string(DeadPid()), alive = std::to_string(::getpid());
    // These names survive for different reasons: a live pid, another stem, a suffix of three
    // characters instead of six, an extension the empty extension does not match, no pid at all,
    // and a link.
    const std::set<std::string> stay = {"qnt~~" + alive + "~abcdef", "other~~" + dead + "~abcdef",
                                        "qnt~~" + dead + "~abc", "qnt~~" + dead + "~abcdef.TMP", "qnt.txt",
                                        "qnt~~" + dead + "~linked"};
    for (const std::string& name : stay)
        if (name.find("linked") == std::string::npos) dir.Write(name, "x");
    // This name has a dead run's form, but it is a link and not a regular file, so it stays.
    fs::create_symlink(dir.File("qnt.txt"), dir.File("qnt~~" + dead + "~linked"));
    // Only this file has the full form of a dead run's work file: stem~~deadpid~ plus six
    // characters.
    dir.Write("qnt~~" + dead + "~Zz09ab", "left by a killed run");
    std::string made;
    std::FILE* f = PlatformCreateUnique(Rt(dir.path()), "qnt", "", &made);
    ASSERT_NE(f, nullptr);
    PlatformClose(f);
    std::set<std::string> expected = stay;
    // made is a full backslashed path; the folder listing holds bare names.
    expected.insert(made.substr(made.rfind('\\') + 1));
    EXPECT_EQ(Names(dir.path()), expected);
}

TEST(FixedNameFileTest, ALinkIsNeverOpened) {
    TempFolder dir;
    dir.Write("other.txt", "kept");
    fs::create_symlink(dir.File("other.txt"), dir.File("log.txt"));
    fs::create_symlink(dir.File("nowhere.txt"), dir.File("config.txt"));
    // No open mode may follow a link, whether its target exists or not.
    for (const char* mode : {"rb", "ab", "wb+"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(PlatformOpenNoLink(Rt(dir.File("log.txt")), mode), nullptr);
        EXPECT_EQ(PlatformOpenNoLink(Rt(dir.File("config.txt")), mode), nullptr);
    }
    EXPECT_TRUE(PlatformIsLink(Rt(dir.File("log.txt"))));
    // The dangling link gets no lock, and the checks after show it neither changed nor created a
    // target.
    EXPECT_EQ(PlatformLock(Rt(dir.File("config.txt"))), -1);
    EXPECT_EQ(dir.Read("other.txt"), "kept");
    EXPECT_FALSE(dir.Exists("nowhere.txt"));
    // A plain missing name is still created in "ab" mode.
    std::FILE* f = PlatformOpenNoLink(Rt(dir.File("plain.txt")), "ab");
    ASSERT_NE(f, nullptr);
    std::fputs("a", f);
    std::fclose(f);
    EXPECT_EQ(dir.Read("plain.txt"), "a");
    EXPECT_FALSE(PlatformIsLink(Rt(dir.File("plain.txt"))));
}

// Each case runs in a child process of its own: signals and their handlers belong to the process.
TEST(StopSignalsTest, ASignalIsRememberedWhileDeferredAndEndsTheProcessOtherwise) {
    // EXPECT_EXIT runs the block in a child. Exit code 1 means the signal was not remembered
    // inside the deferred scope; 2 means it was lost after the scope. With false, leaving the
    // scope does not end the process.
    EXPECT_EXIT(
        {
            PlatformStopSignalsCatch(false);
            {
                PlatformStopDeferred deferred;
                ::raise(SIGTERM);
                if (PlatformStopSignal() != SIGTERM) ::_exit(1);
            }
            ::_exit(PlatformStopSignal() == SIGTERM ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
    // Outside a deferred scope, a caught stop signal ends the process, which is killed by that
    // same signal.
    EXPECT_EXIT(
        {
            PlatformStopSignalsCatch(false);
            ::raise(SIGHUP);
            ::_exit(0);
        },
        ::testing::KilledBySignal(SIGHUP), "");
    // The window program ends when the run that deferred the signal has ended, its work files removed.
    TempFolder dir;
    // With true, the SIGINT raised inside the scope ends the child when the scope closes, so
    // _exit(0) is never reached.
    EXPECT_EXIT(
        {
            PlatformStopSignalsCatch(true);
            {
                PlatformStopDeferred deferred;
                std::string made;
                std::FILE* f = PlatformCreateUnique(Rt(dir.path()), "qnt", "", &made);
                if (f == nullptr) ::_exit(1);
                PlatformClose(f);
                ::raise(SIGINT);
            }
            ::_exit(0);
        },
        ::testing::KilledBySignal(SIGINT), "");
    // The work file made inside the scope was removed before the child was killed.
    EXPECT_TRUE(Names(dir.path()).empty());
}

}  // namespace
}  // namespace rt::test
