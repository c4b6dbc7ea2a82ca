// Wires the contacts into the runtime's seams: the catalog has the contacts' own texts (the window's,
// the trash's, the printouts'), the external import offers the mail programs' CSV files their own
// conversion, and the imports know a header by the window's captions too. The runtime knows nothing of
// the contact fields; the programs built on it install this at start-up, beside the runtime's own layers.
#pragma once

namespace rt {

// Installs every seam of the contacts. Safe to call again.
void ContactsLayersInstall();
// Takes them out again (tests that install them end with it).
void ContactsLayersUninstall();

// Installs the contacts' texts into the catalog alone, for a program that needs their words but none of
// the contacts' other seams (qrt, whose commands keep the runtime's own headers and imports).
// ContactsLayersInstall includes it.
void ContactsTextsInstall();

}  // namespace rt
