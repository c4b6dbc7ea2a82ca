// Keeps the progress line and the outcome lines of qrt's transfers and imports on standard error.
#include "tools/qrt/qrt_progress.h"

#include <unistd.h>

#include <cstdio>

#include "platform/process.h"
#include "tools/qrt/qrt_output.h"

namespace rt::qrt {
namespace {

constexpr std::uint64_t kRedrawMs = 100;  // the progress line is redrawn at most ten times a second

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

int PrintFailure(ErrCode e, const std::string& what) {
    PrintLine("error " + std::to_string(e) + ": " + what);
    return 1;
}

}  // namespace rt::qrt
