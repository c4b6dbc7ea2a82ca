// Keeps the statements of the history: presence, a contact's versions, the restore, the purge and
// the size. Values travel as parameters of PQexecParams on the program's own connection.
#include "runtime/sql/sql_history.h"

#include <cstdlib>
#include <utility>

#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/data/keys.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_internal.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_clean.h"

namespace rt {

namespace {

constexpr std::uint16_t kHistoryKey = 1;  // the key whose first field names a contact
constexpr const char* kHistory = "quintara.historial";
constexpr const char* kTrash = "public.papelera";  // the deleted contacts, each with its whole row
// The history is the table with all five of its columns.
constexpr const char* kPresentQuery =
    "SELECT count(*) = 5 FROM pg_attribute WHERE attrelid = to_regclass('quintara.historial') "
    "AND attname IN ('ID', 'CUANDO', 'USUARIO', 'CLAVE', 'FILA') AND NOT attisdropped;";
constexpr const char* kWhenText = "to_char(v.\"CUANDO\", 'YYYY-MM-DD\"T\"HH24:MI:SSOF')";

std::string Table(std::uint8_t file) { return SqlIdent(FileName(file, kFileNameBare)); }

std::uint16_t KeyField(std::uint8_t file) {
    KeyFieldList key = KeyFields(file, kHistoryKey);
    return key.count != 0 ? key.fields[0] : 1;
}

// The name of the key's field, the key of its value in a jsonb row.
std::string KeyName(std::uint8_t file) {
    DynScope scope;
    return StrToStd(FieldName(file, KeyField(file)));
}

std::string FieldIdent(std::uint8_t file, std::uint16_t field) {
    DynScope scope;
    return SqlIdent(FieldName(file, field));
}

// The file's fields as texts of the record prefix names, comma-separated.
std::string FieldTexts(std::uint8_t file, const std::string& prefix) {
    std::string columns;
    for (std::uint16_t i = 1; i <= FieldCount(file); ++i)
        columns += (columns.empty() ? "" : ", ") + prefix + FieldIdent(file, i) + "::text";
    return columns;
}

// A result that ran, or null with the failure noted (as SqlExec notes its own) in *e.
class Result {
public:
    Result(const std::string& statement, const std::vector<std::string>& values, ErrCode* e) {
        *e = 0;
        conn_ = SqlSlotConn(SqlHomeSlot());
        if (conn_ == nullptr) {
            *e = kErrSqlError;
            return;
        }
        DynScope scope;
        if ((*e = SqlConnReady(conn_, StrViewStd(statement))) != 0) return;
        std::vector<const char*> params;
        for (const std::string& v : values) params.push_back(v.c_str());
        res_ = PQexecParams(conn_, statement.c_str(), static_cast<int>(params.size()), nullptr, params.data(),
                            nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(res_);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            SqlConnClosed(conn_);
            *e = SqlResultFailure(conn_, res_, StrViewStd(statement));
            PQclear(res_);
            res_ = nullptr;
        }
    }
    ~Result() { PQclear(res_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    int Rows() const { return res_ != nullptr ? PQntuples(res_) : 0; }
    std::string Value(int row, int column) const {
        return res_ != nullptr && !PQgetisnull(res_, row, column) ? PQgetvalue(res_, row, column) : std::string();
    }
    std::uint32_t Changed() const { return res_ != nullptr ? static_cast<std::uint32_t>(std::strtoul(PQcmdTuples(res_), nullptr, 10)) : 0; }

private:
    PGconn* conn_ = nullptr;
    PGresult* res_ = nullptr;
};

std::int64_t Number(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// The versions that where (over v, the history, and whatever from names before it) picks, newest
// first, each with its row read through file's own columns.
ErrCode Versions(std::uint8_t file, const std::string& from, const std::string& where,
                 const std::vector<std::string>& values, std::vector<SqlHistoryVersion>* out) {
    ErrCode e = 0;
    Result versions("SELECT v.\"ID\", " + std::string(kWhenText) + ", v.\"USUARIO\", " + FieldTexts(file, "r.") +
                        " FROM " + from + kHistory + " AS v, jsonb_populate_record(NULL::" + Table(file) +
                        ", v.\"FILA\") AS r WHERE " + where + " ORDER BY v.\"ID\" DESC;",
                    values, &e);
    if (e != 0) return e;
    for (int row = 0; row < versions.Rows(); ++row) {
        SqlHistoryVersion version;
        version.id = Number(versions.Value(row, 0));
        version.when = versions.Value(row, 1);
        version.user = versions.Value(row, 2);
        for (std::uint16_t i = 0; i < FieldCount(file); ++i) version.fields.push_back(versions.Value(row, 3 + i));
        out->push_back(std::move(version));
    }
    return 0;
}

}  // namespace

bool SqlHistoryPresent() {
    ErrCode e = 0;
    Result r(kPresentQuery, {}, &e);
    return e == 0 && r.Rows() == 1 && r.Value(0, 0) == "t";
}

ErrCode SqlHistoryList(std::uint8_t file, StrDesc key, std::vector<SqlHistoryVersion>* out,
                       std::vector<std::string>* current) {
    out->clear();
    current->clear();
    file = FileResolve(file);
    if (ErrCode e = FieldCheck(file, kFileOnly)) return e;
    if (key.IsError()) return key.len;
    const std::string keyText = StrToStd(Trim(key, kTrimRight));
    ErrCode e = 0;
    {
        Result now("SELECT " + FieldTexts(file, "c.") + " FROM " + Table(file) + " AS c WHERE c." +
                       FieldIdent(file, KeyField(file)) + " = $1;",
                   {keyText}, &e);
        if (e != 0) return e;
        if (now.Rows() > 0)
            for (std::uint16_t i = 0; i < FieldCount(file); ++i) current->push_back(now.Value(0, i));
    }
    return Versions(file, "", "v.\"CLAVE\" = $1", {keyText}, out);
}

// The versions of a deleted contact are those under its key up to its delete, and after the delete
// of an earlier contact of the same key, if the trash still holds one: that one's versions are its own.
ErrCode SqlHistoryListDeleted(std::uint8_t file, std::int64_t entry, std::vector<SqlHistoryVersion>* out,
                              std::vector<std::string>* deleted) {
    out->clear();
    deleted->clear();
    file = FileResolve(file);
    if (ErrCode e = FieldCheck(file, kFileOnly)) return e;
    const std::vector<std::string> values = {std::to_string(entry)};
    ErrCode e = 0;
    {
        Result row("SELECT " + FieldTexts(file, "c.") + " FROM " + kTrash + " AS t, jsonb_populate_record(NULL::" +
                       Table(file) + ", t.\"FILA\") AS c WHERE t.\"ID\" = $1;",
                   values, &e);
        if (e != 0) return e;
        if (row.Rows() == 0) return StatusCode(ReadStatus::kNoRecord);
        for (std::uint16_t i = 0; i < FieldCount(file); ++i) deleted->push_back(row.Value(0, i));
    }
    // The key as the deleted row holds it; the key's name goes as $2, as every value does.
    const std::string stored = "\"FILA\" ->> $2::text";
    const std::string span = "(SELECT t." + stored + " AS clave, t.\"BORRADO\" AS hasta, "
                             "(SELECT max(p.\"BORRADO\") FROM " + std::string(kTrash) + " AS p WHERE p." + stored +
                             " = t." + stored + " AND (p.\"BORRADO\", p.\"ID\") < (t.\"BORRADO\", t.\"ID\")) AS desde "
                             "FROM " + kTrash + " AS t WHERE t.\"ID\" = $1) AS e, ";
    return Versions(file, span,
                    "v.\"CLAVE\" = e.clave AND v.\"CUANDO\" <= e.hasta AND (e.desde IS NULL OR v.\"CUANDO\" > e.desde)",
                    {std::to_string(entry), KeyName(file)}, out);
}

ErrCode SqlHistoryKeyOf(std::int64_t id, std::string* key) {
    key->clear();
    ErrCode e = 0;
    Result r("SELECT \"CLAVE\" FROM " + std::string(kHistory) + " WHERE \"ID\" = $1;", {std::to_string(id)}, &e);
    if (e != 0) return e;
    if (r.Rows() == 0) return StatusCode(ReadStatus::kNoRecord);
    *key = r.Value(0, 0);
    return 0;
}

// The guard is part of the update: the contact's newest version is still the one the caller saw, and
// the row is the one this statement's snapshot holds (a change committed while the update waited for
// the row makes the comparison fail, and nothing is written). Only when nothing was written are the
// reasons asked for.
ErrCode SqlHistoryRestore(std::uint8_t file, std::int64_t id, std::int64_t newestSeen) {
    file = FileResolve(file);
    if (ErrCode e = FieldCheck(file, kFileOnly)) return e;
    const std::uint16_t keyField = KeyField(file);
    const std::string key = FieldIdent(file, keyField);
    std::string set;
    for (std::uint16_t i = 1; i <= FieldCount(file); ++i) {
        if (i == keyField) continue;
        const std::string name = FieldIdent(file, i);
        set += (set.empty() ? "" : ", ") + name + " = r." + name;
    }
    // The key is read first, so that the update finds the contact by its index.
    std::string versionKey;
    ErrCode e = SqlHistoryKeyOf(id, &versionKey);
    if (e != 0) return e;
    const std::vector<std::string> values = {std::to_string(id), std::to_string(newestSeen), versionKey};
    {
        Result update("UPDATE " + Table(file) + " AS c SET " + set + " FROM " + kHistory +
                          " AS v, jsonb_populate_record(NULL::" + Table(file) + ", v.\"FILA\") AS r"
                          " WHERE v.\"ID\" = $1 AND v.\"CLAVE\" = $3 AND c." + key + " = $3"
                          " AND ($2::bigint = 0 OR $2::bigint = (SELECT max(n.\"ID\") FROM " + kHistory +
                          " AS n WHERE n.\"CLAVE\" = $3))"
                          " AND to_jsonb(c) = (SELECT to_jsonb(x) FROM " + Table(file) + " AS x WHERE x." + key + " = $3);",
                      values, &e);
        if (e != 0) return e;
        if (update.Changed() > 0) return 0;
    }
    Result held("SELECT 1 FROM " + Table(file) + " AS c WHERE c." + key + " = $1;", {versionKey}, &e);
    if (e != 0) return e;
    return held.Rows() == 0 ? StatusCode(ReadStatus::kOtherKey)
                            : StatusCode(ReadStatus::kDataChanged);
}

// Only a role that may delete versions (an administrator) purges them: for the others the purge is
// nothing to do, not a refusal noted at every start.
ErrCode SqlHistoryPurge(std::uint32_t* purged) {
    *purged = 0;
    ErrCode e = 0;
    {
        Result may("SELECT has_table_privilege('quintara.historial', 'DELETE');", {}, &e);
        if (e != 0) return e;
        if (may.Value(0, 0) != "t") return 0;
    }
    return SqlExecCommand("DELETE FROM " + std::string(kHistory) + " WHERE \"CUANDO\" < now() - interval '" +
                              std::to_string(kHistoryKeepDays) + " days';",
                          purged);
}

ErrCode SqlHistorySize(std::int64_t* rows, std::int64_t* bytes) {
    *rows = *bytes = 0;
    ErrCode e = 0;
    Result r("SELECT count(*), pg_total_relation_size('quintara.historial') FROM " + std::string(kHistory) + ";", {},
             &e);
    if (e != 0) return e;
    *rows = Number(r.Value(0, 0));
    *bytes = Number(r.Value(0, 1));
    return 0;
}

}  // namespace rt
