// Schema discovery: tables, columns and indexes of schema public registered as data files.
#include "runtime/sql/sql_schema.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/data/keys.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/sql/sql_params.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_build.h"
#include "runtime/text/text_clean.h"
#include "runtime/text/text_lists.h"
#include "runtime/vars/run_log.h"
#include "runtime/vars/var_system.h"
#include "runtime/vars/variables.h"

namespace rt {

namespace {

constexpr const char* kTablesQuery = "SELECT * FROM information_schema.tables WHERE table_schema='public';";
// Only schema public: a same-named table elsewhere must not add its columns or indexes.
constexpr const char* kColumnsQuery =
    "SELECT * FROM information_schema.columns WHERE TABLE_NAME=%s AND table_schema='public' "
    "ORDER BY ordinal_position;";
// The columns of every table of schema public in one statement, grouped by table. Each columns query
// makes the server plan information_schema's views again (about 3 ms), so a schema load reads them
// all at once and gives each table its rows from this result.
constexpr const char* kAllColumnsQuery =
    "SELECT * FROM information_schema.columns WHERE table_schema='public' ORDER BY table_name, ordinal_position;";
// The primary key comes first, so that key 1 (the key every write finds its row by) is always it;
// the other indexes follow in the order they were created. The second column says whether the index
// keeps its key unique over the whole table: a partial or expression index does not.
constexpr const char* kIndexQuery =
    "SELECT indkey, (indisunique AND indpred IS NULL AND indexprs IS NULL) FROM pg_class, pg_index WHERE pg_class.oid = pg_index.indexrelid AND pg_class.oid IN "
    "(SELECT indexrelid FROM pg_index, pg_class WHERE pg_class.relname=%s AND "
    "pg_class.relnamespace='public'::regnamespace AND pg_class.oid=pg_index.indrelid) "
    "ORDER BY pg_index.indisprimary DESC, pg_class.oid;";

constexpr StrDesc kTypeList =
    S("character,date,smallint,integer,bigint,decimal,numeric,real,double precision,serial,bigserial");
constexpr std::uint16_t kTypeDate = 2;
constexpr std::uint16_t kTypeFirstNumber = 3;
constexpr std::uint16_t kDateWidth = 8;
constexpr StrDesc kDateNames = S("FECHA,DATE,FEC");
constexpr unsigned char kFirstAccented = 0xC0;  // the first letter of Windows-1252 beyond ASCII
constexpr unsigned char kTimes = 0xD7, kDivide = 0xF7;  // the two signs among those letters

// NOT NULL columns, by file and field, with the field's name so that a later registration under the
// same numbers never inherits them.
struct NotNullEntry {
    std::uint8_t file;
    std::uint16_t field;
    std::string name;
};
std::vector<NotNullEntry> g_notNull;

// The result of kAllColumnsQuery while a schema load runs: its slot and each table's first row and
// row count. kSqlNoSlot outside a load.
struct HeldColumns {
    std::uint16_t slot = kSqlNoSlot;
    std::unordered_map<std::string, std::pair<std::uint16_t, std::uint16_t>> tables;
};
HeldColumns g_held;

// What the last schema load left out or narrowed, one line each in the run's language.
std::vector<std::string> g_warnings;

// The least width a text column without a length (or longer than its share of the record) may get:
// a table that leaves less is left out rather than have most of its texts refused.
constexpr std::uint16_t kLeastWideWidth = 255;
// The room the records of all tables share: every record buffer (twice its record) lives in the one
// area of the string slots with the run's other long-lived texts, and a command-line run opens every
// file at once. Text columns are given widths within it.
constexpr std::uint32_t kRecordRoom = 18000;
constexpr std::uint16_t kLogErrors = 1;  // error-log lines (always written)

// Runs kAllColumnsQuery into a result slot of its own and indexes its rows by table: 0, or the
// statement's failure (2 for a schema without columns counts as success with no rows).
ErrCode HoldColumns() {
    std::uint16_t slot = SqlResultSlot();
    if (slot == kSqlNoSlot) return 0;  // each table asks for its own columns then
    std::uint16_t rows = 0;
    ErrCode r = SqlExec(StrFromC(kAllColumnsQuery), slot, &rows);
    if (r != 0 && !IsStatus(r, ReadStatus::kNoRecord)) return r;
    if (rows == 0xFFFF) {  // more rows than a count holds: each table asks for its own
        SqlClear(slot);
        return 0;
    }
    g_held.slot = slot;
    std::uint16_t tableColumn = SqlColumn(slot, "table_name");
    for (std::uint16_t row = 0; r == 0 && row < rows; ++row) {
        DynScope scope;
        auto [at, added] = g_held.tables.try_emplace(StrToStd(SqlValue(row, tableColumn, slot)), row, 0);
        ++at->second.second;
    }
    return 0;
}

void ReleaseColumns() {
    if (g_held.slot != kSqlNoSlot) SqlClear(g_held.slot);
    g_held = HeldColumns{};
}

std::int32_t Number(StrDesc text) { return std::atoi(StrToStd(text).c_str()); }

// The statement text with the table name in place as a value.
StrDesc Query(const char* format, StrDesc table) {
    DynScope scope;
    return scope.Keep(Format(0xFFFF, format, StrToC(StrFromStd(SqlParamText(StrToStd(table))))));
}

// Whether a table name can name a variable as it stands: a letter or '_' first, then letters, digits
// and '_' (bytes from 0xC0 are the accented letters). Any other name would be read as more than a
// name by the assignment that registers it.
bool PlainName(StrDesc name) {
    if (name.IsError() || name.len == 0) return false;
    for (std::uint16_t i = 0; i < name.len; ++i) {
        unsigned char c = name.bytes()[i];
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
                      (c >= kFirstAccented && c != kTimes && c != kDivide);
        if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
    }
    return true;
}

// One column of a table as schema discovery reads it, before its width is settled.
struct TableColumn {
    std::string name;
    ColumnShape shape;
    bool notNull = false;
};

// The column at row of slot; false for a column the server computes (GENERATED ALWAYS ... STORED),
// which is no field: it cannot be written, and a record holds only what a person or a file gives.
bool ColumnAt(std::uint16_t row, std::uint16_t slot, TableColumn* column) {
    DynScope scope;
    if (StrEq(SqlValue(row, SqlColumn(slot, "is_generated"), slot), S("ALWAYS"))) return false;
    StrDesc name = StrCopy(SqlValue(row, SqlColumn(slot, "column_name"), slot));
    StrDesc type = SqlValue(row, SqlColumn(slot, "data_type"), slot);
    column->name = StrToStd(name);
    column->shape = ColumnMapping(name, type, Number(SqlValue(row, SqlColumn(slot, "numeric_precision"), slot)),
                                  Number(SqlValue(row, SqlColumn(slot, "numeric_scale"), slot)),
                                  Number(SqlValue(row, SqlColumn(slot, "character_maximum_length"), slot)));
    column->notNull = StrEq(SqlValue(row, SqlColumn(slot, "is_nullable"), slot), S("NO"));
    return true;
}

// The columns of table, from the load's held result or a statement of their own: 0,
// kStatusNoRecord when it has none, or the statement's failure.
ErrCode TableColumns(StrDesc table, std::vector<TableColumn>* columns) {
    columns->clear();
    DynScope scope;
    TableColumn column;
    if (g_held.slot != kSqlNoSlot) {
        auto found = g_held.tables.find(StrToStd(table));
        if (found == g_held.tables.end()) return StatusCode(ReadStatus::kNoRecord);
        const auto [first, count] = found->second;
        for (std::uint16_t row = first; row < first + count; ++row)
            if (ColumnAt(row, g_held.slot, &column)) columns->push_back(column);
        return columns->empty() ? StatusCode(ReadStatus::kNoRecord) : 0;
    }
    std::uint16_t slot = SqlResultSlot();
    std::uint16_t rows = 0;
    ErrCode r = SqlExec(Query(kColumnsQuery, table), slot, &rows);
    if (r != 0) return r;
    for (std::uint16_t row = 0; row < rows; ++row)
        if (ColumnAt(row, slot, &column)) columns->push_back(column);
    SqlClear(slot);
    return columns->empty() ? StatusCode(ReadStatus::kNoRecord) : 0;
}

// A table of schema public while its widths are settled: its columns, and what settling found.
constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);
struct SchemaTable {
    std::string name;
    std::vector<TableColumn> columns;
    ErrCode found = 0;                  // TableColumns' outcome
    std::size_t leftOut = kNoColumn;    // the column for which the table is left out
    std::size_t narrowed = kNoColumn;   // the first column given less than its declared length
};

std::uint32_t Demand(const ColumnShape& c) { return c.length == 0 ? kRecordRoom : std::min(c.length, kRecordRoom); }

// Settles the widths of every table's text columns so that the records of all of them fit the room
// the record buffers share (kRecordRoom): a text column keeps its declared length while there is
// room; the columns without a length, and those longer than their share, split what the others
// leave evenly, each getting the same, the largest the room allows. A column given less than its
// values may be long is whole: a longer value is refused, never cut. When the shares would fall below
// kLeastWideWidth, or a table's numbers and dates alone outgrow a record, the table that asks most is
// left out and the rest settled again.
void FitWidths(std::vector<SchemaTable>& tables) {
    auto kept = [](const SchemaTable& t) { return t.found == 0 && t.leftOut == kNoColumn; };
    for (;;) {
        std::int64_t fixed = 0;
        bool again = false;
        for (SchemaTable& t : tables) {
            if (!kept(t)) continue;
            std::uint32_t own = 0;
            for (std::size_t i = 0; i < t.columns.size() && !again; ++i) {
                if (t.columns[i].shape.text) continue;
                own += t.columns[i].shape.width;
                if (own > kMaxRecordLength) {
                    t.leftOut = i;
                    again = true;
                }
            }
            fixed += own;
        }
        if (again) continue;
        std::vector<TableColumn*> texts;
        for (SchemaTable& t : tables)
            if (kept(t))
                for (TableColumn& c : t.columns)
                    if (c.shape.text) texts.push_back(&c);
        std::stable_sort(texts.begin(), texts.end(),
                         [](const TableColumn* a, const TableColumn* b) { return Demand(a->shape) < Demand(b->shape); });
        std::int64_t room = std::max<std::int64_t>(0, std::int64_t{kRecordRoom} - fixed);
        std::size_t left = texts.size();
        bool tight = fixed > std::int64_t{kRecordRoom};
        // A declared length keeps its width while the columns without one can still have the least
        // width each (a varchar(12000) that fits is not narrowed for a jsonb column elsewhere). Past
        // that, once one column asks more than its share, it and every one after it (asking as much
        // or more) get that share.
        auto unbounded = [](const TableColumn* c) { return c->shape.length == 0 || c->shape.length >= kRecordRoom; };
        std::int64_t open = std::count_if(texts.begin(), texts.end(), unbounded);
        std::int64_t level = -1;
        for (TableColumn* c : texts) {
            const bool declared = !unbounded(c);
            if (!declared) --open;
            const bool fits = declared && Demand(c->shape) <= room - open * std::int64_t{kLeastWideWidth};
            if (level < 0 && !fits && Demand(c->shape) > room / static_cast<std::int64_t>(left))
                level = room / static_cast<std::int64_t>(left);
            std::int64_t width = level >= 0 ? level : Demand(c->shape);
            c->shape.width = static_cast<std::uint16_t>(width);
            bool cut = c->shape.length == 0 || c->shape.length > width;
            c->shape.whole = cut && c->shape.type == 'A';
            tight |= cut && width < kLeastWideWidth;
            room -= width;
            --left;
        }
        if (!tight) break;
        // The table that asks most of the room is left out, naming the column that asks most.
        SchemaTable* widest = nullptr;
        std::uint64_t most = 0;
        for (SchemaTable& t : tables) {
            if (!kept(t)) continue;
            std::uint64_t asks = 0;
            for (const TableColumn& c : t.columns) asks += c.shape.text ? Demand(c.shape) : c.shape.width;
            if (widest == nullptr || asks > most) {
                widest = &t;
                most = asks;
            }
        }
        if (widest == nullptr) break;
        std::size_t column = 0;
        for (std::size_t i = 1; i < widest->columns.size(); ++i) {
            const ColumnShape& c = widest->columns[i].shape;
            const ColumnShape& best = widest->columns[column].shape;
            if ((c.text ? Demand(c) : c.width) > (best.text ? Demand(best) : best.width)) column = i;
        }
        widest->leftOut = column;
    }
    for (SchemaTable& t : tables) {
        if (!kept(t)) continue;
        for (std::size_t i = 0; i < t.columns.size() && t.narrowed == kNoColumn; ++i) {
            const ColumnShape& c = t.columns[i].shape;
            if (c.text && c.length != 0 && c.length > c.width) t.narrowed = i;
        }
    }
}

// Says a warning of the schema load: kept for the caller to show, and written to the run's log.
void Warn(const char* code, std::initializer_list<std::string> values) {
    DynScope scope;
    std::vector<const char*> texts;
    std::size_t room = 256;
    for (const std::string& v : values) {
        texts.push_back(StrToC(StrViewStd(v)));
        room += v.size();
    }
    StrDesc text = FormatTextList(static_cast<std::uint16_t>(room > 0xFFFF ? 0xFFFF : room), MsgText(code),
                                  texts.data(), texts.size());
    if (text.IsError()) return;
    g_warnings.push_back(StrToStd(text));
    LogLine(text, kLogErrors);
}

// Adds the columns to the last registered file, with their widths settled; the NOT NULL ones are
// remembered.
ErrCode AddColumns(const std::vector<TableColumn>& columns) {
    ErrCode e = 0;
    for (const TableColumn& c : columns) {
        DynScope scope;
        StrDesc name = StrFromStd(c.name);
        e = FieldAdd(name, c.shape.width, c.shape.type, c.shape.whole);
        if (e != 0) return e;
        if (c.notNull) {
            std::uint8_t file = FileCount();
            g_notNull.push_back({file, FieldCount(file), c.name});
        }
    }
    return e;
}

ErrCode NoColumns(StrDesc table) {
    DynScope scope;
    StrDesc text = FormatText(static_cast<std::uint16_t>(table.len > 0xFE00 ? 0xFFFF : table.len + 0x100),
                              MsgText(kMsgTableNoColumns), StrToC(table));
    return ErrSetText(kErrData, text);
}

}  // namespace

