// Duplicates: the pair search over the folded values, the pairs marked as different, and the merge and
// its undo, each one transaction.
#include "runtime/sql/sql_duplicates.h"

#include <cstdlib>
#include <cstring>

#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/data/keys.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_refusal.h"
#include "runtime/sql/sql_each_row.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/sql/sql_params.h"
#include "runtime/sql/sql_trash.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_build.h"
#include "runtime/text/text_clean.h"
#include "runtime/vars/var_system.h"

namespace rt {

namespace {

constexpr std::uint16_t kKeyOne = 1;
constexpr const char* kRejected = "quintara.distintos";
// "Datos Cambiados. Grabación canceleda"
constexpr ErrCode kChanged = StatusCode(ReadStatus::kDataChanged);
constexpr std::uint16_t kMessageRoom = 256;  // for the message's own text around the names
constexpr std::uint16_t kNoField = 0xFFFF;    // FieldByName of a name the file lacks

std::string Table(std::uint8_t file) { return SqlIdent(FileName(file, kFileNameBare)); }

// Key 1's first field, by which a pair names its records.
std::string KeyColumn(std::uint8_t file) {
    KeyFieldList key = KeyFields(file, kKeyOne);
    DynScope scope;
    return SqlIdent(FieldName(file, key.count != 0 ? key.fields[0] : 1));
}

// A value of a statement: it reaches the server as a parameter, never as SQL text.
std::string Literal(const std::string& text) { return SqlParamText(text); }

// Whether the table keeps the folded value of a column in its stored column.
bool Kept(std::uint8_t file, const SqlDuplicateColumn& column) {
    if (column.stored == nullptr || *column.stored == '\0') return false;
    bool kept = false;
    DynScope scope;
    SqlEachRow("SELECT 1 FROM information_schema.columns WHERE table_schema = 'public' AND table_name = " +
                Literal(StrToStd(FileName(file, kFileNameBare))) + " AND column_name = " + Literal(column.stored) +
                ";",
            [&](std::uint16_t, std::uint16_t) { kept = true; });
    return kept;
}

// Whether the database has the fold function of one text that the rule names.
bool FoldPresent(const char* fold) {
    if (fold == nullptr || *fold == '\0') return false;
    bool found = false;
    SqlEachRow("SELECT 1 WHERE to_regprocedure(" + Literal(std::string(fold) + "(text)") + ") IS NOT NULL;",
               [&](std::uint16_t, std::uint16_t) { found = true; });
    return found;
}

// The folded value of a column for the rows named t: the table's stored column, else the database's
// fold function by its name, else the rule's own text of that fold (a database without the function).
std::string Folded(std::uint8_t file, const SqlDuplicateColumn& column, const SqlDuplicateKind& kind) {
    if (Kept(file, column)) return "t." + SqlIdent(column.stored);
    const std::string value = "t." + SqlIdent(column.field);
    if (FoldPresent(kind.fold)) return SqlIdent(kind.fold) + "(" + value + "::text)";
    if (kind.foldText != nullptr) return kind.foldText(value);
    return "nullif(" + value + "::text, '')";
}

// The columns of a kind that the rule fills in.
std::vector<const SqlDuplicateColumn*> KindColumns(const SqlDuplicateKind& kind) {
    std::vector<const SqlDuplicateColumn*> columns;
    for (const SqlDuplicateColumn& column : kind.columns)
        if (column.field != nullptr && *column.field != '\0') columns.push_back(&column);
    return columns;
}

// The values of a kind that some records share (more than one, at most the rule's limit): a grouping
// of each column's values, which on a table with stored columns reads their index alone, and the values
// met in two of its columns. Materialized, so that the server finds the few records of each such value
// through the index instead of joining every record first.
std::string Shared(const std::string& name, const std::vector<std::string>& values, std::uint16_t mostShared) {
    const auto grouped = [&](const std::string& of) {
        return "SELECT v FROM (" + of + ") s GROUP BY v HAVING count(*) BETWEEN 2 AND " + std::to_string(mostShared);
    };
    std::string all;
    for (const std::string& of : values) all += (all.empty() ? "" : " UNION ") + grouped(of);
    for (std::size_t i = 0; i < values.size(); ++i)
        for (std::size_t j = i + 1; j < values.size(); ++j)
            all += " UNION SELECT p.v FROM (" + values[i] + ") p JOIN (" + values[j] + ") m ON m.v = p.v";
    return name + " AS MATERIALIZED (" + all + ")";
}

// The pairs of records whose value (of "SELECT k, v ... FROM <table> t") is one of shared's.
std::string PairsOf(const std::string& shared, const std::string& rows, int reason, const std::string& also = "") {
    return "SELECT a.k AS a, b.k AS b, " + std::to_string(reason) + " AS why FROM " + shared + " d JOIN (" + rows +
           ") a ON a.v = d.v JOIN (" + rows + ") b ON b.v = d.v AND a.k < b.k" + also;
}

// The statement that compares two records' field with what was read (a blank read also matches NULL).
std::string Holds(std::uint8_t file, const std::vector<std::string>& read) {
    std::string all;
    for (std::uint16_t i = 1; i <= FieldCount(file) && i <= read.size(); ++i) {
        DynScope scope;
        all += std::string(all.empty() ? "" : " AND ") + "coalesce(" + SqlIdent(FieldName(file, i)) +
               "::text, '') = " + Literal(read[i - 1]);
    }
    return all;
}

std::string Assign(std::uint8_t file, const std::vector<std::string>& values) {
    std::string all;
    for (std::uint16_t i = 1; i <= FieldCount(file) && i <= values.size(); ++i) {
        DynScope scope;
        all += std::string(all.empty() ? "" : ", ") + SqlIdent(FieldName(file, i)) + " = " +
               (values[i - 1].empty() ? std::string("NULL") : Literal(values[i - 1]));
    }
    return all;
}

std::string Insert(std::uint8_t file, const std::vector<std::string>& values) {
    std::string columns, literals;
    for (std::uint16_t i = 1; i <= FieldCount(file) && i <= values.size(); ++i) {
        DynScope scope;
        columns += std::string(columns.empty() ? "" : ", ") + SqlIdent(FieldName(file, i));
        literals += std::string(literals.empty() ? "" : ", ") +
                    (values[i - 1].empty() ? std::string("NULL") : Literal(values[i - 1]));
    }
    return "INSERT INTO " + Table(file) + " (" + columns + ") VALUES (" + literals + ");";
}

// Runs statements as one transaction: every one must touch exactly one row, else all are undone and the
// answer is kChanged; a failure undoes them too.
ErrCode OneTransaction(const std::vector<std::string>& statements) {
    if (ErrCode e = SqlExecCommand("BEGIN;", nullptr)) return e;
    for (const std::string& statement : statements) {
        std::uint32_t rows = 0;
        ErrCode r = SqlExecCommand(statement, &rows);
        if (r == 0 && rows != 1) r = kChanged;
        if (r != 0) {
            SqlExecCommand("ROLLBACK;", nullptr);
            return r;
        }
    }
    return SqlExecCommand("COMMIT;", nullptr);
}

// The columns the rule compares, each once: every kind's, then the place.
std::vector<const char*> RuleColumns(const SqlDuplicateRequest& rule) {
    std::vector<const char*> names;
    const auto add = [&](const char* name) {
        if (name == nullptr || *name == '\0') return;
        for (const char* n : names)
            if (std::strcmp(n, name) == 0) return;
        names.push_back(name);
    };
    for (const SqlDuplicateKind& kind : rule.kinds)
        for (const SqlDuplicateColumn* column : KindColumns(kind)) add(column->field);
    add(rule.place);
    return names;
}

// The columns the rule compares that file lacks, comma-separated (empty: it has them all). A table
// without them has no duplicates to find: saying which ones is the answer, not the statement's failure.
std::string MissingFields(std::uint8_t file, const SqlDuplicateRequest& rule) {
    std::string missing;
    for (const char* name : RuleColumns(rule)) {
        DynScope scope;
        if (FieldByName(file, StrViewStd(name)) == kNoField) missing += (missing.empty() ? "" : ", ") + std::string(name);
    }
    return missing;
}

// 0 when the fields MissingFields names are not in the table at all; else the server's refusal of a
// read of them (a role with no right on those columns), worded as every refusal is.
ErrCode UnreadableFields(std::uint8_t file, const SqlDuplicateRequest& rule) {
    std::string columns;
    for (const char* name : RuleColumns(rule)) {
        DynScope scope;
        if (FieldByName(file, StrViewStd(name)) == kNoField) columns += (columns.empty() ? "" : ", ") + SqlIdent(name);
    }
    SqlRefusalForget();
    const ErrCode e = SqlExecCommand("SELECT " + columns + " FROM " + Table(file) + " LIMIT 0;", nullptr);
    return e != 0 && !SqlRefusalLast().empty() ? e : 0;
}

// The statement of the pairs of file by rule, up to most, before the rejected pairs are left out.
std::string PairsStatement(std::uint8_t file, const SqlDuplicateRequest& rule, std::uint16_t most) {
    const std::string table = " FROM " + Table(file) + " t";
    const std::string key = "t." + KeyColumn(file);
    const bool placed = rule.place != nullptr && *rule.place != '\0';
    const std::string place = placed ? "lower(btrim(coalesce(t." + SqlIdent(rule.place) + "::text, '')))" : "''";
    std::string with, parts;
    for (std::size_t k = 0; k < rule.kinds.size(); ++k) {
        const SqlDuplicateKind& kind = rule.kinds[k];
        const bool samePlace = placed && kind.pairing == SqlDuplicatePairing::kSamePlace;
        const std::string name = "d" + std::to_string(k);
        std::vector<std::string> values;
        std::string rows;
        for (const SqlDuplicateColumn* column : KindColumns(kind)) {
            const std::string v = Folded(file, *column, kind);
            std::string need = " WHERE " + v + " IS NOT NULL";
            if (kind.need.minLength != 0) need += " AND length(" + v + ") >= " + std::to_string(kind.need.minLength);
            if (kind.need.twoWords) need += " AND " + v + " LIKE '% %'";
            values.push_back("SELECT " + v + " AS v" + table + need);
            rows += (rows.empty() ? "" : " UNION ALL ") + std::string("SELECT ") + key + " AS k, " + v + " AS v" +
                    (samePlace ? ", " + place + " AS w" : "") + table;
        }
        if (values.empty()) continue;
        with += (with.empty() ? "WITH " : ", ") + Shared(name, values, rule.mostShared);
        parts += (parts.empty() ? "" : " UNION ALL ") +
                 PairsOf(name, rows, kind.reason, samePlace ? " AND (a.w = b.w OR a.w = '' OR b.w = '')" : "");
    }
    if (parts.empty()) return std::string();
    return with + " SELECT x.a, x.b, bit_or(x.why) AS why FROM (" + parts + ") x WHERE NOT EXISTS (SELECT 1 FROM " +
           kRejected + " d WHERE d.\"CLAVE_A\" = x.a::text AND d.\"CLAVE_B\" = x.b::text) GROUP BY x.a, x.b ORDER BY "
           "why DESC, x.a, x.b LIMIT " + std::to_string(most) + ";";
}

}  // namespace

ErrCode SqlDuplicatePairs(std::uint8_t file, const SqlDuplicateRequest& rule, std::uint16_t most,
                          std::vector<SqlDuplicatePair>* pairs) {
    pairs->clear();
    file = FileResolve(file);
    if (ErrCode e = FieldCheck(file, kFileOnly)) return e;
    if (const std::string missing = MissingFields(file, rule); !missing.empty()) {
        // The server lists only the columns a role may read: columns the table has but the role may not
        // read are refused by the server in its words, not called missing.
        if (ErrCode refused = UnreadableFields(file, rule)) return refused;
        DynScope scope;
        const std::string name = StrToStd(FileName(file, kFileNameBare));
        return ErrSetText(kErrData, FormatText(static_cast<std::uint16_t>(name.size() + missing.size() + kMessageRoom),
                                               MsgText(kMsgDuplicatesFieldsMissing), name.c_str(), missing.c_str()));
    }
    const std::string statement = PairsStatement(file, rule, most);
    if (statement.empty()) return 0;  // a rule without columns pairs nothing
    // A table of the user's own has no record of rejected pairs: nothing is left out then.
    const bool rejections = [] {
        bool found = false;
        SqlEachRow(std::string("SELECT 1 WHERE to_regclass('") + kRejected + "') IS NOT NULL;",
                [&](std::uint16_t, std::uint16_t) { found = true; });
        return found;
    }();
    std::string run = statement;
    if (!rejections) {
        const std::size_t from = run.find(" WHERE NOT EXISTS");
        const std::size_t to = run.find(" GROUP BY x.a");
        run.erase(from, to - from);
    }
    // The statement's estimate is large (it reads every record), and the server would compile it for
    // seconds where it runs in a fraction of one: no just-in-time compilation for it.
    SqlExecCommand("SET jit = off;", nullptr);
    ErrCode r = SqlEachRow(run, [&](std::uint16_t row, std::uint16_t slot) {
        auto text = [&](std::uint16_t column) { return StrToStd(Trim(SqlValue(row, column, slot), kTrimRight)); };
        pairs->push_back({text(0), text(1), static_cast<std::uint8_t>(std::atoi(text(2).c_str()))});
    });
    SqlExecCommand("RESET jit;", nullptr);
    return r;
}

ErrCode SqlDuplicateReject(std::uint8_t file, StrDesc keyA, StrDesc keyB) {
    if (keyA.IsError()) return keyA.len;
    if (keyB.IsError()) return keyB.len;
    file = FileResolve(file);
    if (ErrCode e = FieldCheck(file, kFileOnly)) return e;
    DynScope scope;
    const std::string a = Literal(StrToStd(Trim(keyA, kTrimRight)));
    const std::string b = Literal(StrToStd(Trim(keyB, kTrimRight)));
    // Kept in the order the search compares keys, so that the pair is found whichever way it is given.
    if (ErrCode e = SqlExecCommand(std::string("CREATE SCHEMA IF NOT EXISTS quintara; CREATE TABLE IF NOT EXISTS ") +
                                       kRejected + " (\"CLAVE_A\" text NOT NULL, \"CLAVE_B\" text NOT NULL, " +
                                       "\"CUANDO\" timestamptz NOT NULL DEFAULT now(), PRIMARY KEY (\"CLAVE_A\", \"CLAVE_B\"));",
                                   nullptr))
        return e;
    const std::string column = KeyColumn(file);
    return SqlExecCommand("INSERT INTO " + std::string(kRejected) + " (\"CLAVE_A\", \"CLAVE_B\") SELECT CASE WHEN " +
                              "a.v < b.v THEN a.v ELSE b.v END::text, CASE WHEN a.v < b.v THEN b.v ELSE a.v END::text " +
                              "FROM (SELECT " + column + " AS v FROM " + Table(file) + " WHERE " + column + " = " + a +
                              ") a, (SELECT " + column + " AS v FROM " + Table(file) + " WHERE " + column + " = " + b +
                              ") b ON CONFLICT DO NOTHING;",
                          nullptr);
}

ErrCode SqlDuplicateRead(std::uint8_t file, StrDesc key, std::vector<std::string>* fields) {
    fields->clear();
    if (key.IsError()) return key.len;
    file = FileResolve(file);
    if (ErrCode e = FieldCheck(file, kFileOnly)) return e;
    std::string columns;
    for (std::uint16_t i = 1; i <= FieldCount(file); ++i) {
        DynScope scope;
        columns += std::string(columns.empty() ? "" : ", ") + "coalesce(" + SqlIdent(FieldName(file, i)) + "::text, '')";
    }
    DynScope scope;
    const std::string statement = "SELECT " + columns + " FROM " + Table(file) + " WHERE " + KeyColumn(file) + " = " +
                                  Literal(StrToStd(Trim(key, kTrimRight))) + " LIMIT 1;";
    ErrCode r = SqlEachRow(statement, [&](std::uint16_t row, std::uint16_t slot) {
        for (std::uint16_t i = 0; i < FieldCount(file); ++i)
            fields->push_back(StrToStd(Trim(SqlValue(row, i, slot), kTrimRight)));
    });
    if (r == 0 && fields->empty()) return StatusCode(ReadStatus::kNoRecord);
    return r;
}

ErrCode SqlDuplicateMerge(std::uint8_t file, const std::vector<std::string>& kept,
                          const std::vector<std::string>& dropped, const std::vector<std::string>& merged) {
    file = FileResolve(file);
    if (ErrCode e = FieldCheck(file, kFileOnly)) return e;
    const std::string table = Table(file);
    return OneTransaction({"UPDATE ONLY " + table + " SET " + Assign(file, merged) + " WHERE " + Holds(file, kept) + ";",
                           "DELETE FROM ONLY " + table + " WHERE " + Holds(file, dropped) + ";"});
}

ErrCode SqlDuplicateUnmerge(std::uint8_t file, const std::vector<std::string>& kept,
                            const std::vector<std::string>& dropped, const std::vector<std::string>& merged) {
    file = FileResolve(file);
    if (ErrCode e = FieldCheck(file, kFileOnly)) return e;
    std::vector<std::string> statements = {
        "UPDATE ONLY " + Table(file) + " SET " + Assign(file, kept) + " WHERE " + Holds(file, merged) + ";",
        Insert(file, dropped)};
    // The dropped record's entry in the trash goes with its return.
    if (SqlTrashPresent() && !dropped.empty()) {
        DynScope scope;
        std::int64_t id = 0;
        if (SqlTrashFindKey(file, StrViewStd(dropped[0]), &id) == 0)
            statements.push_back("DELETE FROM papelera WHERE \"ID\" = " + std::to_string(id) + ";");
    }
    return OneTransaction(statements);
}

}  // namespace rt
