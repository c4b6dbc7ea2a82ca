// Keeps the vCard writer: the properties of a contact, their escapes and the folding of long lines.
#include "runtime/trans/vcard_write.h"

#include "runtime/trans/vcard_read.h"

namespace rt {
namespace {

constexpr std::size_t kFoldOctets = 75;

// Escapes a text value: backslash, comma, semicolon, and every line break as \n.
std::string Escape(const std::string& v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        char c = v[i];
        if (c == '\\' || c == ',' || c == ';') {
            out += '\\';
            out += c;
        } else if (c == '\r') {
            if (i + 1 < v.size() && v[i + 1] == '\n') ++i;
            out += "\\n";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

bool LooksLikeEmail(const std::string& v) {
    std::size_t at = v.find('@');
    return at != std::string::npos && at > 0 && v.find('@', at + 1) == std::string::npos &&
           v.find('.', at) != std::string::npos && v.find_first_of(" \t,;<>\"") == std::string::npos;
}

bool LooksLikeWeb(const std::string& v) {
    if (v.find_first_of(" \t") != std::string::npos) return false;
    return v.find("://") != std::string::npos || v.rfind("www.", 0) == 0;
}

// A phone number as a TEL value. A reader takes a leading "tel:" for the URI form, so a number that
// itself starts so is written in that form, to come back whole.
std::string Phone(const std::string& v) {
    bool uriLike = v.size() >= 4 && (v[0] | 0x20) == 't' && (v[1] | 0x20) == 'e' && (v[2] | 0x20) == 'l' && v[3] == ':';
    return uriLike ? "tel:" + Escape(v) : Escape(v);
}

}  // namespace

std::string VcardFold(const std::string& line) {
    std::string out;
    std::size_t at = 0, room = kFoldOctets;
    while (line.size() - at > room) {
        std::size_t cut = at + room;
        // Back to the start of a character: continuation bytes are 10xxxxxx.
        while (cut > at && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        if (cut == at) cut = at + room;  // no character start within reach: malformed, cut anyway
        out.append(line, at, cut - at);
        out += "\r\n ";
        at = cut;
        room = kFoldOctets - 1;  // the blank that starts a continuation counts
    }
    out.append(line, at, std::string::npos);
    out += "\r\n";
    return out;
}

std::string VcardWrite(const CardFields& f) {
    const std::string& razon = f[kCardRazonSocial];
    const std::string& nombre = f[kCardNombre];
    std::string out = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    out += VcardFold("FN:" + Escape(nombre.empty() ? razon : nombre));
    // N wants family and given names apart: the first word is taken for the given name.
    std::string given, family;
    if (!nombre.empty()) {
        std::size_t blank = nombre.find(' ');
        given = nombre.substr(0, blank);
        if (blank != std::string::npos) family = nombre.substr(blank + 1);
    }
    out += VcardFold("N:" + Escape(family) + ";" + Escape(given) + ";;;");
    if (!razon.empty()) out += VcardFold("ORG:" + Escape(razon));
    if (!f[kCardDireccion].empty() || !f[kCardCp].empty() || !f[kCardPoblacion].empty())
        out += VcardFold("ADR;TYPE=WORK:;;" + Escape(f[kCardDireccion]) + ";" + Escape(f[kCardPoblacion]) + ";;" +
                         Escape(f[kCardCp]) + ";");
    if (!f[kCardTelefono].empty()) out += VcardFold("TEL;TYPE=WORK:" + Phone(f[kCardTelefono]));
    if (!f[kCardMovil].empty()) out += VcardFold("TEL;TYPE=CELL:" + Phone(f[kCardMovil]));
    if (!f[kCardEmail].empty()) out += VcardFold("EMAIL;TYPE=INTERNET:" + Escape(f[kCardEmail]));
    // OTROS: a second e-mail or a web page when it reads as one (and comes back as one); any other
    // text goes in a property of ours, which no other program mistakes for an address.
    const std::string& otros = f[kCardOtros];
    if (!otros.empty()) {
        if (LooksLikeEmail(otros) && !f[kCardEmail].empty()) out += VcardFold("EMAIL;TYPE=INTERNET:" + Escape(otros));
        else if (LooksLikeWeb(otros)) out += VcardFold("URL:" + Escape(otros));
        else out += VcardFold(std::string(kVcardOtherProperty) + ":" + Escape(otros));
    }
    if (!f[kCardObservaciones].empty()) out += VcardFold("NOTE:" + Escape(f[kCardObservaciones]));
    out += "END:VCARD\r\n";
    return out;
}

}  // namespace rt
