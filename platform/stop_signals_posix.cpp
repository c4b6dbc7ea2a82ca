// Stop signals on POSIX: one handler for SIGINT, SIGTERM and SIGHUP that remembers the signal while a
// run defers it and otherwise gives it its default action at once.
#include "platform/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include "platform/process.h"

namespace rt {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t g_deferred = 0;  // live PlatformStopDeferred objects
volatile sig_atomic_t g_caught = 0;    // the signal remembered, 0 none
bool g_installed = false;
bool g_endWhenDeferralEnds = false;

void Default(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void OnStop(int signal) {
    if (g_deferred > 0) {
        if (g_caught == 0) g_caught = signal;
        return;
    }
    // No run to stop cleanly: the signal does what it does to any program. Only async-signal-safe calls.
    Default(signal);
    ::raise(signal);
}

}  // namespace

void PlatformStopSignalsCatch(bool endWhenDeferralEnds) {
    g_endWhenDeferralEnds = endWhenDeferralEnds;
    if (g_installed) return;
    g_installed = true;
    for (int s : kStopSignals) {
        struct sigaction old {};
        sigaction(s, nullptr, &old);
        // A signal the parent told us to ignore (nohup, a shell's background job) stays ignored.
        if (old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = OnStop;
        sigemptyset(&action.sa_mask);
        // Calls in progress (the server's socket, a file) go on: the run looks between records.
        action.sa_flags = SA_RESTART;
        sigaction(s, &action, nullptr);
    }
}

PlatformStopDeferred::PlatformStopDeferred() { g_deferred = g_deferred + 1; }

PlatformStopDeferred::~PlatformStopDeferred() {
    g_deferred = g_deferred - 1;
    if (g_deferred == 0 && g_caught != 0 && g_endWhenDeferralEnds) PlatformStopEnd(g_caught);
}

int PlatformStopSignal() { return g_caught; }

const char* PlatformStopSignalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "";
    }
}

void PlatformStopEnd(int signal) {
    PlatformRemoveLiveWork();
    Default(signal);
    ::raise(signal);
    ::_exit(128 + signal);  // the signal was blocked: the same status a shell shows for it
}

}  // namespace rt
