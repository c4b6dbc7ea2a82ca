// Keeps the rules that turn a foreign contact into the ten fields of ours.
#include "contacts/card_fields.h"

#include "platform/cp1252.h"

namespace rt {
namespace {

// Indexed by CardField, so the order of these names must follow the enum's order.
constexpr const char* kFieldNames[kCardFieldCount] = {"RAZON_SOCIAL", "NOMBRE", "DIRECCION", "CP", "POBLACION",
                                                     "TELEFONO", "MOVIL", "EMAIL", "OTROS", "OBSERVACIONES"};

// The label is flattened by CardOneLine. A label that comes out empty gives the caller's generic
// word, so every leftover line still has a "label: " prefix.
std::string Label(const CardValue& v, const char* fallback) {
    std::string l = CardOneLine(v.label);
    return l.empty() ? std::string(fallback) : l;
}

}  // namespace

// A value out of range gives "" rather than null, so callers can compare or build a string from it
// directly.
const char* CardFieldName(CardField f) { return f < kCardFieldCount ? kFieldNames[f] : ""; }

CardFields CardToFields(const ContactCard& card, std::size_t notesRoom) {
    CardFields f;
    std::string person = CardOneLine(card.fullName);
    if (person.empty()) person = CardOneLine(card.composedName);
    std::string org = CardOneLine(card.organization);
    // A card whose shown name is only its organisation's (an organisation's card) has no person.
    std::string nombre = person;
    // The name is cleared only when no composed name exists. person itself is kept for the
    // RAZON_SOCIAL fallback below.
    if (!org.empty() && person == org && CardOneLine(card.composedName).empty()) nombre.clear();
    f[kCardNombre] = nombre;
    f[kCardDireccion] = CardOneLine(card.street);
    f[kCardCp] = CardOneLine(card.postalCode);
    f[kCardPoblacion] = CardOneLine(card.locality);

    std::vector<std::string> leftovers;  // values no field took, as "label: value"
    for (std::size_t i = 0; i < card.phones.size(); ++i) {
        std::string v = CardOneLine(card.phones[i].value);
        if (v.empty()) continue;
        // Phones without a matching kind entry count as voice numbers.
        CardPhone kind = i < card.phoneKinds.size() ? card.phoneKinds[i] : CardPhone::kVoice;
        if (kind == CardPhone::kFaxOrPager) {
            leftovers.push_back(Label(card.phones[i], "fax") + ": " + v);
            continue;
        }
        bool mobile = kind == CardPhone::kMobile;
        std::string& slot = f[mobile ? kCardMovil : kCardTelefono];
        // The first number of each kind fills its field. A later one becomes a leftover, e.g. a
        // second mobile gives "mobile: 600…".
        if (slot.empty()) slot = v;
        else leftovers.push_back(Label(card.phones[i], mobile ? "mobile" : "tel") + ": " + v);
    }
    std::vector<std::string> emails;
    for (const CardValue& e : card.emails) {
        std::string v = CardOneLine(e.value);
        if (v.empty()) continue;
        // Only two e-mails are kept: the first goes to EMAIL, and the second may go to OTROS. Any
        // third or later one becomes a leftover.
        if (emails.size() < 2) emails.push_back(v);
        else leftovers.push_back(Label(e, "email") + ": " + v);
    }
    std::vector<std::string> webs;
    for (const CardValue& w : card.webPages) {
        std::string v = CardOneLine(w.value);
        if (!v.empty()) webs.push_back(v);
    }
    if (!emails.empty()) f[kCardEmail] = emails[0];
    std::size_t webUsed = 0;
    // An explicit other value takes OTROS. Its second e-mail then becomes a leftover, and webUsed
    // stays 0, so every web page does too.
    if (card.hasOther) {
        f[kCardOtros] = CardOneLine(card.other);
        if (emails.size() > 1) leftovers.push_back("email: " + emails[1]);
    } else if (emails.size() > 1) {
        f[kCardOtros] = emails[1];
    } else if (!webs.empty()) {
        f[kCardOtros] = webs[0];
        webUsed = 1;
    }
    for (std::size_t i = webUsed; i < webs.size(); ++i) leftovers.push_back("web: " + webs[i]);

    // Falls back through organisation, person, e-mail and landline to mobile. A card with none of
    // them gets an empty key.
    if (!org.empty()) f[kCardRazonSocial] = org;
    else if (!person.empty()) f[kCardRazonSocial] = person;
    else if (!f[kCardEmail].empty()) f[kCardRazonSocial] = f[kCardEmail];
    else if (!f[kCardTelefono].empty()) f[kCardRazonSocial] = f[kCardTelefono];
    else f[kCardRazonSocial] = f[kCardMovil];

    // The note keeps its line breaks (as CR LF, the runtime's); the leftovers follow while they fit.
    std::string note;
    for (std::size_t i = 0; i < card.note.size(); ++i) {
        char c = card.note[i];
        if (c == '\r') {
            // A CR LF pair counts as one break, so "a\r\nb" gives "a\r\nb" and not two breaks.
            if (i + 1 < card.note.size() && card.note[i + 1] == '\n') ++i;
            note += "\r\n";
        } else if (c == '\n') {
            note += "\r\n";
        } else {
            note += c;
        }
    }
    for (const std::string& line : leftovers) {
        std::string next = note.empty() ? line : note + "\r\n" + line;
        // Stops at the first leftover that does not fit, so any later, shorter ones are dropped
        // too. The note itself is never cut here.
        if (CardChars(next) > notesRoom) break;
        note = next;
    }
    f[kCardObservaciones] = note;
    return f;
}

}  // namespace rt
