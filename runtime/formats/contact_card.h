// A contact as other programs hold it (a vCard, a row of a mail program's CSV), in UTF-8: what the
// readers of those formats give. The application's own fields are filled from it above the runtime.
#pragma once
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

// What a phone's label says it is for: a fax or a pager (fax, pager, ...), a mobile (cell, mobile,
// móvil, ...), else a phone.
CardPhone CardLabelPhone(const std::string& label);

// A field value as one line of text: line breaks and tabs become blanks, blanks at the ends dropped.
std::string CardOneLine(const std::string& text);
// The characters of a UTF-8 text: what a field's width counts (one byte each in Windows-1252).
std::size_t CardChars(const std::string& utf8);

}  // namespace rt
