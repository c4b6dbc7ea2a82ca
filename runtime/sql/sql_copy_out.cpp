// A key range streamed by COPY ... TO STDOUT: the statement built as a block read's is (its range and
// order), the rows' text format undone in place, each row loaded into the record buffer, and the
// statement cancelled on the server when the caller stops.
#include "runtime/sql/sql_copy_out.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/cp1252.h"

#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_buffer.h"
#include "runtime/env/errors.h"
#include "runtime/sql/sql_bulk.h"
#include "runtime/sql/sql_conditions.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_internal.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/sql/sql_params.h"
#include "runtime/sql/sql_read.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/error_note.h"
#include "runtime/text/str_bridge.h"
#include "runtime/vars/dates.h"
#include "runtime/vars/run_log.h"
#include "runtime/vars/var_system.h"

namespace rt {
namespace {

constexpr std::size_t kLongestValue = 0xFFFF;
constexpr std::uint16_t kLogErrors = 1;  // error-log lines (always written)
constexpr int kCopyEnded = -1;        // PQgetCopyData: the server sent the last row
constexpr int kCancelMessage = 256;   // room for PQcancel's reason, which the run has no use for
constexpr const char* kUtf8 = "UTF8";
constexpr const char* kRuntimeEncoding = "WIN1252";
// The bytes Windows-1252 leaves unassigned: the server gives them no character either way.
constexpr unsigned char kUnassigned[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool OctalDigit(char c) { return c >= '0' && c <= '7'; }

// The byte an escape stands for; *p is past the backslash and moves past the escape.
char Unescape(char*& p, const char* end) {
    char c = *p++;
    switch (c) {
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    case 'x': {
        int value = 0, digits = 0;
        for (int d; digits < 2 && p < end && (d = HexDigit(*p)) >= 0; ++p, ++digits) value = value * 16 + d;
        return digits == 0 ? 'x' : static_cast<char>(value);
    }
    default:
        if (!OctalDigit(c)) return c;
        int value = c - '0';
        for (int digits = 1; digits < 3 && p < end && OctalDigit(*p); ++p, ++digits) value = value * 8 + (*p - '0');
        return static_cast<char>(value);
    }
}

// The Windows-1252 byte of a code point as the server's own conversion gives it; 0 when it has none.
unsigned char Cp1252Of(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (unsigned b = 0x80; b < 0xA0; ++b) {
        bool unassigned = std::memchr(kUnassigned, static_cast<int>(b), sizeof kUnassigned) != nullptr;
        if (!unassigned && Cp1252ToCodePoint(static_cast<unsigned char>(b)) == c) return static_cast<unsigned char>(b);
    }
    return 0;
}

// The length of the UTF-8 sequence that starts with byte b (0 for a byte that starts none).
int SequenceLength(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

// Turns a row of UTF-8 into Windows-1252 in place (never longer): its new length. A character that
// Windows-1252 lacks is refused as the server refuses it when it converts: 162, noted with the
// server's words and the statement; *len is then left as it was.
ErrCode RowToCp1252(char* row, std::size_t* len, StrDesc shown) {
    // Contacts are mostly ASCII: the row is looked at eight bytes at a time until its first other byte.
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::size_t at = 0, n = *len;
    for (std::uint64_t word; at + 8 <= n; at += 8) {
        std::memcpy(&word, row + at, 8);
        if (word & kHighBits) break;
    }
    while (at < n && static_cast<unsigned char>(row[at]) < 0x80) ++at;
    if (at == n) return 0;
    std::size_t out = at;
    while (at < n) {
        unsigned char b = static_cast<unsigned char>(row[at]);
        if (b < 0x80) {
            row[out++] = row[at++];
            continue;
        }
        int length = SequenceLength(b);
        char32_t c = 0;
        if (length != 0 && at + length <= n) {
            c = b & (0x7F >> length);
            for (int i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(row[at + i]) & 0x3F);
        }
        unsigned char mapped = Cp1252Of(c);
        if (length == 0 || at + length > n || mapped == 0) {
            std::string bytes;
            for (int i = 0; i < (length != 0 ? length : 1) && at + i < n; ++i) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "%s0x%02x", i == 0 ? "" : " ", static_cast<unsigned char>(row[at + i]));
                bytes += hex;
            }
            DynScope scope;
            std::string message = "character with byte sequence " + bytes + " in encoding \"" + kUtf8 +
                                  "\" has no equivalent in encoding \"" + kRuntimeEncoding + "\"";
            ErrNote(kNoteFirst, kAreaSqlExec, kErrSqlError, 0);
            ErrSetText(kErrSqlError, StrViewStd(message), true);
            ErrSetText(kErrSqlError, shown, true);
            LogLine(shown, kSqlTraceFailed);
            return kErrSqlError;
        }
        row[out++] = static_cast<char>(mapped);
        at += length;
    }
    *len = out;
    return 0;
}

// Whether conn's rows come in UTF-8 now.
bool SpeaksUtf8(PGconn* conn) { return std::strcmp(pg_encoding_to_char(PQclientEncoding(conn)), kUtf8) == 0; }

// The rows of a UTF-8 database are asked for in UTF-8 and turned into Windows-1252 by the client: the
// server's own conversion costs it more than everything the client does with a row. Any other
// database's bytes keep coming as the runtime's own (a SQL_ASCII one holds them as they were written).
// Inside a transaction the connection is left as it is, so that no failure can leave it speaking UTF-8.
bool WantsUtf8(PGconn* conn) {
    const char* server = PQparameterStatus(conn, "server_encoding");
    return server != nullptr && std::strcmp(server, kUtf8) == 0 && !SpeaksUtf8(conn) &&
           !(SysBits(kSysAuxStat) & kAuxTransaction);
}

// The statement sent for a COPY: with utf8 the setting comes first in the same text, so that the text
// itself (its range may hold accented keys) still reaches the server in the runtime's encoding, and a
// COPY that fails takes the setting back with it (the two run as one transaction).
std::string CopyText(const std::string& statement, bool utf8) {
    return utf8 ? std::string("SET client_encoding TO '") + kUtf8 + "'; " + statement : statement;
}

// The range condition with each value written as a literal. COPY takes no parameters (and the text may
// carry the encoding's SET before it), so this one statement writes its bounds as SqlQuote does: a form
// the server reads the same whatever its standard_conforming_strings.
std::string InlineValues(const std::string& built) {
    std::string out;
    for (std::size_t i = 0; i < built.size(); ++i) {
        std::size_t mark = SqlMarkLength(built, i);
        if (mark == 0) {
            out += built[i];
            continue;
        }
        DynScope scope;
        out += StrToStd(SqlQuote(StrViewStd(built.substr(i + kSqlMarkDigits + 1, mark - kSqlMarkDigits - 1))));
        i += mark - 1;
    }
    return out;
}

// Puts the runtime's encoding back on a connection the server still holds; one that refuses is
// connected anew (which sets it), since a statement sent in UTF-8 would store other bytes.
void BackToRuntimeEncoding(PGconn* conn) {
    if (PQstatus(conn) != CONNECTION_OK || !SpeaksUtf8(conn)) return;
    if (PQsetClientEncoding(conn, kRuntimeEncoding) == 0) return;
    PQreset(conn);
    if (PQstatus(conn) == CONNECTION_OK) SqlConnPrepare(conn);
}

// Loads the values into the current record as SqlRowToRecord loads a result row. The first failing
// field ends the load.
ErrCode LoadRow(std::uint8_t file, const std::vector<FieldDesc>& fields, const std::vector<StrDesc>& values) {
    StrDesc current = RecImage(file, kRecCurrent);
    if (current.IsError()) return current.len;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        StrDesc text = i < values.size() ? values[i] : StrEmpty();
        if (ErrCode r = SqlStoreValue(fields[i], text, &current)) return r;
    }
    return 0;
}

// Whether every value fits its field as loading the row would find: 0, or the refusal (FieldFits) of
// the first that does not. For rows whose values are written on without the record.
ErrCode RowFits(const std::vector<FieldDesc>& fields, const std::vector<StrDesc>& values) {
    for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i)
        if (ErrCode e = FieldFits(fields[i], values[i])) return e;
    return 0;
}

