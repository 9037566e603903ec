// Reads a PNG written by the program's screenshots, for checking pixels.
#pragma once

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace cw::test {

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // 3 bytes a pixel, rows top to bottom
    bool ok() const { return width > 0; }
    // 0xRRGGBB of a pixel.
    unsigned pixel(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return (p[0] << 16) | (p[1] << 8) | p[2];
    }
};

inline Image readPng(const std::string& path) {
    Image img;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return img;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> buf(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) {
        png_image_free(&image);
        return img;
    }
    img.width = static_cast<int>(image.width);
    img.height = static_cast<int>(image.height);
    img.rgb = std::move(buf);
    return img;
}

// The standard colours of the 16-colour palette, as a screenshot shows them.
inline constexpr unsigned kBlack = 0x000000, kBlue = 0x0000AA, kRed = 0xAA0000,
                          kLightGrey = 0xAAAAAA, kDarkGrey = 0x555555, kYellow = 0xFFFF55,
                          kWhite = 0xFFFFFF;

}  // namespace cw::test
