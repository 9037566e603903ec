#include "aircraft/extended_real.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace cw::aircraft {
namespace {

constexpr uint64_t kTop = uint64_t{1} << 63;

TEST(ExtendedReal, KnownEncodings) {
    struct Case {
        double value;
        uint64_t significand;
        uint16_t sign_exponent;
    };
    const Case cases[] = {
        {0.0, 0, 0x0000},
        {-0.0, 0, 0x8000},
        {1.0, kTop, 0x3FFF},
        {-2.0, kTop, 0xC000},
        {0.5, kTop, 0x3FFE},
        {3.0, kTop | (kTop >> 1), 0x4000},
        {std::numeric_limits<double>::max(), 0xFFFFFFFFFFFFF800ull, 0x43FE},
        {std::numeric_limits<double>::min(), kTop, 0x3C01},
        {std::numeric_limits<double>::denorm_min(), kTop, 0x3BCD},  // 2^-1074, normal in extended
        {std::numeric_limits<double>::infinity(), kTop, 0x7FFF},
    };
    for (const auto& c : cases) {
        Extended80 x = toExtended(c.value);
        EXPECT_EQ(x.significand, c.significand) << c.value;
        EXPECT_EQ(x.sign_exponent, c.sign_exponent) << c.value;
    }
}

TEST(ExtendedReal, EveryDoubleRoundTripsExactly) {
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             -1.0,
                             0.1,
                             -123456.789,
                             1e300,
                             -1e-300,
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(),
                             -3 * std::numeric_limits<double>::denorm_min(),
                             std::nextafter(std::numeric_limits<double>::min(), 0.0),  // largest subnormal
                             std::nextafter(1.0, 2.0),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double v : values) {
        double back = extendedToDouble(toExtended(v));
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << v;
        EXPECT_EQ(static_cast<double>(extendedToLongDouble(toExtended(v))), v) << v;
    }
    EXPECT_TRUE(std::isnan(extendedToDouble(toExtended(std::nan("")))));
}

TEST(ExtendedReal, NarrowingRoundsToNearestEven) {
    // 1 + k * 2^-63 for k below, at and above the half-way point of a double's
    // last place (2^-52), with an even and an odd last bit.
    struct Case {
        uint64_t significand;
        uint16_t sign_exponent;
        double expected;
    };
    const double ulp = std::ldexp(1.0, -52);
    const Case cases[] = {
        {kTop | 0x3FF, 0x3FFF, 1.0},               // below half: down
        {kTop | 0x400, 0x3FFF, 1.0},               // exact half, even: down
        {kTop | 0x401, 0x3FFF, 1.0 + ulp},         // above half: up
        {kTop | 0xC00, 0x3FFF, 1.0 + 2 * ulp},     // half with odd last bit: up to even
        {~uint64_t{0}, 0x3FFF, 2.0},               // carries into the exponent
        {~uint64_t{0}, 0x43FE, std::numeric_limits<double>::infinity()},  // above max double
        {kTop, 0x3BCC, 0.0},                        // 2^-1075, a tie: to even zero
        {kTop | 1, 0x3BCC, std::numeric_limits<double>::denorm_min()},  // just above: up
        {kTop, 0x3BCB, 0.0},                        // far below the smallest subnormal
        {kTop | (kTop >> 1), 0x3BCD, 2 * std::numeric_limits<double>::denorm_min()},  // 1.5 x tiny: to even 2
        {kTop, 0x0000, 0.0},                        // extended denormal range
        {kTop, 0x8001, -0.0},                       // tiny negative keeps its sign
    };
    for (const auto& c : cases) {
        double d = extendedToDouble(Extended80{c.significand, c.sign_exponent});
        EXPECT_EQ(d, c.expected) << std::hex << c.significand << " " << c.sign_exponent;
        EXPECT_EQ(std::signbit(d), std::signbit(c.expected));
    }
}

TEST(ExtendedReal, LongDoubleKeepsTheFullSignificandWhereTheHostHasIt) {
    if constexpr (LDBL_MANT_DIG >= 64) {
        const Extended80 values[] = {{kTop | 1, 0x3FFF}, {~uint64_t{0}, 0x4010}, {kTop | 0x12345, 0xBFF0}};
        for (const auto& x : values) EXPECT_EQ(toExtended(extendedToLongDouble(x)), x);
    } else {
        GTEST_SKIP() << "host long double is narrower than 64 bits";
    }
}

TEST(ExtendedReal, BytesAreLittleEndianTenBytes) {
    platform::ByteWriter out;
    writeExtended(out, toExtended(1.0));
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
    EXPECT_EQ(out.data(), expected);
    platform::ByteReader in(out.data());
    EXPECT_EQ(extendedToDouble(readExtended(in)), 1.0);
    EXPECT_TRUE(in.ok());
}

}  // namespace
}  // namespace cw::aircraft
