// Cuts delimited records into values and quotes values for writing, with the one quoting rule that
// lets every value come back as it was written.
#include "runtime/formats/delimited.h"

#include <cstring>

namespace rt {

std::size_t DelimValueEnd(std::string_view record, std::size_t at, unsigned char delimiter) {
    const std::size_t n = record.size();
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(record[i]); };
    if (at < n && byte(at) == kDelimQuote && delimiter != kDelimQuote) {
        for (++at; at < n; ++at) {
            if (byte(at) != kDelimQuote) continue;
            if (at + 1 < n && byte(at + 1) == kDelimQuote) {
                ++at;  // a doubled quote stands for one
                continue;
            }
            ++at;  // the closing quote
            break;
        }
    }
    // Bytes between the closing quote and the delimiter belong to the value.
    while (at < n && byte(at) != delimiter) ++at;
    return at;
}

std::vector<std::string> DelimItems(std::string_view record, unsigned char delimiter) {
    std::vector<std::string> items;
    for (std::size_t at = 0;;) {
        std::size_t end = DelimValueEnd(record, at, delimiter);
        items.emplace_back(record.substr(at, end - at));
        if (end >= record.size()) break;
        at = end + 1;
    }
    return items;
}

std::string DelimUnquote(std::string_view item) {
    if (item.empty() || static_cast<unsigned char>(item[0]) != kDelimQuote) return std::string(item);
    std::string out;
    std::size_t at = 1, n = item.size();
    while (at < n) {
        if (static_cast<unsigned char>(item[at]) == kDelimQuote) {
            if (at + 1 < n && static_cast<unsigned char>(item[at + 1]) == kDelimQuote) {
                out.push_back(item[at]);
                at += 2;
                continue;
            }
            ++at;
            break;
        }
        out.push_back(item[at++]);
    }
    out.append(item.substr(at));  // bytes after the closing quote stay as they are
    return out;
}

bool DelimCursor::Next(StrDesc* value, std::string* scratch) {
    if (done_) return false;
    const std::string_view record(record_.ptr, record_.len);
    std::uint32_t at = pos_;
    ++number_;
    const std::size_t end = DelimValueEnd(record, at, delimiter_);
    const std::string_view raw = record.substr(at, end - at);
    if (!raw.empty() && static_cast<unsigned char>(raw[0]) == kDelimQuote && delimiter_ != kDelimQuote) {
        *scratch = DelimUnquote(raw);
        *value = StrDesc{scratch->data(), static_cast<std::uint16_t>(scratch->size())};
    } else {
        *value = StrDesc{raw.data(), static_cast<std::uint16_t>(raw.size())};
    }
    if (end < record.size()) {
        pos_ = static_cast<std::uint32_t>(end + 1);  // past the delimiter; one at the very end leaves an empty last value
    } else {
        done_ = true;
    }
    return true;
}

void DelimAppendQuoted(StrDesc value, unsigned char quote, std::string* out) {
    out->push_back(static_cast<char>(quote));
    if (!value.IsError()) {
        // Runs without a quote are copied whole; each quote is written twice.
        const char* p = value.ptr;
        const char* end = value.ptr + value.len;
        while (p < end) {
            const char* q = static_cast<const char*>(std::memchr(p, quote, static_cast<std::size_t>(end - p)));
            if (q == nullptr) {
                out->append(p, static_cast<std::size_t>(end - p));
                break;
            }
            out->append(p, static_cast<std::size_t>(q - p + 1));
            out->push_back(static_cast<char>(quote));
            p = q + 1;
        }
    }
    out->push_back(static_cast<char>(quote));
}

}  // namespace rt