// A row whose text its field cannot hold, named in the run's log by its key's values and why.
void RefuseRow(std::uint8_t file, std::uint16_t key, const std::vector<StrDesc>& values) {
    DynScope scope;
    std::string named;
    KeyFieldList list = KeyFields(file, key);
    for (std::uint16_t i = 0; i < list.count; ++i) {
        std::uint16_t at = static_cast<std::uint16_t>(list.fields[i] - 1);
        if (at < values.size()) named += (named.empty() ? "" : " ") + StrToStd(values[at]).substr(0, 80);
    }
    LogLine(StrFromStd("Transfer: error " + std::to_string(kErrStrOutBound) + " reading " + named + ": " +
                       StrToStd(ErrDetail())),
            kLogErrors);
    ErrSetText(0, StrEmpty());
}

// Asks the server to stop the statement running on conn. The rows already on their way are still
// read (and dropped) by the caller, so the connection ends the statement in its usual state.
void Cancel(PGconn* conn) {
    PGcancel* cancel = PQgetCancel(conn);
    if (cancel == nullptr) return;
    char reason[kCancelMessage];
    PQcancel(cancel, reason, sizeof reason);
    PQfreeCancel(cancel);
}

// Sends statement until the server starts the COPY: 0, or the failure noted; *utf8 tells whether its
// rows come in UTF-8. A connection found closed before any row came is reset and the statement sent
// once more (a read changes nothing), but not inside a transaction, which died with the session.
ErrCode Start(PGconn* conn, const std::string& statement, StrDesc shown, bool* utf8) {
    for (int attempt = 0;; ++attempt) {
        if (ErrCode e = SqlConnReady(conn, shown)) return e;
        *utf8 = WantsUtf8(conn);
        PGresult* res = PQexec(conn, CopyText(statement, *utf8).c_str());
        if (PQresultStatus(res) == PGRES_COPY_OUT) {
            PQclear(res);
            return 0;
        }
        bool again = attempt == 0 && !(SysBits(kSysAuxStat) & kAuxTransaction) && SqlConnClosed(conn);
        if (!again) {
            ErrCode e = SqlResultFailure(conn, res, shown);
            PQclear(res);
            BackToRuntimeEncoding(conn);
            return e;
        }
        PQclear(res);
        LogLine(shown, kSqlTraceFailed);
    }
}

}  // namespace

