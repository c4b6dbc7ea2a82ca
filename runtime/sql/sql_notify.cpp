// Change notices: LISTEN on the runtime's connection, and the notices read from what arrived.
#include "runtime/sql/sql_notify.h"

#include <libpq-fe.h>

#include <string>

#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_internal.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/text/str_bridge.h"

namespace rt {

ErrCode SqlListen(StrDesc channel) {
    if (channel.IsError()) return channel.len;
    return SqlExecCommand("LISTEN " + SqlIdent(channel) + ";", nullptr);
}

std::uint16_t SqlTakeNotices(StrDesc channel) {
    PGconn* conn = SqlSlotConn(kSqlCurrent);
    if (conn == nullptr || channel.IsError() || PQstatus(conn) != CONNECTION_OK) return 0;
    // Reads what the server has sent already; nothing is sent, so this never waits.
    if (PQconsumeInput(conn) == 0) return 0;
    const std::string wanted = StrToStd(channel);
    std::uint16_t count = 0;
    while (PGnotify* notice = PQnotifies(conn)) {
        if (wanted == notice->relname && count < 0xFFFF) ++count;
        PQfreemem(notice);
    }
    return count;
}

}  // namespace rt
