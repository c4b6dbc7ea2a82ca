// The contacts a printout takes, read in key order in keyset pages of the list's own statement, so
// that what is held at once is one page whatever the size of the file. Which contacts: every one,
// those holding a text (the list window's filter, with its matching), or a range of keys.
#pragma once
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/sql/sql_find.h"
#include "runtime/text/str_desc.h"

namespace rt {

// Which contacts a printout takes. Texts are Windows-1252. A range runs from the first key at or
// after from in the file's order (empty: the first contact) up to the first key that neither starts
// with to nor comes before it, both without case and accents (empty: to the last contact), so that
// "A" to "c" takes every contact from A to C. A filter and a range are two different choices: with
// a filter the range is not used.
struct PrintChoice {
    std::string filter;
    std::string from, to;
};

class PrintSource {
public:
    // Rows read per statement.
    static constexpr std::uint16_t kPageRows = 200;

    PrintSource(std::uint8_t file, PrintChoice choice);

    // The fields of the next contact (valid until the next call), null at the end or after a
    // failure (failure() then tells which).
    const std::vector<std::string>* Next();
    // Back to the first contact of the choice (a printout reads twice: to count its pages, then
    // to paint them).
    void Rewind();
    ErrCode failure() const { return failure_; }
    std::uint8_t file() const { return file_; }

private:
    bool ReadPage();
    // The key value of a text typed as the start of key 1, for a page's bound.
    std::string KeyOf(const std::string& text) const;
    // Whether a contact lies past the range's end.
    bool PastEnd(const SqlListRow& row) const;

    std::uint8_t file_;
    PrintChoice choice_;
    std::vector<SqlListRow> rows_;
    std::size_t next_ = 0;
    bool started_ = false, ended_ = false;
    std::size_t keyField_ = 0;  // the index of key 1's first field
    QString end_;               // the range's end, folded
    ErrCode failure_ = 0;
};

}  // namespace rt
