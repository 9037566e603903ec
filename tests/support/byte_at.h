// Reading fields straight out of a file image by offset, for tests that pin
// a format's layout. Deliberately separate from the program's own reader,
// so a wrong offset shared by encoder and decoder still shows.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace cw::test {

inline int16_t i16At(const std::vector<uint8_t>& b, size_t off) {
    return static_cast<int16_t>(b.at(off) | b.at(off + 1) << 8);
}
inline int32_t i32At(const std::vector<uint8_t>& b, size_t off) {
    return static_cast<int32_t>(b.at(off) | b.at(off + 1) << 8 | b.at(off + 2) << 16 |
                                static_cast<uint32_t>(b.at(off + 3)) << 24);
}
inline double f64At(const std::vector<uint8_t>& b, size_t off) {
    uint64_t u = 0;
    for (size_t i = 8; i-- > 0;) u = (u << 8) | b.at(off + i);
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}
// The NUL-terminated text at `off` (up to the end of the image).
inline std::string textAt(const std::vector<uint8_t>& b, size_t off) {
    std::string s;
    for (size_t i = off; i < b.size() && b[i] != 0; ++i) s.push_back(static_cast<char>(b[i]));
    return s;
}
// Exactly n bytes at `off`.
inline std::string textAt(const std::vector<uint8_t>& b, size_t off, size_t n) {
    return std::string(b.begin() + static_cast<long>(off), b.begin() + static_cast<long>(off + n));
}
inline bool zerosAt(const std::vector<uint8_t>& b, size_t off, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (b.at(off + i) != 0) return false;
    return true;
}

}  // namespace cw::test
