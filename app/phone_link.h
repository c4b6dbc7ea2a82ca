// "Marcar Teléfono": a telephone number handed to the desktop as a tel: link, so that the user's
// phone application dials it.
#pragma once
#include <QString>

#include <cstdint>

namespace rt {

// The number as a tel: link wants it: the letters and digits of text, with a leading '+' kept;
// blanks and punctuation are dropped. Empty when text holds no digit.
QString PhoneNumberForLink(const QString& text);

enum class DialOutcome : std::uint8_t {
    kHandedOver,     // the desktop's phone application has the number
    kNoNumber,       // text holds no digit
    kNoApplication,  // no application of the desktop takes tel: links
};

// Opens tel:<number> through the desktop. On a desktop session whose registry of link handlers can
// be asked (xdg-mime), a desktop without a tel: handler is told apart before anything is started:
// opening the link would otherwise "succeed" and the failure go to standard error only.
DialOutcome DialPhone(const QString& text);

}  // namespace rt
