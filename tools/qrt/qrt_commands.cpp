// qrt's commands: the command line taken apart, its misuse told, and the command it names run.
#include "tools/qrt/qrt_commands.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "platform/stop_signals.h"
#include "runtime/env/errors.h"
#include "runtime/expr/evaluator.h"
#include "runtime/sql/sql_refusal.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "tools/qrt/qrt_output.h"
#include "tools/qrt/qrt_transfer.h"

namespace rt::qrt {

namespace {

// Evaluates one expression (Windows-1252) and prints its line; gives whether it ended in an error.
bool RunOne(const std::string& expression) {
    // A runtime text's length is 16 bits: a longer one would be evaluated cut, or as nothing.
    if (expression.size() > kMaxExpressionBytes) {
        PrintOut(TooLongLine(expression.size()));
        return true;
    }
    ErrSetText(0, StrEmpty());
    ErrClear();
    SqlRefusalForget();
    DynScope scope;
    ErrCode result = ExpEval(StrDesc{expression.data(), static_cast<std::uint16_t>(expression.size())});
    bool failed = false;
    PrintOut(OutcomeLine(result, &failed));
    return failed;
}

// The -e expressions in turn, until the output fails: whether any failed.
bool RunExpressions(const std::vector<std::string>& expressions) {
    bool anyFailed = false;
    for (const std::string& e : expressions) {
        anyFailed |= RunOne(Utf8ToCp1252(e));
        if (OutFailed()) break;
    }
    return anyFailed;
}

// One expression per line of standard input (a CR before the line end dropped), until the input
// ends or the output fails: whether any failed.
bool RunStandardInput() {
    bool anyFailed = false;
    std::string line;
    while (!OutFailed() && std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        anyFailed |= RunOne(Utf8ToCp1252(line));
    }
    return anyFailed;
}

// A find, an import or a transfer: a stop signal during the run cancels it between records, its work
// files going with it; *stopped receives the signal, for qrt to say so before it ends as it asked.
bool RunStoppable(const QrtCommandLine& line, int* stopped) {
    PlatformStopDeferred stopBetweenRecords;
    bool failed;
    if (line.find.given) {
        failed = QrtFind(line.find) != 0;
    } else if (line.import.given) {
        failed = QrtImport(line.import) != 0;
    } else {
        failed = QrtTransfer(line.args.transferMode, line.args.transferTarget, line.args.transferBlock) != 0;
    }
    *stopped = PlatformStopSignal();
    return failed;
}

}  // namespace

QrtCommandLine QrtTakeCommandLine(int argc, char** argv) {
    // -e takes the next argument as an expression; every other argument is the runtime's.
    // --sync takes its own --table before --print would.
    QrtCommandLine line;
    std::vector<const char*> rest = QrtSyncTakeArgs(argc, argv, &line.sync);
    rest = QrtImportTakeArgs(static_cast<int>(rest.size()), rest.data(), &line.import);
    rest = QrtTrashTakeArgs(static_cast<int>(rest.size()), rest.data(), &line.trash);
    rest = QrtHistoryTakeArgs(static_cast<int>(rest.size()), rest.data(), &line.history);
    // --print takes its own --find and --table before --find would.
    rest = QrtPrintTakeArgs(rest, &line.print);
    rest = QrtFindTakeArgs(rest, &line.find);
    line.args = QrtParseArgs(static_cast<int>(rest.size()), rest.data());
    return line;
}

bool QrtTellMisuse(const QrtCommandLine& line) {
    if (!(line.args.misused || line.import.misused || line.find.misused || line.trash.misused ||
          line.history.misused || line.print.misused || line.sync.misused))
        return false;
    // An argument left out is named in one line; any other misuse shows the usage.
    for (const std::string* missing : {&line.sync.missing, &line.import.missing, &line.trash.missing,
                                       &line.print.missing, &line.find.missing, &line.args.missing}) {
        if (missing->empty()) continue;
        std::fputs(missing->c_str(), stderr);
        return true;
    }
    std::fputs(QrtUsage(), stderr);
    return true;
}

bool QrtRunCommand(const QrtCommandLine& line, int* stopped) {
    *stopped = 0;
    if (line.sync.given) return QrtSync(line.sync) != 0;
    if (line.trash.given) return QrtTrash(line.trash) != 0;
    if (line.history.given) return QrtHistory(line.history) != 0;
    if (line.print.given) return QrtPrint(line.print) != 0;
    if (line.find.given || line.import.given || line.args.transfer) return RunStoppable(line, stopped);
    if (!line.args.expressions.empty()) return RunExpressions(line.args.expressions);
    return RunStandardInput();
}

}  // namespace rt::qrt
