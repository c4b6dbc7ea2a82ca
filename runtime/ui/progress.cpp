// The progress window: its layout, the scaling of steps to the bar's range, the text panel, and the
// cancel flag set by its button, Escape or its close box.
#include "runtime/ui/progress.h"

#include <algorithm>
#include <vector>

#include "platform/desktop.h"
#include "platform/process.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/ui/ui_codes.h"
#include "runtime/ui/ui_text.h"
#include "runtime/ui/win_create.h"
#include "runtime/ui/win_stack.h"

namespace rt {

namespace {

// The single progress window's state, shared by every Progress function and by ProgressProc. It is
// reset to its defaults on close or destroy, so window == kNoWindow means no progress window is
// open.
ProgressState g_state;
// This stays true once the child is a panel, so ProgressText replaces the bar only once.
bool g_panel = false;  // the child is the text panel
std::uint64_t g_last_pump = 0;
// While false, the next poll pumps whatever the tick says; Open clears it so the first poll after
// opening always pumps.
bool g_pumped = false;

// The least time between two pumps of a running operation.
constexpr std::uint64_t kPollIntervalMs = 30;

// Layout, pixels: the child at (20, 10), bar width by 17; the button 70 by 20 at (width - 50, 35);
// the client 40 wider than the bar and 90 high. A text of several lines makes the panel, and the
// window under it, taller.
constexpr int kMargin = 20;
constexpr int kChildTop = 10;
constexpr int kChildHeight = 17;
constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 20;
constexpr int kButtonTop = 35;
constexpr int kClientHeight = 90;
constexpr int kLineHeight = 17;

// Cancel, the close box and Escape only set the flag. The window stays open until ProgressClose,
// and callers learn of the cancel through kErrCancelled from ProgressPoll.
bool ProgressProc(WinHandle window, const WinEvent& e) {
    switch (e.type) {
        case WinEventType::kCommand:
            if (e.id != kIdProgressCancel) return false;
            g_state.cancelled = true;
            return true;
        case WinEventType::kCloseRequest: g_state.cancelled = true; return true;
        case WinEventType::kKeyDown:
            if (e.key != PlatformKey::kEscape) return false;
            g_state.cancelled = true;
            return true;
        case WinEventType::kDestroy:
            // State is reset only for the window g_state names, so destroying any other window
            // leaves the current progress alone.
            if (window == g_state.window) g_state = ProgressState{};
            WinClosed(window);
            return true;
        default: return false;
    }
}

// A single line needs 21 (17 + 4), and three lines need 55; the result is never less than the
// bar's 17.
int PanelHeight(std::size_t lines) { return std::max<int>(kChildHeight, static_cast<int>(lines) * kLineHeight + 4); }

void Place(int bar_width, int child_height) {
    Desktop* d = DesktopGet();
    // The growth above the bar's height is added to the client height and to the button's top: a
    // child 55 high gives extra 38, a client 128 high and a button at 73.
    const int extra = child_height - kChildHeight;
    const int w = bar_width + 2 * kMargin, h = kClientHeight + extra;
    d->WindowSetRect(g_state.window, WinRect{kWinCentred, kWinCentred, w, h});
    d->WindowSetRect(g_state.child, WinRect{kMargin, kChildTop, bar_width, child_height});
    // The button's handle is not kept, so it is found by its id; if none is found, the button is
    // simply not moved.
    if (WinHandle b = d->ControlById(g_state.window, kIdProgressCancel))
        d->WindowSetRect(b, WinRect{bar_width - 50, kButtonTop + extra, kButtonWidth, kButtonHeight});
}

ErrCode Open(std::uint16_t width, std::uint32_t range, bool text_mode) {
    // Only one progress window exists at a time; opening again while one is shown returns 0 and
    // keeps the current range and position.
    if (g_state.window != kNoWindow) return 0;
    Desktop* d = DesktopGet();
    if (d == nullptr) return kErrCommonCtlError;
    // A width of 0 or 0xFFFF selects the default bar width.
    const int bar = (width == 0 || width == 0xFFFF) ? kProgressDefaultWidth : width;
    DynScope scope;
    const WinHandle owner = WinTop();
    const WinHandle window = WinCreateKind(kWinKindProgress, MsgText(kMsgInProgress), 0,
                                           WinRect{kWinDefault, kWinDefault, bar + 2 * kMargin, kClientHeight}, ProgressProc);
    if (window == kNoWindow) return kErrCommonCtlError;
    // The state is reset only after the window exists, so a failed create leaves g_state
    // untouched.
    g_state = ProgressState{};
    g_state.window = window;
    g_state.owner = owner;
    g_state.range = range;

    ControlRequest child;
    child.parent = window;
    child.kind = text_mode ? ControlKind::kTextPanel : ControlKind::kProgressBar;
    child.rect = WinRect{kMargin, kChildTop, bar, kChildHeight};
    g_state.child = d->ControlCreate(child);
    g_panel = text_mode;

    ControlRequest button;
    button.parent = window;
    button.kind = ControlKind::kButton;
    button.id = kIdProgressCancel;
    button.text = UiText(MsgText(kMsgCancel));
    button.rect = WinRect{bar - 50, kButtonTop, kButtonWidth, kButtonHeight};
    d->ControlCreate(button);

    Place(bar, kChildHeight);
    d->WindowShow(window, true, false);
    d->WindowUpdate(window);
    g_pumped = false;
    // If the child could not be made, the window stays open but the result is kErrCommonCtlError.
    return g_state.child == kNoWindow ? kErrCommonCtlError : 0;
}

// The text's lines: CR LF and LF both end a line.
std::vector<std::u16string> Lines(StrDesc text) {
    // Starting with one empty line means an empty text gives one line and a trailing LF adds an
    // empty last line; "a\r\nb" gives "a" and "b".
    std::vector<std::u16string> lines(1);
    for (std::uint16_t i = 0; i < text.len; ++i) {
        const unsigned char c = text.bytes()[i];
        // A CR followed by LF is skipped, while a lone CR is kept as a character.
        if (c == '\r' && i + 1 < text.len && text.bytes()[i + 1] == '\n') continue;
        if (c == '\n') lines.emplace_back();
        else lines.back() += UiText(StrDesc{text.ptr + i, 1});
    }
    return lines;
}

}  // namespace

const ProgressState& ProgressGet() { return g_state; }

ErrCode ProgressOpen(std::uint16_t width, std::uint32_t range) { return Open(width, range, false); }

void ProgressCaption(StrDesc caption) {
    if (Desktop* d = DesktopGet(); d != nullptr && g_state.window != kNoWindow)
        d->WindowSetCaption(g_state.window, UiText(caption));
}

ErrCode ProgressStep(std::uint32_t total, std::uint16_t step, StrDesc text) {
    // Once a text has been shown, steps go to ProgressText, and the bar's numbers are ignored.
    if (g_state.text_mode) return ProgressText(total, step, text);
    // The window opens on demand at the default width, keeping any range already in g_state.
    if (g_state.window == kNoWindow) ProgressOpen(kProgressDefaultWidth, g_state.range);
    Desktop* d = DesktopGet();
    // The range is fixed at the first step: the range given to Open, else total, else a cycle of
    // kProgressCycle that wraps.
    if (g_state.position == 0) {
        if (g_state.range == 0) g_state.range = total;
        if (g_state.range == 0) {
            g_state.range = kProgressCycle;
            g_state.cyclic = true;
        }
        // A range above kProgressMaxRange is halved until it fits, and the divisor doubles each
        // time: three times the maximum halves twice and gives divisor 4.
        while (g_state.range > kProgressMaxRange) {
            g_state.range /= 2;
            g_state.divisor = g_state.divisor == 0 ? 2 : g_state.divisor * 2;
        }
        if (d != nullptr) d->ProgressSetRange(g_state.child, static_cast<int>(g_state.range));
    }
    // A step of 0 always advances by one. With a divisor, steps build up in remainder so that
    // small ones are not lost: with divisor 4, steps of 3 and 3 advance 0 and then 1, leaving 2.
    std::uint64_t advance = 1;
    if (step != 0) {
        if (g_state.divisor != 0) {
            g_state.remainder += step;
            advance = g_state.remainder / g_state.divisor;
            g_state.remainder %= g_state.divisor;
        } else {
            advance = step;
        }
    }
    // The position stops at the 32-bit maximum instead of wrapping.
    g_state.position = static_cast<std::uint32_t>(std::min<std::uint64_t>(g_state.position + advance, 0xFFFFFFFFu));
    // A cyclic bar returns to 1 after passing the end of its cycle.
    if (g_state.cyclic && g_state.position > kProgressCycle) g_state.position = 1;
    // The bar never shows more than its range, even when more steps arrive than the range held.
    if (d != nullptr) d->ProgressSetPosition(g_state.child, static_cast<int>(std::min(g_state.position, g_state.range)));
    return ProgressPoll();
}

ErrCode ProgressText(std::uint32_t, std::uint16_t, StrDesc text) {
    // With no window open, one is opened directly with a panel and range 0.
    if (g_state.window == kNoWindow) Open(kProgressDefaultWidth, 0, true);
    Desktop* d = DesktopGet();
    // An empty or error text leaves the panel unchanged but still polls.
    if (d != nullptr && g_state.window != kNoWindow && !text.IsError() && text.len != 0) {
        g_state.text_mode = true;
        const std::vector<std::u16string> lines = Lines(text);
        // A window opened with a bar changes it for the panel at the first text.
        if (!g_panel) {
            // The new panel takes the bar's rectangle, so the layout holds until Place resizes it
            // for the line count.
            const WinRect r = d->WindowRect(g_state.child);
            d->WindowDestroy(g_state.child);
            ControlRequest panel;
            panel.parent = g_state.window;
            panel.kind = ControlKind::kTextPanel;
            panel.rect = r;
            g_state.child = d->ControlCreate(panel);
            g_panel = true;
        }
        d->PanelSetLines(g_state.child, lines);
        const WinRect r = d->WindowRect(g_state.child);
        // The window is re-laid out only when the line count calls for a different height.
        if (PanelHeight(lines.size()) != r.height) Place(r.width, PanelHeight(lines.size()));
    }
    return ProgressPoll();
}

ErrCode ProgressPoll() {
    const std::uint64_t now = PlatformTickMs();
    // The desktop is pumped at most once every 30 ms, so frequent steps do not spend their time in
    // the event loop; the cancel flag is read on every call, but it changes only through pumped
    // events.
    if (!g_pumped || now - g_last_pump >= kPollIntervalMs) {
        g_pumped = true;
        g_last_pump = now;
        if (Desktop* d = DesktopGet()) d->Pump();
    }
    return g_state.cancelled ? kErrCancelled : 0;
}

void ProgressClose() {
    const WinHandle window = g_state.window;
    // The state is cleared before the window is destroyed, so when its destroy event comes,
    // g_state no longer names it and only WinClosed runs.
    g_state = ProgressState{};
    if (window != kNoWindow) WinDestroy(window);
}

}  // namespace rt
