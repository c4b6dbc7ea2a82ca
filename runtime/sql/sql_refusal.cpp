// The server's refusals in words: the SQLSTATE classes a person meets on a shared server.
#include "runtime/sql/sql_refusal.h"

#include <cstring>

#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_build.h"

namespace rt {

namespace {

constexpr const char* kStateNoPrivilege = "42501";     // insufficient_privilege
constexpr const char* kStateReadOnly = "25006";        // read_only_sql_transaction
constexpr const char* kClassConstraint = "23";         // integrity_constraint_violation and its kin
constexpr const char* kClassConnection = "08";         // connection_exception
constexpr const char* kClassServerGone = "57P0";       // admin_shutdown, crash_shutdown, cannot_connect_now

bool StartsWith(const char* text, const char* prefix) {
    return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The table a statement of the runtime works on: its first double-quoted name (every name the runtime
// writes is quoted), with a doubled quote inside it made one.
std::string StatementTable(StrDesc statement) {
    const std::string text = StrToStd(statement);
    const std::size_t open = text.find('"');
    if (open == std::string::npos) return std::string();
    std::string name;
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] != '"') {
            name += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
            name += '"';
            ++i;
        } else {
            return name;
        }
    }
    return std::string();
}

// Whether the failure worded last refused the whole table.
bool g_lastWhole = false;

std::string Field(const PGresult* res, int field) {
    const char* value = res != nullptr ? PQresultErrorField(res, field) : nullptr;
    return value != nullptr ? value : "";
}

}  // namespace

StrDesc SqlRefusalWords(const PGresult* res, const PGconn* conn, StrDesc statement) {
    const std::string state = Field(res, PG_DIAG_SQLSTATE);
    g_lastWhole = SqlRefusalWholeTable(res);
    std::string table = Field(res, PG_DIAG_TABLE_NAME);
    if (table.empty()) table = StatementTable(statement);
    const char* code = nullptr;
    std::string detail;
    if (state == kStateNoPrivilege) {
        code = kMsgSqlRefusedPrivilege;
    } else if (state == kStateReadOnly) {
        code = kMsgSqlRefusedReadOnly;
    } else if (StartsWith(state.c_str(), kClassConstraint)) {
        code = kMsgSqlRefusedConstraint;
        detail = Field(res, PG_DIAG_CONSTRAINT_NAME);
        if (detail.empty()) detail = Field(res, PG_DIAG_MESSAGE_PRIMARY);
    } else if (StartsWith(state.c_str(), kClassConnection) || StartsWith(state.c_str(), kClassServerGone) ||
               (conn != nullptr && PQstatus(conn) == CONNECTION_BAD)) {
        code = kMsgSqlRefusedConnectionLost;
    }
    if (code == nullptr) return StrEmpty();
    return FormatText(0xFFFF, MsgText(code), table.c_str(), detail.c_str());
}

bool SqlRefusalWholeTable(const PGresult* res) {
    const std::string state = Field(res, PG_DIAG_SQLSTATE);
    return state == kStateNoPrivilege || state == kStateReadOnly;
}

bool SqlLastRefusalWholeTable() { return g_lastWhole; }

StrDesc SqlLostConnectionWords(StrDesc statement) {
    g_lastWhole = false;
    return FormatText(0xFFFF, MsgText(kMsgSqlRefusedConnectionLost), StatementTable(statement).c_str());
}

}  // namespace rt
