// The server's refusals in words: the SQLSTATE classes a person meets on a shared server.
#include "runtime/sql/sql_refusal.h"

#include <libpq-fe.h>

#include <cstring>

#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_build.h"

namespace rt {

namespace {

std::string g_lastRefusal;  // the words of the last refusal, until SqlRefusalForget

constexpr const char* kStateNoPrivilege = "42501";     // insufficient_privilege
constexpr const char* kStateReadOnly = "25006";        // read_only_sql_transaction
constexpr const char* kClassConstraint = "23";         // integrity_constraint_violation and its kin
constexpr const char* kClassConnection = "08";         // connection_exception
constexpr const char* kClassServerGone = "57P0";       // admin_shutdown, crash_shutdown, cannot_connect_now

bool StartsWith(const char* text, const char* prefix) {
    return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool IsNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// A name at text[*at]: a double-quoted one (a doubled quote inside made one) or a bare word; *at moves
// past it. Empty when there is none.
std::string NameAt(const std::string& text, std::size_t* at) {
    std::size_t i = *at;
    std::string name;
    if (i < text.size() && text[i] == '"') {
        for (++i; i < text.size(); ++i) {
            if (text[i] != '"') {
                name += text[i];
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                name += '"';
                ++i;
            } else {
                *at = i + 1;
                return name;
            }
        }
        return std::string();
    }
    while (i < text.size() && IsNameByte(text[i])) name += text[i++];
    *at = i;
    return name;
}

// The table named at text[at], schema.table given as its last part.
std::string TableAt(const std::string& text, std::size_t at) {
    while (at < text.size() && text[at] == ' ') ++at;
    std::string name = NameAt(text, &at);
    while (!name.empty() && at < text.size() && text[at] == '.') {
        ++at;
        name = NameAt(text, &at);
    }
    return name;
}

bool WordAt(const std::string& upper, std::size_t at, const char* word) {
    const std::size_t n = std::strlen(word);
    if (upper.compare(at, n, word) != 0) return false;
    if (at > 0 && IsNameByte(upper[at - 1])) return false;
    return at + n >= upper.size() || upper[at + n] == ' ';
}

// The table a statement of the runtime works on: the name after its first FROM, INTO, UPDATE, JOIN or
// TABLE outside quotes (ONLY skipped), never a column of its select list. Empty when none.
std::string StatementTable(StrDesc statement) {
    const std::string text = StrToStd(statement);
    std::string upper = text;
    for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : (c == '\n' || c == '\t') ? ' ' : c;
    bool quoted = false, literal = false;
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const char c = upper[i];
        if (!literal && c == '"') quoted = !quoted;
        if (!quoted && c == '\'') literal = !literal;
        if (quoted || literal) continue;
        for (const char* word : {"FROM", "INTO", "UPDATE", "JOIN", "TABLE"}) {
            if (!WordAt(upper, i, word)) continue;
            std::size_t at = i + std::strlen(word);
            while (at < upper.size() && upper[at] == ' ') ++at;
            if (WordAt(upper, at, "ONLY")) at += 4;
            // A function in FROM (jsonb_populate_record(...)) names no table of its own.
            std::string name = TableAt(text, at);
            std::size_t after = at;
            NameAt(text, &after);
            if (!name.empty() && (after >= text.size() || text[after] != '(')) return name;
        }
    }
    return std::string();
}

// The table a server message names, in the server's own words ("permission denied for table X",
// "relation "X" does not exist"): the relation is then not among the error's fields.
std::string MessageTable(const std::string& message) {
    for (const char* lead : {"for table ", "for relation ", "relation "}) {
        const std::size_t found = message.find(lead);
        if (found == std::string::npos) continue;
        std::string name = TableAt(message, found + std::strlen(lead));
        if (!name.empty()) return name;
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
    if (table.empty()) table = MessageTable(Field(res, PG_DIAG_MESSAGE_PRIMARY));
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
    StrDesc words = FormatText(0xFFFF, MsgText(code), table.c_str(), detail.c_str());
    g_lastRefusal = StrToStd(words);
    return words;
}

bool SqlRefusalWholeTable(const PGresult* res) {
    const std::string state = Field(res, PG_DIAG_SQLSTATE);
    return state == kStateNoPrivilege || state == kStateReadOnly;
}

bool SqlLastRefusalWholeTable() { return g_lastWhole; }

StrDesc SqlLostConnectionWords(StrDesc statement) {
    StrDesc words = FormatText(0xFFFF, MsgText(kMsgSqlRefusedConnectionLost), StatementTable(statement).c_str());
    g_lastRefusal = StrToStd(words);
    g_lastWhole = false;
    return words;

}

std::string SqlRefusalLast() { return g_lastRefusal; }

void SqlRefusalForget() { g_lastRefusal.clear(); }

}  // namespace rt
