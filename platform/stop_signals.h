// Stop signals: SIGINT (Ctrl+C), SIGTERM and SIGHUP (the terminal closed). Outside a transfer or an
// import they end the process as they always did. While a run defers them (PlatformStopDeferred), the
// signal is only remembered: the run notices it between records (PlatformStopSignal), stops as a
// cancellation does (the record in hand finished, its work files removed), and the program then ends
// as the signal asked (PlatformStopEnd), or says so first and ends with 128 + the signal's number.
#pragma once

namespace rt {

// Installs the handlers (once; later calls change nothing). With endWhenDeferralEnds, a signal
// caught while deferred ends the process as soon as the last deferral ends (the window program);
// without it the program asks PlatformStopSignal itself and ends when it has said so (qrt).
void PlatformStopSignalsCatch(bool endWhenDeferralEnds);

// While one lives (they nest), a stop signal is remembered instead of ending the process.
class PlatformStopDeferred {
public:
    PlatformStopDeferred();
    ~PlatformStopDeferred();
    PlatformStopDeferred(const PlatformStopDeferred&) = delete;
    PlatformStopDeferred& operator=(const PlatformStopDeferred&) = delete;
};

// The stop signal caught while deferred, 0 when none came.
int PlatformStopSignal();
// Its name ("SIGTERM"), empty for 0.
const char* PlatformStopSignalName(int signal);
// Removes the run's live work files and ends the process as the signal would by default (a parent
// sees the signal as the cause of the end).
[[noreturn]] void PlatformStopEnd(int signal);

}  // namespace rt