ColumnShape ColumnMapping(StrDesc name, StrDesc dataType, std::int32_t precision, std::int32_t scale,
                          std::int32_t maxLength) {
    std::uint16_t item = ItemIndex(kTypeList, dataType, ',');
    ColumnShape shape;
    if (item == kTypeDate) {
        shape.width = kDateWidth;
        shape.type = 'D';
    } else if (item >= kTypeFirstNumber) {
        shape.width = static_cast<std::uint16_t>(precision);
        shape.type = scale == 0 ? 'N' : static_cast<char>('0' + scale);
    } else {
        // character (item 1) and every type outside the list are texts; one without a length (text,
        // varchar, bpchar) gets its width when the table's columns are settled (FitWidths)
        shape.text = true;
        shape.length = maxLength > 0 ? static_cast<std::uint32_t>(maxLength) : 0;
        shape.width = shape.length > kMaxRecordLength ? kMaxRecordLength : static_cast<std::uint16_t>(shape.length);
        StrDesc stem = Item(name, '.', 1);
        shape.type = ItemIndex(kDateNames, stem, ',') != 0 ? 'D' : 'A';
    }
    return shape;
}

bool SqlFieldNotNull(std::uint8_t file, std::uint16_t field) {
    for (const NotNullEntry& e : g_notNull) {
        if (e.file != file || e.field != field) continue;
        StrDesc name = FieldName(file, field);
        return !name.IsError() && StrToStd(name) == e.name;
    }
    return false;
}

