// Keeps the editing of a kept card: its logical lines (unfolded) taken apart into name, parameters
// and value; each line is decoded by the vCard reader itself, so that a line is found by the value
// the reader gave the field, and a line rewritten reads back as the field.
#include "sync/card_edit.h"

#include <optional>

#include "runtime/formats/vcard_read.h"
#include "runtime/formats/vcard_write.h"
#include "contacts/vcard_fields.h"

namespace rt::sync {
namespace {

struct Line {
    std::string head;   // group, name and parameters as written ("item1.TEL;TYPE=CELL")
    std::string name;   // the property's name in upper case, without its group
    std::string value;  // as written (escaped)
    bool colon = true;  // false for a line written without one: it goes back without one too
};

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// The logical lines of a card: folded lines joined, each split at the first colon outside quotes.
// A line ends at CR LF, LF or CR, as the reader ends it; a blank-led line continues the line before
// it, even an empty one (which is no line of its own).
std::vector<Line> Lines(const std::string& text) {
    std::vector<std::string> logical;
    std::string current;
    bool open = false;  // a line is being gathered (the text's first line continues nothing)
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = text.find_first_of("\r\n", i);
        if (end == std::string::npos) end = text.size();
        std::string physical = text.substr(i, end - i);
        if (open && !physical.empty() && (physical[0] == ' ' || physical[0] == '\t')) {
            current += physical.substr(1);
        } else {
            if (!current.empty()) logical.push_back(current);
            current = physical;
            open = true;
        }
        i = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    if (!current.empty()) logical.push_back(current);
    std::vector<Line> out;
    for (const std::string& l : logical) {
        bool quoted = false;
        std::size_t colon = std::string::npos;
        for (std::size_t k = 0; k < l.size(); ++k) {
            if (l[k] == '"') quoted = !quoted;
            else if (l[k] == ':' && !quoted) {
                colon = k;
                break;
            }
        }
        Line line;
        line.head = colon == std::string::npos ? l : l.substr(0, colon);
        line.value = colon == std::string::npos ? std::string() : l.substr(colon + 1);
        line.colon = colon != std::string::npos;
        std::string name = line.head.substr(0, line.head.find(';'));
        std::size_t dot = name.rfind('.');
        line.name = Upper(dot == std::string::npos ? name : name.substr(dot + 1));
        out.push_back(std::move(line));
    }
    return out;
}

std::string Join(const std::vector<Line>& lines) {
    std::string out;
    for (const Line& l : lines) {
        const std::string text = l.colon ? l.head + ":" + l.value : l.head;
        // A line that starts with a blank came folded after an empty line: written so again, since
        // right after another line it would read as that line's continuation.
        if (!text.empty() && (text[0] == ' ' || text[0] == '\t')) out += "\r\n" + VcardFold(" " + text);
        else out += VcardFold(text);
    }
    return out;
}

// What the reader makes of one line alone.
ContactCard LineCard(const Line& line) {
    std::vector<ContactCard> cards =
        VcardRead("BEGIN:VCARD\r\nVERSION:3.0\r\n" + VcardFold(line.head + ":" + line.value) + "END:VCARD\r\n");
    return cards.empty() ? ContactCard{} : cards[0];
}

// The value components of a structured property (split at unescaped semicolons, escapes kept).
std::vector<std::string> Components(const std::string& value) {
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            out.back() += value.substr(i, 2);
            ++i;
        } else if (value[i] == ';') {
            out.emplace_back();
        } else {
            out.back() += value[i];
        }
    }
    return out;
}

std::string JoinComponents(const std::vector<std::string>& c) {
    std::string out;
    for (std::size_t i = 0; i < c.size(); ++i) out += (i == 0 ? "" : ";") + c[i];
    return out;
}

// Where a new line goes: before the END of the first card (the card the fields are read from), so
// that a line after it, or a second card, never takes the new property.
std::size_t EndIndex(const std::vector<Line>& lines) {
    bool begun = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool card = lines[i].colon && Upper(lines[i].value) == "VCARD";
        if (card && lines[i].name == "BEGIN") begun = true;
        else if (card && begun && lines[i].name == "END") return i;
    }
    return lines.size();
}

