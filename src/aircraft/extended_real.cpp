/*
 * Converts between host floating types and the 80-bit form by splitting a value into a 64-bit
 * significand and a power of two. Encoding uses frexp for the split and pack to choose between
 * normal, denormal and infinite results. Decoding reverses the scaling with ldexp, after rounding
 * the significand as an integer where a double is too narrow. One shared helper does that integer
 * rounding for both denormals and doubles.
 */
#include "aircraft/extended_real.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace cw::aircraft {

namespace {

constexpr int kBias = 16383;
constexpr uint16_t kMaxExponent = 0x7FFF;
constexpr uint64_t kIntegerBit = uint64_t{1} << 63;

Extended80 special(bool negative, uint64_t significand, uint16_t exponent) {
    return Extended80{significand, static_cast<uint16_t>((negative ? 0x8000 : 0) | exponent)};
}

// Rounds mant / 2^shift to nearest, ties to even (shift may exceed 63).
uint64_t shiftRightRounded(uint64_t mant, int shift) {
    // Worked cases with shift 1: 5 is halfway between 2 and 3 and goes to the even 2, while 7 is
    // halfway between 3 and 4 and goes to 4.
    if (shift <= 0) return mant;
    // Beyond 64 even the largest 64-bit value is less than half a unit, so it rounds to 0.
    if (shift > 64) return 0;
    // A shift of exactly 64 is handled apart because shifting a 64-bit value by its full width is
    // undefined; all the bits are then remainder.
    uint64_t q = shift == 64 ? 0 : mant >> shift;
    uint64_t rem = shift == 64 ? mant : mant & ((uint64_t{1} << shift) - 1);
    uint64_t half = uint64_t{1} << (shift - 1);
    if (rem > half || (rem == half && (q & 1))) ++q;
    return q;
}

// significand * 2^(exponent - 63) with bit 63 set, to the stored form.
Extended80 pack(bool negative, uint64_t significand, long exponent) {
    long biased = exponent + kBias;
    if (biased >= kMaxExponent) return special(negative, kIntegerBit, kMaxExponent);
    if (biased <= 0) {
        // Below the normal range: denormal with exponent field 0 (scale 2^-16382).
        uint64_t m = shiftRightRounded(significand, static_cast<int>(1 - biased));
        // Rounding up into bit 63 makes it the smallest normal, which has
        // the same bits with exponent field 1.
        if (m & kIntegerBit) return special(negative, m, 1);
        return special(negative, m, 0);
    }
    return special(negative, significand, static_cast<uint16_t>(biased));
}

}  // namespace

Extended80 toExtended(double value) {
    bool negative = std::signbit(value);
    if (std::isnan(value)) return special(negative, kIntegerBit | (kIntegerBit >> 1), kMaxExponent);
    if (std::isinf(value)) return special(negative, kIntegerBit, kMaxExponent);
    if (value == 0) return special(negative, 0, 0);
    int e = 0;
    double m = std::frexp(std::fabs(value), &e);  // [0.5, 1), 53 bits: exact below
    // For 1.0, frexp gives 0.5 with e = 1, so the significand is 2^63 and pack receives exponent
    // 0, stored as 16383. The e - 1 accounts for frexp's range starting at one half.
    auto significand = static_cast<uint64_t>(std::ldexp(m, 64));
    return pack(negative, significand, e - 1);
}

Extended80 toExtended(long double value) {
    bool negative = std::signbit(value);
    if (std::isnan(value)) return special(negative, kIntegerBit | (kIntegerBit >> 1), kMaxExponent);
    if (std::isinf(value)) return special(negative, kIntegerBit, kMaxExponent);
    if (value == 0) return special(negative, 0, 0);
    int e = 0;
    long double m = std::frexp(std::fabs(value), &e);
    long double scaled = std::ldexp(m, 64);
    if constexpr (LDBL_MANT_DIG > 64) scaled = std::nearbyint(scaled);  // wider hosts round once
    // Rounding on a wider host can reach 2^64, which does not fit in uint64_t. Halving it and
    // raising the exponent keeps the value the same.
    if (scaled >= std::ldexp(1.0L, 64)) {
        scaled = std::ldexp(1.0L, 63);
        ++e;
    }
    return pack(negative, static_cast<uint64_t>(scaled), static_cast<long>(e) - 1);
}

double extendedToDouble(const Extended80& x) {
    bool negative = (x.sign_exponent & 0x8000) != 0;
    int exponent = x.sign_exponent & kMaxExponent;
    uint64_t mant = x.significand;
    if (exponent == kMaxExponent) {
        // The integer bit is masked off, so only the remaining bits decide between infinity and
        // NaN.
        double r = (mant & ~kIntegerBit) == 0 ? std::numeric_limits<double>::infinity()
                                              : std::numeric_limits<double>::quiet_NaN();
        return negative ? -r : r;
    }
    if (mant == 0) return negative ? -0.0 : 0.0;
    // value = mant * 2^scale
    int scale = (exponent == 0 ? 1 : exponent) - kBias - 63;
    // Searches for the top set bit instead of assuming bit 63, which covers denormals. The loop
    // ends only because a zero significand has already returned.
    int high = 63;
    while (!(mant >> high)) --high;
    // Lowest bit a double keeps: 53 significant bits, nothing below 2^-1074.
    int low = std::max(high - 52, -1074 - scale);
    double r;
    if (low <= 0) {
        r = std::ldexp(static_cast<double>(mant), scale);  // at most 53 bits: exact
    } else {
        // With the top bit at 63 and a normal result, low is 11 and 53 bits remain. This is the
        // only rounding: the cast and ldexp after it are exact unless the result overflows.
        uint64_t q = shiftRightRounded(mant, low);
        r = std::ldexp(static_cast<double>(q), scale + low);  // overflow gives infinity
    }
    return negative ? -r : r;
}

long double extendedToLongDouble(const Extended80& x) {
    // A long double with fewer than 64 significand bits cannot hold every stored value, so such
    // hosts take the correctly rounded double.
    if constexpr (LDBL_MANT_DIG < 64) {
        return extendedToDouble(x);
    } else {
        bool negative = (x.sign_exponent & 0x8000) != 0;
        int exponent = x.sign_exponent & kMaxExponent;
        uint64_t mant = x.significand;
        if (exponent == kMaxExponent) {
            long double r = (mant & ~kIntegerBit) == 0 ? std::numeric_limits<long double>::infinity()
                                                       : std::numeric_limits<long double>::quiet_NaN();
            return negative ? -r : r;
        }
        int scale = (exponent == 0 ? 1 : exponent) - kBias - 63;
        // The type holds all 64 bits, so the cast is exact. A zero significand stays zero here and
        // needs no case of its own.
        long double r = std::ldexp(static_cast<long double>(mant), scale);
        return negative ? -r : r;
    }
}

}  // namespace cw::aircraft
