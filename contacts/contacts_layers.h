// Wires the contacts into the runtime's seams: the external import offers the mail programs' CSV
// files their own conversion, and the imports know a header by the window's captions too. The runtime knows nothing of the contact fields; the programs built on
// it install this at start-up, beside the runtime's own layers.
#pragma once

namespace rt {

// Installs every seam of the contacts. Safe to call again.
void ContactsLayersInstall();
// Takes them out again (tests that install them end with it).
void ContactsLayersUninstall();

}  // namespace rt
