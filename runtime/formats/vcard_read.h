// Reads vCard files (versions 2.1, 3.0 and 4.0) into contacts: folded lines, grouped properties
// (item1.TEL), TYPE parameters in both notations, QUOTED-PRINTABLE and CHARSET of 2.1, and the
// escapes of 3.0 and 4.0. Bad input never fails the read: what cannot be understood is left out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "runtime/formats/contact_card.h"

namespace rt {

// The property that carries OTROS when it is neither an e-mail nor a web page, so that a file we
// wrote gives it back.
inline constexpr const char* kVcardOtherProperty = "X-QUINTARA-OTROS";

// The most a card may take, from its BEGIN:VCARD to its END:VCARD: a longer one is refused. A file
// holds photos and logos inline at most in the tens of kilobytes; beyond this no card is a person's.
inline constexpr std::size_t kVcardCardBytes = std::size_t{1} << 20;

// What the reading of a file found besides its cards.
struct VcardReadNotes {
    bool begun = false;  // some card begins (BEGIN:VCARD): without one the file holds no card at all
    bool cutOff = false; // the last card has no END:VCARD: the file ends inside it (it is read as far as it goes)
    std::uint32_t refused = 0;        // cards refused: longer than kVcardCardBytes, or a card inside a card
    std::uint64_t firstRefused = 0;   // the line (1-based) on which the first of them begins
};

// Reads a file's bytes as they come, in pieces of any size, with bounded memory: at most one card and
// one line of kVcardCardBytes are held whatever the input. The encoding is told by the first bytes (a
// mark, UTF-16's zero bytes); each value is taken as UTF-8 when it is valid UTF-8, else as
// Windows-1252. A card nested in another is refused (the outer card goes on without it); a card
// longer than kVcardCardBytes is refused whole. The cards are the same whatever the pieces.
class VcardReader {
public:
    VcardReader();
    ~VcardReader();
    VcardReader(const VcardReader&) = delete;
    VcardReader& operator=(const VcardReader&) = delete;

    // The next bytes of the file; each card they complete is appended to *cards.
    void Feed(const char* data, std::size_t size, std::vector<ContactCard>* cards);
    // The end of the file: a card it cuts off is appended as far as it was read.
    void End(std::vector<ContactCard>* cards);
    // Whether more bytes can give nothing: more than kVcardCardBytes were read and no card began (a
    // stream of zeros, a file of another kind). The reading stops there.
    bool NoCardAhead() const;
    const VcardReadNotes& notes() const;

    struct State;  // the reading's own state, kept in the source

private:
    State* s_;
};

// The cards of a file's bytes (its encoding detected: a mark, UTF-16's zero bytes, else each value
// UTF-8 when valid, else Windows-1252). A card the end of the file cuts off is given as far as it was read.
std::vector<ContactCard> VcardRead(const std::string& bytes, VcardReadNotes* notes = nullptr);

}  // namespace rt
