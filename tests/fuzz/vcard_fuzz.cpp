// Fuzz target of the vCard reader: an input is a vCard file. Every card read gives the ten fields of
// a contact; a contact with a key, written as vCard and read back, gives the same fields again.
#include <cstdint>
#include <string>
#include <vector>

#include "contacts/card_fields.h"
#include "contacts/vcard_fields.h"
#include "runtime/formats/text_encoding.h"
#include "runtime/formats/vcard_read.h"
#include "tests/fuzz/support/fuzz_runtime.h"

namespace {
constexpr std::size_t kNotesRoom = 250;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rt;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const ContactCard& card : VcardRead(bytes)) {
        CardFields fields = CardToFields(card, kNotesRoom);
        for (const std::string& f : fields) fuzz::FuzzCheck(IsValidUtf8(f), "every field is UTF-8");
        if (fields[kCardRazonSocial].empty()) continue;
        std::string written = VcardWrite(fields);
        for (std::size_t at = 0; at < written.size();) {
            std::size_t end = written.find("\r\n", at);
            fuzz::FuzzCheck(end != std::string::npos && end - at <= 75, "written lines are CR LF ended, 75 octets");
            at = end + 2;
        }
        std::vector<ContactCard> again = VcardRead(written);
        fuzz::FuzzCheck(again.size() == 1, "a written card reads back as one card");
        fuzz::FuzzCheck(CardToFields(again[0], kNotesRoom) == fields, "a written card gives its fields back");
    }
    return 0;
}
