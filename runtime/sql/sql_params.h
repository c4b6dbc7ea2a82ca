// Values inside statements being built, and their separation into parameters. A statement builder
// writes each value as a mark (SqlParam, SqlParamText): the value's bytes, length-delimited, never
// scanned as SQL. When the statement is sent, SqlBind turns every mark into $1, $2, ... and the
// values into the parameter list, so that the server receives values only as parameters (text
// format, in the connection's client encoding) and only identifiers and the statement's own words
// as SQL text. The built text with marks may travel as one string through the callers (a condition
// handed from the expression translation to a read), and SqlBind separates it at the end.
#pragma once
#include <string>
#include <string_view>
#include <vector>
#include "runtime/text/str_desc.h"

namespace rt {

// Starts a mark: the mark byte, then the value's length in kSqlMarkDigits hexadecimal digits, then
// the value's bytes.
constexpr char kSqlValueMark = '\x01';
constexpr std::size_t kSqlMarkDigits = 8;

// A statement as the server receives it: its text with $n where the values go, and the values.
struct SqlStatement {
    std::string text;
    std::vector<std::string> params;
};

// Whether s is a plain number: an optional sign, digits and at most one point, with at least one digit.
bool SqlPlainNumber(std::string_view s);

// The mark of a text value, as it is (cut at its first NUL: a parameter ends there).
std::string SqlParamText(std::string_view text);
// The mark of a number computed by the runtime. A number with a decimal point is typed numeric, as the
// bare literal it once was: compared with or stored into an integer column it is converted, not refused.
std::string SqlParamNumber(std::string_view number);
// The mark of a field value, or the word NULL for a blank one: cut at its first NUL, trailing blanks
// dropped (a number's leading ones too, and a plain number marked as SqlParamNumber marks it). On
// DynStrings.
StrDesc SqlParam(StrDesc value, char type);

// Separates the marks of built into out: false when a mark is cut short (the text is not one a
// builder wrote).
bool SqlBind(std::string_view built, SqlStatement* out);
// The length of the mark starting at built[at] (0 when none starts there): for walks over a built
// text that must step over values whole.
std::size_t SqlMarkLength(std::string_view built, std::size_t at);
// Whether built holds a value mark.
bool SqlHasParams(std::string_view built);
// The built text as traces and messages show it: each value as its $n, and after the text the values,
// each between single quotes (a quote inside doubled), as in
//   SELECT * FROM "t" WHERE "NOMBRE" = $1; [$1 = 'O''BRIEN']
// A text without values is shown as it is. On DynStrings.
StrDesc SqlShown(StrDesc built);

}  // namespace rt