ErrCode SchemaLoad(std::uint8_t flags) {
    std::int16_t savedSlot = SysVar(kSysSqlStk);
    DynScope scope;
    std::uint16_t count = 0;
    ErrCode r = SqlExec(StrFromC(kTablesQuery), kSqlCurrent, &count);
    if (IsStatus(r, ReadStatus::kNoRecord)) return 0;  // an empty schema: nothing to register
    if (r != 0) return kErrPermissionDenied;
    std::uint16_t slot = SqlSlot(kSqlCurrent);
    std::uint16_t nameColumn = SqlColumn(slot, "table_name");
    SysBitsSet(kSysAuxStat, static_cast<std::uint16_t>(SysBits(kSysAuxStat) | kAuxNamesKeepCase));
    g_notNull.clear();
    g_warnings.clear();
    if (flags & kSchemaColumns) r = HoldColumns();
    // Every table's columns first: the record buffers of all of them share one room, so their widths
    // are settled together.
    std::vector<SchemaTable> tables;
    for (std::uint16_t i = 0; r == 0 && i < count && i < kSchemaMaxTables; ++i) {
        DynScope table;
        SchemaTable t;
        t.name = StrToStd(SqlValue(i, nameColumn, slot));
        if (flags & kSchemaColumns) {
            t.found = TableColumns(StrViewStd(t.name), &t.columns);
            if (t.found != 0 && !IsStatus(t.found, ReadStatus::kNoRecord)) r = t.found;
        }
        tables.push_back(std::move(t));
    }
    if (flags & kSchemaColumns) FitWidths(tables);
    for (std::size_t i = 0; r == 0 && i < tables.size(); ++i) {
        const SchemaTable& t = tables[i];
        DynScope table;
        StrDesc name = StrCopy(StrViewStd(t.name));
        // A table whose columns no record can hold is left out, said once; every other one works.
        if (t.leftOut != kNoColumn) {
            Warn(kMsgSchemaTableLeftOut, {t.name, t.columns[t.leftOut].name});
            continue;
        }
        r = FileRegister(0, name, StrEmpty());
        if (r != 0 || !(flags & kSchemaColumns)) continue;
        // A table without columns can be no data file: the start ends naming it rather than with a
        // status no one is shown.
        r = IsStatus(t.found, ReadStatus::kNoRecord) ? NoColumns(name) : AddColumns(t.columns);
        if (r == 0 && t.narrowed != kNoColumn) {
            const TableColumn& c = t.columns[t.narrowed];
            Warn(kMsgSchemaColumnNarrow, {c.name, t.name, std::to_string(c.shape.width)});
        }
        if (r == 0) r = KeysLoad(name);
        // The file-number variable is a convenience of expressions: a table whose name cannot name a
        // variable is registered all the same.
        if (r == 0 && PlainName(name)) VarSetInteger(name, FileCount());
    }
    ReleaseColumns();
    SqlClear(slot);
    SysVarSet(kSysSqlStk, savedSlot);
    return r;
}

