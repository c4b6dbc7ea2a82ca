// The contact window's labels, in the run's language, as the captions of the ten contact fields
// wherever the runtime or the application names a field to people: "RAZON SOCIAL", "NOMBRE", ...,
// the one label "C.P. / POBLACION" giving "C.P." and "POBLACION".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "contacts/card_fields.h"
#include "runtime/import/import_header.h"

namespace rt {

// The caption of a contact field (Windows-1252, without the label's ':' and mnemonic), empty when
// the catalog has no label for it.
std::string ContactCaption(CardField field);

// The field caption seam (FieldCaptionSet): the caption of field of file when file holds the ten
// contact fields in their order, else false (the field keeps its name).
bool ContactFieldCaption(std::uint8_t file, std::uint16_t field, std::string* caption);

// The import header seam (ImportCaptionsSet): each field's captions by its column name, in the run's
// language and the built-in ones, so that a spreadsheet's header written after the window names its
// columns in either.
std::vector<ImportCaption> ContactCaptions();

}  // namespace rt
