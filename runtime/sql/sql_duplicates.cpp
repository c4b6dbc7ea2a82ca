// Duplicates: the pair search over the folded values, the pairs marked as different, and the merge and
// its undo, each one transaction.
#include "runtime/sql/sql_duplicates.h"

#include <cstdlib>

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
#include "runtime/sql/sql_trash.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_build.h"
#include "runtime/text/text_clean.h"
#include "runtime/vars/var_system.h"

namespace rt {

namespace {

constexpr std::uint16_t kKeyOne = 1;
constexpr const char* kRejected = "quintara.distintos";
constexpr ErrCode kChanged = kStatusDataChanged;  // "Datos Cambiados. Grabación canceleda"
constexpr std::uint16_t kMessageRoom = 256;  // for the message's own text around the names
constexpr std::uint16_t kNoField = 0xFFFF;    // FieldByName of a name the file lacks

// The folded values, computed in the query where the table does not keep them (the same expressions
// as the default schema's functions quintara_phone and quintara_name_key).
std::string EmailExpr(const std::string& column) { return "nullif(lower(btrim(" + column + "::text)), '')"; }
std::string PhoneExpr(const std::string& column) {
    return "nullif(regexp_replace(regexp_replace(" + column +
           "::text, '[^0-9]+', '', 'g'), '^(0034|34(?=[0-9]{9}$))', ''), '')";
}
std::string NameExpr(const std::string& column) {
    return "nullif(regexp_replace(btrim(regexp_replace(lower(translate(" + column +
           "::text, '\xC1\xC0\xC2\xC4\xC3\xC9\xC8\xCA\xCB\xCD\xCC\xCE\xCF\xD3\xD2\xD4\xD6\xD5\xDA\xD9\xDB\xDC\xD1\xC7\xDD"
           "\xE1\xE0\xE2\xE4\xE3\xE9\xE8\xEA\xEB\xED\xEC\xEE\xEF\xF3\xF2\xF4\xF6\xF5\xFA\xF9\xFB\xFC\xF1\xE7\xFD\xFF', "
           "'AAAAAEEEEIIIIOOOOOUUUUNCYaaaaaeeeeiiiiooooouuuuncyy')), '[^a-z0-9]+', ' ', 'g')), "
           "' (s l u|s l|s a u|s a|s c|c b|s coop|s l l|sll|slu|sau|sl|sa|cb)$', ''), '')";
}

std::string Table(std::uint8_t file) { return SqlIdent(FileName(file, kFileNameBare)); }

// Key 1's first field, by which a pair names its records.
std::string KeyColumn(std::uint8_t file) {
    KeyFieldList key = KeyFields(file, kKeyOne);
    DynScope scope;
    return SqlIdent(FieldName(file, key.count != 0 ? key.fields[0] : 1));
}

std::string Literal(const std::string& text) {
    DynScope scope;
    return StrToStd(SqlQuote(StrViewStd(text)));
}

// Whether the table keeps the folded value of a field in its stored column.
bool Kept(std::uint8_t file, const SqlDuplicateField& field) {
    if (field.stored == nullptr || *field.stored == '\0') return false;
    bool kept = false;
    DynScope scope;
    SqlEachRow("SELECT 1 FROM information_schema.columns WHERE table_schema = 'public' AND table_name = " +
                StrToStd(SqlQuote(FileName(file, kFileNameBare))) + " AND column_name = " + Literal(field.stored) +
                ";",
            [&](std::uint16_t, std::uint16_t) { kept = true; });
    return kept;
}

// The folded value of a field for the rows named t.
std::string Folded(std::uint8_t file, const SqlDuplicateField& field, std::string (*compute)(const std::string&)) {
    return Kept(file, field) ? "t." + SqlIdent(field.stored) : compute("t." + SqlIdent(field.field));
}

// The values that some records share (more than one, at most kDuplicateMostShared): a grouping of the
// values given, which on the default schema reads their index alone. Materialized, so that the server
// finds the few records of each such value through the index instead of joining every record first.
std::string Shared(const std::string& name, const std::string& values) {
    return name + " AS MATERIALIZED (SELECT v FROM (" + values + ") s GROUP BY v HAVING count(*) BETWEEN 2 AND " +
           std::to_string(kDuplicateMostShared) + ")";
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

// The fields the search compares that file lacks, comma-separated (empty: it has them all). A table
// without them has no duplicates to find: saying which ones is the answer, not the statement's failure.
std::string MissingFields(std::uint8_t file, const SqlDuplicateFields& fields) {
    std::string missing;
    for (const char* name : {fields.email.field, fields.phones[0].field, fields.phones[1].field, fields.names[0].field,
                             fields.names[1].field, fields.town}) {
        DynScope scope;
        if (FieldByName(file, StrViewStd(name)) == kNoField) missing += (missing.empty() ? "" : ", ") + std::string(name);
    }
    return missing;
}

// 0 when the fields MissingFields names are not in the table at all; else the server's refusal of a
// read of them (a role with no right on those columns), worded as every refusal is.
ErrCode UnreadableFields(std::uint8_t file, const SqlDuplicateFields& fields) {
    std::string columns;
    for (const char* name : {fields.email.field, fields.phones[0].field, fields.phones[1].field, fields.names[0].field,
                             fields.names[1].field, fields.town}) {
        DynScope scope;
        if (FieldByName(file, StrViewStd(name)) == kNoField) columns += (columns.empty() ? "" : ", ") + SqlIdent(name);
    }
    SqlRefusalForget();
    const ErrCode e = SqlExecCommand("SELECT " + columns + " FROM " + Table(file) + " LIMIT 0;", nullptr);
    return e != 0 && !SqlRefusalLast().empty() ? e : 0;
}

}  // namespace

ErrCode SqlDuplicatePairs(std::uint8_t file, const SqlDuplicateFields& fields, std::uint16_t most,
                          std::vector<SqlDuplicatePair>* pairs) {
    pairs->clear();
    file = FileResolve(file);
    if (ErrCode e = FieldCheck(file, kFileOnly)) return e;
    if (const std::string missing = MissingFields(file, fields); !missing.empty()) {
        // The server lists only the columns a role may read: columns the table has but the role may not
        // read are refused by the server in its words, not called missing.
        if (ErrCode refused = UnreadableFields(file, fields)) return refused;
        DynScope scope;
        const std::string name = StrToStd(FileName(file, kFileNameBare));
        return ErrSetText(kErrData, FormatText(static_cast<std::uint16_t>(name.size() + missing.size() + kMessageRoom),
                                               MsgText(kMsgDuplicatesFieldsMissing), name.c_str(), missing.c_str()));
    }
    const std::string table = " FROM " + Table(file) + " t";
    const std::string key = "t." + KeyColumn(file);
    const std::string email = Folded(file, fields.email, EmailExpr);
    const std::string phone[2] = {Folded(file, fields.phones[0], PhoneExpr), Folded(file, fields.phones[1], PhoneExpr)};
    const std::string name[2] = {Folded(file, fields.names[0], NameExpr), Folded(file, fields.names[1], NameExpr)};
    const std::string town = "lower(btrim(coalesce(t." + SqlIdent(fields.town) + "::text, '')))";
    // The shared values of each kind. A telephone may meet a mobile: a value in both columns is shared
    // too. A phone needs six digits, and a person's name two words (a first name alone names many).
    const auto phoneValues = [&](int i) {
        return "SELECT " + phone[i] + " AS v" + table + " WHERE length(" + phone[i] + ") >= 6";
    };
    std::string with = "WITH " + Shared("de", "SELECT " + email + " AS v" + table + " WHERE " + email + " IS NOT NULL");
    with += ", dp AS MATERIALIZED (SELECT v FROM (" + phoneValues(0) + ") s GROUP BY v HAVING count(*) BETWEEN 2 AND " +
            std::to_string(kDuplicateMostShared) + " UNION SELECT v FROM (" + phoneValues(1) +
            ") s GROUP BY v HAVING count(*) BETWEEN 2 AND " + std::to_string(kDuplicateMostShared) +
            " UNION SELECT p.v FROM (" + phoneValues(0) + ") p JOIN (" + phoneValues(1) + ") m ON m.v = p.v)";
    for (int i = 0; i < 2; ++i) {
        with += ", " + Shared(i == 0 ? "dr" : "dn", "SELECT " + name[i] + " AS v" + table + " WHERE " + name[i] +
                                                        " IS NOT NULL" + (i == 1 ? " AND " + name[i] + " LIKE '% %'" : ""));
    }
    std::string parts = PairsOf("de", "SELECT " + key + " AS k, " + email + " AS v" + table, kDuplicateEmail);
    parts += " UNION ALL " + PairsOf("dp", "SELECT " + key + " AS k, " + phone[0] + " AS v" + table +
                                               " UNION ALL SELECT " + key + " AS k, " + phone[1] + " AS v" + table,
                                     kDuplicatePhone);
    // Names: the same folded name in the same town, or where one of them has no town.
    for (int i = 0; i < 2; ++i) {
        parts += " UNION ALL " + PairsOf(i == 0 ? "dr" : "dn",
                                         "SELECT " + key + " AS k, " + name[i] + " AS v, " + town + " AS w" + table,
                                         kDuplicateName, " AND (a.w = b.w OR a.w = '' OR b.w = '')");
    }
    const std::string statement =
        with + " SELECT x.a, x.b, bit_or(x.why) AS why FROM (" + parts + ") x WHERE NOT EXISTS (SELECT 1 FROM " +
        kRejected + " d WHERE d.\"CLAVE_A\" = x.a::text AND d.\"CLAVE_B\" = x.b::text) GROUP BY x.a, x.b ORDER BY why "
        "DESC, x.a, x.b LIMIT " + std::to_string(most) + ";";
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
    const std::string a = StrToStd(SqlQuote(Trim(keyA, kTrimRight)));
    const std::string b = StrToStd(SqlQuote(Trim(keyB, kTrimRight)));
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
                                  StrToStd(SqlQuote(Trim(key, kTrimRight))) + " LIMIT 1;";
    ErrCode r = SqlEachRow(statement, [&](std::uint16_t row, std::uint16_t slot) {
        for (std::uint16_t i = 0; i < FieldCount(file); ++i)
            fields->push_back(StrToStd(Trim(SqlValue(row, i, slot), kTrimRight)));
    });
    if (r == 0 && fields->empty()) return kStatusNoRecord;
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
