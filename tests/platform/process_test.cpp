// Process services against the real file system and environment.
#include "platform/process.h"
#include "tests/support/poll_until.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace rt {
namespace {

// This turns a host path into the runtime's form, for example "/tmp/d/a.txt" into "\tmp\d\a.txt".
std::string Backslashed(std::string s) {
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

void Touch(const fs::path& p, const std::string& content = "") {
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the next line runs.
    std::ofstream(p, std::ios::binary) << content;
}

// Each test gets a folder of its own. dir_ is the host path, and RtPath gives a name inside it in
// runtime form.
class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        dir_ = folder_.path();
    }
    std::string RtPath(const std::string& rel) const { return Backslashed(dir_ + "/" + rel); }
    rt::test::TempFolder folder_;
    std::string dir_;
};

// Sets an environment variable for one test and puts the old value back afterwards.
class EnvGuard {
public:
    // The old value is recorded at construction, and the destructor puts it back, or unsets the
    // name if it was unset. name_ is kept as a pointer, so the name must outlive the guard;
    // literals do.
    explicit EnvGuard(const char* name) : name_(name) {
        const char* v = std::getenv(name);
        had_ = v != nullptr;
        if (had_) old_ = v;
    }
    ~EnvGuard() { had_ ? ::setenv(name_, old_.c_str(), 1) : ::unsetenv(name_); }
    // A null value unsets the variable.
    void Set(const char* value) { value ? ::setenv(name_, value, 1) : ::unsetenv(name_); }
private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// The expected lists are in byte order ('A' before 'a'), so comparing vectors also checks the
// order PlatformFindFiles gives.
std::vector<std::string> Names(const std::vector<PlatformFoundFile>& found) {
    std::vector<std::string> names;
    for (const auto& f : found) names.push_back(f.name);
    return names;
}

// The program path comes from /proc/self/exe, not from argv[0]. Only the argument that holds a
// blank is quoted.
TEST(ProcessCommandLine, ProgramPathThenArgumentsWithBlanksQuoted) {
    const char* argv[] = {"ignored", "plain", "two words", "/TRACE:1"};
    PlatformSetArgs(4, argv);
    std::string line = PlatformCommandLineBytes();
    std::string program = Backslashed(fs::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(line, program + " plain \"two words\" /TRACE:1");
    std::u16string wide = PlatformCommandLine();
    // Every byte of an ASCII line is one wide character, so both forms have the same length.
    EXPECT_EQ(wide.size(), line.size());
    EXPECT_EQ(wide.back(), u'1');
}

TEST(ProcessCommandLine, OptionValuesWithBlanksAreQuotedOnTheirOwn) {
    struct Case { const char* argument; const char* rebuilt; };
    // Each case follows these rules: after an option prefix (/, -, --) and its ':' or '=', a value
    // with a blank is quoted on its own; a value that holds a double quote gets single quotes;
    // quotes already given are kept; anything else with a blank is quoted whole. The í (UTF-8 C3
    // AD) comes out as the single byte ED.
    const Case cases[] = {
        {"/PASSW:Mi Clave", "/PASSW:\"Mi Clave\""},        // a shell removed the quotes
        {"/PASSW:\"Mi Clave\"", "/PASSW:\"Mi Clave\""},  // already quoted: as given
        {"/DPATH:'/tmp/sp ace'", "/DPATH:'/tmp/sp ace'"},
        {"/DPATH:/tmp/sp ace", "/DPATH:\"/tmp/sp ace\""},
        {"-USER=Ana Mar\xC3\xAD" "a", "-USER=\"Ana Mar\xED" "a\""},
        {"--PASSW:a b", "--PASSW:\"a b\""},
        {"/PASSW:say \"hi\" now", "/PASSW:'say \"hi\" now'"},  // a double quote inside: single quotes
        {"/TRACE:4", "/TRACE:4"},
        {"two words", "\"two words\""},                  // no option: enclosed whole
        {"/tmp/sp ace", "\"/tmp/sp ace\""},              // a path is no option
        {"say \"a b\"", "say \"a b\""},                  // a double quote of its own: as given
    };
    for (const Case& c : cases) {
        const char* argv[] = {"prog", c.argument};
        PlatformSetArgs(2, argv);
        std::string line = PlatformCommandLineBytes();
        // The search starts past the program path, which may hold blanks itself, so the blank
        // found is the one before the argument.
        std::size_t blank = line.find(' ', Backslashed(fs::read_symlink("/proc/self/exe").string()).size());
        EXPECT_EQ(line.substr(blank + 1), c.rebuilt) << c.argument;
    }
}

TEST(ProcessCommandLine, NonAsciiArgumentsBecomeWideCharacters) {
    const char* argv[] = {"prog", "Espa\xC3\xB1" "a"};  // UTF-8 as the system passes it
    PlatformSetArgs(2, argv);
    std::u16string wide = PlatformCommandLine();
    // "España" is six characters: the UTF-8 pair C3 B1 becomes the one character U+00F1.
    EXPECT_EQ(wide.substr(wide.size() - 6), u"Espa\u00F1a");
    std::string bytes = PlatformCommandLineBytes();
    // The byte form carries ñ as the single Windows-1252 byte F1.
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "Espa\xF1" "a");
}

TEST_F(ProcessTest, CurrentFolderUsesBackslashes) {
    std::string before = fs::current_path().string();
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    std::string folder = PlatformCurrentFolder();
    ASSERT_EQ(::chdir(before.c_str()), 0);
    // canonical resolves any link in the temporary folder's path, as the current folder is
    // reported resolved.
    EXPECT_EQ(folder, Backslashed(fs::canonical(dir_).string()));
}

TEST(ProcessEnv, TempFallsBackToTmpdirThenTmp) {
    EnvGuard temp("TEMP"), tmpdir("TMPDIR");
    // With TEMP unset, the value of TMPDIR is used; with both unset, "/tmp"; a set TEMP wins over
    // both.
    temp.Set(nullptr);
    tmpdir.Set("/var/qnt-tmp");
    EXPECT_EQ(PlatformEnv("TEMP"), "/var/qnt-tmp");
    tmpdir.Set(nullptr);
    EXPECT_EQ(PlatformEnv("TEMP"), "/tmp");
    temp.Set("/here");
    EXPECT_EQ(PlatformEnv("TEMP"), "/here");
}

TEST(ProcessEnv, NamesMatchWithoutRegardToCase) {
    EnvGuard v("QNT_Mixed_Name");
    v.Set("value");
    EXPECT_EQ(PlatformEnv("QNT_Mixed_Name"), "value");
    EXPECT_EQ(PlatformEnv("qnt_mixed_name"), "value");
    // An unset name and an empty name both give an empty string.
    EXPECT_EQ(PlatformEnv("QNT_NOT_SET_ANYWHERE"), "");
    EXPECT_EQ(PlatformEnv(""), "");
}

TEST_F(ProcessTest, FindFilesMatchesWildcardsWithoutRegardToCase) {
    // sub.txt is a folder, and it matches like a file. "*.*" also matches "ab", which has no dot.
    for (const char* n : {"Alpha.txt", "beta.TXT", "gamma.dat", "ab"}) Touch(dir_ + "/" + n);
    fs::create_directory(dir_ + "/sub.txt");
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"*.txt", {"Alpha.txt", "beta.TXT", "sub.txt"}},
        {"?ETA.*", {"beta.TXT"}},
        {"*.*", {"Alpha.txt", "ab", "beta.TXT", "gamma.dat", "sub.txt"}},
        {"a*", {"Alpha.txt", "ab"}},
        {"a?", {"ab"}},
        {"ALPHA.TXT", {"Alpha.txt"}},  // no wildcard: the one name that differs only in case
        {"nothing*", {}},
        {"missing.txt", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Names(PlatformFindFiles(RtPath(c.pattern))), c.names) << c.pattern;
    auto dirs = PlatformFindFiles(RtPath("sub.*"));
    // The match of "sub.*" is reported as a folder.
    ASSERT_EQ(dirs.size(), 1u);
    EXPECT_TRUE(dirs[0].folder);
    // A folder followed by "." names the folder itself.
    EXPECT_EQ(PlatformFindFiles(RtPath("sub.txt/.")).size(), 1u);
}

