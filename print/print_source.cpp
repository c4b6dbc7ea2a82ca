// Keeps the reading of a printout's contacts: one keyset page at a time from the range's start, up
// to the first contact past its end.
#include "print/print_source.h"

#include <utility>

#include "print/print_text.h"
#include "runtime/data/fields.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_buffer.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/str_bridge.h"

namespace rt {

namespace {

// The key whose order a printout follows: the order of the dialog and of the list.
constexpr std::uint16_t kPrintKey = 1;

}  // namespace

PrintSource::PrintSource(std::uint8_t file, PrintChoice choice) : file_(file), choice_(std::move(choice)) {
    // The preview offers a filter or a range, never both.
    if (!choice_.filter.empty()) choice_.from.clear(), choice_.to.clear();
    const KeyFieldList fields = KeyFields(file_, kPrintKey);
    keyField_ = fields.count > 0 ? fields.fields[0] - 1u : 0u;
    end_ = PrintFold(choice_.to);
}

void PrintSource::Rewind() {
    rows_.clear();
    next_ = 0;
    started_ = ended_ = false;
    failure_ = 0;
}

const std::vector<std::string>* PrintSource::Next() {
    while (next_ >= rows_.size()) {
        if (ended_ || !ReadPage()) return nullptr;
    }
    const SqlListRow& row = rows_[next_++];
    if (PastEnd(row)) {
        ended_ = true;
        rows_.clear();
        next_ = 0;
        return nullptr;
    }
    return &row.fields;
}

bool PrintSource::ReadPage() {
    SqlPagePlace place = kPageAfter;
    std::string key;
    if (!started_) {
        place = choice_.from.empty() ? kPageFirst : kPageAtOrAfter;
        if (!choice_.from.empty()) key = KeyOf(choice_.from);
    } else if (!rows_.empty()) {
        key = rows_.back().key;
    }
    std::vector<SqlListRow> page;
    failure_ = SqlListPage(file_, StrViewStd(choice_.filter), place, StrViewStd(key), kPageRows, &page);
    started_ = true;
    ended_ = failure_ != 0 || page.size() < kPageRows;
    rows_ = std::move(page);
    next_ = 0;
    if (failure_ != 0) rows_.clear();
    return !rows_.empty();
}

bool PrintSource::PastEnd(const SqlListRow& row) const {
    if (choice_.to.empty()) return false;
    const std::string& first = keyField_ < row.fields.size() ? row.fields[keyField_] : row.key;
    const QString key = PrintFold(first);
    return !key.startsWith(end_) && key > end_;
}

std::string PrintSource::KeyOf(const std::string& text) const {
    // The value is made in the current record, as the dialog's letter buttons make theirs; the
    // record the user works on is put back.
    DynScope scope;
    const std::string kept = StrToStd(RecImage(file_, kRecCurrent));
    const KeyFieldList fields = KeyFields(file_, kPrintKey);
    for (std::uint16_t i = 0; i < fields.count; ++i) FieldSet(file_, fields.fields[i], StrEmpty());
    if (fields.count > 0) FieldSet(file_, fields.fields[0], StrViewStd(text));
    std::string key = StrToStd(KeyValue(file_, kPrintKey));
    RecWrite(file_, kRecCurrent, StrViewStd(kept));
    return key;
}

}  // namespace rt
