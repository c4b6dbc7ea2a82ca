// The seams the contacts install into the runtime.
#include "contacts/contacts_layers.h"

#include "contacts/card_import.h"
#include "contacts/contact_captions.h"
#include "runtime/data/field_caption.h"
#include "runtime/import/import_commands.h"
#include "runtime/import/import_header.h"

namespace rt {

void ContactsLayersInstall() {
    ImportExternalOfferSet(ImportKnownCsvOffer);
    FieldCaptionSet(ContactFieldCaption);
    ImportCaptionsSet(ContactCaptions);
}

void ContactsLayersUninstall() {
    ImportExternalOfferSet(nullptr);
    FieldCaptionSet(nullptr);
    ImportCaptionsSet(nullptr);
}

}  // namespace rt