TEST_F(ProcessTest, FindFilesGivesModificationTimeAndSize) {
    Touch(dir_ + "/stamp.txt", "12345");
    std::tm tm{};
    tm.tm_year = 2021 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 4;
    tm.tm_hour = 13;
    tm.tm_min = 45;
    tm.tm_sec = 30;
    // tm_mon is zero-based (2 is March), and tm_isdst -1 lets mktime decide summer time for that
    // local date.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    utimbuf times{t, t};
    ASSERT_EQ(::utime((dir_ + "/stamp.txt").c_str(), &times), 0);
    auto found = PlatformFindFiles(RtPath("stamp.txt"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].size, 5u);
    PlatformDateTime dt = PlatformLocalTime(found[0].modified);
    EXPECT_EQ(dt.year, 2021);
    // PlatformLocalTime gives the month one-based: 3, not 2.
    EXPECT_EQ(dt.month, 3);
    EXPECT_EQ(dt.day, 4);
    EXPECT_EQ(dt.hour, 13);
    EXPECT_EQ(dt.minute, 45);
    EXPECT_EQ(dt.second, 30);
}

TEST_F(ProcessTest, ReadingLooksAgainWithoutRegardToCase) {
    fs::create_directory(dir_ + "/Params");
    Touch(dir_ + "/Params/SQLPARAMS.DAT", "x");
    // The folder and file differ from the disk only in case, and reading finds them.
    std::FILE* f = PlatformOpen(RtPath("params/sqlparams.dat"), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'x');
    PlatformClose(f);
    f = PlatformOpen(RtPath("params/sqlparams.dat"), "rb+");  // update of an existing file reads too
    ASSERT_NE(f, nullptr);
    PlatformClose(f);
    // Writing makes the exact name: a new file beside the old one.
    f = PlatformOpen(RtPath("Params/new.dat"), "wb");
    ASSERT_NE(f, nullptr);
    PlatformClose(f);
    EXPECT_TRUE(fs::exists(dir_ + "/Params/new.dat"));
    // A missing file is still not found, whatever its case.
    EXPECT_EQ(PlatformOpen(RtPath("params/absent.dat"), "rb"), nullptr);
}

