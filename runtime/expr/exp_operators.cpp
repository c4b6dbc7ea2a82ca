// Number and text columns of the operators.
#include "runtime/expr/exp_operators.h"

#include <cstring>

#include "runtime/expr/exp_scan.h"
#include "runtime/text/err_codes.h"
#include "runtime/vars/var_system.h"
#include "runtime/text/dyn_strings.h"

namespace rt {
namespace {


// Only ASCII a-z are folded, so accented or other non-ASCII letters must match byte for byte in
// the wildcard comparisons.
inline unsigned char Upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

// The caller must make sure both sides hold at least n bytes; ExpTextEquals checks left.len >= k
// before it calls this.
bool SameIgnoringCase(const unsigned char* a, const unsigned char* b, std::uint16_t n) {
    for (std::uint16_t i = 0; i < n; ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

// Tries every start position in turn. An empty sub is found in any text, so a bare "*" pattern
// matches every left text.
bool ContainsIgnoringCase(StrDesc text, StrDesc sub) {
    if (sub.len == 0) return true;
    if (sub.len > text.len) return false;
    for (std::uint32_t i = 0; i + sub.len <= text.len; ++i)
        if (SameIgnoringCase(text.bytes() + i, sub.bytes(), sub.len)) return true;
    return false;
}

// truth is the fixed-point value of 1 (NumScale), so comparisons and logical operators give 1 or 0
// as numbers. The bit operators work on the integer parts, truncated toward zero.
ErrCode NumberColumn(std::uint16_t op, FixedNumber a, FixedNumber b, FixedNumber* out) {
    const std::int64_t s = NumScale();
    const FixedNumber truth = s;
    // Integer parts for the bit operators (truncated).
    auto ia = [&] { return a / s; };
    auto ib = [&] { return b / s; };
    switch (op) {
        case kOpMul: *out = NumMul(a, b); break;
        case kOpDiv: *out = NumDiv(a, b); break;
        case kOpRound: *out = NumRoundTo(a, b); break;
        case kOpPercent: *out = NumPercent(a, b); break;
        case kOpLessPercent: *out = NumSub(a, NumPercent(a, b)); break;
        case kOpAdd: *out = NumAdd(a, b); break;
        case kOpSub: *out = NumSub(a, b); break;
        case kOpGreater: *out = a > b ? truth : 0; break;
        case kOpLess: *out = a < b ? truth : 0; break;
        case kOpEqual: *out = a == b ? truth : 0; break;
        case kOpGreaterEq: *out = a >= b ? truth : 0; break;
        case kOpLessEq: *out = a <= b ? truth : 0; break;
        case kOpNotEqual: *out = a != b ? truth : 0; break;
        case kOpBitAnd: *out = NumFromInteger(ia() & ib()); break;
        case kOpBitOr:
        // | and @ give the union only when the operands share no bit: 3|4 gives 7, but 3|1 gives
        // 0.
        case kOpBitOrAt: *out = (ia() & ib()) == 0 ? NumFromInteger(ia() | ib()) : 0; break;
        case kOpAnd: *out = (a != 0 && b != 0) ? truth : 0; break;
        case kOpOr: *out = (a != 0 || b != 0) ? truth : 0; break;
        // True when at least one side has bits and the two share none: 1@@2 is true, 3@@1 is
        // false, and 0@@0 is false.
        case kOpXor: *out = ((ia() | ib()) != 0 && (ia() & ib()) == 0) ? truth : 0; break;
        // Any operator number without a number case, including kOpNone, is refused here.
        default: return kErrSintaxError;
    }
    return 0;
}

// Texts have only concatenation and comparisons. A concatenation is a new DynStrings entry, and a
// comparison gives the number truth value.
ErrCode TextColumn(std::uint16_t op, StrDesc a, StrDesc b, ExpValue* out) {
    if (op == kOpAdd) {
        std::uint32_t total = std::uint32_t(a.len) + b.len;
        // A text length is 16 bits, so for example 40000 + 30000 bytes cannot be built.
        if (total > 0xFFFF) return kErrStringTooLong;
        StrDesc r = DynAlloc(static_cast<std::uint16_t>(total));
        if (ErrCode e = StrCheck(r)) return e;
        // memmove copies correctly even when the source bytes and the new entry overlap.
        if (a.len) std::memmove(r.mut(), a.ptr, a.len);
        if (b.len) std::memmove(r.mut() + a.len, b.ptr, b.len);
        *out = ExpValue::Text(r);
        out->kind = kOpText;
        return 0;
    }
    bool t;
    switch (op) {
        case kOpGreater: t = ExpCompareText(a, b) > 0; break;
        case kOpLess: t = ExpCompareText(a, b) < 0; break;
        // Only == matches wildcards; the ordering operators and <> compare plain bytes through
        // ExpCompareText.
        case kOpEqual: t = ExpTextEquals(a, b); break;
        case kOpGreaterEq: t = ExpCompareText(a, b) >= 0; break;
        case kOpLessEq: t = ExpCompareText(a, b) <= 0; break;
        case kOpNotEqual: t = ExpCompareText(a, b) != 0; break;
        default: return kErrSintaxError;
    }
    *out = ExpValue::Number(t ? NumScale() : 0);
    return 0;
}

}  // namespace

// "AB" against "ABC" is equal over the two common bytes, so the shorter one comes first and the
// result is -1.
int ExpCompareText(StrDesc a, StrDesc b) {
    std::uint16_t n = a.len < b.len ? a.len : b.len;
    int c = n ? std::memcmp(a.ptr, b.ptr, n) : 0;
    if (c != 0) return c < 0 ? -1 : 1;
    return a.len == b.len ? 0 : (a.len < b.len ? -1 : 1);
}

// An exact, case-sensitive match is tried first. The wildcard rules apply only when the pattern
// holds a '*'.
bool ExpTextEquals(StrDesc left, StrDesc pattern) {
    if (ExpCompareText(left, pattern) == 0) return true;
    if (SysBits(kSysAuxStat) & kAuxNoWildcards) return false;
    const void* star = pattern.len ? std::memchr(pattern.ptr, '*', pattern.len) : nullptr;
    if (star == nullptr) return false;
    std::uint16_t k = static_cast<std::uint16_t>(static_cast<const char*>(star) - pattern.ptr);
    // The match depends only on the part before the first '*', and anything after that star is
    // ignored. For example, "MAD*RID" matches "madx".
    if (k > 0) return left.len >= k && SameIgnoringCase(left.bytes(), pattern.bytes(), k);
    // "*TEXT*" or "*TEXT": TEXT anywhere in the left text.
    StrDesc rest{pattern.ptr + 1, static_cast<std::uint16_t>(pattern.len - 1)};
    const void* end = rest.len ? std::memchr(rest.ptr, '*', rest.len) : nullptr;
    // The search text ends at a second '*', so "*DRI*X" looks only for DRI.
    if (end) rest.len = static_cast<std::uint16_t>(static_cast<const char*>(end) - rest.ptr);
    return ContainsIgnoringCase(left, rest);
}

// When a number meets a text, the pair is accepted only if the number is a field reference on the
// left. A text on the left with a number on the right always fails.
ErrCode ExpCombine(std::uint16_t op, const ExpValue& left, const ExpValue& right, ExpValue* out) {
    if (left.text && right.text) return TextColumn(op, left.str, right.str, out);
    FixedNumber b = right.num;
    if (left.text != right.text) {
        // A number field on the left takes a text on the right as a number text.
        bool numberField = !left.text && (left.kind & kOpField) != 0;
        if (!numberField) return kErrIncompatibleTypes;
        b = NumRead(right.str);
    }
    FixedNumber r = 0;
    if (ErrCode e = NumberColumn(op, left.num, b, &r)) return e;
    *out = ExpValue::Number(r);
    return 0;
}

}  // namespace rt
