// Message boxes of the seven kinds: captions and answers from the catalog, shown on the desktop.
#include "runtime/ui/message_box.h"

#include <iterator>

#include "platform/desktop.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/platform_text.h"
#include "runtime/text/text_lists.h"
#include "runtime/ui/ui_text.h"
#include "runtime/ui/win_stack.h"

namespace rt {

namespace {

struct KindRow {
    MsgIcon icon;
    MsgButtons buttons;
    const char* caption;  // catalog code of the default caption
};

constexpr KindRow kKinds[] = {
    {MsgIcon::kInformation, MsgButtons::kOk, kMsgCaptionQuestion},
    {MsgIcon::kWarning, MsgButtons::kOk, kMsgCaptionNotice},
    {MsgIcon::kInformation, MsgButtons::kOkCancel, kMsgCaptionQuestion},
    {MsgIcon::kError, MsgButtons::kOk, kMsgCaptionFatal},
    {MsgIcon::kError, MsgButtons::kRetryCancel, kMsgCaptionNotice},
    {MsgIcon::kInformation, MsgButtons::kYesNo, kMsgCaptionQuestion},
    {MsgIcon::kInformation, MsgButtons::kYesNoCancel, kMsgCaptionQuestion},
};

// First byte of item n of the answer list kMsgYesNoLetters ("Ss,Nn"): item 1 holds the yes letters, item 2 the
// no letters. A language file may leave the item empty (a code it skips is empty); the built-in
// letter is used then, so that Yes and No never answer the same and a No never confirms.
std::uint8_t AnswerLetter(std::uint16_t item) {
    DynScope scope;
    StrDesc letters = Item(MsgText(kMsgYesNoLetters), ',', item);
    if (letters.IsError() || letters.len == 0) letters = Item(MsgBuiltin(StrFromC(kMsgYesNoLetters)), ',', item);
    return letters.IsError() || letters.len == 0 ? 0 : letters.bytes()[0];
}

// The button whose answer a box gives when the desktop could not show it: the one that confirms
// least (Cancel, else No, else the only button).
MsgButton LastButton(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::kOk: return MsgButton::kOk;
        case MsgButtons::kYesNo: return MsgButton::kNo;
        case MsgButtons::kOkCancel:
        case MsgButtons::kRetryCancel:
        case MsgButtons::kYesNoCancel: return MsgButton::kCancel;
    }
    return MsgButton::kCancel;
}

std::uint8_t AnswerOf(MsgButton button) {
    switch (button) {
        case MsgButton::kOk:
        case MsgButton::kRetry:
        case MsgButton::kYes: return AnswerLetter(1);
        case MsgButton::kNo: return AnswerLetter(2);
        default: return kMsgAnswerCancel;
    }
}

// A box of the kind's buttons and caption; icon and default button as the caller wants them; with
// escape_cancels, Escape and the close box answer Cancel.
std::uint8_t ShowBox(StrDesc text, StrDesc caption, const KindRow& row, MsgIcon icon, MsgButton defaultButton,
                     bool escape_cancels = false, StrDesc firstText = StrEmpty(), StrDesc secondText = StrEmpty()) {
    DynScope scope;

    Desktop* desktop = DesktopGet();
    // Input typed ahead must not answer the box. While a runtime window is open its pending input
    // belongs to it and is kept.
    if (desktop != nullptr && WinCount() == 0) desktop->DiscardPendingInput();

    MsgBoxRequest request;
    request.text = UiText(text);
    const bool own_caption = !caption.IsError() && caption.len != 0;
    request.caption = UiText(own_caption ? caption : MsgText(row.caption));
    request.icon = icon;
    request.buttons = row.buttons;
    request.owner = WinTop();
    request.default_button = defaultButton;
    request.escape_cancels = escape_cancels;
    if (firstText.len != 0) request.first_text = UiText(firstText);
    if (secondText.len != 0) request.second_text = UiText(secondText);

    MsgButton pressed = desktop != nullptr ? desktop->ShowMessageBox(request) : MsgButton::kNone;
    if (pressed == MsgButton::kNone) pressed = LastButton(row.buttons);
    return AnswerOf(pressed);
}

}  // namespace

std::uint8_t MsgShow(StrDesc text, StrDesc caption, std::uint16_t kind) {
    const KindRow& row = kKinds[kind < std::size(kKinds) ? kind : std::uint16_t{kMsgInfo}];
    return ShowBox(text, caption, row, row.icon, MsgButton::kNone);
}

bool MsgAsk(StrDesc text) { return MsgShow(text, StrEmpty(), kMsgYesNo) == AnswerLetter(1); }

bool MsgAskNoDefault(StrDesc text) {
    const KindRow& row = kKinds[kMsgYesNo];
    return ShowBox(text, StrEmpty(), row, MsgIcon::kQuestion, MsgButton::kNo) == AnswerLetter(1);
}

MsgReply MsgAskOrCancel(StrDesc text) {
    const KindRow& row = kKinds[kMsgYesNo];
    const std::uint8_t answer = ShowBox(text, StrEmpty(), row, row.icon, MsgButton::kNone, true);
    if (answer == AnswerLetter(1)) return MsgReply::kYes;
    return answer == kMsgAnswerCancel ? MsgReply::kCancel : MsgReply::kNo;
}

MsgReply MsgAskActions(StrDesc text, StrDesc first, StrDesc second, bool secondDefault) {
    // Yes, No and Cancel; with one action, OK (named as the action) and Cancel.
    const KindRow& row = kKinds[second.len != 0 ? kMsgYesNoCancel : kMsgOkCancel];
    const MsgButton enter = second.len != 0 && secondDefault ? MsgButton::kNo : MsgButton::kNone;
    const std::uint8_t answer = ShowBox(text, StrEmpty(), row, MsgIcon::kQuestion, enter, false, first, second);
    if (answer == AnswerLetter(1)) return MsgReply::kYes;
    return answer == AnswerLetter(2) ? MsgReply::kNo : MsgReply::kCancel;
}

std::uint8_t MsgInfo(StrDesc text, StrDesc caption) { return MsgShow(text, caption, kMsgInfo); }

}  // namespace rt
