// The SqlControl slots: connections and held results, single statements with their status mapping
// and trace lines, and the one reset of a connection that the server closed.
#include "runtime/sql/sql_control.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/env/errors.h"
#include "runtime/sql/sql_internal.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/sql/sql_notify.h"
#include "runtime/sql/sql_params.h"
#include "runtime/sql/sql_refusal.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/text/str_bridge.h"
#include "runtime/vars/run_log.h"
#include "runtime/vars/var_system.h"

namespace rt {

namespace {

struct SqlControl {
    PGconn* conn = nullptr;
    PGresult* result = nullptr;
};

std::array<SqlControl, kSqlSlots> g_slots{};
// Connections on which a statement failed while libpq reported them bad: the next statement on
// them resets them first. At most one entry per slot.
std::array<PGconn*, kSqlSlots> g_lost{};

// Server states that mean "already exists" to the runtime.
constexpr const char* kStateUniqueViolation = "23505";
constexpr const char* kStateDuplicateObject = "42710";

bool IsLost(PGconn* conn) {
    if (conn == nullptr) return false;
    for (PGconn* c : g_lost)
        if (c == conn) return true;
    return false;
}

void MarkLost(PGconn* conn, bool lost) {
    for (PGconn*& c : g_lost) {
        if (c == conn) c = nullptr;
    }
    if (!lost) return;
    for (PGconn*& c : g_lost) {
        if (c == nullptr) {
            c = conn;
            return;
        }
    }
}

// A statement sent ahead of its turn and the connection it waits on.
struct Ahead {
    PGconn* conn = nullptr;
    SqlStatement statement;
};
Ahead g_ahead;

// Statements in flight whose results another module of this layer collects later, and the
// connection they run on: every use of that connection here collects them first.
struct Pending {
    PGconn* conn = nullptr;
    SqlPendingCollect collect = nullptr;
};
Pending g_pending;

void CollectPending(PGconn* conn) {
    if (conn == nullptr || g_pending.conn != conn) return;
    SqlPendingCollect collect = g_pending.collect;
    g_pending = Pending{};
    collect();
}

void AheadDrop() {
    if (g_ahead.conn == nullptr) return;
    while (PGresult* r = PQgetResult(g_ahead.conn)) PQclear(r);
    g_ahead = Ahead{};
}

// Statements prepared on a connection, by their text: a step run again with other values is neither
// parsed nor planned again. A new session knows none of them (SqlConnPrepare forgets them).
struct Prepared {
    PGconn* conn = nullptr;
    std::string text;
    std::string name;
};
std::vector<Prepared> g_prepared;
std::uint32_t g_preparedCount = 0;
// Enough for every key's steps of every open file; past it a step runs unprepared.
constexpr std::size_t kMostPrepared = 256;
// The server's states for a prepared statement whose result columns changed under it (a table changed)
// and for one the session no longer holds (a DEALLOCATE or DISCARD sent past the runtime).
constexpr const char* kStatePlanChanged = "0A000";
constexpr const char* kStateNoSuchStatement = "26000";

void PreparedForget(PGconn* conn) {
    std::erase_if(g_prepared, [conn](const Prepared& p) { return p.conn == conn; });
}

// Values as the text-format parameter array libpq takes.
std::vector<const char*> Values(const SqlStatement& st) {
    std::vector<const char*> values;
    values.reserve(st.params.size());
    for (const std::string& v : st.params) values.push_back(v.c_str());
    return values;
}

PGresult* ExecParams(PGconn* conn, const SqlStatement& st) {
    if (st.params.empty()) return PQexec(conn, st.text.c_str());
    std::vector<const char*> values = Values(st);
    return PQexecParams(conn, st.text.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                        nullptr, 0);
}

// The statement through the connection's prepared one of the same text, prepared first when new. A
// statement the server would not prepare answers with that refusal, which is the one running it would
// give (and, in a transaction, the only one: the refusal ends the transaction).
PGresult* ExecPrepared(PGconn* conn, const SqlStatement& st) {
    if (conn == nullptr) return ExecParams(conn, st);
    const Prepared* found = nullptr;
    for (const Prepared& p : g_prepared)
        if (p.conn == conn && p.text == st.text) found = &p;
    if (found == nullptr) {
        if (g_prepared.size() >= kMostPrepared) return ExecParams(conn, st);
        std::string name = "quintara_step_" + std::to_string(++g_preparedCount);
        PGresult* made = PQprepare(conn, name.c_str(), st.text.c_str(), static_cast<int>(st.params.size()), nullptr);
        if (PQresultStatus(made) != PGRES_COMMAND_OK) return made;
        PQclear(made);
        g_prepared.push_back(Prepared{conn, st.text, std::move(name)});
        found = &g_prepared.back();
    }
    std::vector<const char*> values = Values(st);
    PGresult* res = PQexecPrepared(conn, found->name.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                                   nullptr, 0);
    const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
    if (state != nullptr &&
        (std::strcmp(state, kStatePlanChanged) == 0 || std::strcmp(state, kStateNoSuchStatement) == 0)) {
        // The table changed since it was prepared, or the session lost it: the step is prepared anew
        // next time, and run once unprepared now unless the failure already ended an open transaction.
        std::string name = found->name;
        std::erase_if(g_prepared, [&](const Prepared& p) { return p.conn == conn && p.name == name; });
        if (PQtransactionStatus(conn) == PQTRANS_IDLE) {
            PQclear(PQexec(conn, ("DEALLOCATE " + SqlIdent(name) + ";").c_str()));
            PQclear(res);
            return ExecParams(conn, st);
        }
    }
    return res;
}

// The result of a statement on conn: the one sent ahead when it is that statement, else the server's
// answer to it now (prepared with prepare).
PGresult* Exec(PGconn* conn, const SqlStatement& st, bool prepare = false) {
    CollectPending(conn);
    if (conn != nullptr && g_ahead.conn == conn) {
        if (g_ahead.statement.text == st.text && g_ahead.statement.params == st.params) {
            PGresult* res = PQgetResult(conn);
            while (PGresult* more = PQgetResult(conn)) PQclear(more);
            g_ahead = Ahead{};
            if (res != nullptr) return res;
        } else {
            AheadDrop();
        }
    }
    return prepare ? ExecPrepared(conn, st) : ExecParams(conn, st);
}

// A statement's trace line, each value shown as its $n with the values after it; built only when the
// trace takes it, so that an untraced step costs nothing here.
void Trace(StrDesc line, ErrCode result) {
    const std::uint16_t mask = result < 3 ? kSqlTraceOk : kSqlTraceFailed;
    if ((SysBits(kSysTrace) & mask) == 0) return;
    DynScope scope;
    LogLine(SqlShown(line), mask);
}

// Notes a failing statement: the code as first error; in the detail the refusal in words (when the
// server's refusal is one a person can act on), the server's message and then the statement.
ErrCode Failure(ErrCode code, const char* message, StrDesc statement, const std::string& words = std::string()) {
    DynScope scope;
    ErrNote(kNoteFirst, kAreaSqlExec, code, 0);
    if (!words.empty()) ErrSetText(code, StrViewStd(words), true);
    ErrSetText(code, SqlCleanMessage(message), true);
    ErrSetText(code, SqlShown(statement), true);
    return code;
}

// A new session on conn in place of the one the server closed, prepared as every session is (its
// encoding, its literals, the channels the runtime listens to): whether it is ready.
bool Reopen(PGconn* conn) {
    if (g_ahead.conn == conn) g_ahead = Ahead{};
    PQreset(conn);
    if (PQstatus(conn) != CONNECTION_OK) {
        Trace(S("PQreset 162"), kErrSqlError);
        return false;
    }
    MarkLost(conn, false);
    SqlConnPrepare(conn);
    Trace(S("PQreset 0"), 0);
    return true;
}

// A connection that the server closed is reset once before the next statement runs on it. An open
// transaction died with the old session: the statement that would have continued it fails.
ErrCode ResetIfLost(PGconn* conn, StrDesc statement) {
    CollectPending(conn);
    if (!IsLost(conn)) return 0;
    if (!Reopen(conn))
        return Failure(kErrSqlError, PQerrorMessage(conn), statement, StrToStd(SqlLostConnectionWords(statement)));
    std::uint16_t aux = SysBits(kSysAuxStat);
    if (aux & kAuxTransaction) {
        SysBitsSet(kSysAuxStat, static_cast<std::uint16_t>(aux & ~kAuxTransaction));
        return Failure(kErrSqlError, "the connection was reset: its open transaction was lost", statement,
                       StrToStd(SqlLostConnectionWords(statement)));
    }
    return 0;
}

std::uint16_t ToCount(long n) { return n < 0 ? 0 : n > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(n); }

}  // namespace

std::uint16_t SqlSlot(std::uint16_t n) {
    if (n == kSqlCurrent) n = static_cast<std::uint16_t>(SysVar(kSysSqlStk));
    Assert(n < kSqlSlots, "sqlControlFailure");
    return n;
}

PGconn* SqlSlotConn(std::uint16_t slot) { return g_slots[SqlSlot(slot)].conn; }
void SqlSlotConnSet(std::uint16_t slot, PGconn* conn) { g_slots[SqlSlot(slot)].conn = conn; }
bool SqlSlotConnected(std::uint16_t slot) { return g_slots[SqlSlot(slot)].conn != nullptr; }
bool SqlSlotHasResult(std::uint16_t slot) { return g_slots[SqlSlot(slot)].result != nullptr; }

void SqlConnFinish(PGconn* conn) {
    if (conn == nullptr) return;
    CollectPending(conn);
    // Every slot sharing the connection forgets it, so that none is left holding a freed handle.
    for (SqlControl& s : g_slots)
        if (s.conn == conn) s.conn = nullptr;
    MarkLost(conn, false);
    if (g_ahead.conn == conn) g_ahead = Ahead{};
    PreparedForget(conn);
    PQfinish(conn);
}

bool SqlConnPrepare(PGconn* conn) {
    // A new session has none of the old one's prepared statements.
    PreparedForget(conn);
    bool encoded = PQsetClientEncoding(conn, "WIN1252") == 0;
    // Plain literals are read as the standard says whatever the server's or the database's default.
    // The runtime's literals mean the same either way (SqlQuote), so a refusal here changes no text.
    PGresult* res = PQexec(conn, "SET standard_conforming_strings = on");
    bool conforming = PQresultStatus(res) == PGRES_COMMAND_OK;
    PQclear(res);
    // A new session listens to nothing: what the runtime listened to before is asked for again.
    bool listening = SqlListenSession(conn);
    return encoded && conforming && listening;
}

void SqlControlShutdown() {
    for (SqlControl& s : g_slots) {
        if (s.result != nullptr) PQclear(s.result);
        s.result = nullptr;
    }
    for (SqlControl& s : g_slots) SqlConnFinish(s.conn);
    g_lost.fill(nullptr);
    SqlListenShutdown();
}

namespace {

// A read outside a transaction may run again on the reset connection: it changes nothing, and no
// transaction it belonged to was lost with the session. Writes are never repeated blindly.
bool MayRunAgain(StrDesc statement) {
    constexpr const char* kRead = "SELECT ";
    const std::size_t n = std::strlen(kRead);
    if (SysBits(kSysAuxStat) & kAuxTransaction) return false;
    if (statement.len < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = statement.ptr[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != kRead[i]) return false;
    }
    return true;
}

// One run of a statement. With retry, a failure that left the connection bad is traced and
// answers *lost = true without being noted, so that the caller may run the statement again.
ErrCode ExecOnce(StrDesc statement, const SqlStatement& bound, bool prepare, std::uint16_t slot, std::uint16_t* count,
                 bool retry, bool* lost) {
    PGconn* conn = SqlSlotConn(kSqlCurrent);
    ErrCode result = ResetIfLost(conn, statement);
    *count = 0;
    *lost = false;
    if (result == 0) {
        PGresult* res = Exec(conn, bound, prepare);
        switch (PQresultStatus(res)) {
        case PGRES_COMMAND_OK:
            *count = ToCount(std::strtol(PQcmdTuples(res), nullptr, 10));
            PQclear(res);
            break;
        case PGRES_TUPLES_OK: {
            *count = ToCount(PQntuples(res));
            if (*count == 0) {
                PQclear(res);
                result = StatusCode(ReadStatus::kNoRecord);
                break;
            }
            std::uint16_t target = slot;
            if (target == kSqlCurrent) target = *count < 2 ? SqlHomeSlot() : SqlResultSlot();
            if (target >= kSqlSlots) {
                PQclear(res);
                result = kErrDataOutBound;
                break;
            }
            SysVarSet(kSysSqlStk, static_cast<std::int16_t>(target));
            if (g_slots[target].result != nullptr) PQclear(g_slots[target].result);
            g_slots[target].result = res;
            break;
        }
        default: {
            const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
            bool exists = state != nullptr && (std::strcmp(state, kStateUniqueViolation) == 0 ||
                                               std::strcmp(state, kStateDuplicateObject) == 0);
            std::string message = res != nullptr ? PQresultErrorMessage(res) : PQerrorMessage(conn);
            const std::string words = StrToStd(SqlRefusalWords(res, conn, SqlShown(statement)));
            PQclear(res);
            *count = 0;
            // A server that closed the session leaves the connection bad: reset it before its next use.
            if (conn != nullptr && PQstatus(conn) == CONNECTION_BAD) {
                MarkLost(conn, true);
                *lost = true;
            }
            if (*lost && retry) {
                Trace(statement, kErrSqlError);
                return kErrSqlError;
            }
            result = Failure(exists ? kErrDataExists : kErrSqlError, message.c_str(), statement, words);
        }
        }
    }
    Trace(statement, result);
    return result;
}

}  // namespace

namespace {

// A built text whose value marks are cut short: no builder writes one, so nothing of it is sent.
ErrCode Unbound(StrDesc statement) {
    ErrCode result = Failure(kErrSqlError, "a value of the statement is cut short", statement);
    Trace(statement, result);
    return result;
}

SqlSentWatch g_sentWatch = nullptr;

ErrCode Run(StrDesc statement, bool prepare, std::uint16_t slot, std::uint16_t* rows) {
    if (rows != nullptr) *rows = 0;
    if (statement.IsError()) return statement.len;
    if (g_sentWatch != nullptr) g_sentWatch(statement);
    DynScope scope;
    SqlStatement bound;
    if (!SqlBind(std::string_view(statement.ptr, statement.len), &bound)) return Unbound(statement);
    std::uint16_t count = 0;
    bool lost = false;
    bool again = MayRunAgain(statement);
    ErrCode result = ExecOnce(statement, bound, prepare, slot, &count, again, &lost);
    // The server closed the session (a restart between two commands): once more on the reset one.
    if (lost && again) result = ExecOnce(statement, bound, prepare, slot, &count, false, &lost);
    if (rows != nullptr) *rows = result < kErrFirstFailure ? count : 0;
    return result;
}

}  // namespace

void SqlSentWatchSet(SqlSentWatch watch) { g_sentWatch = watch; }

ErrCode SqlExec(StrDesc statement, std::uint16_t slot, std::uint16_t* rows) {
    return Run(statement, false, slot, rows);
}

ErrCode SqlExecStep(StrDesc statement, std::uint16_t slot, std::uint16_t* rows) {
    return Run(statement, true, slot, rows);
}

void SqlSendAhead(StrDesc statement) {
    AheadDrop();
    PGconn* conn = SqlSlotConn(kSqlCurrent);
    CollectPending(conn);
    if (conn == nullptr || statement.IsError() || IsLost(conn) || PQstatus(conn) != CONNECTION_OK) return;
    SqlStatement bound;
    if (!SqlBind(std::string_view(statement.ptr, statement.len), &bound)) return;
    std::vector<const char*> values = Values(bound);
    if (PQsendQueryParams(conn, bound.text.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                          nullptr, 0) == 1)
        g_ahead = Ahead{conn, std::move(bound)};
}

ErrCode SqlExecCommand(const std::string& statement, std::uint32_t* rows) {
    if (rows != nullptr) *rows = 0;
    PGconn* conn = SqlSlotConn(kSqlCurrent);
    // The trace and the error detail show the statement's first 65,535 bytes.
    StrDesc shown{statement.data(), static_cast<std::uint16_t>(statement.size() > 0xFFFF ? 0xFFFF : statement.size())};
    SqlStatement bound;
    if (!SqlBind(statement, &bound)) return Unbound(shown);
    if (ErrCode e = ResetIfLost(conn, shown)) return e;
    PGresult* res = Exec(conn, bound);
    ExecStatusType status = PQresultStatus(res);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        long n = status == PGRES_COMMAND_OK ? std::strtol(PQcmdTuples(res), nullptr, 10) : PQntuples(res);
        if (rows != nullptr) *rows = n < 0 ? 0 : static_cast<std::uint32_t>(n);
        PQclear(res);
        Trace(shown, 0);
        return 0;
    }
    ErrCode result = SqlResultFailure(conn, res, shown);
    PQclear(res);
    return result;
}

