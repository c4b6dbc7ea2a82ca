// Making, checking, comparing and copying text descriptors.
#include "runtime/text/str_desc.h"

#include <cstring>

#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/noted_error.h"

namespace rt {

StrDesc StrFromC(const char* text) {
    if (text == nullptr) return StrError(kErrData);
    std::size_t n = std::strlen(text);
    // Longer C strings are cut to 65,535 bytes, the most a length field holds.
    return StrDesc{text, static_cast<std::uint16_t>(n > 0xFFFF ? 0xFFFF : n)};
}

ErrCode StrCheck(StrDesc d) {
    if (d.ptr != nullptr) return 0;
    // A descriptor that failed without a code of its own stands for the code noted first.
    return d.len != 0 ? d.len : ErrCodeOf(ErrSee::kNoted);
}

std::uint16_t StrCompare(StrDesc a, StrDesc b) {
    if (a.ptr == nullptr || b.ptr == nullptr) return kErrStrOutBound;
    std::uint16_t n = a.len < b.len ? a.len : b.len;
    for (std::uint16_t i = 0; i < n; ++i) {
        unsigned char x = a.bytes()[i], y = b.bytes()[i];
        // Bytes compare unsigned. The result is 1 when a is greater and 0xFFFF when it is less.
        // Example: "AB" against "ABC" reaches the length test and gives 0xFFFF.
        if (x != y) return x > y ? 1 : 0xFFFF;
    }
    if (a.len == b.len) return 0;
    return a.len > b.len ? 1 : 0xFFFF;
}

StrDesc StrPutAt(StrDesc d, char* buffer, std::uint16_t offset) {
    if (d.IsError()) return d;
    if (d.len) std::memmove(buffer + offset, d.ptr, d.len);
    // The result covers the buffer from its start through the written bytes, so calls with growing
    // offsets build one text.
    return StrDesc{buffer, static_cast<std::uint16_t>(offset + d.len)};
}

StrDesc StrCopy(StrDesc d) {
    ErrCode e = DynPush(d);
    // The copy lies on DynStrings and lives until the caller's mark is released.
    return e ? StrError(e) : DynTop();
}

StrDesc StrConcat(StrDesc a, StrDesc b) {
    if (ErrCode e = StrCheck(a)) return StrError(e);
    if (ErrCode e = StrCheck(b)) return StrError(e);
    std::uint32_t total = std::uint32_t(a.len) + b.len;
    if (total > 0xFFFF) return StrError(kErrStringTooLong);  // a text cannot be longer than its length field holds
    StrDesc r = DynAlloc(static_cast<std::uint16_t>(total));
    if (r.IsError()) return r;
    // Operands may lie on the arena below the new allocation; they are never overwritten.
    if (a.len) std::memmove(r.mut(), a.ptr, a.len);
    if (b.len) std::memmove(r.mut() + a.len, b.ptr, b.len);
    return r;
}

StrDesc StrJoin(StrDesc a, StrDesc sep, StrDesc b) {
    if (ErrCode e = StrCheck(a)) return StrError(e);
    if (ErrCode e = StrCheck(b)) return StrError(e);
    std::uint16_t m = DynMark();
    StrDesc r;
    // With either side empty the separator is left out. Example: "x", ", " and "" give "x".
    // DynKeep copies the result down to the mark, which drops the intermediate "a,sep" text.
    if (a.len == 0) r = b;
    else if (b.len == 0) r = a;
    else r = StrConcat(StrConcat(a, sep), b);
    return DynKeep(m, r);
}

StrDesc StrFill(std::uint16_t n, unsigned char byte) {
    StrDesc r = DynAlloc(n);
    // Byte 255 leaves the allocated bytes unset.
    if (!r.IsError() && byte != 255 && n) std::memset(r.mut(), byte, n);
    return r;
}

StrDesc StrRepeat(StrDesc d, std::uint16_t count) {
    if (ErrCode e = StrCheck(d)) return StrError(e);
    // The product is computed in 32 bits so the length check sees any overflow. A count of 0 gives
    // an empty allocation.
    std::uint32_t total = std::uint32_t(d.len) * count;
    if (total > 0xFFFF) return StrError(kErrStringTooLong);
    StrDesc r = DynAlloc(static_cast<std::uint16_t>(total));
    if (r.IsError()) return r;
    for (std::uint16_t i = 0; i < count; ++i)
        if (d.len) std::memmove(r.mut() + std::size_t(i) * d.len, d.ptr, d.len);
    return r;
}

const char* StrToC(StrDesc d) {
    if (d.IsError()) return "";
    // One NUL byte is appended on DynStrings, so the pointer stays valid only until the caller's
    // mark is released.
    StrDesc r = StrConcat(d, StrDesc{"\0", 1});
    return r.IsError() ? "" : r.ptr;
}

}  // namespace rt
