// Conversions that cannot overflow, for figures computed from what files
// say: a double truncated toward zero and held inside a range (NaN gives 0).
#pragma once

#include <cmath>
#include <cstdint>

namespace cw::platform {

inline int32_t truncClamped(double v, int32_t lo, int32_t hi) {
    if (std::isnan(v)) return 0;
    if (v <= lo) return lo;
    if (v >= hi) return hi;
    return static_cast<int32_t>(v);
}

inline int32_t truncToInt32(double v) { return truncClamped(v, INT32_MIN, INT32_MAX); }

// A number of minutes: a leg never takes more than this many (about 70
// days), so sums over a route stay far inside 32 bits.
inline constexpr int32_t kMaxMinutes = 100000;
inline int32_t truncMinutes(double v) { return truncClamped(v, -kMaxMinutes, kMaxMinutes); }

}  // namespace cw::platform
