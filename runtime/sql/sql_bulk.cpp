// Keeps the block writes of bulk runs: a temporary table shaped like the file's table receives a
// block's rows by COPY (each value converted once, by the column's own input), and one UPDATE ... FROM
// or INSERT ... SELECT moves them into the table; the block is one transaction, whose commit empties
// the temporary table again. A block may be left in flight while the caller reads the next one: the
// server works on it meanwhile, and its outcome is collected before anything else uses the connection.
#include "runtime/sql/sql_bulk.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "runtime/env/errors.h"

#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/data/record_buffer.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_internal.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/sql/sql_params.h"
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
    std::unordered_map<std::string_view, std::size_t> at;
    std::vector<std::size_t> chosen;
    at.reserve(block.size());
    chosen.reserve(block.size());
    for (std::size_t i = 0; i < block.size(); ++i) {
        auto [it, fresh] = at.emplace(block.Key(i), chosen.size());
        if (fresh) chosen.push_back(i);
        else if (last) chosen[it->second] = i;
    }
    return chosen;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The length of the first n bytes of p without their trailing blanks. A stored field is padded with
// blanks to its width, most of it often: whole words of them are passed over at once.
std::size_t TrimmedLength(const char* p, std::size_t n) {
    constexpr std::uint64_t kBlankWord = 0x2020202020202020ull;
    while (n >= sizeof kBlankWord) {
        std::uint64_t word;
        std::memcpy(&word, p + n - sizeof word, sizeof word);
        if (word != kBlankWord) break;
        n -= sizeof word;
    }
    while (n > 0 && IsBlank(p[n - 1])) --n;
    return n;
}

// The bytes COPY's text format reads specially (escaped on the way), and the NUL that ends a value.
constexpr std::array<bool, 256> kCopySpecial = [] {
    std::array<bool, 256> special{};
    for (unsigned char c : {'\\', '\t', '\n', '\r', '\0'}) special[c] = true;
    return special;
}();

}  // namespace

std::string SqlRowColumns(std::uint8_t file) {
    std::string columns;
    std::uint16_t n = InsertRange(file);
    for (std::uint16_t i = 1; i <= n; ++i) columns += (i > 1 ? "," : "") + Column(file, i);
    return columns;
}

namespace {

// The block sent last: its statements as the trace shows them (the COPY, the move, the COMMIT), and,
// once collected, its outcome. While sent is set its results are still on their way.
struct Flight {
    bool sent = false;
    PGconn* conn = nullptr;
    std::vector<std::string> statements;
    char keyType = 0;                // the key field's type, for the keys an update returns
    ErrCode result = 0;
    std::uint32_t rows = 0;
    std::vector<std::string> found;  // the keys of the rows the move wrote, as SqlCopyValue writes them
    bool whole = false;              // the failure refuses the whole table (no privilege, read only)
};
Flight g_flight;

StrDesc Shown(const std::string& statement) {
    return StrDesc{statement.data(), static_cast<std::uint16_t>(statement.size() > 0xFFFF ? 0xFFFF : statement.size())};
}

// The block's results, in the order of its statements: the first refusal is noted as a statement
// failure is (the server skipped the rest of the block) with the last error the connection gave,
// which tells a session the server ended as such; the move's row count is kept. A refused block is
// rolled back unless its connection was lost (the session took its transaction with it; a reset here
// would hide the loss from the caller).
void Collect() {
    if (!g_flight.sent) return;
    g_flight.sent = false;
    PGconn* conn = g_flight.conn;
    std::uint32_t rows = 0;
    std::size_t next = 0, refused = 0;
    PGresult* failure = nullptr;
    while (PGresult* res = PQgetResult(conn)) {
        std::size_t at = next++;
        ExecStatusType status = PQresultStatus(res);
        if (failure == nullptr && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)) {
            LogLine(Shown(g_flight.statements[at < g_flight.statements.size() ? at : 0]), kSqlTraceOk);
            if (at == 1) rows = static_cast<std::uint32_t>(std::strtoul(PQcmdTuples(res), nullptr, 10));
            for (int r = 0; status == PGRES_TUPLES_OK && r < PQntuples(res); ++r) {
                int len = PQgetlength(res, r, 0);
                std::string key;
                SqlCopyValue(StrDesc{PQgetvalue(res, r, 0), static_cast<std::uint16_t>(len > 0xFFFF ? 0xFFFF : len)},
                             g_flight.keyType, &key);
                g_flight.found.push_back(std::move(key));
            }
            PQclear(res);
            continue;
        }
        if (failure == nullptr) refused = at;
        PQclear(failure);
        failure = res;
    }
    ErrCode result = 0;
    // A session that ended before answering leaves no result at all.
    if (failure == nullptr && next < g_flight.statements.size()) refused = next;
    g_flight.whole = failure != nullptr && SqlRefusalWholeTable(failure);
    if (failure != nullptr || next < g_flight.statements.size()) {
        if (refused >= g_flight.statements.size()) refused = 0;
        result = SqlResultFailure(conn, failure, Shown(g_flight.statements[refused]));
    }
    PQclear(failure);
    g_flight.result = result;
    g_flight.rows = result == 0 ? rows : 0;
    if (result != 0) g_flight.found.clear();
    if (result != 0 && !SqlConnectionLost()) {
        std::uint32_t none = 0;
        SqlExecCommand("ROLLBACK;", &none);
    }
}

