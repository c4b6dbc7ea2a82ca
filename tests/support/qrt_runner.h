// The command-line tool of this build (QRT_BINARY, which the tests under tests/tools get) run as a user
// runs it: its standard output, standard error and exit status; and the parameter file that connects it
// to a test's database.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/pg_fixture.h"
#include "tests/support/shell_quote.h"
#include "tests/support/temp_folder.h"

namespace rt::test {

struct QrtRun {
    std::string out;  // standard output, with standard error after it when they were merged
    std::string err;
    int status = -1;  // the exit status; -1 when qrt did not exit
};

enum class QrtErrors { kApart, kMerged };

// Runs qrt with args, a text the shell reads as it stands (words quoted with ShellQuote), in folder (empty:
// the test's current folder), input on its standard input.
inline QrtRun QrtIn(const std::string& folder, const std::string& args, const std::string& input = "",
                    QrtErrors errors = QrtErrors::kApart) {
    // The input goes through a file: an argument of a shell command holds at most 128 KiB.
    TempFolder io;
    io.Write("input", input);
    std::string command = folder.empty() ? std::string() : "cd " + ShellQuote(folder) + " && ";
    command += ShellQuote(QRT_BINARY) + " " + args + " <" + ShellQuote(io.File("input")) +
               (errors == QrtErrors::kMerged ? std::string(" 2>&1") : " 2>" + ShellQuote(io.File("err")));
    QrtRun r;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return r;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (errors == QrtErrors::kApart) r.err = io.Read("err");
    return r;
}

// Runs qrt in the test's current folder with each of args one word.
inline QrtRun Qrt(const std::vector<std::string>& args, const std::string& input = "",
                  QrtErrors errors = QrtErrors::kApart) {
    std::string words;
    for (const std::string& a : args) words += (words.empty() ? "" : " ") + ShellQuote(a);
    return QrtIn("", words, input, errors);
}

// Writes sqlparams.dat into folder, connecting to db as the test server's user.
inline void WriteSqlParams(const TempFolder& folder, const PgDatabase& db) {
    folder.Write("sqlparams.dat", "sqlhost='" + PgSetting("host") + "' database='" + db.name() + "' user='" +
                                      PgSetting("user") + "' passw='" + PgSetting("password") + "'\r\n");
}

// Writes sqlparams.dat into folder for the database db of the test run's TLS server (PgTlsServer), as
// user with password, the server's certificate verified against the run's authority.
inline void WriteTlsSqlParams(const TempFolder& folder, const PgDatabase& db, const std::string& user,
                              const std::string& password) {
    folder.Write("sqlparams.dat", "sqlhost='" + PgTlsSetting("QUINTARA_TLS_HOST") + ":" +
                                      PgTlsSetting("QUINTARA_TLS_PORT") + "' database='" + db.name() + "' user='" +
                                      user + "' passw='" + password + "' sslmode='verify-full' sslrootcert='" +
                                      PgTlsSetting("QUINTARA_TLS_CA") + "'\r\n");
}

}  // namespace rt::test
