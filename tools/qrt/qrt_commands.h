// qrt's command line taken apart into its commands' arguments, and the one command it names run: a
// sync, the trash, the history, a printout, a find, an import, a transfer, or expressions (given with
// -e, else one per line of standard input).
#pragma once
#include <string>

#include "tools/qrt/qrt_args.h"
#include "tools/qrt/qrt_find.h"
#include "tools/qrt/qrt_history.h"
#include "tools/qrt/qrt_import.h"
#include "tools/qrt/qrt_print.h"
#include "tools/qrt/qrt_sync.h"
#include "tools/qrt/qrt_trash.h"

namespace rt::qrt {

// Every command's own arguments, and qrt's (with the runtime's) in args.
struct QrtCommandLine {
    QrtSyncArgs sync;
    QrtImportArgs import;
    QrtTrashArgs trash;
    QrtHistoryArgs history;
    QrtPrintArgs print;
    QrtFindArgs find;
    QrtArgs args;
};

// Each command takes its own arguments in turn; what is left is qrt's and the runtime's. --sync
// takes its own --table before --print would, and --print its own --find and --table before --find.
QrtCommandLine QrtTakeCommandLine(int argc, char** argv);

// A misused command line: the argument left out named in one line, or else the usage, on standard
// error; true. False when the line is used well.
bool QrtTellMisuse(const QrtCommandLine& line);

// Runs the command the line names in the started runtime: whether it failed. A stop signal during a
// find, an import or a transfer cancels it between records; *stopped receives that signal (0: none).
bool QrtRunCommand(const QrtCommandLine& line, int* stopped);

}  // namespace rt::qrt