ErrCode SqlResultFailure(PGconn* conn, const PGresult* res, StrDesc shown) {
    DynScope scope;
    const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
    bool exists = state != nullptr && (std::strcmp(state, kStateUniqueViolation) == 0 ||
                                       std::strcmp(state, kStateDuplicateObject) == 0);
    std::string message = res != nullptr ? PQresultErrorMessage(res) : PQerrorMessage(conn);
    const std::string words = StrToStd(SqlRefusalWords(res, conn, SqlShown(shown)));
    SqlConnClosed(conn);
    ErrCode result = Failure(exists ? kErrDataExists : kErrSqlError, message.c_str(), shown, words);
    Trace(shown, result);
    return result;
}

void SqlPendingSet(SqlPendingCollect collect) {
    PGconn* conn = SqlSlotConn(kSqlCurrent);
    g_pending = collect != nullptr && conn != nullptr ? Pending{conn, collect} : Pending{};
}

bool SqlConnectionLost() { return IsLost(SqlSlotConn(kSqlCurrent)); }

bool SqlConnectionWatch() {
    PGconn* conn = SqlSlotConn(kSqlCurrent);
    if (conn == nullptr) return false;
    // What the server sent is read without sending anything: a session it ended shows here as a
    // connection libpq reports bad.
    if (!IsLost(conn) && (PQstatus(conn) != CONNECTION_OK || PQconsumeInput(conn) == 0)) SqlConnClosed(conn);
    if (!IsLost(conn)) return true;
    // A transaction, or statements whose results a run still collects, died with the old session:
    // their owner meets the loss at its next statement and reports it; nothing is reopened under it.
    if ((SysBits(kSysAuxStat) & kAuxTransaction) || g_pending.conn == conn) return false;
    return Reopen(conn);
}