void SqlCopySplit(char* row, std::size_t len, std::vector<StrDesc>* values) {
    values->clear();
    if (len != 0 && row[len - 1] == '\n') --len;
    const char* end = row + len;
    // Most rows hold no backslash: their values are only cut at the tabs, where they stand.
    if (std::memchr(row, '\\', len) == nullptr) {
        for (char* p = row;;) {
            char* tab = static_cast<char*>(std::memchr(p, '\t', static_cast<std::size_t>(end - p)));
            std::size_t n = static_cast<std::size_t>((tab != nullptr ? tab : end) - p);
            values->push_back(StrDesc{p, static_cast<std::uint16_t>(n > kLongestValue ? kLongestValue : n)});
            if (tab == nullptr) return;
            p = tab + 1;
        }
    }
    char* p = row;
    for (;;) {
        char* start = p;
        // A value without escapes stays where it is; from the first backslash on it is moved down.
        while (p < end && *p != '\t' && *p != '\\') ++p;
        char* out = p;
        bool null = false;
        while (p < end && *p != '\t') {
            char c = *p++;
            if (c != '\\' || p == end) {
                *out++ = c;
            } else if (*p == 'N' && out == start && (p + 1 == end || p[1] == '\t')) {
                ++p;
                null = true;
            } else {
                *out++ = Unescape(p, end);
            }
        }
        std::size_t n = null ? 0 : static_cast<std::size_t>(out - start);
        values->push_back(StrDesc{start, static_cast<std::uint16_t>(n > kLongestValue ? kLongestValue : n)});
        if (p >= end) return;
        ++p;  // the tab between two values
    }
}