TEST_F(ProcessTest, NamesCrossAsWindows1252OutsideAndUtf8OnDisk) {
    // F1 is ñ in Windows-1252. On disk the name is UTF-8 (C3 B1), and PlatformFindFiles gives it
    // back as F1.
    std::FILE* f = PlatformOpen(RtPath("Espa\xF1" "a.txt"), "wb");
    ASSERT_NE(f, nullptr);
    PlatformClose(f);
    EXPECT_TRUE(fs::exists(dir_ + "/Espa\xC3\xB1" "a.txt"));
    EXPECT_EQ(Names(PlatformFindFiles(RtPath("Esp*"))), std::vector<std::string>{"Espa\xF1" "a.txt"});
}

TEST_F(ProcessTest, RenameRemoveAndMakeFolderTakeRuntimePaths) {
    Touch(dir_ + "/a.txt", "a");
    EXPECT_EQ(PlatformRename(RtPath("a.txt"), RtPath("b.txt")), 0);
    EXPECT_TRUE(fs::exists(dir_ + "/b.txt"));
    EXPECT_EQ(PlatformRemove(RtPath("b.txt")), 0);
    // A second remove gives the platform's not-found code rather than 0.
    EXPECT_EQ(PlatformRemove(RtPath("b.txt")), PlatformErrNotFound());
    EXPECT_EQ(PlatformMakeFolder(RtPath("made")), 0);
    EXPECT_TRUE(fs::is_directory(dir_ + "/made"));
    EXPECT_EQ(PlatformMakeFolder(RtPath("made")), PlatformErrExists());
    // A parent folder that is missing gives not-found.
    EXPECT_EQ(PlatformMakeFolder(RtPath("x/y")), PlatformErrNotFound());
}

