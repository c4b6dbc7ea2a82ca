// Keeps the block writes of bulk runs: a temporary table shaped like the file's table receives a
// block's rows by COPY (each value converted once, by the column's own input), and one UPDATE ... FROM
// or INSERT ... SELECT moves them into the table; the block is one transaction, whose commit empties
// the temporary table again.
#include "runtime/sql/sql_bulk.h"

#include <cstring>
#include <unordered_map>

#include "runtime/env/errors.h"

#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/data/record_buffer.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_internal.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/sql/sql_read.h"
#include "runtime/sql/sql_refusal.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/error_note.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_lists.h"
#include "runtime/vars/run_log.h"
#include "runtime/vars/var_system.h"

namespace rt {
namespace {

constexpr StrDesc kFillerNames = S("NUL,NULL,OTHER,AVOID");
// The temporary table lives in the session's own schema: two sessions never see each other's.
constexpr const char* kBulkTable = "pg_temp.\"qnt_bulk\"";

std::string Table(std::uint8_t file) {
    DynScope scope;
    return SqlIdent(SqlTableName(file));
}

std::string Column(std::uint8_t file, std::uint16_t field) {
    DynScope scope;
    return SqlIdent(FieldName(file, field));
}

// Fields 1 to the last one that is no filler.
std::uint16_t InsertRange(std::uint8_t file) {
    std::uint16_t n = FieldCount(file);
    while (n > 0) {
        DynScope scope;
        if (ItemIndex(kFillerNames, FieldName(file, n), ',') == 0) break;
        --n;
    }
    return n;
}

// The rows to send: one per key, the first or the last of those sharing it.
std::vector<std::size_t> OnePerKey(const SqlBulkRows& block, bool last) {
    std::unordered_map<std::string, std::size_t> at;
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < block.rows.size(); ++i) {
        auto [it, fresh] = at.emplace(block.keys[i], chosen.size());
        if (fresh) chosen.push_back(i);
        else if (last) chosen[it->second] = i;
    }
    return chosen;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The columns of a row: fields 1 to the last one that is no filler, quoted and comma-separated.
std::string RowColumns(std::uint8_t file) {
    std::string columns;
    std::uint16_t n = InsertRange(file);
    for (std::uint16_t i = 1; i <= n; ++i) columns += (i > 1 ? "," : "") + Column(file, i);
    return columns;
}

// Notes a COPY the server refused as a statement failure is noted: first error, then in the detail
// the refusal in words, the server's message and the statement; traced as failed.
ErrCode CopyFailure(PGconn* conn, const PGresult* res, StrDesc shown) {
    DynScope scope;
    ErrNote(kNoteFirst, kAreaSqlExec, kErrSqlError, 0);
    StrDesc words = SqlRefusalWords(res, conn, shown);
    if (words.len != 0 && !words.IsError()) ErrSetText(kErrSqlError, words, true);
    ErrSetText(kErrSqlError, SqlCleanMessage(res != nullptr ? PQresultErrorMessage(res) : PQerrorMessage(conn)),
               true);
    ErrSetText(kErrSqlError, shown, true);
    LogLine(shown, kSqlTraceFailed);
    return kErrSqlError;
}

// Copies the chosen rows into the temporary table on the open transaction: 0 or kErrSqlError.
ErrCode CopyRows(std::uint8_t file, const SqlBulkRows& block, const std::vector<std::size_t>& chosen) {
    PGconn* conn = SqlSlotConn(kSqlCurrent);
    std::string statement = std::string("COPY ") + kBulkTable + " (" + RowColumns(file) + ") FROM STDIN;";
    StrDesc shown{statement.data(), static_cast<std::uint16_t>(statement.size() > 0xFFFF ? 0xFFFF : statement.size())};
    PGresult* res = PQexec(conn, statement.c_str());
    if (PQresultStatus(res) == PGRES_COPY_IN) {
        PQclear(res);
        std::string data;
        data.reserve(block.bytes);
        for (std::size_t i : chosen) data += block.rows[i];
        bool sent = PQputCopyData(conn, data.data(), static_cast<int>(data.size())) == 1;
        // A row that could not be sent ends the COPY as failed: nothing of the block stays.
        PQputCopyEnd(conn, sent ? nullptr : "the rows could not be sent");
        res = PQgetResult(conn);
        while (PGresult* more = PQgetResult(conn)) PQclear(more);
    }
    ErrCode result = PQresultStatus(res) == PGRES_COMMAND_OK ? 0 : CopyFailure(conn, res, shown);
    if (result == 0) LogLine(shown, kSqlTraceOk);
    PQclear(res);
    return result;
}

// One block in one transaction: the chosen rows copied in, then move run on them and committed.
// *rows receives the rows move changed (0 when the block failed). A failed block is rolled back
// unless its connection was lost (the session took its transaction with it; a reset here would hide
// the loss from the caller).
ErrCode SendBlock(std::uint8_t file, const SqlBulkRows& block, const std::vector<std::size_t>& chosen,
                  const std::string& move, std::uint32_t* rows) {
    *rows = 0;
    std::uint32_t none = 0;
    ErrCode e = SqlExecCommand("BEGIN;", &none);
    if (e != 0) return e;
    e = CopyRows(file, block, chosen);
    if (e == 0) e = SqlExecCommand(move, rows);
    if (e == 0) e = SqlExecCommand("COMMIT;", &none);
    if (e != 0) {
        *rows = 0;
        if (!SqlConnectionLost()) SqlExecCommand("ROLLBACK;", &none);
    }
    return e;
}

}  // namespace

std::string SqlRecordRow(std::uint8_t file, ErrCode* error) {
    *error = 0;
    std::string row = "(";
    std::uint16_t n = InsertRange(file);
    for (std::uint16_t i = 1; i <= n; ++i) {
        DynScope scope;
        StrDesc raw = FieldGet(file, i);
        if (raw.IsError()) {
            *error = raw.len;
            return std::string();
        }
        if (i > 1) row += ',';
        StrDesc literal = SqlLiteral(raw, FieldInfo(file, i).type);
        if (literal.IsError()) {
            *error = literal.len;
            return std::string();
        }
        row.append(literal.ptr, literal.len);
    }
    row += ')';
    return row;
}

void SqlCopyValue(StrDesc value, char type, std::string* out) {
    const char* p = value.ptr;
    std::size_t n = value.IsError() ? 0 : value.len;
    // The blanks a stored value is padded with are dropped first; a NUL, rare, is met in the scan.
    while (n > 0 && IsBlank(p[n - 1])) --n;
    if (SqlNumericType(type)) {
        while (n > 0 && IsBlank(*p)) {
            ++p;
            --n;
        }
    }
    std::size_t mark = out->size();
    // Runs without a character COPY reads specially are appended whole.
    std::size_t start = 0, i = 0;
    for (; i < n; ++i) {
        const char* escape = nullptr;
        switch (p[i]) {
            case '\\': escape = "\\\\"; break;
            case '\t': escape = "\\t"; break;
            case '\n': escape = "\\n"; break;
            case '\r': escape = "\\r"; break;
            case '\0': break;
            default: continue;
        }
        if (escape == nullptr) break;
        out->append(p + start, i - start);
        *out += escape;
        start = i + 1;
    }
    if (i < n) {
        // A NUL ends the value: what stands before it is written as a value of its own.
        out->resize(mark);
        SqlCopyValue(StrDesc{value.ptr, static_cast<std::uint16_t>(p + i - value.ptr)}, type, out);
        return;
    }
    out->append(p + start, n - start);
    if (out->size() == mark) *out += "\\N";
}

SqlCopyLayout SqlCopyLayoutOf(std::uint8_t file) {
    SqlCopyLayout layout;
    layout.file = file;
    std::uint16_t n = InsertRange(file);
    for (std::uint16_t i = 1; i <= n; ++i) layout.fields.push_back(FieldInfo(file, i));
    return layout;
}

ErrCode SqlRecordCopyRow(const SqlCopyLayout& layout, std::string* out) {
    StrDesc image = RecImage(layout.file, kRecCurrent);
    if (image.IsError()) return image.len;
    bool first = true;
    for (const FieldDesc& field : layout.fields) {
        if (!first) *out += '\t';
        first = false;
        // Most fields are their stored bytes; a compact date or a coded whole number (types F and N)
        // is read through FieldGet, which expands it.
        bool stored = field.type != 'N' && field.type != 'F' && field.offset + field.width <= image.len;
        if (stored) {
            SqlCopyValue(StrDesc{image.ptr + field.offset, field.width}, field.type, out);
            continue;
        }
        DynScope scope;
        StrDesc value = FieldGet(layout.file, field.field);
        if (value.IsError()) return value.len;
        SqlCopyValue(value, field.type, out);
    }
    *out += '\n';
    return 0;
}

ErrCode SqlBulkOpen(std::uint8_t file) {
    // The rows of a block must vanish with its transaction, so no transaction of the caller may be open.
    if (SysBits(kSysAuxStat) & kAuxTransaction) return kErrSqlError;
    std::uint32_t rows = 0;
    std::string create = std::string("CREATE TEMP TABLE \"qnt_bulk\" ON COMMIT DELETE ROWS AS SELECT * FROM ONLY ") +
                         Table(file) + " WITH NO DATA;";
    if (SqlExecCommand(create, &rows) == 0) return 0;
    // One left by a run of this session that did not end: made again in this file's shape.
    SqlBulkClose();
    return SqlExecCommand(create, &rows);
}

void SqlBulkClose() {
    std::uint32_t rows = 0;
    SqlExecCommand(std::string("DROP TABLE ") + kBulkTable + ";", &rows);
}

ErrCode SqlBulkUpdate(std::uint8_t file, std::uint16_t keyField, const std::vector<std::uint16_t>& mergeFields,
                      const SqlBulkRows& block, std::uint32_t* updated) {
    *updated = 0;
    if (block.rows.empty() || mergeFields.empty()) return 0;
    std::string key = Column(file, keyField);
    // The key holds the row's own value already.
    std::string set;
    for (std::uint16_t field : mergeFields) {
        if (field == keyField) continue;
        std::string column = Column(file, field);
        set += (set.empty() ? "" : ", ") + column + " = i." + column;
    }
    if (set.empty()) set = key + " = i." + key;
    std::string s = "UPDATE ONLY " + Table(file) + " AS d SET " + set;
    s += std::string(" FROM ") + kBulkTable + " AS i WHERE d." + key + " = i." + key + ";";
    return SendBlock(file, block, OnePerKey(block, true), s, updated);
}

ErrCode SqlBulkInsert(std::uint8_t file, std::uint16_t keyField, const SqlBulkRows& block, std::uint32_t* inserted) {
    *inserted = 0;
    if (block.rows.empty()) return 0;
    std::string key = Column(file, keyField);
    std::string columns = RowColumns(file);
    std::string table = Table(file);
    std::string s = "INSERT INTO " + table + " (" + columns + ") SELECT " + columns + " FROM " + kBulkTable +
                    " AS i WHERE NOT EXISTS (SELECT 1 FROM ONLY " + table + " AS d WHERE d." + key + " = i." + key + ");";
    return SendBlock(file, block, OnePerKey(block, false), s, inserted);
}

}  // namespace rt
