// The application object of the contact directory: one initialisation call that starts the runtime,
// opens the contact file, runs the contact dialog modally, and ends the runtime again.
#pragma once
#include <cstdint>

#include "runtime/start/runtime_start.h"

namespace rt {

class ContactDialog;

// The application's identity: no two-letter application code, then its name.
constexpr char kAppIdentity[] = ":Quintara";
constexpr char kAppDescription[] = "Quintara";
constexpr std::uint8_t kAppStartFlags = kStartLoadApp;
// The screen font of the runtime's windows.
constexpr std::uint16_t kScreenFontHeight = 21;
constexpr std::uint16_t kScreenFontWidth = 9;
constexpr std::uint16_t kScreenFontWeight = 400;
constexpr char kScreenFontFace[] = "Courier New";
// The data file the dialog shows, and how it is opened: for reading and writing, without reading a
// first record (the dialog shows a record only after the first command).
constexpr char kContactFileName[] = "contactos";
constexpr std::uint8_t kContactOpenMode = 2;

// The application's phase hook: the database's start hook, which logs in with sqlparams.dat of the
// working folder in phase 2 (registering the database's tables as data files) and disconnects in
// phase 3.
ErrCode QuintaraStartHook(std::uint16_t code);

// The steps of the run, for whoever drives the dialog itself.
// Starts the runtime as this application: 0 when it is ready; a failure has been shown.
ErrCode QuintaraStart(AppCallback hook);
// Sets the screen font and finds, selects and opens the contact file: 0 with its number in file, or
// the code of the failure (kErrData with the detail "contactos" when the database has no such table),
// not shown yet.
ErrCode QuintaraOpenContacts(std::uint8_t* file);

// The whole run, step by step: starts the runtime with hook (the database's start hook), sets the
// screen font, finds and opens the contact file and runs dialog modally on it, then closes the file
// and ends the runtime. A failed start has been shown by the runtime; any later failure is shown in
// an error box and the dialog is not shown. Gives the runtime's final code: the failure that ended
// the start or kept the dialog from opening (a cancelled login is none), so that the process ends
// with a status that tells it.
ErrCode QuintaraInitInstance(ContactDialog& dialog, AppCallback hook);

}  // namespace rt
