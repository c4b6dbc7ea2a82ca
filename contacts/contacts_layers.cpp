// The seams the contacts install into the runtime.
#include "contacts/contacts_layers.h"

#include "contacts/card_import.h"
#include "runtime/import/import_commands.h"

namespace rt {

void ContactsLayersInstall() { ImportExternalOfferSet(ImportKnownCsvOffer); }

void ContactsLayersUninstall() { ImportExternalOfferSet(nullptr); }

}  // namespace rt
