// qrt: the runtime on a terminal. Evaluates expressions given with -e (or one per line of standard
// input) in one runtime, so that assignments carry from one expression to the next, or runs one
// transfer (--transfer).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "contacts/contacts_layers.h"
#include "platform/console/console_desktop.h"
#include "platform/cp1252.h"
#include "platform/process.h"
#include "platform/stop_signals.h"
#include "runtime/data/file_open.h"
#include "runtime/data/file_table.h"
#include "runtime/env/catalog.h"
#include "runtime/env/errors.h"
#include "runtime/sql/sql_connect.h"
#include "runtime/sql/sql_refusal.h"
#include "runtime/sql/sql_schema.h"
#include "runtime/start/runtime_start.h"
#include "runtime/expr/evaluator.h"
#include "runtime/env/options.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/str_bridge.h"
#include "tools/qrt/qrt_args.h"
#include "tools/qrt/qrt_check.h"
#include "tools/qrt/qrt_output.h"
#include "tools/qrt/qrt_progress.h"
#include "tools/qrt/qrt_find.h"
#include "tools/qrt/qrt_import.h"
#include "tools/qrt/qrt_print.h"
#include "tools/qrt/qrt_transfer.h"
#include "tools/qrt/qrt_history.h"
#include "tools/qrt/qrt_sync.h"
#include "tools/qrt/qrt_trash.h"

namespace {

// Whether the command line or the working folder gives SQL connection parameters.
bool WantsSql() {
    rt::DynScope scope;
    return rt::OptValue(rt::S("sqlhost")).len != 0 || !rt::PlatformFindFiles("sqlparams.dat").empty();
}

// Phase 2 logs in as the desktop does when connection parameters are given; phase 3 disconnects.
// A terminal has no credentials dialog: a refused connection ends the start with its own error
// (the server's message in the detail) instead of the dialog's cancellation.
rt::ErrCode QrtCallback(std::uint16_t phase) {
    std::uint8_t code = static_cast<std::uint8_t>(phase);
    if ((code & 0x0F) == rt::kSqlHookConnect) {
        if (!WantsSql()) return 0;
        rt::ErrCode r = rt::SqlStartHook(code);
        if (r == rt::kErrCancelled && (rt::ErrNoted() & 0xFFFF) == rt::kErrSqlError) r = rt::kErrSqlError;
        return r;
    }
    if ((code & 0x0F) == rt::kSqlHookEnd) return rt::SqlStartHook(code);
    return 0;
}

// Evaluates one expression (Windows-1252) and prints its line; gives whether it ended in an error.
bool RunOne(const std::string& expression) {
    // A runtime text's length is 16 bits: a longer one would be evaluated cut, or as nothing.
    if (expression.size() > rt::qrt::kMaxExpressionBytes) {
        rt::qrt::PrintOut(rt::qrt::TooLongLine(expression.size()));
        return true;
    }
    rt::ErrSetText(0, rt::StrEmpty());
    rt::ErrClear();
    rt::SqlRefusalForget();
    rt::DynScope scope;
    rt::ErrCode result =
        rt::ExpEval(rt::StrDesc{expression.data(), static_cast<std::uint16_t>(expression.size())});
    bool failed = false;
    rt::qrt::PrintOut(rt::qrt::OutcomeLine(result, &failed));
    return failed;
}

// The folder of the program's language files: QUINTARA_LANG_DIR, else share/quintara/lang beside the
// installed program (an installed qrt has no source tree), else the source tree's lang folder.
std::string LanguageFolder() {
    const char* dir = std::getenv("QUINTARA_LANG_DIR");
    if (dir != nullptr && *dir) return dir;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path installed = self.parent_path().parent_path() / "share" / "quintara" / "lang";
        if (std::filesystem::is_directory(installed, ec)) return installed.string();
    }
    return QRT_LANG_DIR;
}

