// Fuzz target of the vCard reader: an input is a vCard file. Read in pieces of any size it gives the
// cards it gives whole; every card read gives the ten fields of a contact; a contact with a key,
// written as vCard and read back, gives the same fields again.
#include <algorithm>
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
    VcardReadNotes notes;
    std::vector<ContactCard> cards = VcardRead(bytes, &notes);
    // Read in pieces whose sizes the input's own bytes choose, the file gives the same cards.
    {
        VcardReader reader;
        std::vector<ContactCard> pieces;
        for (std::size_t at = 0, n = 1; at < size; at += n, n = 1 + data[at - n] % 13)
            reader.Feed(bytes.data() + at, std::min(n, size - at), &pieces);
        reader.End(&pieces);
        fuzz::FuzzCheck(pieces.size() == cards.size(), "pieces give as many cards as the whole");
        for (std::size_t i = 0; i < pieces.size() && i < cards.size(); ++i)
            fuzz::FuzzCheck(CardToFields(pieces[i], kNotesRoom) == CardToFields(cards[i], kNotesRoom),
                            "pieces give the same cards as the whole");
        fuzz::FuzzCheck(reader.notes().refused == notes.refused && reader.notes().cutOff == notes.cutOff,
                        "pieces give the same notes as the whole");
    }
    for (const ContactCard& card : cards) {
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
