// Inside the screens module: the screens and windows by index and the option bits they obey.
#pragma once
#include <cstdint>
#include "runtime/ui/screen.h"

namespace rt {

// _COMPAT bit 512: screen controls keep the desktop's own input handling.
constexpr std::uint16_t kCompatPlainControls = 512;
// _SCRSTAT bits.
constexpr std::uint16_t kScrStatWrapped = 16;   // moving back wrapped round the bounded range
constexpr std::uint16_t kScrStatUpdating = 64;  // a page key's field update is running

ScreenCtrl* ScreenByIndex(std::uint16_t index);
ScreenWin* ScreenWinByIndex(std::uint16_t index);
std::uint16_t ScreenCurrentWinIndex();
// Adds a screen that ScreenCreate built (its block owned by the table from now on) and makes it current.
void ScreenAdd(const ScreenCtrl& screen);

// A field of the current screen shown as a check box.
bool ScreenIsCheckBox(const ScreenField& f);
// The type letter a field is converted with (a password field is text).
char ScreenStoreType(const ScreenField& f);
// A logical value read from a text: a yes-word or letter, or a number with its low bit set.
bool ScreenLogical(StrDesc text);
// The field of the current screen whose control is control; 0 when none.
std::uint16_t ScreenFieldOfControl(WinHandle control);
// Makes field i current and gives its control the focus; with forward, the field left must pass its
// ALARM$ check first (kActAlarmFailed when it does not, the focus staying).
std::uint16_t ScreenGoTo(std::uint16_t index, bool forward);
// Refreshes with mode the fields named in field i's update list.
ErrCode ScreenFieldUpdate(std::uint16_t index, std::uint16_t mode);

}  // namespace rt
