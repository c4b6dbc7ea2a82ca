// Contacts as cards and back, for the sync. A card read from the server is kept whole; when the
// contact changes here, only the properties that hold a changed field are rewritten in that card,
// so a photo, further phones and e-mails, address parts, categories, a birthday or any X- property
// go back to the server as they came.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "contacts/card_fields.h"

namespace rt::sync {

// How many characters each field of the contact table holds (0: no limit).
using FieldWidths = std::array<std::size_t, kCardFieldCount>;

// The ten fields a card's text gives (the first card of the text), each as the reader gives it, no
// value of another property added to the notes (those stay in the card itself).
CardFields CardTextFields(const std::string& text);
// The fields cut to the widths (whole characters), as the contact table can hold them.
CardFields FitFields(const CardFields& fields, const FieldWidths& widths);

// The text of card (a whole vCard) with its properties changed so that it gives fields: a property
// is touched only where its field differs from what card gives (cut to widths, so that a value the
// table holds cut leaves the card's whole value alone). Everything else is kept as it was, byte for byte.
std::string CardEdit(const std::string& card, const CardFields& fields, const FieldWidths& widths);

// The UID a card's text gives (empty when it has none).
std::string CardUid(const std::string& card);

// A new card for a contact: its fields as vCard 3.0 with the given UID.
std::string CardNew(const CardFields& fields, const std::string& uid);

// The outcome of merging a contact changed on both sides.
struct FieldMerge {
    CardFields fields;                 // what the contact holds after the merge
    std::vector<CardField> conflicts;  // fields changed on both sides to different values
};

// Merges per field: snapshot is what the contact held at the last sync, local what it holds now,
// base what the last card read gave and server what the server's card gives now (both fitted). A
// field changed on one side takes that side's value; one changed on both keeps the local value and
// the server's goes to OBSERVACIONES as a "CAMPO: valor" line.
FieldMerge MergeFields(const CardFields& snapshot, const CardFields& local, const CardFields& base,
                       const CardFields& server);

}  // namespace rt::sync
