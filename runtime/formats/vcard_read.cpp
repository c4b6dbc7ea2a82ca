// Keeps the vCard reader: unfolding, splitting a content line into group, name, parameters and
// value, decoding the value, and gathering the properties of each card.
#include "runtime/formats/vcard_read.h"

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

// Physical lines, their ends (CR LF, LF or CR) dropped.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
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

}  // namespace

std::vector<ContactCard> VcardRead(const std::string& bytes, VcardReadNotes* notes) {
    VcardReadNotes own;
    if (notes == nullptr) notes = &own;
    *notes = VcardReadNotes{};
    TextEncoding encoding = DetectEncoding(bytes);
    bool fileIsUtf8 = encoding != TextEncoding::kCp1252;
    std::string text = encoding == TextEncoding::kCp1252 ? bytes : DecodeToUtf8(bytes, encoding);
    std::vector<std::string> physical = SplitLines(text);

    // Unfolding: a line starting with a blank or a tab continues the one before it; a quoted-printable
    // value ending in '=' continues with the next line (2.1's soft line break).
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < physical.size(); ++i) {
        const std::string& l = physical[i];
        if (!lines.empty() && !l.empty() && (l[0] == ' ' || l[0] == '\t')) {
            lines.back() += l.substr(1);
            continue;
        }
        lines.push_back(l);
        std::string upper = Upper(l.substr(0, l.find(':')));
        if (upper.find("QUOTED-PRINTABLE") == std::string::npos) continue;
        while (!lines.back().empty() && lines.back().back() == '=' && i + 1 < physical.size()) {
            lines.back().pop_back();
            lines.back() += physical[++i];
        }
    }

    std::vector<ContactCard> cards;
    ContactCard card;
    bool inCard = false, addressTaken = false;
    for (const std::string& line : lines) {
        Property p;
        if (!ParseLine(line, &p)) continue;
        if (p.name == "BEGIN" && Upper(CardOneLine(p.value)) == "VCARD") {
            notes->begun = true;
            card = ContactCard{};
            inCard = true;
            addressTaken = false;
        } else if (p.name == "END" && Upper(CardOneLine(p.value)) == "VCARD") {
            if (inCard) cards.push_back(std::move(card));
            inCard = false;
        } else if (inCard) {
            Take(card, addressTaken, p, fileIsUtf8);
        }
    }
    if (inCard) {
        notes->cutOff = true;
        cards.push_back(std::move(card));
    }
    return cards;
}

}  // namespace rt
