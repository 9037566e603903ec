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

// Holds a field read from a file inside lo..hi; counts it in `changed`
// when it had to be moved.
template <typename T>
void limitField(T& v, long lo, long hi, int& changed) {
    if (v < lo) v = static_cast<T>(lo), ++changed;
    if (v > hi) v = static_cast<T>(hi), ++changed;
}

}  // namespace cw::platform
