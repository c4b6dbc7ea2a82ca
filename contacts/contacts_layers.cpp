// The seams the contacts install into the runtime.
#include "contacts/contacts_layers.h"

#include "contacts/card_import.h"
#include "contacts/contact_captions.h"
#include "contacts/contact_catalog.h"
#include "runtime/data/field_caption.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/import/import_commands.h"
#include "runtime/import/import_header.h"

namespace rt {

// Hands the catalog a pointer to the texts ContactCatalog returns; the catalog then looks the
// contacts' codes up there.
void ContactsTextsInstall() { CatalogTextsSet(&ContactCatalog()); }

// Installs the texts first, then the external import offer, the field captions and the import
// header captions.
void ContactsLayersInstall() {
    ContactsTextsInstall();
    ImportExternalOfferSet(ImportKnownCsvOffer);
    FieldCaptionSet(ContactFieldCaption);
    ImportCaptionsSet(ContactCaptions);
}

// Passes null to the same four setters that ContactsLayersInstall uses, so it also clears texts
// installed by ContactsTextsInstall alone.
void ContactsLayersUninstall() {
    CatalogTextsSet(nullptr);
    ImportExternalOfferSet(nullptr);
    FieldCaptionSet(nullptr);
    ImportCaptionsSet(nullptr);
}

}  // namespace rt
