// Reads the shown contact's key value from the current record of the contact file.
#include "app/contact_shown.h"

#include "app/contact_template.h"
#include "runtime/data/file_table.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_buffer.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/slot_table.h"
#include "runtime/text/str_bridge.h"

namespace rt {

std::string ContactShownKey() {
    if (!SlotReady()) return std::string();
    const std::uint8_t file = FileResolve(0);
    if (!FileRegistered(file) || !FileCtrl(file).status.HoldsRow()) return std::string();
    DynScope scope;
    // The record as it was read: a key being typed over is not yet a contact of the list.
    const StrDesc key = KeyValue(file, kLetterKey, RecImage(file, kRecReference));
    return key.IsError() ? std::string() : StrToStd(key);
}

}  // namespace rt
