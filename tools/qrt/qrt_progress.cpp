// Keeps the progress line and the outcome lines of qrt's transfers and imports on standard error.
#include "tools/qrt/qrt_progress.h"

#include <unistd.h>

#include <cstdio>

#include "platform/process.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/catalog_count.h"
#include "runtime/text/dyn_strings.h"
#include "platform/cp1252.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_lists.h"
#include "runtime/text/text_build.h"
#include "tools/qrt/qrt_output.h"

namespace rt::qrt {
namespace {

constexpr std::uint64_t kRedrawMs = 100;  // the progress line is redrawn at most ten times a second
constexpr std::uint16_t kCountRoom = 384;  // for a catalog text around its count

}  // namespace

TransHooks ProgressLine::Hooks() {
    TransHooks hooks;
    if (::isatty(2)) {
        hooks.progress = Draw;
        hooks.context = this;
    }
    return hooks;
}

ErrCode ProgressLine::Draw(void* context, StrDesc, std::uint32_t) {
    ProgressLine* p = static_cast<ProgressLine*>(context);
    ++p->records_;
    std::uint64_t now = PlatformTickMs();
    if (p->drawn_ && now - p->lastDraw_ < kRedrawMs) return 0;
    p->lastDraw_ = now;
    p->drawn_ = true;
    std::fprintf(stderr, "\r%llu", static_cast<unsigned long long>(p->records_));
    std::fflush(stderr);
    return 0;
}

void ProgressLine::Clear() {
    if (drawn_) std::fputs("\r\x1b[K", stderr);
    drawn_ = false;
}

void PrintLine(const std::string& line) {
    std::string out = OneLine(line);
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fputc('\n', stderr);
}

void PrintCount(const char* code, std::uint64_t count) {
    DynScope scope;
    const std::string number = std::to_string(count);
    StrDesc text = FormatText(static_cast<std::uint16_t>(number.size() + kCountRoom), MsgText(MsgCountCode(code, count)),
                              StrToC(StrViewStd(number)));
    // Without the text (a language file that lacks it) the count still says what it is.
    PrintLine(text.IsError() || text.len == 0 ? number : Cp1252ToUtf8(StrToStd(text)));
}

int PrintFailure(ErrCode e, const std::string& what) {
    PrintLine("error " + std::to_string(e) + ": " + what);
    return 1;
}

int PrintError(ErrCode e) {
    DynScope scope;
    return PrintFailure(e, FailureText(e));
}

int PrintStatus(ErrCode status) {
    DynScope scope;
    PrintLine("status " + std::to_string(status) + ": " +
              Cp1252ToUtf8(StrToStd(Item(MsgText(kMsgMaintTexts), ',', status))));
    return 1;
}

}  // namespace rt::qrt
