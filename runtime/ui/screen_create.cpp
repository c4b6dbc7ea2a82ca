// The arrays of screens and screen windows: a built screen added (screen_build.cpp builds it from its
// parameter text), its window record, selecting and destroying them, and the seams the screens install.
#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/data/file_table.h"
#include "runtime/data/record_buffer.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/mem_areas.h"
#include "runtime/text/slot_table.h"
#include "runtime/ui/cell_geometry.h"
#include "runtime/ui/screen_internal.h"
#include "runtime/ui/win_procs.h"
#include "runtime/ui/win_stack.h"
#include "runtime/vars/parm_blocks.h"
#include "runtime/vars/run_log.h"
#include "runtime/vars/var_system.h"

namespace rt {

namespace {

// Screens and their windows, each added at the end. A window refers to its screen by index into
// g_screens, so erasing a screen must shift the indexes of the windows after it.
std::vector<ScreenCtrl> g_screens;
std::vector<ScreenWin> g_wins;
// kScreenCurrent here means "none"; it lies past any array size, so the lookups below give null
// for it.
std::uint16_t g_screen = kScreenCurrent;  // current screen
std::uint16_t g_win = kScreenCurrent;     // current window

// The value buffer is released and the pointer cleared; the record itself stays in g_wins until it
// is erased.
void FreeWindow(ScreenWin& w) {
    if (w.values != nullptr) AreaFree(kOwnerScreens, w.values);
    w.values = nullptr;
}

void FreeScreen(ScreenCtrl& s) {
    if (s.block != nullptr) AreaFree(kOwnerScreens, s.block);
    s.block = nullptr;
}

// The window layer's action hook: when the runtime window belongs to a screen window, that window
// is selected first, so that ScreenAction works on its screen, fields and handler.
ErrCode WindowAction(WinHandle window, std::uint16_t code) {
    const std::int16_t index = WinScreenIndex(window);
    if (index != kNoScreenWin) ScreenWinSelect(static_cast<std::uint16_t>(index));
    return ScreenAction(code);
}

}  // namespace

// Bounds-checked lookups: an index at or past the size, including kScreenCurrent, gives null.
ScreenCtrl* ScreenByIndex(std::uint16_t index) { return index < g_screens.size() ? &g_screens[index] : nullptr; }
ScreenWin* ScreenWinByIndex(std::uint16_t index) { return index < g_wins.size() ? &g_wins[index] : nullptr; }
std::uint16_t ScreenCurrentWinIndex() { return g_win < g_wins.size() ? g_win : kScreenCurrent; }
ScreenCtrl* ScreenCurrent() { return ScreenByIndex(g_screen); }
ScreenWin* ScreenCurrentWin() { return ScreenWinByIndex(g_win); }
std::uint16_t ScreenCount() { return static_cast<std::uint16_t>(g_screens.size()); }
std::uint16_t ScreenWinCount() { return static_cast<std::uint16_t>(g_wins.size()); }

ScreenField* ScreenFieldAt(std::uint16_t index) {
    ScreenCtrl* s = ScreenCurrent();
    if (s == nullptr || index == 0 || index > s->count) return nullptr;
    return &s->fields[index - 1];
}

// Offsets are relative to the current screen's strings, so a ScreenText is only meaningful for the
// screen it was built for.
StrDesc ScreenTextOf(ScreenText text) {
    ScreenCtrl* s = ScreenCurrent();
    if (s == nullptr || s->strings == nullptr || text.length == 0) return StrEmpty();
    return StrDesc{s->strings + text.offset, text.length};
}

StrDesc ScreenParm(std::uint16_t number, std::uint16_t item) {
    ScreenCtrl* s = ScreenCurrent();
    return ParmFrom(s != nullptr ? s->text : StrEmpty(), number, item);
}

// The screen becomes current, but the current window is left as it was until ScreenWinCreate.
void ScreenAdd(const ScreenCtrl& screen) {
    g_screens.push_back(screen);
    g_screen = static_cast<std::uint16_t>(g_screens.size() - 1);
}

// The value buffer holds the current values, the reference values, and two record images when a
// file is bound. For example, value_size 30 with a 100-byte record gives 60 + 200 = 260 bytes, all
// filled with blanks.
ErrCode ScreenWinCreate() {
    ScreenCtrl* s = ScreenCurrent();
    if (s == nullptr) return kErrScreenStructErr;
    ScreenWin w;
    w.screen = g_screen;
    w.file = s->file;
    w.values_size = 2u * s->value_size + (s->file != 0 ? 2u * RecordLength(s->file) : 0u);
    auto* values = static_cast<char*>(AreaAllocPtr(kOwnerScreens, std::max<std::uint32_t>(1, w.values_size)));
    if (values == nullptr) return kErrOutOfMemory;
    std::memset(values, ' ', std::max<std::uint32_t>(1, w.values_size));
    w.values = values;
    w.window = WinTop();
    w.active_key = s->active_key;
    g_wins.push_back(w);
    g_win = static_cast<std::uint16_t>(g_wins.size() - 1);
    return 0;
}

ErrCode ScreenDestroy(std::uint16_t win) {
    const std::uint16_t index = win == kScreenCurrent ? g_win : win;
    if (index >= g_wins.size()) return kErrScreenStructErr;
    const std::uint16_t screen = g_wins[index].screen;
    FreeWindow(g_wins[index]);
    g_wins.erase(g_wins.begin() + index);
    // A current window after the removed one moves down with its record. For example, with windows
    // 0, 1 and 2 and window 2 current, removing window 1 leaves it current as index 1; removing
    // window 2 itself makes window 1 current.
    if (g_win != kScreenCurrent && (g_win >= g_wins.size() || g_win > index)) {
        g_win = g_wins.empty() ? kScreenCurrent : static_cast<std::uint16_t>(std::min<std::size_t>(g_win, g_wins.size()) - 1);
    }
    // Each window releases one user of its screen. At zero the block is freed, the screen erased,
    // and the windows' screen indexes above it shifted down by one.
    if (screen < g_screens.size()) {
        ScreenCtrl& s = g_screens[screen];
        if (s.users > 0) --s.users;
        if (s.users == 0) {
            FreeScreen(s);
            g_screens.erase(g_screens.begin() + screen);
            for (ScreenWin& w : g_wins)
                if (w.screen > screen) --w.screen;
        }
    }
    // The current screen follows the current window, else falls to the last screen; _KEYMAP is
    // restored from that window's screen.
    const ScreenWin* current = ScreenCurrentWin();
    g_screen = current != nullptr ? current->screen
                                  : (g_screens.empty() ? kScreenCurrent : static_cast<std::uint16_t>(g_screens.size() - 1));
    if (current != nullptr) SysVarSet(kSysKeyMap, static_cast<std::int16_t>(g_screens[g_screen].key_map));
    GridReset();
    return 0;
}

// Before switching, the file's current record is copied into the first record image of the window
// being left, and only when it fits in that window's buffer.
std::uint16_t ScreenWinSelect(std::uint16_t win) {
    if (win == kScreenCurrent || win >= g_wins.size() || win == g_win) return ScreenCurrentWinIndex();
    // The window left keeps its file's current record in its first record image.
    if (ScreenWin* old = ScreenCurrentWin()) {
        ScreenCtrl* s = ScreenByIndex(old->screen);
        if (s != nullptr && s->file != 0 && old->values != nullptr) {
            StrDesc record = RecImage(s->file, kRecCurrent);
            const std::uint32_t at = 2u * s->value_size;
            if (!record.IsError() && at + record.len <= old->values_size) std::memcpy(old->values + at, record.ptr, record.len);
        }
    }
    g_win = win;
    g_screen = g_wins[win].screen;
    SysVarSet(kSysKeyMap, static_cast<std::int16_t>(g_screens[g_screen].key_map));
    return g_win;
}

ErrCode ScreenOpenPlain(std::uint8_t file) {
    // An empty block stands for "no parameters", whatever the stack holds.
    if (ErrCode e = SlotPush(kParmStackGroup, StrEmpty())) return e;
    ErrCode e = ScreenCreate(ScreenCtrl{}, nullptr, StrEmpty());
    ParmPop();
    if (e != 0) return e;
    if (ErrCode w = ScreenWinCreate()) {
        FreeScreen(g_screens.back());
        g_screens.pop_back();
        g_screen = g_screens.empty() ? kScreenCurrent : static_cast<std::uint16_t>(g_screens.size() - 1);
        return w;
    }
    // The file is set only after the window exists, so its value buffer was sized without record
    // images. The template's zero users plus this one gives the screen a single user.
    ScreenCurrent()->file = file;
    ScreenCurrent()->users += 1;
    ScreenCurrentWin()->file = file;
    return 0;
}

void ScreenActionSet(ScreenHandler handler) {
    ScreenWin* w = ScreenCurrentWin();
    Assert(w != nullptr, "ScreenActionSet");
    w->handler = handler;
}

const WinScreenHooks* ScreenWinHooks() {
    // Built once; its order (action, input, select) is the order of WinScreenHooks' members.
    static const WinScreenHooks hooks{WindowAction, ScreenInput, ScreenWinSelect};
    return &hooks;
}

// Frees every buffer before the arrays are cleared, then leaves no screen or window current.
void ScreenReset() {
    for (ScreenWin& w : g_wins) FreeWindow(w);
    for (ScreenCtrl& s : g_screens) FreeScreen(s);
    g_wins.clear();
    g_screens.clear();
    g_screen = g_win = kScreenCurrent;
}

}  // namespace rt
