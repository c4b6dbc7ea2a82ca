// What the SQL modules share of the slot table: the libpq handles themselves. Only files of
// runtime/sql include this header, so that libpq stays inside this folder.
#pragma once
#include <libpq-fe.h>

#include <cstdint>
#include "runtime/text/str_desc.h"

namespace rt {

// The connection of a slot (null when none) and the slot's held result (null when none).
PGconn* SqlSlotConn(std::uint16_t slot);
void SqlSlotConnSet(std::uint16_t slot, PGconn* conn);
// Finishes conn and forgets it in every slot that holds it; held results stay.
void SqlConnFinish(PGconn* conn);
// Sets what every connection works in: the client encoding (texts are Windows-1252 inside the
// runtime) and standard_conforming_strings on; forgets the statements prepared on its earlier session.
// False when the server refused either.
bool SqlConnPrepare(PGconn* conn);
// Notes a statement the server refused (res, or the connection's own message when res is null) as
// SqlExecCommand notes it: kErrDataExists for a unique violation or a duplicate object, else
// kErrSqlError; the first error with the refusal in words, the server's message and shown in the
// detail, the connection marked lost when the server closed it (as SqlConnClosed marks it), and the
// trace line. res stays the caller's to clear.
ErrCode SqlResultFailure(PGconn* conn, const PGresult* res, StrDesc shown);
// Releases every held result and every connection (the end of the run).
void SqlControlShutdown();
// Before a statement sent past SqlExec (a COPY) on conn: what was sent ahead on it is dropped, and a
// connection the server closed is reset first. 0, or the failure noted as SqlExec notes its own.
ErrCode SqlConnReady(PGconn* conn, StrDesc statement);
// After such a statement failed: whether libpq reports conn bad (the server closed it), which then
// marks it lost, so that it is reset before its next statement.
bool SqlConnClosed(PGconn* conn);

}  // namespace rt
