// The 640 x 480 indexed screen: a plain value holding pixels and palette.
// Only the graphics kit writes it; backends read it to present or to save
// screenshots.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace cw::platform {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// A palette entry with 16-bit components (8-bit values widened by << 8).
struct Rgb16 {
    uint16_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb16&) const = default;
};

// The 16-colour identity palette of the screen (standard VGA colours).
std::array<Rgb16, 256> defaultPalette();

class Framebuffer {
public:
    Framebuffer();

    static bool inside(int x, int y) {
        return x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight;
    }
    // Pixels outside the screen read as 0 and ignore writes.
    uint8_t at(int x, int y) const { return inside(x, y) ? pixels_[index(x, y)] : 0; }
    void set(int x, int y, uint8_t colour) {
        if (inside(x, y)) pixels_[index(x, y)] = colour;
    }
    void clear(uint8_t colour) { pixels_.fill(colour); }

    const uint8_t* data() const { return pixels_.data(); }
    uint8_t* data() { return pixels_.data(); }

    std::array<Rgb16, 256>& palette() { return palette_; }
    const std::array<Rgb16, 256>& palette() const { return palette_; }

    bool operator==(const Framebuffer&) const = default;

private:
    static size_t index(int x, int y) { return static_cast<size_t>(y) * kScreenWidth + x; }
    std::array<uint8_t, kScreenWidth * kScreenHeight> pixels_{};
    std::array<Rgb16, 256> palette_;
};

// Writes the framebuffer through its palette as an 8-bit RGB PNG.
// Returns false (and leaves no partial file) when it cannot be written.
[[nodiscard]] bool writePng(const Framebuffer& fb, const std::string& path);

}  // namespace cw::platform