void Insert(std::vector<Line>& lines, const std::string& head, const std::string& value) {
    Line l;
    l.head = head;
    l.name = Upper(head.substr(0, head.find(';')));
    l.value = value;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(EndIndex(lines)), std::move(l));
}

std::optional<std::size_t> FindFirst(const std::vector<Line>& lines, const char* name) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].name == name) return i;
    return std::nullopt;
}

// The line of a phone, e-mail, web page or our OTROS property whose value (as the reader gives it)
// is value; skip is a line already taken by another field.
std::optional<std::size_t> FindValue(const std::vector<Line>& lines, const std::string& value, CardField field,
                                     std::optional<std::size_t> skip) {
    if (value.empty()) return std::nullopt;
    // Of several lines of our own property the reader takes the last.
    std::size_t lastOther = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].name == kVcardOtherProperty) lastOther = i;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (skip && *skip == i) continue;
        const std::string& n = lines[i].name;
        if (n != "TEL" && n != "EMAIL" && n != "URL" && n != kVcardOtherProperty) continue;
        if (n == kVcardOtherProperty && i != lastOther) continue;
        ContactCard c = LineCard(lines[i]);
        std::string got;
        if (field == kCardTelefono || field == kCardMovil) {
            if (c.phones.empty()) continue;
            const bool mobile = c.phoneKinds[0] == CardPhone::kMobile;
            if (c.phoneKinds[0] == CardPhone::kFaxOrPager || mobile != (field == kCardMovil)) continue;
            got = c.phones[0].value;
        } else if (field == kCardEmail) {
            if (c.emails.empty()) continue;
            got = c.emails[0].value;
        } else {  // OTROS: a second e-mail, a web page or our own property
            if (!c.emails.empty()) got = c.emails[0].value;
            else if (!c.webPages.empty()) got = c.webPages[0].value;
            else if (c.hasOther) got = c.other;
            else continue;
        }
        if (CardOneLine(got) == value) return i;
    }
    return std::nullopt;
}

bool LooksLikeEmail(const std::string& v) {
    std::size_t at = v.find('@');
    return at != std::string::npos && at > 0 && v.find_first_of(" \t,;<>\"") == std::string::npos;
}

bool LooksLikeWeb(const std::string& v) {
    return v.find_first_of(" \t") == std::string::npos && (v.find("://") != std::string::npos || v.rfind("www.", 0) == 0);
}

// A phone's value in the form its line used: the URI form stays the URI form.
std::string PhoneValue(const std::string& old, const std::string& number) {
    if (old.size() >= 4 && Upper(old.substr(0, 4)) == "TEL:") return "tel:" + number;
    return VcardPhone(number);
}

// Whether a value holds nothing but blanks: the reader gives such a value as none, so it is written
// as none (a line added for it would read as nothing and be added again at every edit).
bool Blank(const std::string& v) { return v.find_first_not_of(" \t") == std::string::npos; }

void EditValueField(std::vector<Line>& lines, CardField field, const std::string& was, const std::string& now,
                    std::optional<std::size_t> skip, std::optional<std::size_t>* taken) {
    std::optional<std::size_t> at = FindValue(lines, was, field, skip);
    if (at) {
        if (Blank(now)) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*at));
            at.reset();
        } else if (field == kCardTelefono || field == kCardMovil) {
            lines[*at].value = PhoneValue(lines[*at].value, now);
        } else {
            lines[*at].value = VcardEscape(now);
        }
    } else if (!Blank(now)) {
        switch (field) {
            case kCardTelefono: Insert(lines, "TEL;TYPE=WORK", VcardPhone(now)); break;
            case kCardMovil: Insert(lines, "TEL;TYPE=CELL", VcardPhone(now)); break;
            case kCardEmail: Insert(lines, "EMAIL;TYPE=INTERNET", VcardEscape(now)); break;
            default:
                // An e-mail address is the card's second e-mail only beside a first: alone it would be
                // read back as the contact's EMAIL.
                if (LooksLikeEmail(now) && skip) Insert(lines, "EMAIL;TYPE=INTERNET", VcardEscape(now));
                else if (LooksLikeWeb(now)) Insert(lines, "URL", VcardEscape(now));
                else Insert(lines, kVcardOtherProperty, VcardEscape(now));
        }
        at = EndIndex(lines) - 1;
    }
    if (taken != nullptr) *taken = at;
}

