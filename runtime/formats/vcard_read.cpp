// Keeps the vCard reader: unfolding, splitting a content line into group, name, parameters and
// value, decoding the value, and gathering the properties of each card.
#include "runtime/formats/vcard_read.h"

#include <algorithm>

#include "platform/cp1252.h"
#include "runtime/formats/text_encoding.h"

namespace rt {
namespace {

struct Property {
    std::string name;                  // upper case, without its group
    std::vector<std::string> types;    // lower case, from TYPE=a,b / TYPE=a;TYPE=b / bare 2.1 words
    bool quotedPrintable = false;
    std::string charset;               // upper case
    std::string value;                 // raw, before decoding
};

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Splits "group.NAME;params:value"; false when the line has no colon.
bool ParseLine(const std::string& line, Property* p) {
    // The colon that ends the name and parameters is the first one outside double quotes.
    std::size_t colon = std::string::npos;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string::npos) return false;
    p->value = line.substr(colon + 1);
    std::vector<std::string> parts;
    std::string part;
    quoted = false;
    for (std::size_t i = 0; i < colon; ++i) {
        char c = line[i];
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    std::string name = parts[0];
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(0, dot + 1);
    p->name = Upper(name);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::string param = parts[i];
        std::size_t eq = param.find('=');
        std::string key = Upper(eq == std::string::npos ? std::string() : param.substr(0, eq));
        std::string val = eq == std::string::npos ? param : param.substr(eq + 1);
        std::string clean;
        for (char c : val)
            if (c != '"') clean += c;
        if (key.empty()) {  // 2.1 writes bare words: WORK, CELL, QUOTED-PRINTABLE, UTF-8
            std::string word = Upper(clean);
            if (word == "QUOTED-PRINTABLE") p->quotedPrintable = true;
            else if (word != "BASE64" && word != "8BIT" && word != "7BIT") p->types.push_back(Lower(clean));
        } else if (key == "ENCODING") {
            p->quotedPrintable |= Upper(clean) == "QUOTED-PRINTABLE";
        } else if (key == "CHARSET") {
            p->charset = Upper(clean);
        } else if (key == "TYPE") {
            std::size_t at = 0;
            while (at <= clean.size()) {
                std::size_t comma = clean.find(',', at);
                if (comma == std::string::npos) comma = clean.size();
                if (comma > at) p->types.push_back(Lower(clean.substr(at, comma - at)));
                at = comma + 1;
            }
        }
    }
    return true;
}

std::string DecodeQuotedPrintable(const std::string& v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        int hi = -1, lo = -1;
        if (v[i] == '=' && i + 2 < v.size() + 0 && (hi = HexDigit(v[i + 1])) >= 0 && (lo = HexDigit(v[i + 2])) >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += v[i];
        }
    }
    return out;
}

// The value's bytes as UTF-8: its CHARSET when given, else as the file reads.
std::string ToUtf8(const std::string& bytes, const std::string& charset, bool fileIsUtf8) {
    bool utf8 = charset.empty() ? fileIsUtf8 : (charset == "UTF-8" || charset == "UTF8");
    if (utf8 && IsValidUtf8(bytes)) return bytes;
    if (utf8 || charset.empty()) return IsValidUtf8(bytes) ? bytes : Cp1252ToUtf8(bytes);
    return Cp1252ToUtf8(bytes);  // ISO-8859-1, Windows-1252 and other single-byte sets alike
}

