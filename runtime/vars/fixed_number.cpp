// Fixed-point arithmetic, rounding, and the number texts (canonical and edited).
#include "runtime/vars/fixed_number.h"

#include <limits>
#include <string>

#include "runtime/vars/var_system.h"

namespace rt {
namespace {

using Wide = __int128;

// Every result saturates to these bounds instead of wrapping, and each 128-bit intermediate is
// clamped back to them.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Saturates a wide intermediate into 64 bits: a sum or product that overflows becomes the largest
// or smallest value and keeps its sign.
std::int64_t Clamp(Wide v) {
    if (v > Wide(kMax)) return kMax;
    if (v < Wide(kMin)) return kMin;
    return static_cast<std::int64_t>(v);
}

// Divides and rounds halves away from zero, with 0 for a zero divisor: 7/2 gives q 3 and r 1, and
// 2*1 >= 2 lifts it to 4; -7/2 gives -3 and falls to -4.
Wide WideRoundDiv(Wide n, Wide d) {
    if (d == 0) return 0;
    Wide q = n / d, r = n % d;
    Wide ar = r < 0 ? -r : r, ad = d < 0 ? -d : d;
    if (ar != 0 && 2 * ar >= ad) q += ((n < 0) != (d < 0)) ? -1 : 1;
    return q;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }


}  // namespace

// "D<n>" anywhere in the text becomes n zero digits (more than 20 could only overflow).
std::string NumExpandZeros(std::string t) {
    // Only the first 'D' is expanded, and its count is read up to the first non-digit: "1D3"
    // becomes "1000", and a 'D' with no count simply vanishes.
    std::size_t d = t.find('D');
    if (d == std::string::npos) return t;
    std::size_t k = d + 1;
    unsigned zeros = 0;
    while (k < t.size() && IsDigit(t[k])) {
        zeros = zeros * 10 + unsigned(t[k] - '0');
        if (zeros > 20) zeros = 20;
        ++k;
    }
    return t.substr(0, d) + std::string(zeros, '0') + t.substr(k);
}

// The decimal places of fixed numbers come from SysVar(kSysPrecis), clamped to 0..18 because 10^18
// is the largest power of ten an int64 holds.
int NumDecimals() {
    int p = SysVar(kSysPrecis);
    if (p < 0) return 0;
    return p > 18 ? 18 : p;
}

std::int64_t NumPow10(int k) {
    static constexpr std::int64_t kPowers[] = {1,
                                               10,
                                               100,
                                               1000,
                                               10000,
                                               100000,
                                               1000000,
                                               10000000,
                                               100000000,
                                               1000000000,
                                               10000000000,
                                               100000000000,
                                               1000000000000,
                                               10000000000000,
                                               100000000000000,
                                               1000000000000000,
                                               10000000000000000,
                                               100000000000000000,
                                               1000000000000000000};
    // A power outside 0..18 has no table entry and gives 0.
    if (k < 0 || k > 18) return 0;
    return kPowers[k];
}

// The factor between a value and its stored integer: with 2 decimals it is 100, so 1.50 is held as
// 150.
std::int64_t NumScale() { return NumPow10(NumDecimals()); }

std::int64_t NumRoundDiv(std::int64_t n, std::int64_t d) {
    // Every integer read and every rescale divides: in 64 bits, unless a value is the one whose
    // negation does not fit (the wide form handles it).
    if (d == 0) return 0;
    if (n == kMin || d == kMin) return Clamp(WideRoundDiv(n, d));
    std::int64_t q = n / d, r = n % d;
    std::int64_t ar = r < 0 ? -r : r, ad = d < 0 ? -d : d;
    // ar >= ad - ar is 2*ar >= ad, written so that doubling the remainder cannot overflow.
    if (ar != 0 && ar >= ad - ar) q += ((n < 0) != (d < 0)) ? -1 : 1;
    return q;
}

// Upward this multiplies by 10^k; downward it rounds to a multiple of 10^k, so going from 4 to 2
// places turns 12345 (1.2345) into 12300.
FixedNumber NumRescale(FixedNumber n, int from, int to) {
    if (to == from) return n;
    if (to > from) {
        int k = to - from;
        // More than 18 places up overflows any nonzero value, so it saturates by sign.
        if (k > 18) return n == 0 ? 0 : (n > 0 ? kMax : kMin);
        return Clamp(Wide(n) * NumPow10(k));
    }
    int k = from - to;
    if (k > 18) return 0;  // a multiple of 10^19 or more: every 64-bit value rounds to 0 or overflows
    Wide unit = NumPow10(k);
    return Clamp(WideRoundDiv(n, unit) * unit);
}

// Rounds to the nearest integer: 250 at scale 100 (2.50) gives 3.
std::int64_t NumInteger(FixedNumber n) { return NumRoundDiv(n, NumScale()); }

FixedNumber NumFromInteger(std::int64_t i) { return Clamp(Wide(i) * NumScale()); }

FixedNumber NumAdd(FixedNumber a, FixedNumber b) { return Clamp(Wide(a) + b); }

FixedNumber NumSub(FixedNumber a, FixedNumber b) { return Clamp(Wide(a) - b); }

FixedNumber NumMul(FixedNumber a, FixedNumber b) { return Clamp(WideRoundDiv(Wide(a) * b, NumScale())); }

FixedNumber NumDiv(FixedNumber a, FixedNumber b) {
    if (b == 0) return 0;
    // The dividend is scaled up first so that the quotient keeps the scale.
    return Clamp(WideRoundDiv(Wide(a) * NumScale(), b));
}

FixedNumber NumPercent(FixedNumber a, FixedNumber b) {
    // Takes a percent of b and rounds twice: at scale 100, 15% of 200 is 1500 * 20000 = 30000000,
    // over 100 and then over 100 again gives 3000, i.e. 30.00.
    return Clamp(WideRoundDiv(WideRoundDiv(Wide(a) * b, 100), NumScale()));
}

FixedNumber NumRoundTo(FixedNumber a, FixedNumber b) {
    std::int64_t s = NumScale();
    // b's integer part is the number of decimals to round a to, clamped to ±40. At 2 decimals, a =
    // 12345 (123.45) and b = 1.00 round through a unit of 10 to 12350, i.e. 123.50. A negative
    // count rounds left of the point.
    std::int64_t n = s == 0 ? 0 : b / s;  // the integer part, truncated
    if (n > 40) n = 40;
    if (n < -40) n = -40;
    int p = NumDecimals();
    return NumRescale(a, p, static_cast<int>(n));
}

FixedNumber NumReadDecimals(StrDesc text, int decimals) {
    // An error or empty text reads as 0. Only spaces are trimmed, and reading stops at the first
    // character that does not belong to the number.
    if (text.IsError() || text.len == 0) return 0;
    if (decimals < 0) decimals = 0;
    if (decimals > 18) decimals = 18;
    std::string t(text.ptr, text.len);
    std::size_t b = t.find_first_not_of(' '), e = t.find_last_not_of(' ');
    if (b == std::string::npos) return 0;
    t = NumExpandZeros(t.substr(b, e - b + 1));

    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    Wide v = 0;
    for (; i < t.size() && IsDigit(t[i]); ++i) {
        v = v * 10 + (t[i] - '0');
        // Capping at one past the maximum keeps the 128-bit value from overflowing on long digit
        // runs. The final clamp still turns it into the maximum, or into the minimum once negated.
        if (v > Wide(kMax)) v = Wide(kMax) + 1;  // stays beyond the range; clamped below
    }
    v *= NumPow10(decimals);
    if (i < t.size() && t[i] == '.') {
        // The first `decimals` digits after the point, then the next one decides the rounding.
        ++i;
        // unit falls by ten for each place, so the first decimal weighs 10^(decimals-1); missing
        // digits count as zero.
        std::int64_t unit = NumPow10(decimals);
        for (int k = 0; k < decimals; ++k) {
            unit /= 10;
            if (i < t.size() && IsDigit(t[i])) v += Wide(t[i++] - '0') * unit;
        }
        // Only the single digit after the kept ones rounds: with 2 decimals, "-1.235" reads 123,
        // the 5 makes it 124, and the sign gives -124.
        if (i < t.size() && IsDigit(t[i]) && t[i] >= '5') v += 1;
    }
    return Clamp(negative ? -v : v);
}

FixedNumber NumRead(StrDesc text) { return NumReadDecimals(text, NumDecimals()); }

StrDesc NumTextDecimals(FixedNumber n, int decimals) {
    // Zero gives the empty string, not "0".
    if (n == 0) return StrEmpty();
    if (decimals < 0) decimals = 0;
    if (decimals > 18) decimals = 18;
    // Negating in unsigned arithmetic lets the minimum value, whose negation does not fit, still
    // get its digits.
    std::uint64_t u = n < 0 ? 0u - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    std::string digits = std::to_string(u);
    std::size_t p = static_cast<std::size_t>(decimals);
    // Digits are zero-padded to at least the decimal count, and trailing decimal zeros are
    // dropped: 5 at 2 decimals gives ".05" with no leading zero, and 150 gives "1.5".
    if (digits.size() < p) digits.insert(0, p - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - p);
    std::string frac = digits.substr(digits.size() - p);
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    std::string out = (n < 0 ? "-" : "") + whole + (frac.empty() ? "" : "." + frac);
    return StrCopy(StrDesc{out.data(), static_cast<std::uint16_t>(out.size())});
}

StrDesc NumText(FixedNumber n) { return NumTextDecimals(n, NumDecimals()); }

}  // namespace rt
