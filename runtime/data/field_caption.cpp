// Keeps the seam of fields' captions and the fallback to the field's name.
#include "runtime/data/field_caption.h"

#include "runtime/data/file_table.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/str_bridge.h"

namespace rt {

namespace {

FieldCaptionFn g_caption = nullptr;

}  // namespace

FieldCaptionFn FieldCaptionSet(FieldCaptionFn fn) {
    FieldCaptionFn previous = g_caption;
    g_caption = fn;
    return previous;
}

StrDesc FieldCaption(std::uint8_t file, std::uint16_t field) {
    std::string caption;
    if (g_caption != nullptr && g_caption(file, field, &caption) && !caption.empty() && caption.size() <= 0xFFFF)
        return StrCopy(StrViewStd(caption));
    return FieldName(file, field);
}

}  // namespace rt
