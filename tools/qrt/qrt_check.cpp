// Keeps qrt --check-connection: a few catalog queries on the runtime's own connection.
#include "tools/qrt/qrt_check.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "runtime/data/file_table.h"
#include "runtime/env/errors.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_history.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/sql/sql_params.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/str_bridge.h"
#include "runtime/vars/var_system.h"
#include "tools/qrt/qrt_output.h"

namespace rt::qrt {
namespace {

// What the server says of the session: version, TLS (on or off, its version, its cipher), user and
// database, in that order.
constexpr const char* kSessionQuery =
    "SELECT current_setting('server_version'), "
    "coalesce((SELECT CASE WHEN ssl THEN 'on, ' || version || ', ' || cipher ELSE 'off' END "
    "FROM pg_stat_ssl WHERE pid = pg_backend_pid()), 'off'), current_user, current_database();";

void Print(const std::string& label, const std::string& value) {
    WriteOut(label + ": " + OneLine(Cp1252ToUtf8(value)) + "\n", false);
}

int Failed(const char* what) {
    std::fprintf(stderr, "qrt: %s: %s\n", what, Cp1252ToUtf8(StrToStd(ErrDetail())).c_str());
    return 2;
}

// Whether the table has the find's trigram index: a GIN index of ours on the folded text.
bool HasFindIndex(const std::string& table) {
    DynScope scope;
    const std::string query = "SELECT 1 FROM pg_indexes WHERE schemaname = 'public' AND tablename = " +
                              SqlParamText(table) +
                              " AND indexdef LIKE '%quintara_fold%' AND indexdef LIKE '%gin_trgm_ops%';";
    return SqlExec(StrViewStd(query)) == 0;
}

// What the connected role may do on the table, as the server's grants say: "read", "write" (insert
// and update; one of them alone is named so), "delete", comma-separated, or "nothing".
std::string Rights(const std::string& table) {
    DynScope scope;
    const std::string name = SqlParamText("public." + SqlIdent(table)) + "::text";
    std::string query = "SELECT ";
    const char* kinds[] = {"SELECT", "INSERT", "UPDATE", "DELETE"};
    for (const char* kind : kinds)
        query += std::string(kind == kinds[0] ? "" : ", ") + "has_table_privilege(" + name + ", '" + kind + "')";
    if (SqlExec(StrFromStd(query + ";")) != 0) return "unknown";
    bool may[4];
    for (std::uint16_t i = 0; i < 4; ++i) may[i] = StrToStd(SqlValue(0, i, kSqlCurrent)) == "t";
    std::string out;
    const auto add = [&out](const char* word) { out += (out.empty() ? "" : ", ") + std::string(word); };
    if (may[0]) add("read");
    if (may[1] && may[2]) add("write");
    else if (may[1]) add("insert");
    else if (may[2]) add("update");
    if (may[3]) add("delete");
    return out.empty() ? "nothing" : out;
}

}  // namespace

int QrtCheckConnection() {
    if (!(SysBits(kSysAuxStat) & kAuxSqlConnected)) {
        std::fputs("qrt: no connection: give sqlparams.dat in the working folder or /sqlhost:... on the command line\n",
                   stderr);
        return 2;
    }
    DynScope scope;
    if (SqlExec(StrFromC(kSessionQuery)) != 0) return Failed("the server did not answer");
    const std::string version = StrToStd(SqlValue(0, 0, kSqlCurrent));
    const std::string tls = StrToStd(SqlValue(0, 1, kSqlCurrent));
    const std::string user = StrToStd(SqlValue(0, 2, kSqlCurrent));
    const std::string database = StrToStd(SqlValue(0, 3, kSqlCurrent));
    Print("server", "PostgreSQL " + version);
    Print("tls", tls);
    Print("user", user);
    Print("database", database);
    // By name, so that a script sees the same lines whatever order the server listed the tables in.
    // Every table of schema public, also those the role may not touch (which the connection does not
    // register as data files): a missing grant shows as "may: nothing".
    std::vector<std::string> tables;
    if (SqlExec(S("SELECT tablename FROM pg_tables WHERE schemaname = 'public';")) == 0) {
        const std::uint16_t rows = SqlRows(kSqlCurrent);
        for (std::uint16_t row = 0; row < rows; ++row) tables.push_back(StrToStd(SqlValue(row, 0, kSqlCurrent)));
        SqlClear(kSqlCurrent);
    }
    for (std::uint8_t n = 1; n <= FileCount(); ++n) {
        const std::string name = StrToStd(FileName(n, kFileNameBare));
        if (std::find(tables.begin(), tables.end(), name) == tables.end()) tables.push_back(name);
    }
    std::sort(tables.begin(), tables.end());
    for (const std::string& table : tables)
        Print("table", table + " (find index: " + (HasFindIndex(table) ? "yes" : "no") + "; may: " + Rights(table) + ")");
    // The history of changed contacts grows with every change: its size tells when to purge sooner.
    if (SqlHistoryPresent()) {
        std::int64_t rows = 0, bytes = 0;
        if (SqlHistorySize(&rows, &bytes) == 0)
            Print("history", std::to_string(rows) + (rows == 1 ? " version, " : " versions, ") + std::to_string(bytes) + " bytes");
        else
            Print("history", "not readable by this user");
    }
    // A line that did not reach standard output (a full disk, a closed pipe) fails the run.
    return WriteOut(std::string(), true) ? 0 : 1;
}

}  // namespace rt::qrt
