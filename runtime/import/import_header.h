// Keeps what a first line that names the fields looks like: its values name the data file's fields by
// column name or by the caption a person reads beside the field in the window (which the application
// gives through ImportCaptionsSet), compared as people write headers: without case, accents, blanks,
// '_', '-' and '.' ("RAZON SOCIAL", "Razón social", "E-MAIL", "email", "C.P." all name their field).
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "runtime/text/str_desc.h"

namespace rt {

// A field's caption: the column (field) name it stands for and the text (Windows-1252).
struct ImportCaption {
    std::string column;
    std::string caption;
};
// The captions of the application's fields, installed by the application (none without it). Gives the
// function it replaces.
using ImportCaptionsFn = std::vector<ImportCaption> (*)();
ImportCaptionsFn ImportCaptionsSet(ImportCaptionsFn fn);

// A header name as it is compared: upper case, accents off, without blanks, '_', '-' and '.'.
std::string ImportHeaderFold(const std::string& text);

// The field of file that value (a header column, quotes and blanks around it dropped) names by field
// name or caption; 0 when none.
std::uint16_t ImportHeaderField(std::uint8_t file, const std::string& value);

// Whether line (','-separated) is a header of file: two or more values, each naming a field.
bool ImportIsHeaderLine(std::uint8_t file, const std::string& line);

// The column map that pairs each column of header with the field it names ("COLUMN=FIELD,..." in
// column order, the column unquoted as the header holds it), a field paired once at most (its first
// column). With whole, empty unless every column pairs.
std::string ImportMapOfHeader(std::uint8_t file, const std::string& header, bool whole);

}  // namespace rt
