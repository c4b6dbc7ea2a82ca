// The export line of a record in its three layouts (delimited, readable columns, fixed width), and
// the header of a readable export. The columns are the items of STRUCT$ or every field of the file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "runtime/text/str_desc.h"
#include "runtime/trans/trans_mode.h"
#include "runtime/trans/trans_plan.h"

namespace rt {

struct TransColumn {
    std::string item;           // the STRUCT$ item, or the field's reference
    bool field = false;         // a field reference: the field's stored text
    bool fromStruct = false;    // named by STRUCT$ (else taken because STRUCT$ is empty)
    std::uint8_t file = 0;
    std::uint16_t number = 0;
    std::uint16_t offset = 0;
    std::uint16_t width = 0;
    char type = 0;
    std::uint16_t columnWidth = 0;  // the readable layout's column
};

struct TransWriteLayout {
    std::uint8_t file = 0;
    TransMode mode = 0;
    std::string delimiter = ",";
    std::uint16_t capacity = 16384;  // the longest line
    std::vector<TransColumn> columns;
    bool utf8 = false;               // values in UTF-8: the header began with UTF-8's byte-order mark
    // The spreadsheet export (the same header): a value a spreadsheet would run as a formula is
    // written with the mark of runtime/formats/sheet_cell.h, which the external import takes off.
    bool sheet = false;
};

// The byte-order mark of UTF-8. A header that begins with it makes the export a UTF-8 file (the
// spreadsheet export): every value is then written in UTF-8 too.
inline constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// The columns of STRUCT$ (or of every field) of the file.
ErrCode TransWriteLayoutBuild(std::uint8_t file, TransMode mode, StrDesc structList, StrDesc delimiter,
                              std::uint16_t capacity, TransWriteLayout* layout);

// The columns of the given fields in their order, as STRUCT$ naming each of them gives.
void TransWriteLayoutOfFields(std::uint8_t file, TransMode mode, const std::vector<TransferField>& fields,
                              StrDesc delimiter, std::uint16_t capacity, TransWriteLayout* layout);

// A field of a type letter A, B, C, D or F is written as a quoted text.
bool TransIsTextType(char type);

// Appends the header to out: header when not empty, else for HUMAN_READ the titles and a line of '='
// (column widths are settled here), each line ended by CR LF; with STREAM one more CR LF follows.
// Nothing for other modes without a header. A header beginning with kUtf8Mark sets layout->utf8 and
// layout->sheet.
ErrCode TransHeader(TransWriteLayout* layout, StrDesc header, std::string* out);

// Appends the current record's export line (without line end) to out: 0, the failure of an item's
// expression, or kErrStringTooLong when the line would be longer than the capacity.
ErrCode TransExportLine(const TransWriteLayout& layout, std::string* out);

// Whether TransExportValues writes the layout's lines: a delimited export (not for SQL) in the
// runtime's encoding, no spreadsheet marks, every column a plain text field of the file (stored as it
// comes, cut or blank-filled to its width).
bool TransValuesWritable(const TransWriteLayout& layout);

// Appends the export line (without line end) of a row given by its fields' values (fields 1, 2, ... of
// the file, as the server sends them) to out, the same bytes TransExportLine writes once the row is
// loaded into the record: false, with out as it was, when the line would be longer than the capacity
// (TransExportLine then tells the failure).
bool TransExportValues(const TransWriteLayout& layout, const std::vector<StrDesc>& values, std::string* out);

}  // namespace rt
