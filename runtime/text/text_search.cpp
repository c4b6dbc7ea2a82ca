// Exact and quote-aware searches for bytes and texts.
#include "runtime/text/text_search.h"

#include <cstring>

namespace rt {
namespace {

// Membership table of a byte set, so that set searches cost one lookup per byte.
struct ByteSet {
    bool has[256] = {};
    explicit ByteSet(StrDesc set) {
        if (set.IsError()) return;
        for (std::uint16_t i = 0; i < set.len; ++i) has[set.bytes()[i]] = true;
    }
};

// Shared walk of the quote-aware searches: gives the first position at or after start whose byte
// satisfies match, skipping quoted sections.
template <typename Match>
std::uint16_t ScanQuoteAware(StrDesc text, std::uint16_t start, Match match) {
    // The index is 32-bit so that i + 1 and the jump past a closing quote cannot wrap when a text
    // is 0xFFFF bytes long.
    const unsigned char* b = text.bytes();
    std::uint32_t i = start;
    while (i < text.len) {
        unsigned char c = b[i];
        if (IsQuote(c)) {
            // The search for the closing quote starts after the opening one; a quote in the last
            // byte searches 0 bytes, finds nothing and ends the scan.
            const void* close = std::memchr(b + i + 1, c, text.len - i - 1);
            if (close == nullptr) return kNone;  // an unclosed quote hides the rest
            // The scan resumes after the closing quote. Example: in 'a'b from 0, the quote at 0
            // closes at 2, so 'b' is tested at 3.
            i = std::uint32_t(static_cast<const unsigned char*>(close) - b) + 1;
            continue;
        }
        // match never sees a quote byte, so a quote-aware search cannot find a quote.
        if (match(c)) return static_cast<std::uint16_t>(i);
        ++i;
    }
    return kNone;
}

}  // namespace

std::uint16_t FindChar(StrDesc text, std::uint16_t start, unsigned char byte, SearchMode mode) {
    // The error check comes first because an error descriptor's len holds its code, not a byte
    // count.
    if (text.IsError() || start >= text.len) return kNone;
    if (mode == kExact) {
        const void* p = std::memchr(text.bytes() + start, byte, text.len - start);
        return p ? static_cast<std::uint16_t>(static_cast<const unsigned char*>(p) - text.bytes()) : kNone;
    }
    return ScanQuoteAware(text, start, [byte](unsigned char c) { return c == byte; });
}

std::uint16_t FindAny(StrDesc text, std::uint16_t start, StrDesc set, SearchMode mode) {
    if (text.IsError() || set.IsError() || set.len == 0 || start >= text.len) return kNone;
    // The table is built once per call, and the exact and quote-aware paths share the same lambda.
    ByteSet bs(set);
    auto match = [&bs](unsigned char c) { return bs.has[c]; };
    if (mode == kExact) {
        for (std::uint32_t i = start; i < text.len; ++i)
            if (match(text.bytes()[i])) return static_cast<std::uint16_t>(i);
        return kNone;
    }
    return ScanQuoteAware(text, start, match);
}

std::uint16_t FindTextFrom(StrDesc text, std::uint16_t start, StrDesc sub, SearchMode mode) {
    if (text.IsError() || sub.IsError() || sub.len == 0 || sub.len > text.len) return kNone;
    // Candidates are looked for only where sub still fits.
    StrDesc head{text.ptr, static_cast<std::uint16_t>(text.len - sub.len + 1)};
    std::uint32_t pos = start;
    while (pos < head.len) {
        std::uint16_t p = FindChar(head, static_cast<std::uint16_t>(pos), sub.bytes()[0], mode);
        if (p == kNone) return kNone;
        // The comparison runs on the full text, since a match may extend past the head.
        if (std::memcmp(text.ptr + p, sub.ptr, sub.len) == 0) return p;
        // Moving on by one byte rather than by sub.len lets overlapping candidates be tried.
        pos = std::uint32_t(p) + 1;
    }
    return kNone;
}

std::uint16_t FindText(StrDesc text, StrDesc sub, SearchMode mode) {
    return FindTextFrom(text, 0, sub, mode);
}

std::uint16_t FindLast(StrDesc text, unsigned char byte, SearchMode mode) {
    if (text.IsError() || text.len == 0) return kNone;
    if (mode == kExact) {
        for (std::uint32_t i = text.len; i-- > 0;)
            if (text.bytes()[i] == byte) return static_cast<std::uint16_t>(i);
        return kNone;
    }
    std::uint16_t last = kNone;
    // Each quote-aware step searches forward from the text's start, so quoting is judged from
    // there and not from the end.
    for (std::uint16_t p = FindChar(text, 0, byte, mode); p != kNone; p = FindChar(text, p + 1, byte, mode)) {
        last = p;
        // 0xFFFE is the last position a text can have; the loop stops there rather than searching
        // from 0xFFFF.
        if (p == 0xFFFE) break;
    }
    return last;
}

std::uint16_t FindLastAny(StrDesc text, StrDesc set, SearchMode mode) {
    if (text.IsError() || set.IsError() || set.len == 0 || text.len == 0) return kNone;
    if (mode == kExact) {
        ByteSet bs(set);
        for (std::uint32_t i = text.len; i-- > 0;)
            if (bs.has[text.bytes()[i]]) return static_cast<std::uint16_t>(i);
        return kNone;
    }
    std::uint16_t last = kNone;
    for (std::uint16_t p = FindAny(text, 0, set, mode); p != kNone; p = FindAny(text, p + 1, set, mode)) {
        last = p;
        if (p == 0xFFFE) break;
    }
    return last;
}

std::uint16_t FindLastText(StrDesc text, StrDesc sub, SearchMode mode) {
    std::uint16_t last = kNone;
    // Searching again from p + 1 keeps overlapping matches, so the last one found is the rightmost
    // start.
    for (std::uint16_t p = FindTextFrom(text, 0, sub, mode); p != kNone; p = FindTextFrom(text, p + 1, sub, mode)) {
        last = p;
        if (p == 0xFFFE) break;
    }
    return last;
}

std::uint16_t CountText(StrDesc text, StrDesc sub, SearchMode mode) {
    if (sub.IsError() || sub.len == 0) return 0;
    std::uint16_t n = 0;
    std::uint32_t pos = 0;
    while (pos < text.len) {
        std::uint16_t p = FindTextFrom(text, static_cast<std::uint16_t>(pos), sub, mode);
        if (p == kNone) break;
        ++n;
        // Resuming after the whole match counts without overlap. Example: aaaa with aa gives 2.
        pos = std::uint32_t(p) + sub.len;
    }
    return n;
}

void ReplaceUnquoted(std::string* s, char from, char to) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(s->data());
    const std::size_t len = s->size();
    for (std::size_t i = 0; i < len; ++i) {
        if (IsQuote(b[i])) {
            // When the quote is the last byte, the i + 1 < len test skips the search and the quote
            // counts as unclosed.
            const void* close = i + 1 < len ? std::memchr(b + i + 1, b[i], len - i - 1) : nullptr;
            if (close == nullptr) return;  // an unclosed quote hides the rest
            // i lands on the closing quote, and the loop's ++i moves past it, so quoted bytes are
            // never replaced.
            i = std::size_t(static_cast<const unsigned char*>(close) - b);
        } else if ((*s)[i] == from) {
            (*s)[i] = to;
        }
    }
}

