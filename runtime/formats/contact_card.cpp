// Keeps what every reader of other programs' contacts shares: what a phone's label says it is for,
// a value as one line, and the characters of a UTF-8 text.
#include "runtime/formats/contact_card.h"

namespace rt {
namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

std::size_t CardChars(const std::string& utf8) {
    std::size_t n = 0;
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

CardPhone CardLabelPhone(const std::string& label) {
    // Lower only turns ASCII letters to lower case: "MÓVIL" reads "mÓvil", hence its own word.
    std::string l = Lower(label);
    // A fax first: "mobile fax" is still no number to call.
    for (const char* word : {"fax", "pager", "beeper", "localizador"})
        if (l.find(word) != std::string::npos) return CardPhone::kFaxOrPager;
    for (const char* word :
         {"cell", "mobile", "m\xC3\xB3vil", "movil", "m\xC3\x93vil", "celular", "handy", "portable", "cellulare"})
        if (l.find(word) != std::string::npos) return CardPhone::kMobile;
    return CardPhone::kVoice;
}

std::string CardOneLine(const std::string& text) {
    std::string out;
    for (char c : text) out += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
    std::size_t a = out.find_first_not_of(' ');
    if (a == std::string::npos) return std::string();
    std::size_t b = out.find_last_not_of(' ');
    return out.substr(a, b - a + 1);
}

}  // namespace rt