// --lang: Spanish is the built-in catalog; another language is the program's language file of it.
// False, said on standard error, without it.
bool ChooseLanguage(const std::string& lang) {
    if (lang == "es") {
        rt::MsgLangChoose(rt::StrEmpty());
        return true;
    }
    std::string code = lang;
    for (char& c : code) c = static_cast<char>(c - 32);
    std::string path = LanguageFolder() + "/KV_LANG_" + code + ".MSJ";
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        // A runtime path: '\\' separates its folders.
        for (char& c : path)
            if (c == '/') c = '\\';
        rt::MsgLangChoose(rt::StrViewStd(path));
        return true;
    }
    std::fprintf(stderr, "qrt: no language file %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // -e takes the next argument as an expression; every other argument is the runtime's.
    // --sync takes its own --table before --print would.
    rt::qrt::QrtSyncArgs syncArgs;
    std::vector<const char*> rest = rt::qrt::QrtSyncTakeArgs(argc, argv, &syncArgs);
    rt::qrt::QrtImportArgs importArgs;
    rest = rt::qrt::QrtImportTakeArgs(static_cast<int>(rest.size()), rest.data(), &importArgs);
    rt::qrt::QrtTrashArgs trashArgs;
    rest = rt::qrt::QrtTrashTakeArgs(static_cast<int>(rest.size()), rest.data(), &trashArgs);
    rt::qrt::QrtHistoryArgs historyArgs;
    rest = rt::qrt::QrtHistoryTakeArgs(static_cast<int>(rest.size()), rest.data(), &historyArgs);
    // --print takes its own --find and --table before --find would.
    rt::qrt::QrtPrintArgs printArgs;
    rest = rt::qrt::QrtPrintTakeArgs(rest, &printArgs);
    rt::qrt::QrtFindArgs findArgs;
    rest = rt::qrt::QrtFindTakeArgs(rest, &findArgs);
    rt::qrt::QrtArgs args = rt::qrt::QrtParseArgs(static_cast<int>(rest.size()), rest.data());
    if (args.misused || importArgs.misused || findArgs.misused || trashArgs.misused || historyArgs.misused ||
        printArgs.misused || syncArgs.misused) {
        // An argument left out is named in one line; any other misuse shows the usage.
        for (const std::string* missing :
             {&syncArgs.missing, &importArgs.missing, &trashArgs.missing, &printArgs.missing, &findArgs.missing, &args.missing}) {
            if (missing->empty()) continue;
            std::fputs(missing->c_str(), stderr);
            return 2;
        }
        std::fputs(rt::qrt::QrtUsage(), stderr);
        return 2;
    }
    if (args.help) {
        return rt::qrt::WriteOut(rt::qrt::QrtUsage(), true) ? 0 : 1;
    }
    if (args.version) {
        return rt::qrt::WriteOut(rt::qrt::QrtVersionLine(), true) ? 0 : 1;
    }
    if (!args.lang.empty() && !ChooseLanguage(args.lang)) return 2;
    rt::PlatformSetArgs(static_cast<int>(args.runtimeArgs.size()), args.runtimeArgs.data());
    rt::PlatformStopSignalsCatch(false);
    // A closed pipe is a failed write qrt reports (EPIPE), not a silent end.
    std::signal(SIGPIPE, SIG_IGN);

    rt::ConsoleDesktop desktop;
    rt::DesktopSet(&desktop);
    // The trash's and the printouts' words are the contacts' texts.
    rt::ContactsTextsInstall();
    rt::StartRequest request;
    request.commandLine = rt::PlatformCommandLine();
    request.identity = rt::S(":qrt");
    request.description = rt::S("qrt");
    request.flags = 6;
    request.callback = QrtCallback;
    rt::ErrCode started = rt::RuntimeStart(request);
    if (started != 0) {
        rt::RuntimeEnd(QrtCallback, started);
        return 2;
    }
    // A table left out of the run, or a column narrower than the server's, is said once on standard
    // error: every other table works as usual.
    for (const std::string& warning : rt::SchemaWarnings())
        std::fprintf(stderr, "qrt: %s\n", rt::Cp1252ToUtf8(warning).c_str());
    // Every registered data file is opened so that expressions can use its records.
    for (std::uint8_t n = 1; n <= rt::FileCount(); ++n) rt::FileOpen(n, 1);

    bool anyFailed = false;
    if (args.checkConnection) {
        const int status = rt::qrt::QrtCheckConnection();
        for (std::uint8_t n = 1; n <= rt::FileCount(); ++n) rt::FileClose(n);
        rt::RuntimeEnd(QrtCallback, 0);
        return status;
    }
    int stopped = 0;
    if (syncArgs.given) {
        anyFailed = rt::qrt::QrtSync(syncArgs) != 0;
    } else if (trashArgs.given) {
        anyFailed = rt::qrt::QrtTrash(trashArgs) != 0;
    } else if (historyArgs.given) {
        anyFailed = rt::qrt::QrtHistory(historyArgs) != 0;
    } else if (printArgs.given) {
        anyFailed = rt::qrt::QrtPrint(printArgs) != 0;
    } else if (findArgs.given || importArgs.given || args.transfer) {
        // A stop signal during a run cancels it between records: its work files go with it, and qrt
        // says so before it ends as the signal asked.
        rt::PlatformStopDeferred stopBetweenRecords;
        if (findArgs.given) {
            anyFailed = rt::qrt::QrtFind(findArgs) != 0;
        } else if (importArgs.given) {
            anyFailed = rt::qrt::QrtImport(importArgs) != 0;
        } else {
            anyFailed = rt::qrt::QrtTransfer(args.transferMode, args.transferTarget, args.transferBlock) != 0;
        }
        stopped = rt::PlatformStopSignal();
    } else if (!args.expressions.empty()) {
        for (const std::string& e : args.expressions) {
            anyFailed |= RunOne(rt::Utf8ToCp1252(e));
            if (rt::qrt::OutFailed()) break;
        }
    } else {
        std::string line;
        while (!rt::qrt::OutFailed() && std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            anyFailed |= RunOne(rt::Utf8ToCp1252(line));
        }
    }
    anyFailed |= rt::qrt::OutFailed();
    for (std::uint8_t n = 1; n <= rt::FileCount(); ++n) rt::FileClose(n);
    rt::RuntimeEnd(QrtCallback, 0);
    if (stopped != 0) {
        rt::PlatformRemoveLiveWork();
        rt::qrt::PrintLine(std::string("stopped by ") + rt::PlatformStopSignalName(stopped) +
                           ": the run was cancelled");
        return 128 + stopped;
    }
    return anyFailed ? 1 : 0;
}