namespace {

// The stream of SqlCopyRange: each row loaded into the record and handed to row, or (without row)
// checked against its fields and its values handed to values.
ErrCode Stream(std::uint8_t file, std::uint16_t key, StrDesc low, StrDesc high, SqlCopyRowFn row,
               SqlCopyValuesFn valuesFn, void* context, std::uint32_t* refused) {
    file = FileResolve(file);
    if (!FileRegistered(file)) return FieldCheck(file, kFileOnly);
    FileCtrl(file).activeKey = key;
    if (KeyFields(file, key).count == 0) return kErrData;
    std::string statement;
    {
        DynScope scope;
        std::string cond = InlineValues(StrToStd(SqlRangeCondition(file, key, low, high, StrEmpty(), kCmpGreaterEq)));
        // The file's own columns only: a table may hold more (the find's folded text), which the
        // stream would carry for nothing.
        std::string columns = SqlRowColumns(file);
        statement = "COPY (SELECT " + (columns.empty() ? std::string("*") : columns) + " FROM " +
                    SqlIdent(SqlTableName(file)) + (cond.empty() ? "" : " WHERE " + cond) +
                    " ORDER BY " + StrToStd(SqlOrder(file, key, false)) + ") TO STDOUT;";
    }
    StrDesc shown{statement.data(),
                  static_cast<std::uint16_t>(statement.size() > kLongestValue ? kLongestValue : statement.size())};
    std::vector<FieldDesc> fields;
    for (std::uint16_t i = 1; i <= FieldCount(file); ++i) fields.push_back(FieldInfo(file, i));

    PGconn* conn = SqlSlotConn(kSqlCurrent);
    bool utf8 = false;
    if (ErrCode e = Start(conn, statement, shown, &utf8)) return e;
    EmptyDatesStay nullDates;  // a NULL column is a blank field, a date's too
    ErrCode result = 0;
    bool stopped = false;
    std::vector<StrDesc> values;
    for (;;) {
        char* buffer = nullptr;
        int n = PQgetCopyData(conn, &buffer, 0);
        if (n < 0) break;
        if (!stopped) {
            DynScope scope;
            std::size_t length = static_cast<std::size_t>(n);
            if (utf8) result = RowToCp1252(buffer, &length, shown);
            bool skipped = false;
            if (result == 0) {
                SqlCopySplit(buffer, length, &values);
                result = row != nullptr ? LoadRow(file, fields, values) : RowFits(fields, values);
                if (result == kErrStrOutBound && refused != nullptr) {
                    RefuseRow(file, key, values);
                    ++*refused;
                    skipped = true;
                    result = 0;
                }
            }
            if (result == 0 && !skipped) result = row != nullptr ? row(context) : valuesFn(context, values);
            if (result != 0) {
                stopped = true;
                Cancel(conn);
            }
        }
        PQfreemem(buffer);
    }
    // The statement's own outcome: a failure of the server's (a lost connection included) unless the
    // caller stopped it, when the cancellation's refusal is what was asked for.
    PGresult* res = PQgetResult(conn);
    if (PQresultStatus(res) != PGRES_COMMAND_OK) {
        if (stopped) SqlConnClosed(conn);
        else result = SqlResultFailure(conn, res, shown);
    }
    PQclear(res);
    while (PGresult* more = PQgetResult(conn)) PQclear(more);
    if (utf8) BackToRuntimeEncoding(conn);
    if (result == 0) LogLine(shown, kSqlTraceOk);
    return result;
}

}  // namespace

ErrCode SqlCopyRange(std::uint8_t file, std::uint16_t key, StrDesc low, StrDesc high, SqlCopyRowFn row,
                     void* context, std::uint32_t* refused) {
    return Stream(file, key, low, high, row, nullptr, context, refused);
}

ErrCode SqlCopyRangeValues(std::uint8_t file, std::uint16_t key, StrDesc low, StrDesc high, SqlCopyValuesFn values,
                           void* context, std::uint32_t* refused) {
    return Stream(file, key, low, high, nullptr, values, context, refused);
}

ErrCode SqlCopyLoadRow(std::uint8_t file, const std::vector<StrDesc>& values) {
    file = FileResolve(file);
    std::vector<FieldDesc> fields;
    for (std::uint16_t i = 1; i <= FieldCount(file); ++i) fields.push_back(FieldInfo(file, i));
    EmptyDatesStay nullDates;  // a NULL column is a blank field, a date's too
    return LoadRow(file, fields, values);
}

}  // namespace rt
