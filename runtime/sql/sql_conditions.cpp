// Key conditions and range conditions, built field by field over a key's fields.
#include "runtime/sql/sql_conditions.h"

#include <algorithm>
#include <cstring>

#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/data/keys.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/sql/sql_params.h"
#include "runtime/sql/sql_schema.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/str_bridge.h"

namespace rt {

namespace {

constexpr unsigned char kNoLimit = 0xFF;

// Only the strict part of a mode: >= and > become >, <= and < become <.
constexpr std::uint8_t kStrictBits = 6;
// Bit of a range mode that makes the high value an upper limit.
constexpr std::uint8_t kUpwardBit = 2;

// The last character of a prefix whose successor is the next one in every order the server may use
// (code point and the linguistic orders alike): an ASCII letter before Z or a digit before 9.
bool HasPlainSuccessor(unsigned char c) {
    return (c >= 'A' && c < 'Z') || (c >= 'a' && c < 'z') || (c >= '0' && c < '9');
}

// The upper limit of a text field given as a prefix: every value that starts with the prefix is
// within it, under whatever collation the column has. No filler stands for "the greatest": a filler
// is only greatest in code-point order (a linguistic order puts symbols before letters). A prefix
// ending in a letter or digit with a plain successor becomes "F" < 'next prefix' ('MAR' -> < 'MAS'),
// which also keeps accented forms of its last letter inside ('O' -> < 'P' takes in "Óptica") and
// lets the server use the key's index; any other prefix compares the field's first characters with
// it (left("F", n) <= 'prefix'), in the column's own order.
std::string PrefixUpTo(const std::string& name, const std::string& prefix, char type, bool notNull) {
    unsigned char last = static_cast<unsigned char>(prefix.back());
    if (HasPlainSuccessor(last)) {
        std::string next = prefix;
        next.back() = static_cast<char>(last + 1);
        DynScope scope;
        return SqlCompare(name, kCmpLess, StrToStd(SqlParam(StrViewStd(next), type)), type, notNull);
    }
    DynScope scope;
    std::string literal = StrToStd(SqlParam(StrViewStd(prefix), type));
    std::string head = "left(" + SqlIdent(name) + ", " + std::to_string(prefix.size()) + ")";
    std::string cond = head + " <= " + literal;
    return notNull ? cond : "(" + cond + " OR " + SqlIdent(name) + " IS NULL)";
}

// The part of a value for one field, trailing blanks and anything from a NUL on left out.
std::string FieldText(StrDesc part) {
    std::string s = StrToStd(part);
    std::size_t nul = s.find('\0');
    if (nul != std::string::npos) s.resize(nul);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

}  // namespace

std::string KeyConditionText(StrDesc value, std::uint8_t file, std::uint16_t key, std::uint8_t mode,
                             std::uint16_t firstField, OrNull orNull, ValueEnd end) {
    if (value.IsError()) return std::string();
    KeyFieldList list = KeyFields(file, key);
    std::string cond;
    std::uint16_t p = 0;
    for (std::uint16_t i = firstField; i < list.count && p < value.len; ++i) {
        DynScope scope;
        FieldDesc desc = FieldInfo(file, list.fields[i]);
        std::uint16_t take = std::min<std::uint16_t>(desc.width, static_cast<std::uint16_t>(value.len - p));
        std::string literal = StrToStd(SqlParam(StrDesc{value.ptr + p, take}, desc.type));
        std::string name = StrToStd(FieldName(file, list.fields[i]));
        // Left out, a comparison keeps to its values; the equality of earlier fields stays whole.
        bool notNull = SqlFieldNotNull(file, list.fields[i]) || (orNull == kOrNullLeftOut && mode != kCmpEqual);
        bool continues = std::uint32_t(p) + desc.width < value.len;
        std::uint8_t fieldMode = continues ? static_cast<std::uint8_t>(mode & kStrictBits) : mode;
        std::string compare = SqlCompare(name, mode == kCmpEqual ? std::uint8_t{kCmpEqual} : fieldMode, literal, desc.type, notNull);
        // A value that ends inside a text field bounds it as a prefix when it is an upper limit.
        std::string prefix = FieldText(StrDesc{value.ptr + p, take});
        if (end == kEndsAsPrefix && fieldMode == kCmpLessEq && take < desc.width && !SqlNumericType(desc.type) &&
            !prefix.empty())
            compare = PrefixUpTo(name, prefix, desc.type, notNull);
        if (mode == kCmpEqual) {
            cond = SqlCombine(cond, kJoinAnd, compare);
        } else if (i == firstField) {
            cond = compare;
        } else {
            std::string equal = KeyConditionText(StrDesc{value.ptr, p}, file, key, kCmpEqual, firstField);
            cond = SqlCombine(cond, kJoinOr, "(" + SqlCombine(equal, kJoinAnd, compare) + ")");
        }
        p = static_cast<std::uint16_t>(p + desc.width);
    }
    return cond;
}

StrDesc SqlKeyCondition(StrDesc value, std::uint8_t file, std::uint16_t key, std::uint8_t mode) {
    return StrFromStd(KeyConditionText(value, file, key, mode));
}

namespace {

// How far low and high agree: the fields consumed as an equality and their width.
struct RangeShare {
    std::uint16_t width = 0;
    std::uint16_t fields = 0;
};

RangeShare Shared(std::uint8_t file, std::uint16_t key, StrDesc low, StrDesc high, std::uint8_t mode) {
    KeyFieldList list = KeyFields(file, key);
    std::uint16_t shorter = std::min(low.len, high.len);
    RangeShare share;
    for (std::uint16_t i = 0; i < list.count && share.width < shorter; ++i) {
        std::uint16_t width = FieldInfo(file, list.fields[i]).width;
        if (width == 0) break;
        std::uint32_t upto = std::uint32_t(share.width) + width;
        std::uint16_t lowPart = static_cast<std::uint16_t>(std::min<std::uint32_t>(upto, low.len));
        std::uint16_t highPart = static_cast<std::uint16_t>(std::min<std::uint32_t>(upto, high.len));
        if (lowPart != highPart || std::memcmp(low.ptr, high.ptr, lowPart) != 0) break;
        // A high value that ends inside this field is a prefix, not one value: 'M' to 'M' is every M.
        if (highPart < upto && !SqlNumericType(FieldInfo(file, list.fields[i]).type)) break;
        // With an even (strict) mode the last field is always compared, never taken as equal.
        if ((mode & 1) == 0 && i + 1 == list.count) break;
        share.width = static_cast<std::uint16_t>(std::min<std::uint32_t>(upto, shorter));
        ++share.fields;
    }
    return share;
}

// The range condition with middle as the comparison of low's bytes after the shared part.
std::string Range(std::uint8_t file, std::uint16_t key, StrDesc low, StrDesc high, StrDesc extra, std::uint8_t mode,
                  RangeShare share, const std::string& middle) {
    std::string cond = KeyConditionText(StrDesc{low.ptr, share.width}, file, key, kCmpEqual);
    cond = SqlCombine(cond, kJoinAnd, middle);
    StrDesc highRest{high.ptr + std::min(share.width, high.len),
                     static_cast<std::uint16_t>(high.len - std::min(share.width, high.len))};
    if (highRest.len != 0 && !(highRest.len == 1 && highRest.bytes()[0] == kNoLimit)) {
        std::uint8_t highMode = (mode & kUpwardBit) ? kCmpLessEq : kCmpGreaterEq;
        cond = SqlCombine(cond, kJoinAnd,
                          KeyConditionText(highRest, file, key, highMode, share.fields, kOrNullJoined, kEndsAsPrefix));
    }
    return SqlCombine(cond, kJoinAnd, StrToStd(extra));
}

// The value's part for field i of the key list starting at byte p is NULL in SQL.
bool NullPart(std::uint8_t file, std::uint16_t field, StrDesc value, std::uint16_t p) {
    DynScope scope;
    FieldDesc desc = FieldInfo(file, field);
    std::uint16_t take = std::min<std::uint16_t>(desc.width, static_cast<std::uint16_t>(value.len - p));
    return StrEq(SqlParam(StrDesc{value.ptr + p, take}, desc.type), S("NULL"));
}

}  // namespace

StrDesc SqlRangeCondition(std::uint8_t file, std::uint16_t key, StrDesc low, StrDesc high, StrDesc extra,
                          std::uint8_t mode) {
    if (low.IsError()) return low;
    if (high.IsError()) return high;
    RangeShare share = Shared(file, key, low, high, mode);
    std::string middle;
    if (low.len > share.width) {
        StrDesc rest{low.ptr + share.width, static_cast<std::uint16_t>(low.len - share.width)};
        middle = KeyConditionText(rest, file, key, mode, share.fields);
    }
    return StrFromStd(Range(file, key, low, high, extra, mode, share, middle));
}

bool SqlBackwardNullSplit(std::uint8_t file, std::uint16_t key, StrDesc low, StrDesc high, StrDesc extra,
                          std::string& plain, std::string& nulls) {
    if (low.IsError() || high.IsError()) return false;
    constexpr std::uint8_t mode = kCmpLess;
    RangeShare share = Shared(file, key, low, high, mode);
    KeyFieldList list = KeyFields(file, key);
    if (low.len <= share.width || share.fields >= list.count) return false;
    // The shared equality must hold one value per field: "F" = '' OR "F" IS NULL would let rows of
    // two different values there, and their order would mix the two groups.
    std::uint16_t p = 0;
    for (std::uint16_t i = 0; i < share.fields; ++i) {
        if (!SqlFieldNotNull(file, list.fields[i]) && NullPart(file, list.fields[i], low, p)) return false;
        p = static_cast<std::uint16_t>(p + FieldInfo(file, list.fields[i]).width);
    }
    // The first field compared must take NULLs in (nullable, compared with a value); every later
    // field reached must not, or its NULL rows would come between the plain ones.
    for (std::uint16_t i = share.fields; i < list.count && p < low.len; ++i) {
        bool orNull = !SqlFieldNotNull(file, list.fields[i]) && !NullPart(file, list.fields[i], low, p);
        if (orNull != (i == share.fields)) return false;
        p = static_cast<std::uint16_t>(p + FieldInfo(file, list.fields[i]).width);
    }
    StrDesc rest{low.ptr + share.width, static_cast<std::uint16_t>(low.len - share.width)};
    plain = Range(file, key, low, high, extra, mode, share,
                  KeyConditionText(rest, file, key, mode, share.fields, kOrNullLeftOut));
    DynScope scope;
    nulls = Range(file, key, low, high, extra, mode, share,
                  SqlIdent(StrToStd(FieldName(file, list.fields[share.fields]))) + " IS NULL");
    return true;
}

}  // namespace rt
