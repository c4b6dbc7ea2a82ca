// Writes vCard 3.0 content lines: UTF-8, CR LF line ends, lines folded at 75 octets without splitting
// a character, values escaped so that a reader gives them back as they were.
#pragma once
#include <string>

namespace rt {

// A text value escaped: backslash, comma and semicolon each behind a backslash, every line break as \n.
std::string VcardEscape(const std::string& value);
// A phone number as a TEL value, escaped. A reader takes a leading "tel:" for the URI form, so a
// number that itself starts so is written in that form, to come back whole.
std::string VcardPhone(const std::string& number);

// A content line folded as vCard asks: at most 75 octets a line, a continuation starting with one
// blank, never inside a UTF-8 sequence; every line ends in CR LF.
std::string VcardFold(const std::string& line);

}  // namespace rt