std::size_t Utf8Prefix(const std::string& s, std::size_t chars) {
    std::size_t i = 0, n = 0;
    while (i < s.size() && n < chars) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++n;
    }
    return i < s.size() ? i : s.size();
}

// A note as the table keeps it (CR LF) written as the card's note (line breaks as \n).
std::string NoteValue(const std::string& note) { return VcardEscape(note); }

void SetName(std::vector<Line>& lines, const std::string& nombre, const std::string& razon) {
    const std::string shown = nombre.empty() ? razon : nombre;
    if (auto fn = FindFirst(lines, "FN")) lines[*fn].value = VcardEscape(shown);
    else Insert(lines, "FN", VcardEscape(shown));
    // N: family;given;additional;prefix;suffix, the first word the given name, as new cards have it.
    std::string given, family;
    if (!nombre.empty()) {
        std::size_t blank = nombre.find(' ');
        given = nombre.substr(0, blank);
        if (blank != std::string::npos) family = nombre.substr(blank + 1);
    }
    if (auto n = FindFirst(lines, "N")) {
        std::vector<std::string> c = Components(lines[*n].value);
        c.resize(std::max<std::size_t>(c.size(), 5));
        c[0] = VcardEscape(family);
        c[1] = VcardEscape(given);
        c[2].clear();
        lines[*n].value = JoinComponents(c);
    } else {
        Insert(lines, "N", VcardEscape(family) + ";" + VcardEscape(given) + ";;;");
    }
}

void SetAddress(std::vector<Line>& lines, const CardFields& base, const CardFields& now) {
    std::optional<std::size_t> at;
    for (std::size_t i = 0; i < lines.size() && !at; ++i) {
        if (lines[i].name != "ADR") continue;
        ContactCard c = LineCard(lines[i]);
        if (CardOneLine(c.street) == base[kCardDireccion] && CardOneLine(c.locality) == base[kCardPoblacion] &&
            CardOneLine(c.postalCode) == base[kCardCp])
            at = i;
    }
    if (!at) {
        if (now[kCardDireccion].empty() && now[kCardCp].empty() && now[kCardPoblacion].empty()) return;
        Insert(lines, "ADR;TYPE=WORK", ";;;;;;");
        at = EndIndex(lines) - 1;
    }
    std::vector<std::string> c = Components(lines[*at].value);
    c.resize(std::max<std::size_t>(c.size(), 7));
    // The street the reader shows joins street, extended address and post office box: a new street
    // replaces all three.
    if (now[kCardDireccion] != base[kCardDireccion]) {
        c[0].clear();
        c[1].clear();
        c[2] = VcardEscape(now[kCardDireccion]);
    }
    if (now[kCardPoblacion] != base[kCardPoblacion]) c[3] = VcardEscape(now[kCardPoblacion]);
    if (now[kCardCp] != base[kCardCp]) c[5] = VcardEscape(now[kCardCp]);
    lines[*at].value = JoinComponents(c);
}

}  // namespace

CardFields CardTextFields(const std::string& text) {
    std::vector<ContactCard> cards = VcardRead(text);
    // A notes room of nothing: values of further properties stay in the card, not in the notes.
    return cards.empty() ? CardFields{} : CardToFields(cards[0], 0);
}

CardFields FitFields(const CardFields& fields, const FieldWidths& widths) {
    CardFields out = fields;
    for (std::size_t f = 0; f < kCardFieldCount; ++f)
        if (widths[f] != 0) out[f].resize(Utf8Prefix(out[f], widths[f]));
    return out;
}

