// Changes made by others, as the server announces them: a table whose triggers send NOTIFY on a
// channel is listened to on the current connection, and the notices that arrived are taken without a
// round trip (what the server already sent is read, nothing is asked), so a window can look for them
// several times a second.
#pragma once
#include <cstdint>

#include "runtime/text/str_desc.h"

namespace rt {

// Listens to channel on the current connection ("LISTEN"; a table's triggers of the default schema
// announce its changes on a channel of the table's name): 0, or the failure. A table without such
// triggers simply sends nothing.
ErrCode SqlListen(StrDesc channel);
// The notices on channel that have arrived on the current connection since the last call (others are
// dropped); 0 without a connection or when none arrived.
std::uint16_t SqlTakeNotices(StrDesc channel);

}  // namespace rt
