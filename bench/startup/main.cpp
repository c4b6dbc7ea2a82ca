// Start-up benchmark: the time from starting the contact directory's program to its contact dialog
// being mapped on an X server, and the program's peak memory by then, with 1 table and with 30 tables
// in the database (schema discovery registers every table at start). The program is started directly,
// in a working folder of its own whose sqlparams.dat names a database on the running server, so the
// figures hold the program's own start and not the run command's or the server's. Printed, not judged.
//
//   bench_startup PROGRAM [RUNS]        (PG* variables name the server; scripts/bench.sh provides one)
//
// X events are read through libX11 loaded at run time (its header comes with Qt's development
// packages), so the benchmark links nothing beyond the other benchmarks' libraries.
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The contact dialog's caption: the program runs in a folder without a language file, so in the
// built-in Spanish. Matched whole, so that a box shown at start (Qt names an untitled window after
// the application) is never taken for the dialog.
constexpr const char* kTitle = "Quintara de Contactos";
constexpr int kTimeoutMs = 20000;
constexpr int kSettleMs = 300;  // after the map: the first paint, before the memory is taken

// The few Xlib calls the benchmark needs.
struct Xlib {
    void* handle = nullptr;
    Display* (*open)(const char*) = nullptr;
    int (*close)(Display*) = nullptr;
    int (*selectInput)(Display*, Window, long) = nullptr;
    int (*pending)(Display*) = nullptr;
    int (*nextEvent)(Display*, XEvent*) = nullptr;
    int (*connection)(Display*) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    int (*getProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*, unsigned long*,
                       unsigned char**) = nullptr;
    int (*free)(void*) = nullptr;
    int (*flush)(Display*) = nullptr;

    bool Load() {
        handle = dlopen("libX11.so.6", RTLD_NOW);
        if (handle == nullptr) return false;
        auto take = [this](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
            return fn != nullptr;
        };
        return take(open, "XOpenDisplay") && take(close, "XCloseDisplay") && take(selectInput, "XSelectInput") &&
               take(pending, "XPending") && take(nextEvent, "XNextEvent") && take(connection, "XConnectionNumber") &&
               take(internAtom, "XInternAtom") && take(getProperty, "XGetWindowProperty") && take(free, "XFree") &&
               take(flush, "XFlush");
    }
};

std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : fallback;
}

bool Run(const std::string& command) {
    int status = std::system(command.c_str());
    if (status != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
    return status == 0;
}

// Starts Xvfb on a display it chooses; the display number, or -1.
int StartX(pid_t* pid) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    *pid = fork();
    if (*pid == 0) {
        close(fds[0]);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDERR_FILENO);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char buf[16] = {};
    ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    return n > 0 ? std::atoi(buf) : -1;
}

// The window's name (_NET_WM_NAME, else WM_NAME) as its bytes.
std::string WindowName(Xlib& x, Display* d, Window w) {
    for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
        Atom type;
        int format;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (x.getProperty(d, w, x.internAtom(d, property, False), 0, 256, False, AnyPropertyType, &type, &format, &items,
                          &after, &data) == Success &&
            data != nullptr) {
            std::string name(reinterpret_cast<char*>(data), items);
            x.free(data);
            if (!name.empty()) return name;
        }
    }
    return std::string();
}

// Waits for a top-level window whose name starts with the dialog's title to be mapped; its time, or
// a negative value when none came (the program ended, or the time ran out).
double WaitForDialog(Xlib& x, Display* d, pid_t child, Clock::time_point started) {
    int fd = x.connection(d);
    while (true) {
        while (x.pending(d) > 0) {
            XEvent e;
            x.nextEvent(d, &e);
            if (e.type != MapNotify) continue;
            Clock::time_point mapped = Clock::now();
            if (WindowName(x, d, e.xmap.window) == kTitle)
                return std::chrono::duration<double, std::milli>(mapped - started).count();
        }
        if (waitpid(child, nullptr, WNOHANG) == child) return -1;
        double waited = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        if (waited > kTimeoutMs) return -2;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 10);
    }
}

struct Sample {
    double ms = -1;
    long peakKb = 0;
};