std::string CardEdit(const std::string& card, const CardFields& fields, const FieldWidths& widths) {
    // A text that holds no card has no lines to keep: edited, it would be a list of properties
    // without BEGIN and END that no server takes. It becomes a new card with the UID it named.
    if (VcardRead(card).empty()) return CardNew(fields, CardUid(card));
    const CardFields base = CardTextFields(card);
    const CardFields fitted = FitFields(base, widths);
    auto changed = [&](CardField f) { return fields[f] != fitted[f]; };
    std::vector<Line> lines = Lines(card);
    if (changed(kCardNombre)) SetName(lines, fields[kCardNombre], fields[kCardRazonSocial]);
    if (changed(kCardDireccion) || changed(kCardCp) || changed(kCardPoblacion)) {
        CardFields now = base;
        for (CardField f : {kCardDireccion, kCardCp, kCardPoblacion})
            if (changed(f)) now[f] = fields[f];
        SetAddress(lines, base, now);
    }
    std::optional<std::size_t> email;
    if (changed(kCardTelefono)) EditValueField(lines, kCardTelefono, base[kCardTelefono], fields[kCardTelefono], {}, nullptr);
    if (changed(kCardMovil)) EditValueField(lines, kCardMovil, base[kCardMovil], fields[kCardMovil], {}, nullptr);
    if (changed(kCardEmail)) EditValueField(lines, kCardEmail, base[kCardEmail], fields[kCardEmail], {}, &email);
    else email = FindValue(lines, base[kCardEmail], kCardEmail, {});
    if (changed(kCardOtros)) EditValueField(lines, kCardOtros, base[kCardOtros], fields[kCardOtros], email, nullptr);
    if (changed(kCardObservaciones)) {
        bool first = true;
        for (std::size_t i = 0; i < lines.size();) {
            if (lines[i].name != "NOTE") {
                ++i;
            } else if (first && !fields[kCardObservaciones].empty()) {
                lines[i].value = NoteValue(fields[kCardObservaciones]);
                first = false;
                ++i;
            } else {
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        if (first && !fields[kCardObservaciones].empty()) Insert(lines, "NOTE", NoteValue(fields[kCardObservaciones]));
    }
    // RAZON SOCIAL is the card's organisation; a card without one shows its name there, so a name of
    // its own is given to it as ORG when what the card now gives differs.
    std::string text = Join(lines);
    if (FitFields(CardTextFields(text), widths)[kCardRazonSocial] != fields[kCardRazonSocial]) {
        if (auto org = FindFirst(lines, "ORG")) lines[*org].value = VcardEscape(fields[kCardRazonSocial]);
        else Insert(lines, "ORG", VcardEscape(fields[kCardRazonSocial]));
        text = Join(lines);
    }
    return text;
}

std::string CardUid(const std::string& card) {
    if (auto at = FindFirst(Lines(card), "UID")) return Lines(card)[*at].value;
    return std::string();
}

std::string CardNew(const CardFields& fields, const std::string& uid) {
    std::vector<Line> lines = Lines(VcardWrite(fields));
    if (!uid.empty()) Insert(lines, "UID", VcardEscape(uid));
    return Join(lines);
}

FieldMerge MergeFields(const CardFields& snapshot, const CardFields& local, const CardFields& base,
                       const CardFields& server) {
    FieldMerge m;
    m.fields = local;
    for (std::size_t i = 0; i < kCardFieldCount; ++i) {
        const auto f = static_cast<CardField>(i);
        const bool localChanged = local[f] != snapshot[f];
        const bool serverChanged = server[f] != base[f];
        if (!serverChanged) continue;
        if (!localChanged) m.fields[f] = server[f];
        else if (local[f] != server[f]) m.conflicts.push_back(f);
    }
    // The notes themselves may have changed on both sides: the server's note is a conflict line too.
    for (CardField f : m.conflicts) {
        std::string& notes = m.fields[kCardObservaciones];
        std::string value = f == kCardObservaciones ? server[f] : server[f];
        notes += (notes.empty() ? "" : "\r\n") + std::string(CardFieldName(f)) + ": " + value;
    }
    return m;
}

}  // namespace rt::sync
