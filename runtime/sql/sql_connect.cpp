// The SQL connection: its parameters from options, parameter file or credentials dialog, the login
// loop, the connection string, and the remembered credentials file.
#include "runtime/sql/sql_connect.h"

#include <cstdio>
#include <string>

#include "platform/process.h"
#include "runtime/data/file_table.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/env/options.h"
#include "runtime/env/parm_files.h"
#include "runtime/env/streams.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_cursor.h"
#include "runtime/sql/sql_internal.h"
#include "runtime/sql/sql_schema.h"
#include "runtime/sql/sql_settings.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/slot_table.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_build.h"
#include "runtime/text/text_clean.h"
#include "runtime/text/text_lists.h"
#include "runtime/ui/accept.h"
#include "runtime/ui/win_keys.h"
#include "runtime/vars/parm_blocks.h"
#include "runtime/vars/run_log.h"
#include "runtime/vars/var_system.h"

namespace rt {

namespace {

constexpr std::uint16_t kAnswerItems = 4;  // server, database, user, password (5: remember)
constexpr std::uint16_t kAnswerRemember = 5;
constexpr std::uint64_t kParmFileMax = 0xFFFF;  // a parameter file is read as one runtime text
constexpr std::uint8_t kFlagsLoadFiles = 3;  // start flags that let the first connection register tables

// Replaces the user parameter file with text. The old file goes and a new one is created readable
// by its owner only, through the platform's own path conversion, before the credentials are written
// into it, so that they are never readable by others. 0, or kErrFileIo when not every byte was written (an
// empty text writes nothing and gives kErrFileIo).
ErrCode RememberAnswer(StrDesc file, StrDesc text) {
    if (file.len == 0) return 0;
    std::string path = StrToStd(file);
    PlatformRemove(path);
    std::FILE* f = PlatformCreatePrivate(path);
    if (f == nullptr) return kErrFileIo;
    bool ok = text.len != 0 && !text.IsError() && PlatformWrite(f, text.ptr, text.len) == text.len;
    ok = PlatformFlush(f) == 0 && ok;
    ok = PlatformClose(f) == 0 && ok;
    return ok ? 0 : kErrFileIo;
}

// The remembered answer: 'localhost' when the file is missing or empty, empty when it cannot be read.
StrDesc RememberedAnswer(StrDesc file) {
    if (file.len == 0 || PlatformFindFiles(StrToStd(file)).empty()) return S("'localhost'");
    StreamOpened opened = StreamOpen(file, kStreamReadOnly | kStreamNoLink | kStreamQuiet);
    if (!opened.ok()) return StrEmpty();
    StreamHandle h = opened.handle();
    std::uint32_t size = StreamSize(h);
    StrDesc content = size == 0 ? S("'localhost'")
                                : StreamReadDyn(h, 0, static_cast<std::uint16_t>(size > 0xFFFF ? 0xFFFF : size));
    StreamClose(h);
    return content.IsError() ? StrEmpty() : content;
}

// An item of the remembered answer as a default of the form: a whole quoted text with no other quote
// of its kind inside, as the dialog writes it, or nothing. Anything else (a value cut at a comma of
// the password, a quote left open, an unquoted text) would be read as an expression, which fails
// naming it: a piece of the password in a message, and no dialog to mend it.
StrDesc FormDefault(StrDesc item) {
    if (item.IsError() || item.len == 0) return StrEmpty();
    const char quote = item.ptr[0];
    if (item.len < 2 || (quote != '\'' && quote != '"') || item.ptr[item.len - 1] != quote) return StrEmpty();
    for (std::uint16_t i = 1; i + 1 < item.len; ++i)
        if (item.ptr[i] == quote) return StrEmpty();
    return item;
}

// The one-line form of the credentials dialog: catalog kMsgCredentialsForm filled with the first four
// items of the remembered answer, as they stand when they are whole quoted texts.
StrDesc CredentialsForm(std::uint8_t flags) {
    std::uint16_t m = DynMark();
    StrDesc remembered = RememberedAnswer(SqlUserParmFile(flags));
    const char* item[kAnswerItems];
    for (std::uint16_t i = 0; i < kAnswerItems; ++i) item[i] = StrToC(FormDefault(Item(remembered, ',', i + 1)));
    StrDesc form = FormatText(0xFFFF, MsgText(kMsgCredentialsForm), item[0], item[1], item[2], item[3]);
    return DynKeep(m, form);
}

}  // namespace

StrDesc SqlUserParmFile(std::uint8_t flags) {
    switch ((flags >> 2) & 3) {
    case 0: return S("sqlusrprm.dat");
    case 1: return S("sqladmprm.dat");
    case 2: return S("slqusrpr2.dat");
    default: return StrEmpty();
    }
}

StrDesc SqlConnString(StrDesc host, StrDesc database, StrDesc user, StrDesc password, bool masked) {
    SqlSettings settings{StrToStd(host), StrToStd(database), StrToStd(user), StrToStd(password), {}};
    return StrFromStd(SqlSettingsConnString(settings, masked));
}

ErrCode SqlStartHook(std::uint8_t code) {
    switch (code & 0x0F) {
    case kSqlHookConnect: {
        DynScope scope;
        std::uint8_t flags = static_cast<std::uint8_t>(static_cast<std::int8_t>(code) >> 4);
        return SqlLogin(S("sqlparams.dat"), flags, StrCopy(MsgText(kMsgCredentialsCaption)));
    }
    case kSqlHookEnd:
        SqlDisconnect();
        // The run ends: no connection or result may outlive it.
        SqlControlShutdown();
        CursorShutdown();
        SysBitsSet(kSysAuxStat, static_cast<std::uint16_t>(SysBits(kSysAuxStat) & ~kAuxSqlConnected));
        return 0;
    default:
        return 0;
    }
}

ErrCode SqlLogin(StrDesc source, std::uint8_t flags, StrDesc title) {
    std::uint16_t mark = DynMark();
    ErrCode r = kErrSqlError;
    do {
        if (source.len != 0) {
            r = SqlConnectFrom(source, flags);
            if (r != kErrSqlError) break;
        }
        // A desktop that cannot show the dialog (the terminal, or none) answers as cancelled.
        const AcceptResult answer = Accept(title, CredentialsForm(flags));
        if (answer.status == kNone) {
            r = kErrCancelled;
            break;
        }
        source = DynKeep(mark, answer.values.IsError() ? StrEmpty() : answer.values);
        r = answer.status;
        if (r == 0 && KeyIsAccept(answer.key)) r = kErrSqlError;
    } while (r == kErrSqlError);
    if (r == 0) {
        std::uint16_t item = SlotGet(kRunGroup, kSlotDatabase).len == 0 ? kSlotDatabase : kSlotDatabase2;
        SlotSet(kRunGroup, item, source);
    }
    DynRelease(mark);
    return r;
}

ErrCode SqlConnectFrom(StrDesc source, std::uint8_t flags) {
    DynScope scope;
    StrDesc host, database, user, password;
    SqlSettings settings;
    if (ItemCount(source, ',') >= kAnswerItems) {
        StrDesc remember = Unquote(Trim(Item(source, ',', kAnswerRemember), kTrimBoth));
        if (StrToNum(remember) != 0) {
            if (ErrCode e = RememberAnswer(SqlUserParmFile(flags), source)) return e;
        }
        host = Unquote(Item(source, ',', 1));
        database = Unquote(Item(source, ',', 2));
        user = Unquote(Item(source, ',', 3));
        password = Unquote(Item(source, ',', 4));
    } else if (OptValue(S("sqlhost")).len != 0) {
        host = StrCopy(OptValue(S("sqlhost")));
        database = StrCopy(OptValue(S("database")));
        user = StrCopy(OptValue(S("user")));
        password = StrCopy(OptValue(S("passw")));
    } else {
        StrDesc file = source.len != 0 ? source : S("sqlparams.dat");
        // A missing file leaves the answer to the dialog; one that is there but cannot be used is
        // an error naming it, since no answer to the dialog would mend the file.
        ParmFileState state = ParmFileCheck(file, kParmFileMax);
        if (ErrCode e = ParmFileRefuse(state, kParmFileMax)) return e;
        if (state.fault != ParmFileFault::kNone || ParmPush(file, 0, 0) != 0) {
            ErrSetText(0, StrEmpty());
            return kErrSqlError;
        }
        host = ParmTop(S("sqlhost"));
        database = ParmTop(S("database"));
        user = ParmTop(S("user"));
        password = ParmTop(S("passw"));
        // The settings a team server needs beside the four (port, TLS, a service); a name the file
        // should not hold stops the start, named, rather than be ignored.
        ErrCode e = SqlSettingsReadExtras(ParmTopBlock(), file, &settings);
        ParmPop();
        if (e != 0) return e;
    }
    settings.host = StrToStd(host);
    settings.database = StrToStd(database);
    settings.user = StrToStd(user);
    settings.password = StrToStd(password);
    return SqlConnectWith(settings, flags, host.IsError() ? host.len : 0);
}

ErrCode SqlConnect(StrDesc host, StrDesc database, StrDesc user, StrDesc password, std::uint8_t flags) {
    if (host.IsError()) return SqlConnectWith(SqlSettings{}, flags, host.len);
    return SqlConnectWith(SqlSettings{StrToStd(host), StrToStd(database), StrToStd(user), StrToStd(password), {}}, flags);
}

ErrCode SqlConnectWith(SqlSettings settings, std::uint8_t flags, ErrCode failed) {
    DynScope scope;
    ErrCode result = kErrOutOfMemory;
    // A service names the user itself; without one, no user is the guest.
    if (settings.user.empty() && SqlSettingExtra(settings, "service").empty()) settings.user = "guest";
    if (SqlSlotConnected(kSqlCurrent)) {
        for (std::uint16_t i = 0; i < kSqlSlots; ++i) {
            if (!SqlSlotConnected(i)) {
                SysVarSet(kSysSqlStk, static_cast<std::int16_t>(i));
                break;
            }
        }
    }
    StrDesc traced = StrEmpty();
    if (!SqlSlotConnected(kSqlCurrent)) {
        if (failed != 0) {
            result = failed;
        } else {
            traced = StrFromStd(SqlSettingsConnString(settings, true));
            PGconn* conn = PQconnectdb(SqlSettingsConnString(settings, false).c_str());
            SqlSlotConnSet(kSqlCurrent, conn);
            if (PQstatus(conn) != CONNECTION_OK) {
                ErrNote(kNoteFirst, kAreaSqlConnect, kErrSqlError, 0);
                ErrSetText(kErrSqlError, SqlCleanMessage(PQerrorMessage(conn)), true);
                SqlDisconnect();
                result = kErrSqlError;
            } else {
                SqlConnPrepare(conn);
                SysBitsSet(kSysAuxStat, static_cast<std::uint16_t>(SysBits(kSysAuxStat) | kAuxSqlConnected));
                // A database named, by the settings or by their service, has its tables registered.
                const bool named = !settings.database.empty() || !SqlSettingExtra(settings, "service").empty();
                result = ((flags & kFlagsLoadFiles) && FileCount() == 0 && named) ? SchemaLoad(flags) : 0;
            }
        }
    }
    LogLine(Format(0xFFFF, "%s %u", StrToC(traced), unsigned(result)), result < 3 ? kSqlTraceOk : kSqlTraceFailed);
    return result;
}

void SqlDisconnect() {
    SqlConnFinish(SqlSlotConn(kSqlCurrent));
    while (SysVar(kSysSqlStk) != 0 && !SqlSlotConnected(kSqlCurrent))
        SysVarSet(kSysSqlStk, static_cast<std::int16_t>(SysVar(kSysSqlStk) - 1));
}

}  // namespace rt
