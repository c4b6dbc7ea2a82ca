// Changes made by others, as the server announces them: a table whose triggers send NOTIFY on a
// channel is listened to on the current connection, and the notices that arrived are taken without a
// round trip (what the server already sent is read, nothing is asked), so a window can look for them
// several times a second. The channels listened to are kept here and asked for again on every session
// the runtime opens (the server restarted, or ended the session): a session that was away missed
// whatever changed meanwhile, and its first take says so.
#pragma once
#include <cstdint>

#include "runtime/text/str_desc.h"

// libpq's connection, by name only: the SQL modules pass it, the rest of the runtime never sees it.
struct pg_conn;

namespace rt {

// Listens to channel on the current connection ("LISTEN"; a table's triggers of the default schema
// announce its changes on a channel of the table's name), and on every session opened after it: 0, or
// the failure (a LISTEN refused because the session was lost takes effect on the next one). A table
// without such triggers simply sends nothing.
ErrCode SqlListen(StrDesc channel);
// The notices on channel that have arrived on the current connection since the last call (others are
// dropped); 0 without a connection or when none arrived. A session the server ended is opened anew
// here (see SqlConnectionWatch); the first take on a session newer than the one of the last take
// counts one notice more, since what changed while no session listened was announced to nobody.
std::uint16_t SqlTakeNotices(StrDesc channel);

// For the SQL modules. A new session of the runtime (its first and every reset) listens to every
// channel listened to before: whether the server took them all.
bool SqlListenSession(pg_conn* conn);
// The end of the run: no channel is listened to any more.
void SqlListenShutdown();

}  // namespace rt
