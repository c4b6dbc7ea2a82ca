// The connection settings: the extra names of a connection parameter file, and the connection string
// libpq reads.
#include "runtime/sql/sql_settings.h"

#include <cstring>

#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/named_values.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_build.h"
#include "runtime/text/text_clean.h"

namespace rt {

namespace {

// The four names the runtime reads itself (see SqlConnectFrom), and the extras libpq takes as they are.
constexpr const char* kOwnNames[] = {"sqlhost", "database", "user", "passw"};
constexpr const char* kExtraNames[] = {"port", "sslmode", "sslrootcert", "sslcert", "sslkey",
                                       "connect_timeout", "application_name", "service"};

bool IsOneOf(const std::string& name, const auto& names) {
    for (const char* known : names)
        if (name == known) return true;
    return false;
}

// A value as libpq reads it in a connection string: in single quotes, with ' and \ escaped.
void AppendValue(std::string& out, const char* keyword, const std::string& value) {
    if (!out.empty()) out += ' ';
    out += keyword;
    out += " = '";
    for (char c : value) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    out += '\'';
}

bool AllDigits(const std::string& text) {
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// "name:port" and "[address]:port" split into host and port; anything else (a socket folder, a bare
// IPv6 address, a name without a port) stays whole.
void SplitHostPort(const std::string& given, std::string* host, std::string* port) {
    *host = given;
    port->clear();
    const std::size_t colon = given.rfind(':');
    if (colon == std::string::npos || colon == 0 || given[0] == '/') return;
    const std::string tail = given.substr(colon + 1);
    if (!AllDigits(tail)) return;
    std::string head = given.substr(0, colon);
    if (head.size() >= 2 && head.front() == '[' && head.back() == ']') {
        head = head.substr(1, head.size() - 2);
    } else if (head.find(':') != std::string::npos) {
        return;
    }
    *host = head;
    *port = tail;
}

}  // namespace

const char* SqlExtraSettingNames() {
    return "port, sslmode, sslrootcert, sslcert, sslkey, connect_timeout, application_name, service";
}

namespace {

// A piece of the file that is no setting, reported by the name of the setting before it and their
// place, never by its text: it may be part of a password (passw=S3cr3t Lector! or passw= 'S3cr3t').
ErrCode RefusePiece(StrDesc file, unsigned place, const std::string& name, const std::string& unquotedBefore) {
    DynScope scope;
    const std::string at = std::to_string(unquotedBefore.empty() ? place : place - 1);
    if (!unquotedBefore.empty())
        return ErrSetText(kErrData, FormatText(0xFFFF, MsgText(kMsgSqlSettingUnquoted), StrToC(file), at.c_str(),
                                               unquotedBefore.c_str(), unquotedBefore.c_str()));
    if (name.empty())
        return ErrSetText(kErrData, FormatText(0xFFFF, MsgText(kMsgSqlSettingNoName), StrToC(file), at.c_str()));
    return ErrSetText(kErrData, FormatText(0xFFFF, MsgText(kMsgSqlUnknownSetting), StrToC(file), name.c_str(),
                                           SqlExtraSettingNames()));
}

}  // namespace

ErrCode SqlSettingsReadExtras(StrDesc block, StrDesc file, SqlSettings* settings) {
    if (block.IsError()) return block.len;
    DynScope scope;
    std::uint16_t pos = 0;
    StrDesc name, raw;
    unsigned place = 0;
    std::string unquotedBefore;  // the setting just read, when its value was not quoted
    while (NamedValueNext(block, &pos, &name, &raw)) {
        ++place;
        const std::string key = StrToStd(name);
        const StrDesc value = Trim(raw, kTrimBoth);
        const bool quoted = value.len != 0 && (value.ptr[0] == '\'' || value.ptr[0] == '"');
        const bool known = IsOneOf(key, kOwnNames) || IsOneOf(key, kExtraNames);
        // Whatever follows an unquoted value and is no setting may be the rest of that value.
        if (!known) return RefusePiece(file, place, key, unquotedBefore);
        unquotedBefore = quoted ? std::string() : key;
        if (IsOneOf(key, kOwnNames)) continue;
        settings->extras.emplace_back(key, StrToStd(Unquote(value)));
    }
    return 0;
}

std::string SqlSettingExtra(const SqlSettings& settings, const char* name) {
    for (const auto& [key, value] : settings.extras)
        if (key == name) return value;
    return std::string();
}

std::string SqlSettingsConnString(const SqlSettings& settings, bool masked) {
    const bool service = !SqlSettingExtra(settings, "service").empty();
    std::string host, port;
    SplitHostPort(settings.host, &host, &port);
    const std::string given = SqlSettingExtra(settings, "port");
    if (!given.empty()) port = given;
    std::string out;
    // A service's own values stand where the file leaves a value empty.
    const auto wanted = [&](const std::string& value) { return !service || !value.empty(); };
    if (!settings.database.empty()) AppendValue(out, "dbname", settings.database);
    if (wanted(host)) AppendValue(out, "host", host);
    if (!port.empty()) AppendValue(out, "port", port);
    if (wanted(settings.user)) AppendValue(out, "user", settings.user);
    if (wanted(settings.password)) AppendValue(out, "password", masked ? std::string("***") : settings.password);
    for (const auto& [key, value] : settings.extras)
        if (key != "port") AppendValue(out, key.c_str(), value);
    return out;
}

}  // namespace rt
