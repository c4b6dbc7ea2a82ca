// Change notices: LISTEN on the runtime's connection, the channels asked for again on each new
// session, and the notices read from what arrived.
#include "runtime/sql/sql_notify.h"

#include <libpq-fe.h>

#include <chrono>
#include <string>
#include <vector>

#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_internal.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/text/str_bridge.h"

namespace rt {

namespace {

// A channel listened to, and the session of its last take (or of its LISTEN).
struct Channel {
    std::string name;
    std::uint32_t session = 0;
};
std::vector<Channel> g_channels;
// Sessions the runtime has opened, its first included: a take on a newer one than its channel's
// knows that changes went unannounced.
std::uint32_t g_session = 0;

// While the server is away, a new session is tried at most this often, so that a window looking for
// notices several times a second does not spend its time in connection attempts.
constexpr std::chrono::milliseconds kReopenEvery{1000};
std::chrono::steady_clock::time_point g_nextReopen{};

Channel* Find(const std::string& name) {
    for (Channel& c : g_channels)
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace

ErrCode SqlListen(StrDesc channel) {
    if (channel.IsError()) return channel.len;
    const std::string name = StrToStd(channel);
    // Kept before it is sent: a session lost now listens once it is back.
    if (Find(name) == nullptr) g_channels.push_back(Channel{name, g_session});
    return SqlExecCommand("LISTEN " + SqlIdent(name) + ";", nullptr);
}

std::uint16_t SqlTakeNotices(StrDesc channel) {
    PGconn* conn = SqlSlotConn(kSqlCurrent);
    if (conn == nullptr || channel.IsError()) return 0;
    const auto now = std::chrono::steady_clock::now();
    const bool lost = SqlConnectionLost() || PQstatus(conn) != CONNECTION_OK;
    if (lost && now < g_nextReopen) return 0;
    // Reads what the server has sent already; nothing is sent, so this never waits on a session that
    // is there. One the server ended is opened anew (and listens again).
    if (!SqlConnectionWatch()) {
        g_nextReopen = now + kReopenEvery;
        return 0;
    }
    const std::string wanted = StrToStd(channel);
    std::uint16_t count = 0;
    while (PGnotify* notice = PQnotifies(conn)) {
        if (wanted == notice->relname && count < 0xFFFF) ++count;
        PQfreemem(notice);
    }
    if (Channel* c = Find(wanted); c != nullptr && c->session != g_session) {
        c->session = g_session;
        if (count < 0xFFFF) ++count;
    }
    return count;
}

bool SqlListenSession(pg_conn* conn) {
    ++g_session;
    bool all = true;
    for (const Channel& c : g_channels) {
        PGresult* res = PQexec(conn, ("LISTEN " + SqlIdent(c.name) + ";").c_str());
        all = PQresultStatus(res) == PGRES_COMMAND_OK && all;
        PQclear(res);
    }
    return all;
}

void SqlListenShutdown() {
    g_channels.clear();
    g_nextReopen = {};
}

}  // namespace rt