// Opens the block's transaction, sends its chosen rows by COPY, followed by move and the commit, without
// waiting for the server to run them; a failure on the way is the block's outcome at once. The BEGIN
// travels in the COPY's own text: the server answers both in one round trip.
void Send(std::uint8_t file, std::uint16_t keyField, const SqlBulkRows& block, const std::vector<std::size_t>& chosen,
          const std::string& move) {
    SqlBulkCollect(nullptr);
    g_flight.keyType = FieldInfo(file, keyField).type;
    g_flight.whole = false;
    std::uint32_t none = 0;
    PGconn* conn = SqlSlotConn(kSqlCurrent);
    g_flight.conn = conn;
    // The block's commit waits for the server's disk whatever the session's setting: a block counted as
    // written is one that a crash of the server cannot take back.
    const std::string begin = "BEGIN; SET LOCAL synchronous_commit = on;";
    g_flight.statements = {std::string("COPY ") + kBulkTable + " (" + SqlRowColumns(file) + ") FROM STDIN;", move,
                           "COMMIT;"};
    std::string text = begin + " " + g_flight.statements[0] + " " + move + " COMMIT;";
    if (conn == nullptr || PQsendQuery(conn, text.c_str()) != 1) {
        g_flight.result = SqlResultFailure(conn, nullptr, Shown(begin));
        if (!SqlConnectionLost()) SqlExecCommand("ROLLBACK;", &none);
        return;
    }
    // The BEGIN's two answers, then the COPY's.
    PGresult* res = nullptr;
    std::size_t answered = 0;
    for (;;) {
        res = PQgetResult(conn);
        if (res == nullptr || PQresultStatus(res) != PGRES_COMMAND_OK || answered == 2) break;
        if (++answered == 2) LogLine(Shown(begin), kSqlTraceOk);
        PQclear(res);
    }
    if (PQresultStatus(res) != PGRES_COPY_IN) {
        // The BEGIN or the COPY was refused: the server skipped the rest of the text.
        g_flight.result = SqlResultFailure(conn, res, Shown(answered < 2 ? begin : g_flight.statements[0]));
        g_flight.whole = res != nullptr && SqlRefusalWholeTable(res);
        PQclear(res);
        while (PGresult* more = PQgetResult(conn)) PQclear(more);
        if (!SqlConnectionLost()) SqlExecCommand("ROLLBACK;", &none);
        return;
    }
    PQclear(res);
    // A block whose keys are all different goes as it stands; else the chosen rows are gathered.
    std::string gathered;
    std::string_view data = block.data;
    if (chosen.size() != block.size()) {
        gathered.reserve(block.bytes());
        for (std::size_t i : chosen) gathered += block.Row(i);
        data = gathered;
    }
    bool put = PQputCopyData(conn, data.data(), static_cast<int>(data.size())) == 1;
    // Rows that could not be sent end the COPY as failed: nothing of the block stays.
    PQputCopyEnd(conn, put ? nullptr : "the rows could not be sent");
    g_flight.sent = true;
    SqlPendingSet(Collect);
}

}  // namespace

bool SqlBulkRefusedWhole() { return g_flight.whole; }

bool SqlFailureRefusedWholeTable() { return SqlLastRefusalWholeTable(); }

ErrCode SqlBulkCollect(std::uint32_t* rows, std::vector<std::string>* found) {
    if (g_flight.sent) {
        SqlPendingSet(nullptr);
        Collect();
    }
    ErrCode result = g_flight.result;
    if (rows != nullptr) *rows = g_flight.rows;
    if (found != nullptr) found->swap(g_flight.found);
    g_flight.result = 0;
    g_flight.rows = 0;
    g_flight.found.clear();
    return result;
}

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
        StrDesc literal = SqlParam(raw, FieldInfo(file, i).type);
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
    n = TrimmedLength(p, n);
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
        if (!kCopySpecial[static_cast<unsigned char>(p[i])]) continue;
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

void SqlBulkUpdateSend(std::uint8_t file, std::uint16_t keyField, const std::vector<std::uint16_t>& mergeFields,
                       const SqlBulkRows& block) {
    SqlBulkCollect(nullptr);
    if (block.empty() || mergeFields.empty()) return;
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
    s += std::string(" FROM ") + kBulkTable + " AS i WHERE d." + key + " = i." + key + " RETURNING d." + key + ";";
    Send(file, keyField, block, OnePerKey(block, true), s);
}

void SqlBulkInsertSend(std::uint8_t file, std::uint16_t keyField, const SqlBulkRows& block) {
    SqlBulkCollect(nullptr);
    if (block.empty()) return;
    std::string key = Column(file, keyField);
    std::string columns = SqlRowColumns(file);
    std::string table = Table(file);
    std::string s = "INSERT INTO " + table + " (" + columns + ") SELECT " + columns + " FROM " + kBulkTable +
                    " AS i WHERE NOT EXISTS (SELECT 1 FROM ONLY " + table + " AS d WHERE d." + key + " = i." + key +
                    ") RETURNING " + key + ";";
    Send(file, keyField, block, OnePerKey(block, false), s);
}

ErrCode SqlBulkUpdate(std::uint8_t file, std::uint16_t keyField, const std::vector<std::uint16_t>& mergeFields,
                      const SqlBulkRows& block, std::uint32_t* updated) {
    SqlBulkUpdateSend(file, keyField, mergeFields, block);
    return SqlBulkCollect(updated);
}

ErrCode SqlBulkInsert(std::uint8_t file, std::uint16_t keyField, const SqlBulkRows& block, std::uint32_t* inserted) {
    SqlBulkInsertSend(file, keyField, block);
    return SqlBulkCollect(inserted);
}

}  // namespace rt
