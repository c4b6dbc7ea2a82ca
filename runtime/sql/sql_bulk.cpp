// Keeps the block writes of bulk runs: a temporary table shaped like the file's table receives a
// block's rows in one INSERT, and one UPDATE ... FROM or INSERT ... SELECT moves them into the table;
// both travel in one round trip and form one transaction.
#include "runtime/sql/sql_bulk.h"

#include <unordered_map>

#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/sql/sql_read.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_lists.h"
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

// "INSERT INTO <bulk> VALUES <rows>;" for the chosen rows.
std::string LoadStatement(const SqlBulkRows& block, const std::vector<std::size_t>& chosen) {
    std::string s = "INSERT INTO ";
    s += kBulkTable;
    s += " VALUES ";
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (i != 0) s += ',';
        s += block.rows[chosen[i]];
    }
    s += ";";
    return s;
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
    std::string s = LoadStatement(block, OnePerKey(block, true));
    // The key holds the row's own value already.
    std::string set;
    for (std::uint16_t field : mergeFields) {
        if (field == keyField) continue;
        std::string column = Column(file, field);
        set += (set.empty() ? "" : ", ") + column + " = i." + column;
    }
    if (set.empty()) set = key + " = i." + key;
    s += " UPDATE ONLY " + Table(file) + " AS d SET " + set;
    s += std::string(" FROM ") + kBulkTable + " AS i WHERE d." + key + " = i." + key + ";";
    return SqlExecCommand(s, updated);
}

ErrCode SqlBulkInsert(std::uint8_t file, std::uint16_t keyField, const SqlBulkRows& block, std::uint32_t* inserted) {
    *inserted = 0;
    if (block.rows.empty()) return 0;
    std::string key = Column(file, keyField);
    std::string columns;
    for (std::uint16_t i = 1; i <= InsertRange(file); ++i) columns += (i > 1 ? "," : "") + Column(file, i);
    std::string table = Table(file);
    std::string s = LoadStatement(block, OnePerKey(block, false));
    s += " INSERT INTO " + table + " (" + columns + ") SELECT " + columns + " FROM " + kBulkTable +
         " AS i WHERE NOT EXISTS (SELECT 1 FROM ONLY " + table + " AS d WHERE d." + key + " = i." + key + ");";
    return SqlExecCommand(s, inserted);
}

}  // namespace rt
