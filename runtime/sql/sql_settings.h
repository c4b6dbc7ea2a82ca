// The settings of a connection: the four the runtime has always read (server, database, user,
// password) and the ones a team server needs beside them (port, TLS, a service name ...), which go to
// libpq under its own keywords. The connection string quotes every value as libpq reads it.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "runtime/text/str_desc.h"

namespace rt {

struct SqlSettings {
    std::string host;      // a host name, an address or a socket folder; "host:port" names the port too
    std::string database;
    std::string user;
    std::string password;
    // libpq keyword and value, in the order given; only names of SqlExtraSettingNames.
    std::vector<std::pair<std::string, std::string>> extras;
};

// The names a connection parameter file may carry besides sqlhost, database, user and passw, as
// libpq calls them: port, sslmode, sslrootcert, sslcert, sslkey, connect_timeout, application_name,
// service. Comma-separated, for messages.
const char* SqlExtraSettingNames();

// Reads the settings beyond the four out of a parameter block (the lines of a connection parameter
// file joined): each NAME='value' whose name is one of SqlExtraSettingNames goes into extras, its
// value unquoted and in its own case. Any other name but the four is refused: kErrData, with a detail
// naming the file and the name.
ErrCode SqlSettingsReadExtras(StrDesc block, StrDesc file, SqlSettings* settings);

// The connection string: dbname, host, port, user and password, then the other settings, each
// "keyword = 'value'" with ' and \ escaped. A host of the form "name:port" (or "[address]:port") gives
// its port, unless a port setting is there. With a service, the four that are empty are left out, so
// that the service file (~/.pg_service.conf) fills them. With masked, the password shows as ***.
std::string SqlSettingsConnString(const SqlSettings& settings, bool masked);

// The value of one extra setting, empty when it is not given.
std::string SqlSettingExtra(const SqlSettings& settings, const char* name);

}  // namespace rt