ErrCode SqlConnReady(PGconn* conn, StrDesc statement) {
    if (g_ahead.conn == conn) AheadDrop();
    return ResetIfLost(conn, statement);
}

bool SqlConnClosed(PGconn* conn) {
    if (conn == nullptr || PQstatus(conn) != CONNECTION_BAD) return false;
    MarkLost(conn, true);
    return true;
}

ErrCode SqlSendRaw(StrDesc statement) {
    if (statement.IsError()) return statement.len;
    DynScope scope;
    SqlStatement bound;
    if (!SqlBind(std::string_view(statement.ptr, statement.len), &bound)) return kErrSqlError;
    PGresult* res = Exec(SqlSlotConn(kSqlCurrent), bound);
    ExecStatusType status = PQresultStatus(res);
    PQclear(res);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK ? 0 : kErrSqlError;
}

StrDesc SqlValue(std::uint16_t row, std::uint16_t column, std::uint16_t slot) {
    if (slot < kSqlSlots) SysVarSet(kSysSqlStk, static_cast<std::int16_t>(slot));
    PGresult* res = g_slots[SqlSlot(kSqlCurrent)].result;
    if (res == nullptr || row >= PQntuples(res) || column >= PQnfields(res)) return StrEmpty();
    int len = PQgetlength(res, row, column);
    return StrMake(PQgetvalue(res, row, column), static_cast<std::uint16_t>(len > 0xFFFF ? 0xFFFF : len));
}

