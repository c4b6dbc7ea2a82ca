// Writing many records of a file's table in a few statements: the rows of a block are loaded into a
// temporary table shaped like the file's, and one statement updates the rows whose key exists or
// inserts those whose key is new. Each block is one transaction, so a block the server refuses
// writes nothing and can be sent again record by record.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "runtime/text/str_desc.h"

namespace rt {

// The current record as the row of an INSERT: "(literal,...)" of fields 1 to the last one that is
// no filler (NUL, NULL, OTHER, AVOID), each value as SqlLiteral writes it. Empty on a failure, whose
// code goes to *error.
std::string SqlRecordRow(std::uint8_t file, ErrCode* error);

// A block of rows for one file, keyed by the value of one field.
struct SqlBulkRows {
    std::vector<std::string> rows;   // SqlRecordRow texts
    std::vector<std::string> keys;   // the key field's literal of each row
    std::size_t bytes = 0;
    void Clear() {
        rows.clear();
        keys.clear();
        bytes = 0;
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
// counts. *inserted receives the rows added.
ErrCode SqlBulkInsert(std::uint8_t file, std::uint16_t keyField, const SqlBulkRows& block, std::uint32_t* inserted);

}  // namespace rt
