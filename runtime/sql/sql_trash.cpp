// Keeps the statements of the trash: presence, the list of entries, the restore and the purge.
#include "runtime/sql/sql_trash.h"

#include <cstdlib>
#include <utility>

#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_buffer.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_each_row.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/sql/sql_params.h"
#include "runtime/sql/sql_read.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_clean.h"
#include "runtime/vars/var_system.h"

namespace rt {

namespace {

constexpr std::uint16_t kTrashKey = 1;  // the key whose fields tell a contact in use
constexpr const char* kTrash = "public.papelera";
// The trash is the table with all four of its columns: a table of the user's own that happens to
// bear the name is not taken for it.
constexpr const char* kPresentQuery =
    "SELECT count(*) = 4 FROM pg_attribute WHERE attrelid = to_regclass('public.papelera') "
    "AND attname IN ('ID', 'BORRADO', 'USUARIO', 'FILA') AND NOT attisdropped;";
constexpr const char* kWhenText = "to_char(t.\"BORRADO\", 'YYYY-MM-DD HH24:MI:SS')";
// Every character Windows-1252 does not hold, as a class of the server's regular expressions (in
// escapes, so that the pattern itself travels as plain ASCII): the bytes 0x80 to 0x9F of
// Windows-1252 are these letters and signs, not the control characters of the same numbers.
constexpr char kNotWin1252[] =
    "[^\\u0001-\\u007F\\u00A0-\\u00FF\\u20AC\\u201A\\u0192\\u201E\\u2026\\u2020\\u2021\\u02C6\\u2030"
    "\\u0160\\u2039\\u0152\\u017D\\u2018\\u2019\\u201C\\u201D\\u2022\\u2013\\u2014\\u02DC\\u2122"
    "\\u0161\\u203A\\u0153\\u017E\\u0178]";
// What stands for a character the connection cannot carry, as the runtime's own crossing does.
constexpr char kReplacementMark[] = "?";

std::string Table(std::uint8_t file) { return SqlIdent(FileName(file, kFileNameBare)); }

// The file's fields as columns, each after prefix ("r." for the entry's row), comma-separated: only
// the fields, never a column the server computes (a stored generated column cannot be written, and
// the list of an entry's row must match the record's fields).
std::string FieldColumns(std::uint8_t file, const std::string& prefix) {
    std::string columns;
    for (std::uint16_t i = 1; i <= FieldCount(file); ++i) {
        DynScope scope;
        columns += (columns.empty() ? "" : ", ") + prefix + SqlIdent(FieldName(file, i));
    }
    return columns;
}

// A column of an entry as the list reads it: in a UTF-8 database an entry may hold characters the
// connection's Windows-1252 lacks (another program wrote them), which would fail the whole list; the
// list shows a replacement mark for each of them instead. The entry itself is not changed: a restore
// works on the stored row.
std::string Listed(const std::string& column, bool utf8) {
    if (!utf8) return column;
    DynScope scope;
    return "regexp_replace(" + column + "::text, " + SqlParamText(kNotWin1252) + ", " +
           SqlParamText(kReplacementMark) + ", 'g')";
}

// The file's fields of the entry's row r as the list reads them, comma-separated.
std::string ListedColumns(std::uint8_t file, bool utf8) {
    std::string columns;
    for (std::uint16_t i = 1; i <= FieldCount(file); ++i) {
        DynScope scope;
        columns += (columns.empty() ? "" : ", ") + Listed("r." + SqlIdent(FieldName(file, i)), utf8);
    }
    return columns;
}

// The name of key 1's first field as a text value (a key of the jsonb row).
std::string KeyNameLiteral(std::uint8_t file) {
    DynScope scope;
    KeyFieldList key = KeyFields(file, kTrashKey);
    return SqlParamText(StrToStd(FieldName(file, key.count != 0 ? key.fields[0] : 1))) + "::text";
}

// The entry's row as a record of file's table, named r, beside the entry t: "FROM … WHERE" follows.
std::string RowOf(std::uint8_t file, const std::string& row) {
    return "jsonb_populate_record(NULL::" + Table(file) + ", " + row + ") AS r";
}

// The entry's row, with the first field of key 1 replaced by newKey when one is given.
std::string RowText(std::uint8_t file, const std::string& column, StrDesc newKey) {
    if (newKey.IsError()) return column;
    DynScope scope;
    std::string key = SqlParamText(StrToStd(Trim(newKey, kTrimBoth)));
    return "jsonb_set(" + column + ", ARRAY[" + KeyNameLiteral(file) + "], to_jsonb(" + key + "::text))";
}

// A query of one value, run in a result slot of its own: 0 with *value, 2 for no row, or the failure.
ErrCode QueryValue(const std::string& statement, std::string* value) {
    DynScope scope;
    std::int16_t savedSlot = SysVar(kSysSqlStk);
    std::uint16_t slot = SqlResultSlot();
    if (slot == kSqlNoSlot) return kErrDataOutBound;
    ErrCode r = SqlExec(StrFromStd(statement), slot);
    if (r == 0) *value = StrToStd(SqlValue(0, 0, slot));
    SqlClear(slot);
    SysVarSet(kSysSqlStk, savedSlot);
    return r;
}

}  // namespace

bool SqlTrashPresent() {
    std::string present;
    return QueryValue(kPresentQuery, &present) == 0 && present == "t";
}

ErrCode SqlTrashList(std::uint8_t file, std::int64_t before, std::uint16_t count, std::vector<SqlTrashEntry>* out) {
    out->clear();
    file = FileResolve(file);
    if (ErrCode e = FieldCheck(file, kFileOnly)) return e;
    std::string encoding;
    if (ErrCode e = QueryValue("SELECT current_setting('server_encoding');", &encoding)) return e;
    const bool utf8 = encoding == "UTF8";
    std::string statement = "SELECT " + ListedColumns(file, utf8) + ", t.\"ID\", " + std::string(kWhenText) + ", " +
                            Listed("t.\"USUARIO\"", utf8) + " FROM " + kTrash +
                            " AS t, " + RowOf(file, "t.\"FILA\"") +
                            (before > 0 ? " WHERE t.\"ID\" < " + std::to_string(before) : std::string()) +
                            " ORDER BY t.\"ID\" DESC LIMIT " + std::to_string(count) + ";";
    // Each row passes through the current record, which is put back afterwards: its texts and key are
    // then exactly what the dialog shows and finds.
    std::string kept = StrToStd(RecImage(file, kRecCurrent));
    const std::uint16_t first = FieldCount(file);  // the entry's own columns follow the row's
    ErrCode r = SqlEachRow(statement, [&](std::uint16_t row, std::uint16_t slot) -> ErrCode {
        if (ErrCode e = SqlRowToRecord(file, kLoadCurrent, row, slot)) return e;
        SqlTrashEntry entry;
        entry.id = std::strtoll(StrToStd(SqlValue(row, first, slot)).c_str(), nullptr, 10);
        entry.when = StrToStd(SqlValue(row, static_cast<std::uint16_t>(first + 1), slot));
        entry.user = StrToStd(SqlValue(row, static_cast<std::uint16_t>(first + 2), slot));
        entry.key = StrToStd(KeyValue(file, kTrashKey));
        for (std::uint16_t i = 1; i <= FieldCount(file); ++i)
            entry.fields.push_back(StrToStd(Trim(FieldGet(file, i), kTrimRight)));
        out->push_back(std::move(entry));
        return 0;
    });
    RecWrite(file, kRecCurrent, StrViewStd(kept));
    return r;
}

std::uint32_t SqlTrashCount() {
    std::string count;
    if (QueryValue("SELECT count(*) FROM " + std::string(kTrash) + ";", &count) != 0) return 0;
    return static_cast<std::uint32_t>(std::strtoul(count.c_str(), nullptr, 10));
}

ErrCode SqlTrashFindKey(std::uint8_t file, StrDesc key, std::int64_t* id) {
    *id = 0;
    file = FileResolve(file);
    if (ErrCode e = FieldCheck(file, kFileOnly)) return e;
    if (key.IsError()) return key.len;
    DynScope scope;
    // The key as it was stored, leading blanks included; a key given with other blanks at its edges
    // finds an entry only when none holds it exactly.
    const std::string stored = "(t.\"FILA\" ->> " + KeyNameLiteral(file) + ")";
    const std::string given = SqlParamText(StrToStd(Trim(key, kTrimRight))) + "::text";
    std::string statement = "SELECT t.\"ID\" FROM " + std::string(kTrash) + " AS t WHERE btrim(" + stored +
                            ", ' ') = btrim(" + given + ", ' ') ORDER BY " + stored + " = " + given +
                            " DESC, t.\"ID\" DESC LIMIT 1;";
    std::string value;
    ErrCode r = QueryValue(statement, &value);
    if (r == 0) *id = std::strtoll(value.c_str(), nullptr, 10);
    return r;
}

// The key is asked for first, so that a contact holding it is an outcome the user can answer (another
// key) and not a failure; a contact saved between the question and the restore still makes the
// insert fail whole, and the entry stays.
ErrCode SqlTrashRestore(std::uint8_t file, std::int64_t id, StrDesc newKey) {
    file = FileResolve(file);
    if (ErrCode e = FieldCheck(file, kFileOnly)) return e;
    if (!newKey.IsError() && Trim(newKey, kTrimBoth).len == 0) return kTrashKeyBlank;
    KeyFieldList key = KeyFields(file, kTrashKey);
    if (key.count == 0) return kErrDataOutBound;
    std::string same;
    for (std::uint16_t i = 0; i < key.count; ++i) {
        DynScope scope;
        std::string name = SqlIdent(FieldName(file, key.fields[i]));
        same = SqlCombine(same, kJoinAnd, "c." + name + " = r." + name);
    }
    const std::string entry = " WHERE t.\"ID\" = " + SqlParamText(std::to_string(id));
    std::string inUse;
    ErrCode r = QueryValue("SELECT EXISTS (SELECT 1 FROM " + Table(file) + " AS c WHERE " + same + ") FROM " +
                               kTrash + " AS t, " + RowOf(file, RowText(file, "t.\"FILA\"", newKey)) + entry + ";",
                           &inUse);
    if (r != 0) return r;
    if (inUse == "t") return kTrashKeyInUse;
    // One statement: the entry leaves the trash only with the row back in the table.
    std::uint32_t restored = 0;
    r = SqlExecCommand("WITH t AS (DELETE FROM " + std::string(kTrash) + " AS t" + entry + " RETURNING t.\"FILA\") "
                           "INSERT INTO " + Table(file) + " (" + FieldColumns(file, "") + ") SELECT " +
                           FieldColumns(file, "r.") + " FROM t, " +
                           RowOf(file, RowText(file, "t.\"FILA\"", newKey)) + ";",
                       &restored);
    if (r == kErrDataExists) return kTrashKeyInUse;
    if (r == 0 && restored == 0) return StatusCode(ReadStatus::kNoRecord);
    return r;
}

ErrCode SqlTrashPurge(std::uint32_t* purged) {
    return SqlExecCommand("DELETE FROM " + std::string(kTrash) + " WHERE \"BORRADO\" < now() - interval '" +
                              std::to_string(kTrashKeepDays) + " days';",
                          purged);
}

}  // namespace rt