// Splits a structured value at its unescaped ';' and undoes the escapes of each component.
std::vector<std::string> Components(const std::string& v, bool structured) {
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < v.size(); ++i) {
        char c = v[i];
        if (c == '\\' && i + 1 < v.size()) {
            char n = v[++i];
            if (n == 'n' || n == 'N') out.back() += '\n';
            else out.back() += n;  // \, \; \\ and anything else stand for the character itself
        } else if (c == ';' && structured) {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

std::string Component(const std::vector<std::string>& parts, std::size_t i) {
    return i < parts.size() ? parts[i] : std::string();
}

std::string JoinNonEmpty(const std::vector<std::string>& parts, const char* between) {
    std::string out;
    for (const std::string& p : parts) {
        std::string t = CardOneLine(p);
        if (t.empty()) continue;
        if (!out.empty()) out += between;
        out += t;
    }
    return out;
}

bool Meaningful(const std::string& type) {
    return type != "pref" && type != "internet" && type != "voice" && !type.empty();
}

std::string TypeLabel(const std::vector<std::string>& types) {
    for (const std::string& t : types)
        if (Meaningful(t)) return t;
    return std::string();
}

// Every type that says something, "work fax" for TYPE=WORK,FAX: a fax's label keeps the word.
std::string TypesLabel(const std::vector<std::string>& types) {
    std::string out;
    for (const std::string& t : types) {
        if (!Meaningful(t)) continue;
        if (!out.empty()) out += ' ';
        out += t;
    }
    return out;
}

void Take(ContactCard& card, bool& addressTaken, const Property& p, bool fileIsUtf8) {
    std::string raw = p.quotedPrintable ? DecodeQuotedPrintable(p.value) : p.value;
    std::string v = ToUtf8(raw, p.charset, fileIsUtf8);
    const std::string& n = p.name;
    if (n == "FN") {
        if (card.fullName.empty()) card.fullName = Components(v, false)[0];
    } else if (n == "N") {
        if (card.composedName.empty()) {
            std::vector<std::string> c = Components(v, true);
            // family;given;additional;prefix;suffix, shown as prefix given additional family suffix
            card.composedName = JoinNonEmpty({Component(c, 3), Component(c, 1), Component(c, 2), Component(c, 0),
                                              Component(c, 4)},
                                             " ");
        }
    } else if (n == "ORG") {
        if (card.organization.empty()) card.organization = JoinNonEmpty(Components(v, true), ", ");
    } else if (n == "ADR") {
        std::vector<std::string> c = Components(v, true);
        // pobox;extended;street;locality;region;postal code;country
        std::string street = JoinNonEmpty({Component(c, 2), Component(c, 1), Component(c, 0)}, ", ");
        if (!addressTaken && !(street.empty() && CardOneLine(Component(c, 3)).empty() &&
                               CardOneLine(Component(c, 5)).empty())) {
            card.street = street;
            card.locality = Component(c, 3);
            card.postalCode = Component(c, 5);
            addressTaken = true;
        }
    } else if (n == "TEL") {
        std::string value = Components(v, false)[0];
        if (value.size() >= 4 && Lower(value.substr(0, 4)) == "tel:") value.erase(0, 4);  // the URI form
        CardPhone kind = CardPhone::kVoice;
        for (const std::string& t : p.types) {
            CardPhone k = CardLabelPhone(t);
            if (k == CardPhone::kFaxOrPager || (k == CardPhone::kMobile && kind == CardPhone::kVoice)) kind = k;
        }
        std::string label = kind == CardPhone::kFaxOrPager ? TypesLabel(p.types) : TypeLabel(p.types);
        card.phones.push_back({ToUtf8(label, std::string(), fileIsUtf8), value});
        card.phoneKinds.push_back(kind);
    } else if (n == "EMAIL") {
        card.emails.push_back({ToUtf8(TypeLabel(p.types), std::string(), fileIsUtf8), Components(v, false)[0]});
    } else if (n == "URL") {
        card.webPages.push_back({ToUtf8(TypeLabel(p.types), std::string(), fileIsUtf8), Components(v, false)[0]});
    } else if (n == "NOTE") {
        std::string note = Components(v, false)[0];
        card.note = card.note.empty() ? note : card.note + "\n" + note;
    } else if (n == kVcardOtherProperty) {
        card.other = Components(v, false)[0];
        card.hasOther = true;
    }
}

// The length of the start of UTF-16 bytes that ends with whole characters: an even count, a high
// surrogate at its end left for the next piece.
std::size_t WholeUtf16(const std::string& bytes, bool le) {
    std::size_t n = bytes.size() & ~std::size_t{1};
    if (n >= 2) {
        unsigned char hi = static_cast<unsigned char>(bytes[n - (le ? 1 : 2)]);
        if (hi >= 0xD8 && hi < 0xDC) n -= 2;
    }
    return n;
}

}  // namespace

struct VcardReader::State {
    // Encoding: told once the first kEncodingHeadBytes have come (or the file ended before).
    bool told = false;
    TextEncoding encoding = TextEncoding::kCp1252;
    bool first = true;        // the next decoded piece is the file's first (its mark is dropped)
    std::string pending;      // bytes not decoded yet
    std::uint64_t read = 0;   // bytes fed so far

    // Lines: the physical line being read, the logical line it may continue.
    std::string line;
    bool lineTooLong = false;  // the physical line outgrew kVcardCardBytes: what was kept is no content
    bool afterCr = false;      // the last byte was a CR: an LF right after it ends no other line
    std::uint64_t lineNumber = 0;   // physical lines ended so far
    std::string logical;
    bool haveLogical = false;
    bool logicalTooLong = false;
    bool softBreaks = false;   // the logical line is a quoted-printable one still taking soft line breaks
    std::uint64_t logicalLine = 0;  // the physical line the logical line starts on

    // Cards.
    ContactCard card;
    bool addressTaken = false;
    int depth = 0;             // 0 outside a card, 1 in one, more inside a card nested in it
    bool cardRefused = false;  // the card outgrew kVcardCardBytes: it is read to its end and left out
    std::uint64_t cardBytes = 0;
    std::uint64_t cardLine = 0;
    VcardReadNotes notes;
};

VcardReader::VcardReader() : s_(new State) {}
VcardReader::~VcardReader() { delete s_; }
const VcardReadNotes& VcardReader::notes() const { return s_->notes; }
bool VcardReader::NoCardAhead() const { return !s_->notes.begun && s_->read > kVcardCardBytes; }

namespace {

void Refuse(VcardReadNotes& notes, std::uint64_t line) {
    if (notes.refused++ == 0) notes.firstRefused = line;
}

// One logical line, its properties gathered into the card it belongs to.
void TakeLine(VcardReader::State& s, std::vector<ContactCard>* cards) {
    Property p;
    if (s.logicalTooLong || !ParseLine(s.logical, &p)) return;
    if (p.name == "BEGIN" && Upper(CardOneLine(p.value)) == "VCARD") {
        s.notes.begun = true;
        if (s.depth++ > 0) {
            // A card inside a card is no contact of the outer one's: it is refused, the outer goes on.
            if (s.depth == 2 && !s.cardRefused) Refuse(s.notes, s.logicalLine);
            return;
        }
        s.card = ContactCard{};
        s.addressTaken = false;
        s.cardRefused = false;
        s.cardBytes = 0;
        s.cardLine = s.logicalLine;
    } else if (p.name == "END" && Upper(CardOneLine(p.value)) == "VCARD") {
        if (s.depth == 0) return;
        if (--s.depth == 0 && !s.cardRefused) cards->push_back(std::move(s.card));
    } else if (s.depth == 1 && !s.cardRefused) {
        Take(s.card, s.addressTaken, p, s.encoding != TextEncoding::kCp1252);
    }
}

// A logical line is complete: it is taken, and its memory let go when it was long.
void EndLogical(VcardReader::State& s, std::vector<ContactCard>* cards) {
    if (!s.haveLogical) return;
    TakeLine(s, cards);
    s.haveLogical = false;
    s.logicalTooLong = false;
    s.softBreaks = false;
    if (s.logical.capacity() > (1u << 16)) std::string().swap(s.logical);
    else s.logical.clear();
}

// Appends text to the logical line, kept only while it stays within a card's size.
void Extend(VcardReader::State& s, const std::string& text, std::size_t from) {
    if (s.logicalTooLong) return;
    if (s.logical.size() + (text.size() - from) > kVcardCardBytes) {
        s.logicalTooLong = true;
        std::string().swap(s.logical);
        return;
    }
    s.logical.append(text, from, std::string::npos);
}

// A physical line is complete: unfolding joins it to the logical line before it or starts a new one.
// A line starting with a blank or a tab continues the one before it; a quoted-printable value ending
// in '=' continues with the next line (2.1's soft line break).
void EndPhysical(VcardReader::State& s, std::vector<ContactCard>* cards) {
    ++s.lineNumber;
    const std::string& l = s.line;
    if (s.depth > 0) {
        if (s.cardBytes > kVcardCardBytes && !s.cardRefused) {
            // Too long for a card: refused whole; its lines are still read for where it ends.
            s.cardRefused = true;
            Refuse(s.notes, s.cardLine);
            s.card = ContactCard{};
        }
    }
    if (s.haveLogical && s.softBreaks && !s.logical.empty() && s.logical.back() == '=') {
        s.logical.pop_back();
        if (s.lineTooLong) s.logicalTooLong = true;
        else Extend(s, l, 0);
    } else if (s.haveLogical && !l.empty() && (l[0] == ' ' || l[0] == '\t')) {
        s.softBreaks = false;
        if (s.lineTooLong) s.logicalTooLong = true;
        else Extend(s, l, 1);
    } else {
        EndLogical(s, cards);
        s.haveLogical = true;
        s.logicalLine = s.lineNumber;
        s.logicalTooLong = s.lineTooLong;
        if (!s.lineTooLong) s.logical = l;
        s.softBreaks = !s.lineTooLong && Upper(l.substr(0, l.find(':'))).find("QUOTED-PRINTABLE") != std::string::npos;
    }
    s.lineTooLong = false;
    if (s.line.capacity() > (1u << 16)) std::string().swap(s.line);
    else s.line.clear();
}

// Decoded text (UTF-8, or the file's own bytes): split into physical lines at CR LF, LF or CR. A
// card's bytes are counted as they come, so that a card of one endless line is refused as well; the
// lines of a card nested in it are not its own (they are skipped, not kept).
void Lines(VcardReader::State& s, const char* text, std::size_t size, std::vector<ContactCard>* cards) {
    const char* end = text + size;
    for (const char* p = text; p < end;) {
        if (*p == '\r' || *p == '\n') {
            bool secondHalf = *p == '\n' && s.afterCr;  // the LF of a CR LF ends no other line
            s.afterCr = *p == '\r';
            ++p;
            if (secondHalf) continue;
            if (s.depth == 1) ++s.cardBytes;
            EndPhysical(s, cards);
            continue;
        }
        s.afterCr = false;
        const char* stop = std::find_if(p, end, [](char c) { return c == '\r' || c == '\n'; });
        std::size_t n = static_cast<std::size_t>(stop - p);
        if (s.depth == 1) s.cardBytes += n;
        if (!s.lineTooLong && s.line.size() + n > kVcardCardBytes) {
            // No line of a card is this long: what was kept of it is let go.
            s.lineTooLong = true;
            std::string().swap(s.line);
        }
        if (!s.lineTooLong) s.line.append(p, n);
        p = stop;
    }
}

// Decodes what can be decoded of the pending bytes (all of them at the end) and reads its lines.
void Decode(VcardReader::State& s, bool atEnd, std::vector<ContactCard>* cards) {
    std::string& b = s.pending;
    switch (s.encoding) {
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be: {
        std::size_t n = atEnd ? b.size() : WholeUtf16(b, s.encoding == TextEncoding::kUtf16Le);
        // Only the file's first piece may start with the mark.
        std::string piece = b.substr(0, n);
        if (!s.first && piece.size() >= 2 &&
            piece.compare(0, 2, s.encoding == TextEncoding::kUtf16Le ? "\xFF\xFE" : "\xFE\xFF") == 0) {
            // Further in, those bytes are the character U+FEFF, which the decoding would take for a mark.
            std::string text = DecodeToUtf8(piece.substr(2), s.encoding);
            Lines(s, "\xEF\xBB\xBF", 3, cards);
            Lines(s, text.data(), text.size(), cards);
        } else {
            std::string text = DecodeToUtf8(piece, s.encoding);
            Lines(s, text.data(), text.size(), cards);
        }
        s.first = s.first && n == 0;
        b.erase(0, n);
        break;
    }
    case TextEncoding::kUtf8Bom: {
        std::size_t from = s.first ? 3 : 0;
        if (b.size() < from) {
            if (!atEnd) return;
            from = b.size();
        }
        std::size_t n = atEnd ? b.size() : Utf8WholeLength(b);
        if (n < from) return;
        // A file with a mark may still hold a few bytes another program wrote in the code page.
        std::string text = DecodeToUtf8(b.substr(from, n - from), TextEncoding::kUtf8);
        Lines(s, text.data(), text.size(), cards);
        s.first = false;
        b.erase(0, n);
        break;
    }
    default:
        // Each value is told UTF-8 or Windows-1252 on its own (ToUtf8): the bytes are read as they are.
        Lines(s, b.data(), b.size(), cards);
        b.clear();
        break;
    }
}

}  // namespace

void VcardReader::Feed(const char* data, std::size_t size, std::vector<ContactCard>* cards) {
    State& s = *s_;
    s.read += size;
    s.pending.append(data, size);
    if (!s.told) {
        if (s.pending.size() < kEncodingHeadBytes) return;
        s.told = true;
        s.encoding = DetectEncoding(s.pending.substr(0, kEncodingHeadBytes));
        // UTF-8 without a mark is read as the file's own bytes, as Windows-1252 is.
        if (s.encoding == TextEncoding::kUtf8) s.encoding = TextEncoding::kCp1252;
    }
    Decode(s, false, cards);
}

void VcardReader::End(std::vector<ContactCard>* cards) {
    State& s = *s_;
    if (!s.told) {
        s.told = true;
        s.encoding = DetectEncoding(s.pending);
        if (s.encoding == TextEncoding::kUtf8) s.encoding = TextEncoding::kCp1252;
    }
    Decode(s, true, cards);
    if (!s.line.empty() || s.lineTooLong) EndPhysical(s, cards);
    EndLogical(s, cards);
    if (s.depth > 0 && !s.cardRefused) {
        s.notes.cutOff = true;
        cards->push_back(std::move(s.card));
    }
    s.depth = 0;
}

std::vector<ContactCard> VcardRead(const std::string& bytes, VcardReadNotes* notes) {
    VcardReader reader;
    std::vector<ContactCard> cards;
    reader.Feed(bytes.data(), bytes.size(), &cards);
    reader.End(&cards);
    if (notes != nullptr) *notes = reader.notes();
    return cards;
}

}  // namespace rt
