// The captions a person reads beside the ten contact fields in the window, by the field's column name:
// the texts of the run's language and the built-in ones, so that a spreadsheet's header written after
// the window names its columns in either.
#pragma once
#include <vector>
#include "runtime/import/import_header.h"

namespace rt {

// Each field's captions (Windows-1252, without the label's closing ':'); the label that holds two
// fields ("C.P. / POBLACION:") gives each its own part.
std::vector<ImportCaption> ContactCaptions();

}  // namespace rt
