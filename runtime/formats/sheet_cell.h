// Cells of a spreadsheet file that a spreadsheet would run as a formula. A value whose text, after any
// apostrophes it starts with, begins with '=', '+', '-', '@', a tab or a carriage return, and that is
// not a plain number, is written with one more apostrophe in front; reading takes one apostrophe off a
// value of that same shape, so every value read back is the value written.
#pragma once
#include "runtime/text/str_desc.h"

namespace rt {

// The mark a spreadsheet shows a cell as text by, and does not show.
constexpr char kSheetCellMark = '\'';

// Whether value is written with the mark in front.
bool SheetCellMarked(StrDesc value);

// The value a cell read from a spreadsheet file stands for: without the mark when it carries one
// (a view into cell).
StrDesc SheetCellUnmarked(StrDesc cell);

}  // namespace rt
