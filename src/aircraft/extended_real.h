// The 80-bit x87 extended real as stored in aircraft files (64-bit
// significand with explicit integer bit, 15-bit exponent, sign), converted
// to and from the host's floating types by our own code so that files read
// the same on every machine whatever its long double looks like.
#pragma once

#include <array>
#include <cstdint>

#include "platform/bytes.h"

namespace cw::aircraft {

struct Extended80 {
    uint64_t significand = 0;  // bit 63 is the explicit integer bit
    uint16_t sign_exponent = 0;  // bit 15 sign, bits 0-14 biased exponent (bias 16383)

    bool operator==(const Extended80&) const = default;
};

// Exact for every double (an extended real holds every double).
[[nodiscard]] Extended80 toExtended(double value);
// Rounds to nearest, ties to even, when the host's long double is narrower.
[[nodiscard]] Extended80 toExtended(long double value);
// Rounds to nearest, ties to even (subnormal results included); overflow
// gives infinity, NaN stays NaN.
[[nodiscard]] double extendedToDouble(const Extended80& x);
[[nodiscard]] long double extendedToLongDouble(const Extended80& x);

inline Extended80 readExtended(platform::ByteReader& in) {
    Extended80 x;
    x.significand = static_cast<uint64_t>(in.u32());
    x.significand |= static_cast<uint64_t>(in.u32()) << 32;
    x.sign_exponent = in.u16();
    return x;
}

inline void writeExtended(platform::ByteWriter& out, const Extended80& x) {
    out.u32(static_cast<uint32_t>(x.significand));
    out.u32(static_cast<uint32_t>(x.significand >> 32));
    out.u16(x.sign_exponent);
}

}  // namespace cw::aircraft
