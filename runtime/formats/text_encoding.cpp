// Keeps the detection of a foreign file's encoding and its conversion to the runtime's Windows-1252
// with a count of the characters the code page cannot hold.
#include "runtime/formats/text_encoding.h"

#include <algorithm>

#include "platform/cp1252.h"

namespace rt {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The length of the valid UTF-8 sequence at bytes[i] and its code point; 0 when none starts there.
std::size_t Utf8At(const std::string& s, std::size_t i, char32_t* cp) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        *cp = b;
        return 1;
    }
    std::size_t extra = (b >= 0xC2 && b < 0xE0) ? 1 : (b >= 0xE0 && b < 0xF0) ? 2 : (b >= 0xF0 && b < 0xF5) ? 3 : 0;
    if (extra == 0 || i + extra >= s.size()) return 0;
    char32_t c = b & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) return 0;
        c = (c << 6) | (t & 0x3F);
    }
    if ((extra == 2 && (c < 0x800 || (c >= 0xD800 && c < 0xE000))) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)))
        return 0;
    *cp = c;
    return extra + 1;
}

bool StartsWith(const std::string& s, const char* mark, std::size_t n) { return s.compare(0, n, mark, n) == 0; }

// UTF-8 text in which a byte that starts no valid sequence stands for its Windows-1252 character (a
// file with a mark may still hold a few bytes another program wrote in the code page).
std::string RepairUtf8(const std::string& s, std::size_t from) {
    std::string out;
    out.reserve(s.size() - from);
    char32_t cp = 0;
    for (std::size_t i = from; i < s.size();) {
        std::size_t n = Utf8At(s, i, &cp);
        if (n == 0) {
            AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(s[i++])));
        } else {
            out.append(s, i, n);
            i += n;
        }
    }
    return out;
}

}  // namespace

std::size_t Utf8WholeLength(const std::string& bytes) {
    std::size_t n = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        unsigned char c = static_cast<unsigned char>(bytes[n - back]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return need > back ? n - back : n;
    }
    return n;
}

bool IsValidUtf8(const std::string& bytes) {
    char32_t cp = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t n = Utf8At(bytes, i, &cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

TextEncoding Utf16ByZeros(const std::string& head) {
    std::size_t pairs = std::min(head.size(), kEncodingHeadBytes) / 2;
    std::size_t evenZeros = 0, oddZeros = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
        evenZeros += head[2 * i] == '\0';
        oddZeros += head[2 * i + 1] == '\0';
    }
    // At least half the characters with a zero byte on one side (the markup and digits of a card or a
    // CSV are Latin whatever its names are), and (nearly) none on the other: a stray zero byte in a
    // text of one byte per character is not enough.
    auto side = [pairs](std::size_t zeros, std::size_t other) { return zeros * 2 >= pairs && other * 8 < zeros; };
    if (pairs == 0) return TextEncoding::kCp1252;
    // The text starts with a character of the Latin range too ("BEGIN:VCARD", a header's name): a text
    // of one byte per character whose values happen to hold zero bytes starts with two letters.
    bool leStart = head[0] != '\0' && head[1] == '\0', beStart = head[0] == '\0' && head[1] != '\0';
    if (leStart && side(oddZeros, evenZeros)) return TextEncoding::kUtf16Le;
    if (beStart && side(evenZeros, oddZeros)) return TextEncoding::kUtf16Be;
    return TextEncoding::kCp1252;
}

TextEncoding DetectEncoding(const std::string& bytes) {
    if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) return TextEncoding::kUtf8Bom;
    if (StartsWith(bytes, "\xFF\xFE", 2)) return TextEncoding::kUtf16Le;
    if (StartsWith(bytes, "\xFE\xFF", 2)) return TextEncoding::kUtf16Be;
    TextEncoding unmarked = Utf16ByZeros(bytes);
    if (unmarked != TextEncoding::kCp1252) return unmarked;
    bool high = false;
    for (char c : bytes) high |= static_cast<unsigned char>(c) >= 0x80;
    return high && IsValidUtf8(bytes) ? TextEncoding::kUtf8 : TextEncoding::kCp1252;
}

std::string DecodeToUtf8(const std::string& bytes, TextEncoding encoding) {
    std::string out;
    switch (encoding) {
        case TextEncoding::kCp1252:
            return Cp1252ToUtf8(bytes);
        case TextEncoding::kUtf8:
            return RepairUtf8(bytes, 0);
        case TextEncoding::kUtf8Bom:
            return RepairUtf8(bytes, 3);
        case TextEncoding::kUtf16Le:
        case TextEncoding::kUtf16Be: {
            bool le = encoding == TextEncoding::kUtf16Le;
            out.reserve(bytes.size());
            auto unit = [&](std::size_t i) -> char32_t {
                unsigned char a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
                return le ? char32_t(a | (b << 8)) : char32_t((a << 8) | b);
            };
            // The mark, when the file has one, is no character of its text.
            std::size_t i = StartsWith(bytes, le ? "\xFF\xFE" : "\xFE\xFF", 2) ? 2 : 0;
            for (; i + 1 < bytes.size(); i += 2) {
                char32_t c = unit(i);
                if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
                    char32_t low = unit(i + 2);
                    if (low >= 0xDC00 && low < 0xE000) {
                        AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                        i += 2;
                        continue;
                    }
                }
                AppendUtf8(out, (c >= 0xD800 && c < 0xE000) ? kReplacement : c);
            }
            if (i < bytes.size()) AppendUtf8(out, kReplacement);
            return out;
        }
    }
    return bytes;
}

std::string Utf8ToCp1252Counted(const std::string& utf8, std::uint32_t* replaced) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        std::size_t n = Utf8At(utf8, i, &cp);
        if (n == 0) {  // not UTF-8 here: the byte is already the code page's
            out += utf8[i++];
            continue;
        }
        i += n;
        unsigned char b = CodePointToCp1252(cp);
        if (b == '?' && cp != '?') ++*replaced;
        out += static_cast<char>(b);
    }
    return out;
}

std::string ToRuntimeText(const std::string& bytes, TextEncoding encoding, std::uint32_t* replaced) {
    if (encoding == TextEncoding::kCp1252) return bytes;
    return Utf8ToCp1252Counted(DecodeToUtf8(bytes, encoding), replaced);
}

}  // namespace rt
