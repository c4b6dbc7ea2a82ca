// The run's log file (trace lines and bannered entries) and internal assertions.
#include "runtime/vars/run_log.h"

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "platform/desktop.h"
#include "platform/process.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/env/streams.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/platform_text.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/slot_table.h"
#include "runtime/text/text_build.h"
#include "runtime/text/text_lists.h"
#include "runtime/vars/dates.h"
#include "runtime/vars/var_system.h"
#include "runtime/vars/variables.h"

namespace rt {

namespace {

// The assertion box, shown on the desktop directly (error icon, one OK button).
void AssertBox(StrDesc text) {
    Desktop* desktop = DesktopGet();
    if (desktop == nullptr) return;
    desktop->DiscardPendingInput();
    MsgBoxRequest request;
    for (std::uint16_t i = 0; i < text.len; ++i) request.text += Cp1252ToUnit(text.bytes()[i]);
    request.caption = u"Assertion Fail";
    request.icon = MsgIcon::kError;
    request.buttons = MsgButtons::kOk;
    desktop->ShowMessageBox(request);
}

bool g_logRefusalTold = false;  // the log's refusal or failure is told once a run

// Tells, once a run, that the log cannot be written and why; the run goes on without it. A box on the
// desktop (standard error on a terminal), as the assertion's, so that it works from any layer.
void TellLogRefused(StrDesc path, const std::string& reason) {
    if (g_logRefusalTold) return;
    g_logRefusalTold = true;
    Desktop* desktop = DesktopGet();
    if (desktop == nullptr) return;
    DynScope scope;
    StrDesc why = StrFromStd(reason);
    StrDesc text = FormatText(static_cast<std::uint16_t>(path.len + why.len + 256), MsgText(kMsgLogNotWritten),
                              StrToC(path), StrToC(why));
    MsgBoxRequest request;
    for (std::uint16_t i = 0; !text.IsError() && i < text.len; ++i) request.text += Cp1252ToUnit(text.bytes()[i]);
    StrDesc caption = MsgText(kMsgCaptionNotice);
    for (std::uint16_t i = 0; !caption.IsError() && i < caption.len; ++i) request.caption += Cp1252ToUnit(caption.bytes()[i]);
    request.icon = MsgIcon::kWarning;
    request.buttons = MsgButtons::kOk;
    desktop->ShowMessageBox(request);
}

// Opens the log (or the assertion log) for appending. Its name is fixed, so a symbolic link in its
// place (planted in a shared folder) is refused, never followed: the refusal is told once and the
// run goes on without the log.
StreamOpened OpenLog(StrDesc path) {
    StreamOpened opened = StreamOpen(path, kStreamAppend | kStreamNoLink | kStreamQuiet);
    if (!opened.ok() && PlatformIsLink(StrToStd(path))) {
        DynScope scope;
        TellLogRefused(path, StrToStd(FormatText(static_cast<std::uint16_t>(path.len + 256), MsgText(kMsgFileIsLink),
                                                 StrToC(path))));
    }
    return opened;
}

// Appends the pieces to an open log and closes it; a write the system refused (a full disk) is told once.
void WriteLog(std::uint16_t h, StrDesc path, std::initializer_list<StrDesc> pieces) {
    bool ok = true;
    for (StrDesc piece : pieces) ok = ok && StreamWrite(h, kStreamHere, piece) == piece.len;
    int error = ok ? 0 : PlatformLastError();
    if (StreamCommit(h) != 0 && ok) {
        ok = false;
        error = PlatformLastError();
    }
    if (!ok) TellLogRefused(path, PlatformErrorText(error));
}

}  // namespace

StrDesc LogPath() {
    StrDesc path = SlotGet(kRunTextsGroup, kSlotLogPath);
    if (path.len != 0) return path;
    StrDesc identity = SlotGet(kRunGroup, kSlotIdentity);
    StrDesc code = Item(identity, ':', 1);
    if (code.len > 2) code.len = 2;
    return StrConcat(code, S("log.txt"));
}

void LogLine(StrDesc text, std::uint16_t mask) {
    if ((static_cast<std::uint16_t>(VarIntSlot(kSysTrace)) & mask) == 0) return;
    std::uint16_t m = DynMark();
    StrDesc line = text.IsError() ? Format(16, "Error #%u", unsigned(text.len)) : text;
    StrDesc path = LogPath();
    StreamOpened opened = OpenLog(path);
    if (opened.ok()) WriteLog(opened.handle(), path, {line, S("\r\n")});
    DynRelease(m);
}

ErrCode LogEntry(StrDesc text, StrDesc file) {
    std::uint16_t m = DynMark();
    StrDesc path = file.len != 0 ? file : LogPath();
    StreamOpened opened = OpenLog(path);
    if (!opened.ok()) {
        ErrSetText(kErrFileNotFound, path);
        DynRelease(m);
        return kErrFileNotFound;
    }
    PlatformDateTime now = PlatformNow();
    StrDesc time = Format(5, "%02d:%02d", now.hour, now.minute);
    StrDesc banner = Format(255, "*****************************\r\n Date:%s - Time:%s - User:%s\r\n",
                            StrToC(DateShow(DateToday(), 2)), StrToC(time), "0");
    WriteLog(opened.handle(), path, {banner, text, S("\r\n**********************\r\n\r\n")});
    DynRelease(m);
    return 0;
}

void Assert(bool condition, const char* tag) {
    if (condition) return;
    StrDesc text = tag != nullptr ? StrFromC(tag) : StrEmpty();
    AssertBox(text);
    LogEntry(text, S("assertions.log"));
    // Ends at once: no runtime end, no file close.
    std::abort();
}

}  // namespace rt