Sample StartOnce(Xlib& x, Display* d, const std::string& program, const fs::path& work, int display) {
    Sample s;
    x.selectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    x.flush(d);
    Clock::time_point started = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        if (chdir(work.c_str()) != 0) _exit(127);
        std::string name = ":";
        name += std::to_string(display);  // (":" + text) draws a false -Wrestrict from g++ 12 here
        setenv("DISPLAY", name.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("HOME", work.c_str(), 1);
        setenv("QUINTARA_HOME", work.c_str(), 1);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    s.ms = WaitForDialog(x, d, child, started);
    if (s.ms >= 0) usleep(kSettleMs * 1000);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    s.peakKb = usage.ru_maxrss;
    x.selectInput(d, DefaultRootWindow(d), NoEventMask);
    // Drop what is left of this run's events.
    while (x.pending(d) > 0) {
        XEvent e;
        x.nextEvent(d, &e);
    }
    return s;
}

// A database holding the sample contacts and tables - 1 more tables of the same columns (created
// after contactos, so that it is among the tables discovery registers).
bool MakeDatabase(const std::string& name, int tables, const fs::path& sample) {
    if (!Run("dropdb --if-exists " + name + " >/dev/null 2>&1 && createdb -E UTF8 -T template0 " + name)) return false;
    if (!Run("psql -X -q -v ON_ERROR_STOP=1 -d " + name + " -f '" + sample.string() + "' >/dev/null")) return false;
    std::string sql;
    for (int i = 2; i <= tables; ++i) {
        std::string t = "tabla_" + std::to_string(i);
        sql += "CREATE TABLE " + t + " (LIKE contactos INCLUDING ALL); INSERT INTO " + t + " SELECT * FROM contactos;";
    }
    return sql.empty() || Run("psql -X -q -v ON_ERROR_STOP=1 -d " + name + " -c '" + sql + "' >/dev/null");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_startup PROGRAM [RUNS]\n");
        return 2;
    }
    std::string program = fs::absolute(argv[1]).string();
    int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    // Run from the repository's root, as scripts/bench.sh does.
    fs::path sample = fs::current_path() / "app/data/contactos.sql";
    if (!fs::exists(sample)) {
        std::fprintf(stderr, "no %s: run from the repository's root\n", sample.c_str());
        return 2;
    }

    Xlib x;
    if (!x.Load()) {
        std::fprintf(stderr, "libX11.so.6 could not be loaded\n");
        return 2;
    }
    pid_t xvfb = 0;
    int display = StartX(&xvfb);
    if (display < 0) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 2;
    }
    Display* d = x.open((":" + std::to_string(display)).c_str());
    if (d == nullptr) {
        std::fprintf(stderr, "no connection to the X server\n");
        kill(xvfb, SIGTERM);
        return 2;
    }

    fs::path work = fs::temp_directory_path() / ("bench_startup_" + std::to_string(getpid()));
    fs::create_directories(work);
    int failures = 0;
    std::printf("%-8s %10s %10s %10s %12s\n", "tables", "median", "best", "worst", "peak memory");
    for (int tables : {1, 30}) {
        std::string db = "bench_startup_" + std::to_string(tables);
        if (!MakeDatabase(db, tables, sample)) return 2;
        {
            std::ofstream params(work / "sqlparams.dat", std::ios::trunc);
            params << "sqlhost='" << Env("PGHOST", "localhost") << "' database='" << db << "' user='"
                   << Env("PGUSER", "") << "' passw='" << Env("PGPASSWORD", "") << "'\n";
        }
        fs::permissions(work / "sqlparams.dat", fs::perms::owner_read | fs::perms::owner_write);
        // One start first, so that every measured one finds the program's files in the page cache.
        StartOnce(x, d, program, work, display);
        std::vector<double> times;
        long peak = 0;
        for (int i = 0; i < runs; ++i) {
            Sample s = StartOnce(x, d, program, work, display);
            if (s.ms < 0) {
                std::fprintf(stderr, "run %d with %d tables: no dialog (%s)\n", i + 1, tables,
                             s.ms == -1 ? "the program ended" : "timed out");
                ++failures;
                continue;
            }
            times.push_back(s.ms);
            peak = std::max(peak, s.peakKb);
        }
        if (times.empty()) continue;
        std::sort(times.begin(), times.end());
        std::printf("%-8d %8.1fms %8.1fms %8.1fms %9.1f MB\n", tables, times[times.size() / 2], times.front(),
                    times.back(), peak / 1024.0);
        Run("dropdb --if-exists " + db + " >/dev/null 2>&1");
    }
    std::printf("targets: <= 150 ms and <= 50 MB with 30 tables\n");
    x.close(d);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    fs::remove_all(work);
    return failures == 0 ? 0 : 1;
}