TEST_F(ProcessTest, UniqueFilesAreCreatedExclusivelyAndPrivate) {
    ::umask(022);
    std::vector<std::string> paths;
    for (int i = 0; i < 50; ++i) {
        std::string path;
        std::FILE* f = PlatformCreateUnique(Backslashed(dir_), "contactos", ".TMP", &path);
        ASSERT_NE(f, nullptr);
        PlatformClose(f);
        paths.push_back(path);
    }
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(std::unique(paths.begin(), paths.end()), paths.end()) << "every name is fresh";
    for (const std::string& p : paths) {
        std::string name = p.substr(p.rfind('\\') + 1);
        EXPECT_EQ(p.substr(0, p.rfind('\\')), Backslashed(dir_));
        // The name carries the run's process id, so that a later run knows a dead run's file.
        EXPECT_EQ(name.size(), std::string("contactos~~" + std::to_string(::getpid()) + "~XXXXXX.TMP").size()) << name;
        EXPECT_EQ(name.rfind("contactos~~" + std::to_string(::getpid()) + "~", 0), 0u) << name;
        EXPECT_EQ(name.rfind("contactos", 0), 0u);
        EXPECT_EQ(name.substr(name.size() - 4), ".TMP");
        EXPECT_EQ(fs::status(dir_ + "/" + name).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
    // A bare stem goes to the current folder; a folder that is not there gives nothing.
    fs::path was = fs::current_path();
    fs::current_path(dir_);
    std::string here;
    // An empty folder means the current folder, and the name given back is bare.
    std::FILE* f = PlatformCreateUnique("", "w", "", &here);
    ASSERT_NE(f, nullptr);
    PlatformClose(f);
    EXPECT_TRUE(fs::exists(dir_ + "/" + here)) << here;
    fs::current_path(was);
    // A folder that does not exist gives a null file instead of creating one.
    EXPECT_EQ(PlatformCreateUnique(RtPath("missing"), "w", "", &here), nullptr);
}

TEST_F(ProcessTest, APrivateFileIsPrivateBeforeItIsWritten) {
    ::umask(022);
    Touch(dir_ + "/old.dat", "secret of before");
    // The old file starts readable by group and others; creating it private must make it 0600 and
    // empty before the single "x" is written.
    fs::permissions(dir_ + "/old.dat", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                           fs::perms::others_read);
    for (const char* name : {"old.dat", "Espa\xF1" "a.dat"}) {
        std::FILE* f = PlatformCreatePrivate(RtPath(name));
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(PlatformWrite(f, "x", 1), 1u);
        PlatformClose(f);
    }
    for (const char* name : {"old.dat", "Espa\xC3\xB1" "a.dat"}) {
        std::string path = dir_ + "/" + name;
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "x") << "emptied first";
    }
    // A link is not followed: the file it points to keeps its bytes.
    fs::create_symlink(dir_ + "/old.dat", dir_ + "/link.dat");
    // A link is refused, so the file it points to keeps the "x" written above.
    EXPECT_EQ(PlatformCreatePrivate(RtPath("link.dat")), nullptr);
    std::ifstream target(dir_ + "/old.dat", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "x");
}

// Whether process pid is blocked waiting for a file lock (the kernel's table of locks).
bool WaitsOnALock(pid_t pid) {
    std::ifstream locks("/proc/locks");
    // The pid is matched with a blank on each side, so pid 12 does not match 123.
    const std::string wanted = " " + std::to_string(pid) + " ";
    for (std::string line; std::getline(locks, line);)
        if (line.find("-> ") != std::string::npos && line.find(wanted) != std::string::npos) return true;
    return false;
}

// The lock excludes another process, also one that waited while the holder renamed a new file over
// the path: it then holds the new file's lock.
TEST_F(ProcessTest, ALockWaitsForItsHolderAndFollowsARename) {
    const std::string path = RtPath("config.txt"), got = dir_ + "/got";
    // PlatformLock returns a descriptor (>= 0) and creates config.txt when it is missing.
    int held = PlatformLock(path);
    ASSERT_GE(held, 0);
    EXPECT_TRUE(fs::exists(dir_ + "/config.txt")) << "created when missing";
    int release[2];
    ASSERT_EQ(::pipe(release), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(release[1]);
        ::close(held);  // the copy fork gave this process would keep the parent's lock alive
        int lock = PlatformLock(path);
        // Written whole under another name first: the parent reads it as soon as it exists.
        Touch(got + ".part", lock >= 0 ? "locked" : "failed");
        fs::rename(got + ".part", got);
        char c;
        // The child holds its lock until the parent closes the pipe's write end, which makes read
        // return 0.
        while (::read(release[0], &c, 1) > 0) {
        }
        PlatformUnlock(lock);
        ::_exit(0);
    }
    ::close(release[0]);
    // The kernel lists a process blocked on a lock with "->" before the lock's line: the other
    // process is known to wait, not merely not to have started yet.
    ASSERT_TRUE(test::PollUntil([child] { return WaitsOnALock(child); })) << "the other process never waited";
    EXPECT_FALSE(fs::exists(got)) << "the other process waits while the lock is held";
    Touch(dir_ + "/config.new", "new");
    // The new file is renamed over the path while the parent still holds the old file's lock.
    fs::rename(dir_ + "/config.new", dir_ + "/config.txt");
    PlatformUnlock(held);
    EXPECT_TRUE(test::PollUntil([&] { return fs::exists(got); }));
    std::ifstream in(got);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "locked");
    int again = ::open((dir_ + "/config.txt").c_str(), O_RDONLY);
    // flock without waiting fails because the child holds the lock on the file now at config.txt.
    EXPECT_NE(::flock(again, LOCK_EX | LOCK_NB), 0) << "the waiting process holds the new file's lock";
    ::close(again);
    ::close(release[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A missing folder gives -1 and no lock file.
    EXPECT_EQ(PlatformLock(RtPath("missing/config.txt")), -1);
}

TEST(ProcessClock, NowIsAPlausibleLocalTime) {
    std::time_t before = std::time(nullptr);
    PlatformDateTime now = PlatformNow();
    // The expected value is computed from a time taken just before PlatformNow, so the two years
    // agree.
    PlatformDateTime expect = PlatformLocalTime(before);
    EXPECT_EQ(now.year, expect.year);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_LT(now.millisecond, 1000);
}

}  // namespace
}  // namespace rt
