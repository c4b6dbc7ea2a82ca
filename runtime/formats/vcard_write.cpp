// Keeps what writing a vCard takes: the escapes of a value and the folding of long lines.
#include "runtime/formats/vcard_write.h"

namespace rt {
namespace {

constexpr std::size_t kFoldOctets = 75;

}  // namespace

std::string VcardEscape(const std::string& v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        char c = v[i];
        if (c == '\\' || c == ',' || c == ';') {
            out += '\\';
            out += c;
        } else if (c == '\r') {
            if (i + 1 < v.size() && v[i + 1] == '\n') ++i;
            out += "\\n";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string VcardPhone(const std::string& v) {
    bool uriLike = v.size() >= 4 && (v[0] | 0x20) == 't' && (v[1] | 0x20) == 'e' && (v[2] | 0x20) == 'l' && v[3] == ':';
    return uriLike ? "tel:" + VcardEscape(v) : VcardEscape(v);
}

std::string VcardFold(const std::string& line) {
    std::string out;
    std::size_t at = 0, room = kFoldOctets;
    while (line.size() - at > room) {
        std::size_t cut = at + room;
        // Back to the start of a character: continuation bytes are 10xxxxxx.
        while (cut > at && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        if (cut == at) cut = at + room;  // no character start within reach: malformed, cut anyway
        out.append(line, at, cut - at);
        out += "\r\n ";
        at = cut;
        room = kFoldOctets - 1;  // the blank that starts a continuation counts
    }
    out.append(line, at, std::string::npos);
    out += "\r\n";
    return out;
}

}  // namespace rt
