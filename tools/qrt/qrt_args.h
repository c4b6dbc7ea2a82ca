// qrt's own arguments (-e, --help, --version, ...) taken apart from the runtime's options; its usage.
#pragma once
#include <string>
#include <vector>

namespace rt::qrt {

struct QrtArgs {
    std::vector<std::string> expressions;  // the -e texts, UTF-8 as given
    std::vector<const char*> runtimeArgs;  // the program name, then every argument that is not qrt's
    bool help = false;                     // -h, --help or /? was given
    bool version = false;                  // --version was given
    bool misused = false;                  // a -e without an expression after it, an unknown --lang
    std::string missing;                   // what a misuse lacks, in words ("-e needs an EXPRESSION")
    std::string lang;                      // --lang XX: es, en, fr, de or it; empty without it
    bool checkConnection = false;          // --check-connection: what the connection reached
    // --transfer MODE TARGET BLOCK: one transfer in batch form instead of expressions.
    bool transfer = false;
    std::string transferMode, transferTarget, transferBlock;  // UTF-8 as given
};

QrtArgs QrtParseArgs(int argc, const char* const* argv);

// The one line that names a missing argument: "qrt: WHAT needs NEEDS (qrt --help shows the usage)".
std::string QrtMissingLine(const std::string& what, const char* needs);

// The usage text, ending with a line end.
const char* QrtUsage();

// The line --version prints: "qrt VERSION", ending with a line end.
const char* QrtVersionLine();

}  // namespace rt::qrt
