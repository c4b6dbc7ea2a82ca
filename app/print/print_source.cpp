// Keeps the reading of a printout's contacts: one keyset page at a time, and the key past the end
// of a range, found once by the server's own order.
#include "app/print/print_source.h"

#include <utility>

#include "app/print/print_text.h"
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
    // The end of a range is a contact of the file, which a filtered page may never reach.
    if (!choice_.filter.empty()) choice_.from.clear(), choice_.to.clear();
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
    if (!stop_.empty() && row.key == stop_) {
        ended_ = true;
        rows_.clear();
        next_ = 0;
        return nullptr;
    }
    return &row.fields;
}

bool PrintSource::ReadPage() {
    if (!stopKnown_) {
        stop_ = FindStop();
        stopKnown_ = failure_ == 0;
        if (failure_ != 0) return false;
    }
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

std::string PrintSource::FindStop() {
    if (choice_.to.empty()) return std::string();
    const KeyFieldList fields = KeyFields(file_, kPrintKey);
    const std::size_t keyField = fields.count > 0 ? fields.fields[0] - 1u : 0u;
    const QString end = PrintFold(choice_.to);
    // Every contact after the end's own key that still starts with it is inside the range; the
    // first that does not is where the range stops. Unfiltered, so the stop is a contact of the file.
    std::string after = KeyOf(choice_.to);
    for (;;) {
        std::vector<SqlListRow> page;
        failure_ = SqlListPage(file_, StrEmpty(), kPageAfter, StrViewStd(after), kPageRows, &page);
        if (failure_ != 0) return std::string();
        for (const SqlListRow& row : page) {
            const std::string& first = keyField < row.fields.size() ? row.fields[keyField] : row.key;
            if (!PrintFold(first).startsWith(end)) return row.key;
        }
        if (page.size() < kPageRows) return std::string();
        after = page.back().key;
    }
}

}  // namespace rt
