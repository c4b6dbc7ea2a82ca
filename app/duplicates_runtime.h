// The duplicate search's door into the runtime for the contact application: the pairs of the current
// file as Qt texts, a pair marked as different, both contacts read, and the merge with its undo.
// Windows-1252 bytes and the runtime calls stay behind this file.
#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/text/str_desc.h"

namespace rt {

// One pair as the window lists it.
struct DuplicatePair {
    std::string keyA, keyB;  // key values as the runtime holds them
    QString textA, textB;    // the keys as the dialog shows them
    std::uint8_t reasons = 0;  // SqlDuplicateReason bits
};

// The pairs, strongest first, at most most of them; false when the statement failed (its error has
// been shown).
bool DuplicatePairs(int most, std::vector<DuplicatePair>* pairs);
// Remembers that the pair's contacts are not the same; false after a failure (shown).
bool DuplicateReject(const DuplicatePair& pair);
// The fields of the contact of a key; false when it is gone or the read failed (nothing shown).
bool DuplicateRead(const std::string& key, QStringList* fields);
// The current file's field names (with blanks for the columns' underscores) and widths, for the merge's
// rows and its length check.
QStringList DuplicateFieldNames();
std::vector<int> DuplicateFieldWidths();
// The merge and its undo (SqlDuplicateMerge, SqlDuplicateUnmerge) with Qt texts: 0, kStatusDataChanged
// when a contact changed meanwhile, or the failure.
ErrCode DuplicateMerge(const QStringList& kept, const QStringList& dropped, const QStringList& merged);
ErrCode DuplicateUnmerge(const QStringList& kept, const QStringList& dropped, const QStringList& merged);

}  // namespace rt
