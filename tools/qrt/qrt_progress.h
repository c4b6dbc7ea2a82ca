// What qrt's long runs (transfers, imports) show on standard error: a count of the records so far
// while standard error is a terminal, and their outcome lines.
#pragma once
#include <cstdint>
#include <string>
#include "runtime/trans/trans_run.h"

namespace rt::qrt {

// The count of records, redrawn at most ten times a second on one line of a terminal.
class ProgressLine {
public:
    // Hooks whose progress callback draws this line; none when standard error is not a terminal.
    TransHooks Hooks();
    // Wipes the line, if it was drawn, so that the outcome stands alone.
    void Clear();

private:
    static ErrCode Draw(void* context, StrDesc keyText, std::uint32_t step);
    std::uint64_t records_ = 0;
    std::uint64_t lastDraw_ = 0;
    bool drawn_ = false;
};

// Writes line on standard error as one line (control bytes written out, as OneLine does).
void PrintLine(const std::string& line);
// Writes a count in words on standard error, as PrintLine does: the catalog text code (with its
// companion for a count of one) filled with the count, "2 contactos".
void PrintCount(const char* code, std::uint64_t count);
// Writes "error E: WHAT" as PrintLine does and gives the exit status of a failed run, 1.
int PrintFailure(ErrCode e, const std::string& what);
// Writes a command's failure e with its words (FailureText) as PrintFailure does; gives 1.
int PrintError(ErrCode e);
// Writes "status N: TEXT" of a maintenance outcome (item N of its messages) as PrintLine does; gives 1.
int PrintStatus(ErrCode status);

}  // namespace rt::qrt
