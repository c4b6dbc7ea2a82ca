// A contact as other programs hold it (a vCard, a row of a mail program's CSV), in UTF-8, and the
// rules that fill the ten fields of a contact of ours from it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rt {

struct CardValue {
    std::string label;  // the kind as the source names it ("work", "Mobile", ...); may be empty
    std::string value;
};

// What a phone number is for: TELEFONO, MOVIL, or neither (a fax or a pager, which nobody calls: it
// goes to the notes with the further phones).
enum class CardPhone : std::uint8_t { kVoice, kMobile, kFaxOrPager };

struct ContactCard {
    std::string organization;
    std::string fullName;       // the name as shown (FN, "Display Name")
    std::string composedName;   // the name put together from its parts (N, first and last name)
    std::string street, postalCode, locality;  // the first address
    std::vector<CardValue> phones;    // in the source's order
    std::vector<CardPhone> phoneKinds;  // per phone: what it is for
    std::vector<CardValue> emails;
    std::vector<CardValue> webPages;
    std::string note;
    std::string other;          // OTROS as we wrote it ourselves, when it was neither e-mail nor web page
    bool hasOther = false;
};

// The ten fields of a contact, in the order of the default table.
enum CardField : std::uint8_t {
    kCardRazonSocial, kCardNombre, kCardDireccion, kCardCp, kCardPoblacion,
    kCardTelefono, kCardMovil, kCardEmail, kCardOtros, kCardObservaciones, kCardFieldCount
};
using CardFields = std::array<std::string, kCardFieldCount>;

// The field names of the default table, by CardField.
const char* CardFieldName(CardField f);

// What a phone's label says it is for: a fax or a pager (fax, pager, ...), a mobile (cell, mobile,
// móvil, ...), else a phone.
CardPhone CardLabelPhone(const std::string& label);

// The fields of card (UTF-8). RAZON SOCIAL is the organisation, else the person's name, else the
// first e-mail or phone; NOMBRE the person's name; the first address; the first phone that is not a
// mobile (nor a fax or pager) and the first mobile; the first e-mail; OTROS a second e-mail or the first
// web page; the note, followed by the values no field took as "label: value" lines while they fit in
// notesRoom characters.
CardFields CardToFields(const ContactCard& card, std::size_t notesRoom);

// A field value as one line of text: line breaks and tabs become blanks, blanks at the ends dropped.
std::string CardOneLine(const std::string& text);
// The characters of a UTF-8 text: what a field's width counts (one byte each in Windows-1252).
std::size_t CardChars(const std::string& utf8);

}  // namespace rt
