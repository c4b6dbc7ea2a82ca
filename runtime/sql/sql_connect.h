// Opening and closing the SQL connection. The parameters come from the first source that works: the
// runtime options sqlhost, database, user and passw; the parameter file sqlparams.dat; or the
// answer of the credentials dialog, which can be remembered in the user parameter file (written
// readable by its owner only). Connecting first registers the database's tables (schema discovery)
// when no data file exists yet.
#pragma once
#include <cstdint>
#include "runtime/sql/sql_settings.h"
#include "runtime/text/str_desc.h"

namespace rt {

// Low four bits of the start hook's code.
enum SqlHookPhase : std::uint8_t {
    kSqlHookEarly = 1,    // early in the runtime's start: nothing to do
    kSqlHookConnect = 2,  // after start-up: log in
    kSqlHookEnd = 3,      // at the end of the run: disconnect
};

// The runtime's SQL hook. Code with low bits 2: SqlLogin("sqlparams.dat", code >> 4 as a signed byte,
// catalog text kMsgCredentialsCaption); low bits 3: every connection closed and every held result released, 0;
// anything else 0.
ErrCode SqlStartHook(std::uint8_t code);

// Connects from source (SqlConnectFrom) and, while that is refused (kErrSqlError), asks the credentials
// dialog (a field-entry dialog captioned title; kErrCancelled at once where the desktop cannot show one) and
// tries its answer. Gives 0 (the text that led to the connection is kept in slot (0, 11),
// or (0, 12) when 11 holds one), the dialog's status, or the failure that ended the attempts.
// A dialog ended by a key outside the accept class gives 0 without a connection.
ErrCode SqlLogin(StrDesc source, std::uint8_t flags, StrDesc title);
// One attempt: a text of four comma items or more is a dialog answer (item 5 non-zero remembers it:
// kErrFileIo when that fails), else the options when sqlhost is set, else the parameter file named by
// source (sqlparams.dat when empty; kErrSqlError with an empty detail when it is missing, so that the dialog
// asks; a file that is there but cannot be read, is empty, is not text or is longer than a parameter
// text may be gives kErrFileIo or kErrData with a message naming it, since no answer would mend it), whose settings
// beyond the four (SqlSettingsReadExtras) go to libpq too: a name it should not hold gives kErrData.
ErrCode SqlConnectFrom(StrDesc source, std::uint8_t flags);
// Opens a connection in the current slot, or in the first free one when the current slot holds one
// (kErrOutOfMemory when all eight do). An empty user is "guest"; without a database name no table is
// registered. kErrSqlError (noted, area SQLCONNECT, server message in the detail) when refused. The trace line
// is the connection string with the password shown as '***', a blank and the result.
ErrCode SqlConnect(StrDesc host, StrDesc database, StrDesc user, StrDesc password, std::uint8_t flags);
// SqlConnect with every setting (SqlSettingsConnString); a non-zero failed is the result without an
// attempt (a setting that could not be read), traced as SqlConnect traces. With a service the empty
// user stays empty, for the service to name.
ErrCode SqlConnectWith(SqlSettings settings, std::uint8_t flags, ErrCode failed = 0);
// Closes the current slot's connection (every slot sharing it forgets it), then moves _SQLSTK down
// while it is above 0 and names a slot without a connection. Held results stay.
void SqlDisconnect();

// Name of the user parameter file for start flags (bits 2-3): sqlusrprm.dat, sqladmprm.dat,
// slqusrpr2.dat, or empty for none.
StrDesc SqlUserParmFile(std::uint8_t flags);
// The connection string of the four values, each quoted as libpq reads it (' and \ escaped). With
// masked, the password shows as ***.
StrDesc SqlConnString(StrDesc host, StrDesc database, StrDesc user, StrDesc password, bool masked);

}  // namespace rt
