// Keeps the vCard a contact of ours is written as: its properties, and where OTROS goes.
#include "contacts/vcard_fields.h"

#include "runtime/formats/vcard_read.h"
#include "runtime/formats/vcard_write.h"

namespace rt {
namespace {

bool LooksLikeEmail(const std::string& v) {
    std::size_t at = v.find('@');
    return at != std::string::npos && at > 0 && v.find('@', at + 1) == std::string::npos &&
           v.find('.', at) != std::string::npos && v.find_first_of(" \t,;<>\"") == std::string::npos;
}

bool LooksLikeWeb(const std::string& v) {
    if (v.find_first_of(" \t") != std::string::npos) return false;
    return v.find("://") != std::string::npos || v.rfind("www.", 0) == 0;
}

}  // namespace

std::string VcardWrite(const CardFields& f) {
    const std::string& razon = f[kCardRazonSocial];
    const std::string& nombre = f[kCardNombre];
    std::string out = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    out += VcardFold("FN:" + VcardEscape(nombre.empty() ? razon : nombre));
    // N wants family and given names apart: the first word is taken for the given name.
    std::string given, family;
    if (!nombre.empty()) {
        std::size_t blank = nombre.find(' ');
        given = nombre.substr(0, blank);
        if (blank != std::string::npos) family = nombre.substr(blank + 1);
    }
    out += VcardFold("N:" + VcardEscape(family) + ";" + VcardEscape(given) + ";;;");
    if (!razon.empty()) out += VcardFold("ORG:" + VcardEscape(razon));
    if (!f[kCardDireccion].empty() || !f[kCardCp].empty() || !f[kCardPoblacion].empty())
        out += VcardFold("ADR;TYPE=WORK:;;" + VcardEscape(f[kCardDireccion]) + ";" + VcardEscape(f[kCardPoblacion]) + ";;" +
                         VcardEscape(f[kCardCp]) + ";");
    if (!f[kCardTelefono].empty()) out += VcardFold("TEL;TYPE=WORK:" + VcardPhone(f[kCardTelefono]));
    if (!f[kCardMovil].empty()) out += VcardFold("TEL;TYPE=CELL:" + VcardPhone(f[kCardMovil]));
    if (!f[kCardEmail].empty()) out += VcardFold("EMAIL;TYPE=INTERNET:" + VcardEscape(f[kCardEmail]));
    // OTROS: a second e-mail or a web page when it reads as one (and comes back as one); any other
    // text goes in a property of ours, which no other program mistakes for an address.
    const std::string& otros = f[kCardOtros];
    if (!otros.empty()) {
        if (LooksLikeEmail(otros) && !f[kCardEmail].empty()) out += VcardFold("EMAIL;TYPE=INTERNET:" + VcardEscape(otros));
        else if (LooksLikeWeb(otros)) out += VcardFold("URL:" + VcardEscape(otros));
        else out += VcardFold(std::string(kVcardOtherProperty) + ":" + VcardEscape(otros));
    }
    if (!f[kCardObservaciones].empty()) out += VcardFold("NOTE:" + VcardEscape(f[kCardObservaciones]));
    out += "END:VCARD\r\n";
    return out;
}

}  // namespace rt
