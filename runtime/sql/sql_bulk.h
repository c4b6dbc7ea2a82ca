// Writing many records of a file's table in a few statements: the rows of a block are copied into a
// temporary table shaped like the file's, and one statement updates the rows whose key exists or
// inserts those whose key is new. Each block is one transaction, so a block the server refuses
// writes nothing and can be sent again record by record.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "runtime/data/file_table.h"
#include "runtime/text/str_desc.h"

namespace rt {

// The current record as the row of an INSERT: "(value,...)" of fields 1 to the last one that is
// no filler (NUL, NULL, OTHER, AVOID), each value as SqlParam marks it. Empty on a failure, whose
// code goes to *error.
std::string SqlRecordRow(std::uint8_t file, ErrCode* error);

// The quoted column names of fields 1 to the last one that is no filler, ','-separated: the
// columns a row of the file is written and read by.
std::string SqlRowColumns(std::uint8_t file);

// Appends value as a column of a COPY text row: the value SqlParam would mark (cut at a NUL,
// trailing blanks dropped, a number's leading blanks too; empty is \N) with backslash, tab, line feed
// and carriage return escaped.
void SqlCopyValue(StrDesc value, char type, std::string* out);

// Where the fields of a file's row lie in its record (fields 1 to the last one that is no filler:
// NUL, NULL, OTHER, AVOID), taken once for a run of many rows.
struct SqlCopyLayout {
    std::uint8_t file = 0;
    std::vector<FieldDesc> fields;
};
SqlCopyLayout SqlCopyLayoutOf(std::uint8_t file);
// Appends the current record's fields to *out as one COPY text row ending in a line feed: 0, or the
// failure of reading a field (*out then holds part of a row).
ErrCode SqlRecordCopyRow(const SqlCopyLayout& layout, std::string* out);

// A block of rows for one file, keyed by the value of one field. The rows and the keys are held one
// after another in two texts, so that a block read again after Clear allocates nothing more.
struct SqlBulkRows {
    std::string data;                   // SqlRecordCopyRow texts, one after another
    std::vector<std::uint32_t> ends;    // where each row ends in data
    std::string keyData;                // the key field's SqlCopyValue of each row, one after another
    std::vector<std::uint32_t> keyEnds;  // where each key ends in keyData

    std::size_t size() const { return ends.size(); }
    bool empty() const { return ends.empty(); }
    std::size_t bytes() const { return data.size(); }
    std::string_view Row(std::size_t i) const {
        std::uint32_t from = i == 0 ? 0 : ends[i - 1];
        return std::string_view(data).substr(from, ends[i] - from);
    }
    std::string_view Key(std::size_t i) const {
        std::uint32_t from = i == 0 ? 0 : keyEnds[i - 1];
        return std::string_view(keyData).substr(from, keyEnds[i] - from);
    }
    void Add(std::string_view row, std::string_view key) {
        data.append(row);
        keyData.append(key);
        EndRow();
    }
    // Ends the row its caller appended to data, and its key to keyData.
    void EndRow() {
        ends.push_back(static_cast<std::uint32_t>(data.size()));
        keyEnds.push_back(static_cast<std::uint32_t>(keyData.size()));
    }
    void DropLast() {
        if (empty()) return;
        ends.pop_back();
        keyEnds.pop_back();
        data.resize(empty() ? 0 : ends.back());
        keyData.resize(empty() ? 0 : keyEnds.back());
    }
    void Clear() {
        data.clear();
        ends.clear();
        keyData.clear();
        keyEnds.clear();
    }
};

// Makes the temporary table of the file's shape on the current connection: 0 or the failure.
ErrCode SqlBulkOpen(std::uint8_t file);
// Drops it again.
void SqlBulkClose();

// Updates, in the rows whose keyField equals a row's key, the fields of mergeFields with that row's
// values; of rows sharing a key the last one counts. *updated receives the rows changed.
ErrCode SqlBulkUpdate(std::uint8_t file, std::uint16_t keyField, const std::vector<std::uint16_t>& mergeFields,
                      const SqlBulkRows& block, std::uint32_t* updated);
// Inserts the rows whose key no row of the table holds yet; of rows sharing a key the first one
// counts. *inserted receives the rows added. Each block commits once the server's disk holds it.
ErrCode SqlBulkInsert(std::uint8_t file, std::uint16_t keyField, const SqlBulkRows& block, std::uint32_t* inserted);

// The same two writes without waiting for the server: the block's rows have left when they return
// (block may be reused), and the server works on them while the caller goes on; SqlBulkCollect then
// gives the outcome. One block is in flight at a time: sending another collects the one before (its
// outcome is then lost to the caller). Until it is collected the connection is the block's: any other
// statement sent through the SQL layer collects it first.
void SqlBulkUpdateSend(std::uint8_t file, std::uint16_t keyField, const std::vector<std::uint16_t>& mergeFields,
                       const SqlBulkRows& block);
void SqlBulkInsertSend(std::uint8_t file, std::uint16_t keyField, const SqlBulkRows& block);
// Waits for the block sent last and gives its outcome as SqlBulkUpdate and SqlBulkInsert give theirs
// (0 when none was sent): *rows (when given) the rows written, 0 after a failure; *found (when given)
// the keys of the rows an update changed or an insert added, in the form SqlBulkRows::Key gives them (a key whose text
// the server writes otherwise, a number's, is simply not recognised).
ErrCode SqlBulkCollect(std::uint32_t* rows, std::vector<std::string>* found = nullptr);
// Whether the block collected last failed for the whole table (no privilege on it, a read-only
// transaction): its records one by one would be refused alike.
bool SqlBulkRefusedWhole();
// Whether the failure the SQL layer worded last (any statement's, a record's write too) refused the
// whole table in the same way: for runs that write record by record.
bool SqlFailureRefusedWholeTable();

}  // namespace rt
