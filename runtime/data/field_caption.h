// The caption people read for a field in the runtime's questions (the export's choices of fields and
// limits): the field's name, unless the application gives a caption of its own for it, as the
// contacts give the contact window's labels in the run's language.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/text/str_desc.h"

namespace rt {

// Gives the caption of field (1-based) of file in *caption (Windows-1252) and true, or false to leave
// the field its name.
using FieldCaptionFn = bool (*)(std::uint8_t file, std::uint16_t field, std::string* caption);

// Installs fn (nullptr: none); gives back the one it replaces.
FieldCaptionFn FieldCaptionSet(FieldCaptionFn fn);

// The caption of a field, on DynStrings: the installed function's, else the field's name.
StrDesc FieldCaption(std::uint8_t file, std::uint16_t field);

}  // namespace rt