ErrCode ColumnsLoad(StrDesc table) {
    std::vector<SchemaTable> tables(1);
    if (ErrCode r = TableColumns(table, &tables[0].columns)) return r;
    FitWidths(tables);
    if (tables[0].leftOut != kNoColumn) return kErrDataOutBound;
    return AddColumns(tables[0].columns);
}

const std::vector<std::string>& SchemaWarnings() { return g_warnings; }

ErrCode KeysLoad(StrDesc table) {
    DynScope scope;
    std::uint16_t slot = SqlResultSlot();
    std::uint16_t rows = 0;
    ErrCode r = SqlExec(Query(kIndexQuery, table), slot, &rows);
    if (IsStatus(r, ReadStatus::kNoRecord)) return KeyDefaults(FileCount());
    if (r != 0) return r;
    for (std::uint16_t row = 0; r == 0 && row < rows; ++row)
        r = IndexKey(StrCopy(SqlValue(row, 0, slot)), StrEq(SqlValue(row, 1, slot), S("t")));
    SqlClear(slot);
    return r;
}

ErrCode IndexKey(StrDesc indkey, bool unique) {
    std::uint8_t file = FileCount();
    std::uint16_t count = ItemCount(indkey, ' ');
    // An index of a computed column (one that is no field) is the server's own: no key of the file.
    for (std::uint16_t i = 0; i < count; ++i)
        if (StrToNum(Item(indkey, ' ', i + 1)) > static_cast<std::int16_t>(FieldCount(file))) return 0;
    KeySegment segments[kMaxKeySegments];
    for (std::uint16_t i = 0; i < count && i < kMaxKeySegments; ++i) {
        FieldDesc desc = FieldInfo(file, static_cast<std::uint16_t>(StrToNum(Item(indkey, ' ', i + 1))));
        segments[i] = KeySegment{desc.offset, desc.width};
    }
    // Only the first segments are kept, and the first columns of a unique key need not be unique.
    return KeyAdd(file, count, segments, unique && count <= kMaxKeySegments);
}

}  // namespace rt
