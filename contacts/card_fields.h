// The ten fields of a contact of ours, in the order of the default table, and the rules that fill
// them from a contact as other programs hold it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include "runtime/formats/contact_card.h"

namespace rt {

// The ten fields of a contact, in the order of the default table.
enum CardField : std::uint8_t {
    kCardRazonSocial, kCardNombre, kCardDireccion, kCardCp, kCardPoblacion,
    kCardTelefono, kCardMovil, kCardEmail, kCardOtros, kCardObservaciones, kCardFieldCount
};
using CardFields = std::array<std::string, kCardFieldCount>;

// The field names of the default table, by CardField.
const char* CardFieldName(CardField f);

// The fields of card (UTF-8). RAZON SOCIAL is the organisation, else the person's name, else the
// first e-mail or phone; NOMBRE the person's name; the first address; the first phone that is not a
// mobile (nor a fax or pager) and the first mobile; the first e-mail; OTROS a second e-mail or the first
// web page; the note, followed by the values no field took as "label: value" lines while they fit in
// notesRoom characters.
CardFields CardToFields(const ContactCard& card, std::size_t notesRoom);


}  // namespace rt