StrDesc SqlValueView(std::uint16_t row, std::uint16_t column, std::uint16_t slot) {
    PGresult* res = g_slots[SqlSlot(slot)].result;
    if (res == nullptr || row >= PQntuples(res) || column >= PQnfields(res)) return StrEmpty();
    int len = PQgetlength(res, row, column);
    return StrDesc{PQgetvalue(res, row, column), static_cast<std::uint16_t>(len > 0xFFFF ? 0xFFFF : len)};
}

std::uint16_t SqlRows(std::uint16_t slot) {
    if (slot < kSqlSlots) SysVarSet(kSysSqlStk, static_cast<std::int16_t>(slot));
    PGresult* res = g_slots[SqlSlot(kSqlCurrent)].result;
    return res == nullptr ? 0 : ToCount(PQntuples(res));
}

std::uint16_t SqlColumn(std::uint16_t slot, const char* name) {
    PGresult* res = g_slots[SqlSlot(slot)].result;
    int n = res == nullptr ? -1 : PQfnumber(res, name);
    return n < 0 ? 0xFFFF : static_cast<std::uint16_t>(n);
}

void SqlClear(std::uint16_t slot) {
    SqlControl& s = g_slots[SqlSlot(slot)];
    if (s.result != nullptr) PQclear(s.result);
    s.result = nullptr;
}

