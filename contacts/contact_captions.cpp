// Keeps the labels of the contact window that caption each of the ten fields, and the check that a
// data file is a contact table.
#include "contacts/contact_captions.h"

#include "contacts/contact_catalog.h"
#include "runtime/data/file_table.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/str_bridge.h"

namespace rt {

namespace {

// Which part of a label captions a field: all of it, or the first or second of two fields that
// share one label (separated by '/').
enum LabelPart : std::uint8_t { kWhole, kFirst, kSecond };
struct FieldLabel {
    const char* code;
    LabelPart part;
};
constexpr FieldLabel kLabels[kCardFieldCount] = {
    {kMsgWinLabelCompany, kWhole}, {kMsgWinLabelName, kWhole},         {kMsgWinLabelAddress, kWhole},
    {kMsgWinLabelPostcodeTown, kFirst}, {kMsgWinLabelPostcodeTown, kSecond}, {kMsgWinLabelPhone, kWhole},
    {kMsgWinLabelMobile, kWhole},  {kMsgWinLabelEmail, kWhole},        {kMsgWinLabelOther, kWhole},
    {kMsgWinLabelNotes, kWhole},
};

std::string Trimmed(std::string text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return std::string();
    text.erase(0, start);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The caption a label's text gives its field: without the mnemonic '&', the closing ':' and edge
// blanks, the field's own part of a shared label. A caption shown inside a question's label has its
// quote turned into a typographic one, which would otherwise end the label.
std::string CaptionOfLabel(const std::string& label, LabelPart part, bool forQuestion) {
    std::string caption;
    for (char c : label)
        if (c != '&') caption += forQuestion && c == '\'' ? '\x92' : c;
    caption = Trimmed(caption);
    if (!caption.empty() && caption.back() == ':') caption = Trimmed(caption.substr(0, caption.size() - 1));
    if (part != kWhole) {
        const std::size_t slash = caption.find('/');
        if (slash == std::string::npos) return caption;
        caption = Trimmed(part == kFirst ? caption.substr(0, slash) : caption.substr(slash + 1));
    }
    return caption;
}

}  // namespace

std::string ContactCaption(CardField field) {
    if (field >= kCardFieldCount) return std::string();
    DynScope scope;
    return CaptionOfLabel(StrToStd(MsgText(kLabels[field].code)), kLabels[field].part, true);
}

bool ContactFieldCaption(std::uint8_t file, std::uint16_t field, std::string* caption) {
    if (field < 1 || field > kCardFieldCount || FieldCount(file) != kCardFieldCount) return false;
    DynScope scope;
    for (std::uint16_t i = 0; i < kCardFieldCount; ++i)
        if (StrToStd(FieldName(file, static_cast<std::uint16_t>(i + 1))) != CardFieldName(static_cast<CardField>(i)))
            return false;
    *caption = ContactCaption(static_cast<CardField>(field - 1));
    return !caption->empty();
}

std::vector<ImportCaption> ContactCaptions() {
    std::vector<ImportCaption> out;
    for (std::uint16_t i = 0; i < kCardFieldCount; ++i) {
        const FieldLabel& label = kLabels[i];
        const std::string column = CardFieldName(static_cast<CardField>(i));
        DynScope scope;
        out.push_back({column, CaptionOfLabel(StrToStd(MsgText(label.code)), label.part, false)});
        out.push_back({column, CaptionOfLabel(StrToStd(MsgBuiltin(StrFromC(label.code))), label.part, false)});
    }
    return out;
}

}  // namespace rt
