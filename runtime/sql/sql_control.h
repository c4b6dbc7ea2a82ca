// The eight SqlControl slots, each a connection and a held query result, and the execution of single
// statements on them. _SQLSTK names the current slot; a connection's home slot is the lowest slot that
// holds it, and further slots on the same connection hold results that must outlive the next statement.
// Every statement is traced at level 4 when it succeeds (result 0, kStatusOtherKey or kStatusNoRecord)
// and at level 6 otherwise.
#pragma once
#include <string>
#include <cstdint>
#include "runtime/text/str_desc.h"

namespace rt {

constexpr std::uint16_t kSqlSlots = 8;
constexpr std::uint16_t kSqlCurrent = 0xFFFF;  // "the current slot" wherever a slot is taken
constexpr std::uint16_t kSqlNoSlot = 0xFFFF;   // SqlResultSlot: no free slot

// Bits of _AUXSTAT that the SQL layer sets and reads.
enum SqlAuxBits : std::uint16_t {
    kAuxRawSql = 256,          // conditions are written in SQL already: SqlWhere passes them on
    kAuxSqlConnected = 2048,   // an SQL connection is open
    kAuxTransaction = 4096,    // a transaction is open
};

// Trace masks of SQL statements and connection strings.
constexpr std::uint16_t kSqlTraceOk = 4;
constexpr std::uint16_t kSqlTraceFailed = 6;

// The slot the number stands for: kSqlCurrent gives _SQLSTK. A number of 8 or more breaks the
// contract checked by the assertion "sqlControlFailure".
std::uint16_t SqlSlot(std::uint16_t n);

// Every statement text below may hold values as marks (sql_params.h): they reach the server as the
// statement's parameters, never as SQL text, and traces and messages show them as $1, $2, ...

// Sends statement on the current slot's connection. 0 for a command or a query with rows (held in
// slot, or with slot kSqlCurrent in the home slot for fewer than 2 rows and in a fresh result slot
// for more, which then becomes current); kStatusNoRecord for a query without rows; kErrDataOutBound
// when rows came and no slot is free; kErrDataExists for a unique violation or a duplicate object;
// kErrSqlError for any other failure, noted as first error (area SQLEXEC) with the server's message
// and the statement in the detail. An error descriptor is not sent: its code is the result. rows,
// when given, receives the affected or returned row count (0 after a failure).
ErrCode SqlExec(StrDesc statement, std::uint16_t slot = kSqlCurrent, std::uint16_t* rows = nullptr);
// The same for a statement run again and again with other values (a navigation step): prepared once
// per connection and text, re-prepared on a new session and when the table changed under it.
ErrCode SqlExecStep(StrDesc statement, std::uint16_t slot = kSqlCurrent, std::uint16_t* rows = nullptr);

// Sends statement on the current slot's connection without waiting for its result. The next SqlExec of
// the same text on that connection takes the result from there; any other statement on it first
// drops what was sent ahead, so that nothing runs out of its order as far as the caller can see. A
// statement still ahead is dropped when another one is sent ahead.
void SqlSendAhead(StrDesc statement);

// Sends a statement of any length (several ';'-separated ones run as one transaction unless they
// open their own) on the current slot's connection and keeps no result: 0, kErrDataExists for a unique violation
// or a duplicate object, kErrSqlError for any other failure, noted as SqlExec notes it. *rows receives the
// row count the last statement reports.
ErrCode SqlExecCommand(const std::string& statement, std::uint32_t* rows);

// A connection may carry statements whose results the module that sent them collects later (a bulk
// run reads its next block while the server works on the one it sent). That module names how they
// are collected; any other use of the connection through this module collects them first, so that
// no statement meets a busy connection and nothing runs out of its order. Set for the current slot's
// connection; null clears it. The collection is called at most once and clears it before it runs.
using SqlPendingCollect = void (*)();
void SqlPendingSet(SqlPendingCollect collect);

// Called with the built text (values as marks) of each statement SqlExec or SqlExecStep sends, before
// it is sent; null for none. What benchmarks take the statements of a step from.
using SqlSentWatch = void (*)(StrDesc built);
void SqlSentWatchSet(SqlSentWatch watch);

// Sends statement as it is (its values as parameters, unprepared) on the current slot's connection and drops its result: no trace, no slot,
// no status mapping. What benchmarks compare the runtime's own statements with. 0 when the server
// ran it, else kErrSqlError.
ErrCode SqlSendRaw(StrDesc statement);

// Value of a column of a row of the slot's held result (the slot becomes current unless it is
// kSqlCurrent); empty when it holds none or the position is outside the result. The view is valid
// until the slot's result is cleared or replaced.
StrDesc SqlValue(std::uint16_t row, std::uint16_t column, std::uint16_t slot);
// The same value as a view into the held result itself, without a copy and without making the slot
// current: for loops that read every column of many rows.
StrDesc SqlValueView(std::uint16_t row, std::uint16_t column, std::uint16_t slot);
// Row count of the slot's held result (the slot becomes current); 0 when it holds none.
std::uint16_t SqlRows(std::uint16_t slot);
// Column number of a result column by name, 0xFFFF when absent.
std::uint16_t SqlColumn(std::uint16_t slot, const char* name);
// Releases the slot's held result.
void SqlClear(std::uint16_t slot);
// The first slot from 1 to 7 holding no result whose connection is none or the current one; it is
// given the current connection. kSqlNoSlot when none is free.
std::uint16_t SqlResultSlot();
// The lowest slot below _SQLSTK that holds the current slot's connection, or _SQLSTK itself.
std::uint16_t SqlHomeSlot();
// Whether the slot holds a connection, and whether it holds a result.
bool SqlSlotConnected(std::uint16_t slot);
bool SqlSlotHasResult(std::uint16_t slot);

// Whether the current slot's connection was closed under the last statement that failed on it and has
// not come back since (the one reset before its next statement failed too, or no statement ran yet).
// A run that writes stops there: every later record would fail the same way or land on a session that
// lost what the failed one was doing.
bool SqlConnectionLost();

// For a window that only watches the current slot's connection (the list waiting for announced
// changes): reads what the server sent (nothing is sent), and when the server closed the session, opens
// a new one in its place, as the next statement would. Never while a transaction or statements sent
// ahead of their collection were open on the old session: their owner meets the loss itself. No error
// is noted (a failed reopen is traced and left for the next statement to meet). Whether the
// connection holds a session now; false without a connection.
bool SqlConnectionWatch();

// A server or client message made fit for the detail text: trailing line ends and blanks removed
// (a closing quote, a full stop, a number or an accented letter at its end stays), and the UTF-8
// forms of « and » turned into '"', of ó and ñ into their Windows-1252 bytes. On DynStrings.
StrDesc SqlCleanMessage(const char* text);

}  // namespace rt
