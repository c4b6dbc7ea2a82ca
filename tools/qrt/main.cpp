// qrt: the runtime on a terminal. Evaluates expressions given with -e (or one per line of standard
// input) in one runtime, so that assignments carry from one expression to the next, or runs one
// command (a transfer, an import, a find, ...; qrt_commands.cpp). Here: the arguments, the language,
// the runtime started and ended, and the exit status.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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
#include "runtime/sql/sql_schema.h"
#include "runtime/start/runtime_start.h"
#include "runtime/env/options.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/str_bridge.h"
#include "tools/qrt/qrt_check.h"
#include "tools/qrt/qrt_commands.h"
#include "tools/qrt/qrt_output.h"
#include "tools/qrt/qrt_progress.h"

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

// The process as qrt runs: the runtime's own arguments, stop signals caught (a run cancels between
// records), and a closed pipe a failed write qrt reports (EPIPE), not a silent end.
void PrepareProcess(const rt::qrt::QrtArgs& args) {
    rt::PlatformSetArgs(static_cast<int>(args.runtimeArgs.size()), args.runtimeArgs.data());
    rt::PlatformStopSignalsCatch(false);
    std::signal(SIGPIPE, SIG_IGN);
}

// Starts the runtime on the terminal's desktop and opens every registered data file so that
// expressions can use its records. False (the runtime ended again) when the start failed.
bool StartRuntime(rt::ConsoleDesktop& desktop) {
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
        return false;
    }
    // A table left out of the run, or a column narrower than the server's, is said once on standard
    // error: every other table works as usual.
    for (const std::string& warning : rt::SchemaWarnings())
        std::fprintf(stderr, "qrt: %s\n", rt::Cp1252ToUtf8(warning).c_str());
    for (std::uint8_t n = 1; n <= rt::FileCount(); ++n) rt::FileOpen(n, 1);
    return true;
}

// Closes the data files and ends the runtime.
void EndRuntime() {
    for (std::uint8_t n = 1; n <= rt::FileCount(); ++n) rt::FileClose(n);
    rt::RuntimeEnd(QrtCallback, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const rt::qrt::QrtCommandLine line = rt::qrt::QrtTakeCommandLine(argc, argv);
    const rt::qrt::QrtArgs& args = line.args;
    if (rt::qrt::QrtTellMisuse(line)) return 2;
    if (args.help) return rt::qrt::WriteOut(rt::qrt::QrtUsage(), true) ? 0 : 1;
    if (args.version) return rt::qrt::WriteOut(rt::qrt::QrtVersionLine(), true) ? 0 : 1;
    if (!args.lang.empty() && !ChooseLanguage(args.lang)) return 2;
    PrepareProcess(args);

    rt::ConsoleDesktop desktop;
    if (!StartRuntime(desktop)) return 2;
    if (args.checkConnection) {
        const int status = rt::qrt::QrtCheckConnection();
        EndRuntime();
        return status;
    }
    int stopped = 0;
    bool anyFailed = rt::qrt::QrtRunCommand(line, &stopped);
    anyFailed |= rt::qrt::OutFailed();
    EndRuntime();
    if (stopped != 0) {
        rt::PlatformRemoveLiveWork();
        rt::qrt::PrintLine(std::string("stopped by ") + rt::PlatformStopSignalName(stopped) +
                           ": the run was cancelled");
        return 128 + stopped;
    }
    return anyFailed ? 1 : 0;
}
