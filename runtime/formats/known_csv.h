// The CSV files of the mail programs people leave: Google Contacts (the current and the previous
// column layouts), Outlook (English and Spanish column names) and Thunderbird address books. A format
// is recognised by the names of its columns, so another order, a subset or the extra columns of
// another version are recognised too; its rows become cards without any column map.
#pragma once
#include <string>
#include <vector>
#include "runtime/formats/contact_card.h"

namespace rt {

enum class KnownCsv : std::uint8_t { kNone, kGoogle, kGoogleOld, kOutlook, kThunderbird };

// The format whose columns the header (UTF-8, already split into column names) holds.
KnownCsv KnownCsvRecognise(const std::vector<std::string>& columns);
// The name the user sees ("Google Contacts", ...).
const char* KnownCsvName(KnownCsv format);

// The records of a CSV text (UTF-8): values split at delimiter, a value starting with '"' quoted (a
// doubled "" inside is one '"', line ends inside belong to the value). The first record is the header.
std::vector<std::vector<std::string>> KnownCsvRecords(const std::string& text, char delimiter);
// The delimiter of a header line: ';' when it splits into more values than ',' does (or a tab).
char KnownCsvDelimiter(const std::string& headerLine);

// The cards of the records after the header, as format reads them.
std::vector<ContactCard> KnownCsvCards(KnownCsv format, const std::vector<std::vector<std::string>>& records);

}  // namespace rt