std::uint16_t SqlResultSlot() {
    PGconn* current = SqlSlotConn(kSqlCurrent);
    for (std::uint16_t i = 1; i < kSqlSlots; ++i) {
        SqlControl& s = g_slots[i];
        if (s.result == nullptr && (s.conn == nullptr || s.conn == current)) {
            s.conn = current;
            return i;
        }
    }
    return kSqlNoSlot;
}

std::uint16_t SqlHomeSlot() {
    std::uint16_t current = SqlSlot(kSqlCurrent);
    for (std::uint16_t i = 0; i < current; ++i)
        if (g_slots[i].conn == g_slots[current].conn) return i;
    return current;
}

StrDesc SqlCleanMessage(const char* text) {
    std::string s = text != nullptr ? text : "";
    // Only the line ends and blanks after the text go: a closing quote, a full stop or a port number
    // at its end belong to the message.
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
    struct Swap { const char* utf8; const char* cp1252; };
    static constexpr Swap kSwaps[] = {
        {"\xC2\xAB", "\""}, {"\xC2\xBB", "\""}, {"\xC3\xB3", "\xF3"}, {"\xC3\xB1", "\xF1"},
    };
    for (const Swap& swap : kSwaps) {
        for (std::size_t at = s.find(swap.utf8); at != std::string::npos; at = s.find(swap.utf8, at + 1))
            s.replace(at, 2, swap.cp1252);
    }
    return StrFromStd(s);
}

}  // namespace rt
