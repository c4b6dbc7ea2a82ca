// The window's field labels as captions of the contact fields.
#include "contacts/contact_captions.h"

#include "contacts/card_fields.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/str_bridge.h"

namespace rt {
namespace {

// The window's labels top to bottom and the fields each one captions (the second only for the label
// that stands beside two fields, its parts separated by '/').
struct Label {
    const char* msg;
    CardField first;
    CardField second;
};
constexpr Label kLabels[] = {
    {kMsgWinLabelCompany, kCardRazonSocial, kCardFieldCount},
    {kMsgWinLabelName, kCardNombre, kCardFieldCount},
    {kMsgWinLabelAddress, kCardDireccion, kCardFieldCount},
    {kMsgWinLabelPostcodeTown, kCardCp, kCardPoblacion},
    {kMsgWinLabelPhone, kCardTelefono, kCardFieldCount},
    {kMsgWinLabelMobile, kCardMovil, kCardFieldCount},
    {kMsgWinLabelEmail, kCardEmail, kCardFieldCount},
    {kMsgWinLabelOther, kCardOtros, kCardFieldCount},
    {kMsgWinLabelNotes, kCardObservaciones, kCardFieldCount},
};

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == ':')) text.pop_back();
    std::size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
}

void Add(std::vector<ImportCaption>* out, const Label& label, const std::string& text) {
    const std::size_t slash = label.second != kCardFieldCount ? text.find('/') : std::string::npos;
    if (slash == std::string::npos) {
        out->push_back({CardFieldName(label.first), Trimmed(text)});
        return;
    }
    out->push_back({CardFieldName(label.first), Trimmed(text.substr(0, slash))});
    out->push_back({CardFieldName(label.second), Trimmed(text.substr(slash + 1))});
}

}  // namespace

std::vector<ImportCaption> ContactCaptions() {
    std::vector<ImportCaption> out;
    for (const Label& label : kLabels) {
        DynScope scope;
        Add(&out, label, StrToStd(MsgText(label.msg)));
        Add(&out, label, StrToStd(MsgBuiltin(StrFromC(label.msg))));
    }
    return out;
}

}  // namespace rt
