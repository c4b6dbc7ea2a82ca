// Reading a key range of a file's table as one stream: COPY (SELECT ...) TO STDOUT sends the rows the
// block reads would select, in the same order, without a statement per block and without a result to
// build. Each row is loaded into the file's current record as a block read loads it; a caller that
// stops the stream has the statement cancelled on the server. The rows of a UTF-8 database travel in
// UTF-8 and are turned into Windows-1252 here, where it costs far less than on the server.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include "runtime/text/str_desc.h"

namespace rt {

// Called once each row stands in the file's current record: 0 goes on; any other code stops the
// stream and becomes SqlCopyRange's result.
using SqlCopyRowFn = ErrCode (*)(void* context);

// Makes key active and streams the file's rows from low (>=) up to high (<=; 0xFF: no limit) in the
// key's order, each loaded into the current record (the reference record is left alone), then handed
// to row. 0 after the last row (also when the range holds none); the callback's code when it stopped
// the stream (the server was told to cancel the statement); a failure of loading a row; kErrData for a key
// without fields; kErrSqlError for a character Windows-1252 lacks (refused as the server refuses it); or
// kErrSqlError for the server's failure, noted as a failed statement is, with the connection marked lost when the
// server closed it (it is reset before its next statement). A connection found closed before the
// first row is reset and the statement sent once more, as a read's is. The connection speaks
// Windows-1252 again afterwards, whatever the outcome. With refused, a row holding a text longer than
// its field can hold (FieldFits) is not handed to row: it is named in the run's log with its key and
// counted there, and the stream goes on; without it such a row stops the stream with that failure.
ErrCode SqlCopyRange(std::uint8_t file, std::uint16_t key, StrDesc low, StrDesc high, SqlCopyRowFn row,
                     void* context, std::uint32_t* refused = nullptr);

// Called with each row's column values (fields 1, 2, ... of the file, as SqlCopySplit gives them, in
// the runtime's encoding) instead of loading them into the record, for a caller that writes the values
// straight on: 0 goes on; any other code stops the stream and becomes SqlCopyRangeValues' result.
using SqlCopyValuesFn = ErrCode (*)(void* context, const std::vector<StrDesc>& values);

// SqlCopyRange handing each row's values to values instead of loading the record, with the same
// outcomes; a row a field could not hold (FieldFits) is refused as SqlCopyRange refuses it. The
// current record is left alone.
ErrCode SqlCopyRangeValues(std::uint8_t file, std::uint16_t key, StrDesc low, StrDesc high, SqlCopyValuesFn values,
                           void* context, std::uint32_t* refused = nullptr);

// Loads a row's values, as SqlCopyRangeValues gives them, into the file's current record as
// SqlCopyRange loads each row: 0 or the first failing field's failure.
ErrCode SqlCopyLoadRow(std::uint8_t file, const std::vector<StrDesc>& values);

// Splits one row of COPY's text format (a line feed may end it) into its column values, undoing the
// format's escapes in place: \N alone is NULL (given as the empty text, as a held result gives it), a
// backslash before b, f, n, r, t or v gives that control character, before one to three octal digits
// or x and one or two hex digits the byte they give, before any other byte that byte. A value longer
// than 65,535 bytes is cut there, as a held result's value is read.
void SqlCopySplit(char* row, std::size_t len, std::vector<StrDesc>* values);

}  // namespace rt
