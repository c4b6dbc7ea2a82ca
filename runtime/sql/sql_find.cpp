// Keeps the statements of the text find and the list pages, and how each table's records are folded
// for them (a stored folded column, our fold function, or neither).
#include "runtime/sql/sql_find.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_buffer.h"
#include "runtime/sql/sql_conditions.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_internal.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/sql/sql_params.h"
#include "runtime/sql/sql_read.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_clean.h"
#include "runtime/text/noted_error.h"
#include "runtime/vars/var_system.h"

namespace rt {

namespace {

// The key the find and the list follow: the order the dialog pages in.
constexpr std::uint16_t kFindKey = 1;
// The field type letter of texts.
constexpr char kTextType = 'A';
// Joins the fields of a record in the searched text: no user types it, so no match spans two fields.
constexpr const char* kFieldJoin = " || chr(31) || ";
// The server function that folds a text for the find and its trigram index.
constexpr const char* kFoldFunction = "quintara_fold";
// The stored column of the default schema that holds a record's folded text, kept by the server.
constexpr const char* kFoldedColumn = "quintara_folded";
// What a table offers the find: whether the fold function exists, and the columns its stored folded
// text is computed from (in column order, joined by 0x1F; NULL without such a column). The column is
// used only when those are exactly the file's text fields, so a table changed since the column was
// made is still searched whole, through the expression.
constexpr const char* kFoldProbe =
    "SELECT to_regprocedure('quintara_fold(text)') IS NOT NULL, (SELECT string_agg(r.attname, chr(31) ORDER BY "
    "r.attnum) FROM pg_attribute g JOIN pg_attrdef ad ON ad.adrelid = g.attrelid AND ad.adnum = g.attnum JOIN "
    "pg_depend d ON d.classid = 'pg_attrdef'::regclass AND d.objid = ad.oid AND d.refclassid = 'pg_class'::regclass "
    "AND d.refobjid = g.attrelid AND d.refobjsubid <> g.attnum JOIN pg_attribute r ON r.attrelid = g.attrelid AND "
    "r.attnum = d.refobjsubid WHERE g.attgenerated = 's' AND NOT g.attisdropped AND g.attname = $1 AND g.attrelid = "
    "to_regclass($2));";
// The records a find or a filtered page tests one by one before it turns to the index.
constexpr std::uint16_t kNearRows = 1000;

// Without our function: the accented letters of Windows-1252 and their plain forms, for translate().
constexpr const char* kAccented =
    "\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE1\xE2\xE3\xE4\xE5\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF"
    "\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC\xD1\xF1\xC7\xE7\xDD\xFD\xFF\x8A\x9A"
    "\x8E\x9E\x9F";
constexpr const char* kPlain = "AAAAAAaaaaaaEEEEeeeeIIIIiiiiOOOOOOooooooUUUUuuuuNnCcYyySsZzY";
static_assert(std::char_traits<char>::length(kAccented) == std::char_traits<char>::length(kPlain));

// How the records of a table are folded for a find.
enum FoldWay : std::uint8_t {
    kFoldByTranslate,  // lower(translate(...)) written into the statement: no function on the server
    kFoldByFunction,   // our function over the joined fields, as a table's own expression index holds it
    kFoldByColumn,     // the table's stored column, already folded
};

// What each table was seen to offer, by host, port, database and table; each is asked once in a run.
struct FoldKnown {
    std::string table;
    FoldWay way = kFoldByTranslate;
};
std::vector<FoldKnown> g_fold;

std::string DatabaseOf(PGconn* conn) {
    auto text = [](const char* s) { return std::string(s != nullptr ? s : ""); };
    return text(PQhost(conn)) + '\x1F' + text(PQport(conn)) + '\x1F' + text(PQdb(conn));
}

// The names of the file's text fields joined by 0x1F, as the probe gives a stored column's sources.
std::string TextFieldNames(std::uint8_t file) {
    std::string names;
    for (std::uint16_t i = 1; i <= FieldCount(file); ++i) {
        if (FieldInfo(file, i).type != kTextType) continue;
        DynScope scope;
        if (!names.empty()) names += '\x1F';
        names += StrToStd(FieldName(file, i));
    }
    return names;
}

FoldWay FoldWayOf(std::uint8_t file) {
    PGconn* conn = SqlSlotConn(SqlHomeSlot());
    if (conn == nullptr) return kFoldByTranslate;
    DynScope scope;
    std::string bare = StrToStd(FileName(file, kFileNameBare));
    std::string table = DatabaseOf(conn) + '\x1F' + bare;
    for (const FoldKnown& k : g_fold)
        if (k.table == table) return k.way;
    const std::string relation = "public." + SqlIdent(bare);
    const char* values[] = {kFoldedColumn, relation.c_str()};
    PGresult* res = PQexecParams(conn, kFoldProbe, 2, nullptr, values, nullptr, nullptr, 0);
    bool answered = PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1;
    FoldWay way = kFoldByTranslate;
    if (answered && PQgetvalue(res, 0, 0)[0] == 't') {
        bool stored = !PQgetisnull(res, 0, 1) && TextFieldNames(file) == PQgetvalue(res, 0, 1);
        way = stored ? kFoldByColumn : kFoldByFunction;
    }
    PQclear(res);
    // A failed probe (a lost connection) is asked again next time.
    if (answered) g_fold.push_back(FoldKnown{table, way});
    return way;
}

std::string Fold(const std::string& expr, bool function) {
    if (function) return std::string(kFoldFunction) + "(" + expr + ")";
    return "lower(translate(" + expr + ", '" + kAccented + "', '" + kPlain + "'))";
}

// The text fields of the record joined into one text, as the index holds it.
std::string RecordText(std::uint8_t file) {
    std::string joined;
    for (std::uint16_t i = 1; i <= FieldCount(file); ++i) {
        if (FieldInfo(file, i).type != kTextType) continue;
        DynScope scope;
        if (!joined.empty()) joined += kFieldJoin;
        joined += "coalesce(" + SqlIdent(FieldName(file, i)) + "::text, '')";
    }
    return joined;
}

// A LIKE pattern that finds text anywhere: its own %, _ and \ stand for themselves.
std::string ContainsPattern(StrDesc text) {
    std::string pattern = "%";
    for (std::uint16_t i = 0; i < text.len; ++i) {
        char c = text.ptr[i];
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

std::string Condition(std::uint8_t file, StrDesc text) {
    StrDesc wanted = Trim(text, kTrimBoth);
    if (wanted.IsError() || wanted.len == 0) return std::string();
    std::string record = RecordText(file);
    if (record.empty()) return "FALSE";
    FoldWay way = FoldWayOf(file);
    DynScope scope;
    std::string pattern = SqlParamText(ContainsPattern(wanted));
    std::string folded = way == kFoldByColumn ? SqlIdent(kFoldedColumn) : Fold(record, way != kFoldByTranslate);
    return folded + " LIKE " + Fold(pattern, way != kFoldByTranslate);
}

std::string Table(std::uint8_t file) { return SqlIdent(FileName(file, kFileNameBare)); }

std::string Where(const std::string& cond) { return cond.empty() ? std::string() : " WHERE " + cond; }


// The first count matches among the next kNearRows records after keyCond in order.
std::string NearWay(std::uint8_t file, const std::string& keyCond, const std::string& order, const std::string& match,
                    std::uint16_t count) {
    return "SELECT * FROM (SELECT * FROM " + Table(file) + Where(keyCond) + " ORDER BY " + order + " LIMIT " +
           std::to_string(kNearRows) + ") AS near" + Where(match) + " ORDER BY " + order + " LIMIT " +
           std::to_string(count);
}

// The first count of all matches after keyCond, found through the index.
std::string IndexWay(std::uint8_t file, const std::string& keyCond, const std::string& order, const std::string& match,
                     std::uint16_t count) {
    return "SELECT * FROM (SELECT * FROM " + Table(file) + Where(SqlCombine(keyCond, kJoinAnd, match)) +
           " OFFSET 0) AS matches ORDER BY " + order + " LIMIT " + std::to_string(count);
}

// Runs one way of a page in a result slot of its own and takes its rows in ascending key order.
ErrCode ReadPage(std::uint8_t file, StrDesc text, SqlPagePlace place, StrDesc key, std::uint16_t count, SqlPageWay way,
                 std::vector<SqlListRow>* rows) {
    DynScope scope;
    StrDesc statement = SqlListPageSelect(file, text, place, key, count, way);
    if (statement.IsError()) return statement.len;
    std::int16_t savedSlot = SysVar(kSysSqlStk);
    std::uint16_t slot = SqlResultSlot();
    if (slot == kSqlNoSlot) return kErrDataOutBound;
    std::uint16_t found = 0;
    ErrCode r = SqlExec(statement, slot, &found);
    if (IsStatus(r, ReadStatus::kNoRecord)) r = 0;
    if (r == 0) {
        // Each row passes through the current record, so that its texts and key are exactly what the
        // dialog would show and find; the record the user works on is put back afterwards.
        std::string kept = StrToStd(RecImage(file, kRecCurrent));
        for (std::uint16_t row = 0; r == 0 && row < found; ++row) {
            DynScope each;
            r = SqlRowToRecord(file, kLoadCurrent, row, slot);
            if (r != 0) break;
            SqlListRow out;
            out.key = StrToStd(KeyValue(file, kFindKey));
            for (std::uint16_t i = 1; i <= FieldCount(file); ++i)
                out.fields.push_back(StrToStd(Trim(FieldGet(file, i), kTrimRight)));
            rows->push_back(std::move(out));
        }
        RecWrite(file, kRecCurrent, StrViewStd(kept));
        if (place == kPageBefore || place == kPageLast) std::reverse(rows->begin(), rows->end());
    }
    SqlClear(slot);
    SysVarSet(kSysSqlStk, savedSlot);
    return r;
}

}  // namespace

StrDesc SqlFindCondition(std::uint8_t file, StrDesc text) {
    std::uint16_t m = DynMark();
    return DynKeep(m, StrFromStd(Condition(FileResolve(file), text)));
}

// Every find and filtered page takes one of two ways, so that neither can cost the whole table:
// the next kNearRows records in key order, tested one by one (quick where matches are dense, and
// whatever the index), then only when that found too little, the matches themselves through the
// index (quick where they are few), fenced by OFFSET 0 so that the server cannot turn them back into
// a walk in key order that meets no match for most of the table.
StrDesc SqlFindNextSelect(std::uint8_t file, StrDesc text, StrDesc after) {
    file = FileResolve(file);
    if (!FileRegistered(file) || KeyFields(file, kFindKey).count == 0) return StrError(ErrSee::kNoted);
    std::uint16_t m = DynMark();
    std::string match = Condition(file, text);
    std::string order = StrToStd(SqlOrder(file, kFindKey, false));
    std::string afterCond = after.IsError() ? std::string() : KeyConditionText(after, file, kFindKey, kCmpGreater);
    std::vector<std::string> ways;
    if (!afterCond.empty()) {
        ways.push_back(NearWay(file, afterCond, order, match, 1));
        ways.push_back(IndexWay(file, afterCond, order, match, 1));
    }
    // From the start: the wrap, which also finds the record itself when it is the only match.
    ways.push_back(NearWay(file, std::string(), order, match, 1));
    ways.push_back(IndexWay(file, std::string(), order, match, 1));
    // The server runs the parts of a UNION ALL in their order and stops at the first row LIMIT takes.
    std::string statement = "SELECT * FROM (";
    for (std::size_t i = 0; i < ways.size(); ++i) statement += (i == 0 ? "(" : " UNION ALL (") + ways[i] + ")";
    return DynKeep(m, StrFromStd(statement + ") AS found LIMIT 1;"));
}

ErrCode SqlFindNext(std::uint8_t file, StrDesc text, StrDesc after) {
    DynScope scope;
    StrDesc statement = SqlFindNextSelect(file, text, after);
    if (statement.IsError()) return statement.len;
    return SqlExec(statement);
}

StrDesc SqlListPageSelect(std::uint8_t file, StrDesc text, SqlPagePlace place, StrDesc key, std::uint16_t count,
                          SqlPageWay way) {
    file = FileResolve(file);
    if (!FileRegistered(file) || KeyFields(file, kFindKey).count == 0) return StrError(ErrSee::kNoted);
    std::uint16_t m = DynMark();
    std::string match = Condition(file, text);
    bool backward = place == kPageBefore || place == kPageLast;
    std::uint8_t compare = place == kPageAfter ? kCmpGreater : place == kPageBefore ? kCmpLess : kCmpGreaterEq;
    std::string keyCond;
    if ((place == kPageAfter || place == kPageBefore || place == kPageAtOrAfter) && !key.IsError() && key.len != 0)
        keyCond = KeyConditionText(key, file, kFindKey, compare);
    std::string order = StrToStd(SqlOrder(file, kFindKey, backward));
    std::string statement;
    if (match.empty()) {
        statement = "SELECT * FROM " + Table(file) + Where(keyCond) + " ORDER BY " + order + " LIMIT " +
                    std::to_string(count);
    } else if (way == kWayNear) {
        statement = NearWay(file, keyCond, order, match, count);
    } else {
        statement = IndexWay(file, keyCond, order, match, count);
    }
    return DynKeep(m, StrFromStd(statement + ";"));
}

ErrCode SqlListPage(std::uint8_t file, StrDesc text, SqlPagePlace place, StrDesc key, std::uint16_t count,
                    std::vector<SqlListRow>* rows) {
    rows->clear();
    file = FileResolve(file);
    if (ErrCode e = FieldCheck(file, kFileOnly)) return e;
    ErrCode r = ReadPage(file, text, place, key, count, kWayNear, rows);
    // The near records held too few matches: the page comes whole from the index instead.
    if (r == 0 && rows->size() < count && !Condition(file, text).empty()) {
        rows->clear();
        r = ReadPage(file, text, place, key, count, kWayIndex, rows);
    }
    return r;
}

StrDesc SqlFindIndexStatement(std::uint8_t file) {
    file = FileResolve(file);
    if (!FileRegistered(file)) return StrError(ErrSee::kNoted);
    std::uint16_t m = DynMark();
    std::string bare = StrToStd(FileName(file, kFileNameBare));
    std::string statement = "CREATE INDEX IF NOT EXISTS " + SqlIdent(bare + "_buscar") + " ON " + Table(file) +
                            " USING gin (" + Fold(RecordText(file), true) + " gin_trgm_ops);";
    return DynKeep(m, StrFromStd(statement));
}

void SqlFindForget() { g_fold.clear(); }

}  // namespace rt