std::uint16_t FindNul(StrDesc text) { return FindChar(text, 0, 0, kExact); }

std::uint16_t FindElement(const void* array, std::uint16_t count, std::uint16_t size, const void* element) {
    if (array == nullptr || element == nullptr || size == 0) return kNone;
    const unsigned char* a = static_cast<const unsigned char*>(array);
    // The i != kNone test keeps a found index from ever equalling the not-found value.
    for (std::uint16_t i = 0; i < count && i != kNone; ++i)
        if (std::memcmp(a + std::size_t(i) * size, element, size) == 0) return i;
    return kNone;
}

namespace {

// Position of the quote that closes the one at i, or len when it is not closed.
std::uint32_t QuoteEnd(const unsigned char* b, std::uint32_t i, std::uint32_t len) {
    // For an unclosed quote this returns len; the caller's ++i then takes i to len + 1, which ends
    // its loop.
    const void* close = i + 1 < len ? std::memchr(b + i + 1, b[i], len - i - 1) : nullptr;
    return close ? std::uint32_t(static_cast<const unsigned char*>(close) - b) : len;
}

}  // namespace

std::uint16_t FindClosingParen(StrDesc text, std::uint16_t open) {
    if (text.IsError() || open >= text.len || text.ptr[open] != '(') return kNone;
    const unsigned char* b = text.bytes();
    // The '(' at open itself is counted on the first pass, so depth is 1 from there. Example:
    // (a(b)c) from 0 gives 6.
    std::uint32_t depth = 0;
    for (std::uint32_t i = open; i < text.len; ++i) {
        if (IsQuote(b[i])) {
            i = QuoteEnd(b, i, text.len);
        } else if (b[i] == '(') {
            ++depth;
        } else if (b[i] == ')' && --depth == 0) {
            return static_cast<std::uint16_t>(i);
        }
    }
    return kNone;
}

namespace {

// A separator list holds a byte or two: compared in place, as a call per byte of the list would cost
// more than the comparison itself.
inline bool IsSeparator(StrDesc separators, unsigned char c) {
    for (std::uint16_t k = 0; k < separators.len; ++k)
        if (static_cast<unsigned char>(separators.ptr[k]) == c) return true;
    return false;
}

}  // namespace

bool NextListPiece(StrDesc list, StrDesc separators, std::uint32_t* pos, StrDesc* piece) {
    // *pos equal to len is still allowed, so a list that ends in a separator yields its empty last
    // piece.
    if (list.IsError() || list.len == 0 || *pos > list.len) return false;
    const unsigned char* b = list.bytes();
    const std::uint32_t len = list.len;
    std::uint32_t depth = 0;
    std::uint32_t i = *pos;
    for (; i < len; ++i) {
        unsigned char c = b[i];
        if (IsQuote(c)) {
            i = QuoteEnd(b, i, len);
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // A ')' with no open '(' leaves depth at 0 instead of wrapping it.
            if (depth) --depth;
        } else if (depth == 0 && IsSeparator(separators, c)) {
            break;
        }
    }
    // After an unclosed quote i can be len + 1; the clamp keeps the piece inside the list.
    if (i > len) i = len;
    *piece = StrDesc{list.ptr + *pos, static_cast<std::uint16_t>(i - *pos)};
    *pos = i + 1;
    return true;
}

}  // namespace rt
