// The server's refusals in words a person can act on: a statement refused for want of a privilege, in
// a read-only transaction, for a rule of the table, or because the connection was lost gets a catalog
// text that says which and names the table, ahead of the server's own message.
#pragma once
#include <string>

#include "runtime/text/str_desc.h"

// libpq's handles, declared as libpq-fe.h declares them: callers outside this folder see no more of it.
typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace rt {

// The words for the failed result res of statement on conn (res may be null when libpq gave none):
// the catalog text of the refusal's kind with the table filled in (the one the server names, else the
// first quoted name of the statement), on DynStrings; the empty text for any other failure.
StrDesc SqlRefusalWords(const PGresult* res, const PGconn* conn, StrDesc statement);
// Whether the failed result res is refused for the whole table, whatever the row (no privilege on it,
// a read-only transaction): sending its rows again one by one would only be refused alike.
bool SqlRefusalWholeTable(const PGresult* res);

// Whether the failure worded last (SqlRefusalWords, SqlLostConnectionWords) was refused for the whole
// table, as SqlRefusalWholeTable tells: for callers that see the failure only as its code and detail.
bool SqlLastRefusalWholeTable();

// The words for a statement that could not run because the connection was lost (a reset that failed,
// or an open transaction that died with the session).
StrDesc SqlLostConnectionWords(StrDesc statement);

// The words of the last refusal given by either function above since SqlRefusalForget (Windows-1252;
// empty when there was none). A caller whose own report replaces the error detail (an expression
// names the operand that failed) still says why the server refused.
std::string SqlRefusalLast();
void SqlRefusalForget();

}  // namespace rt
