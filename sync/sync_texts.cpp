// Keeps the wording of the sync's texts.
#include "sync/sync_texts.h"

#include "platform/cp1252.h"
#include "runtime/env/catalog.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/str_bridge.h"

namespace rt::sync {

// Scans the text once, swapping each "%s" for the next arg: a "%s" past the last arg drops out,
// spare args go unused, and a "%" not followed by "s" stays.
std::string SyncText(const char* code, std::initializer_list<std::string> args) {
    DynScope scope;
    const std::string text = Cp1252ToUtf8(StrToStd(MsgText(code)));
    std::string out;
    auto arg = args.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
            if (arg != args.end()) out += *arg++;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string SyncCount(const char* many, const char* one, std::uint64_t count) {
    // Only a count of exactly 1 picks one's text; 0 picks many's.
    return SyncText(count == 1 ? one : many, {std::to_string(count)});
}

}  // namespace rt::sync
