/*
 * Supplies the screen's starting palette and saves a framebuffer as a PNG. writePng looks up each
 * pixel's palette entry, narrows it to 8 bits a component and passes whole rows to libpng. The
 * output goes to a temporary file that takes the target's name after everything has succeeded.
 */
#include "platform/framebuffer.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace cw::platform {

std::array<Rgb16, 256> defaultPalette() {
    // The 16 standard VGA colours; the upper entries start black.
    static constexpr uint8_t vga[16][3] = {
        {0, 0, 0},       {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
        {170, 0, 0},     {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
        {85, 85, 85},    {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
        {255, 85, 85},   {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
    };
    std::array<Rgb16, 256> p{};
    // 170 becomes 170 << 8 = 43520, and writePng's shift by 8 gives back exactly 170.
    for (int i = 0; i < 16; ++i)
        p[i] = {static_cast<uint16_t>(vga[i][0] << 8), static_cast<uint16_t>(vga[i][1] << 8),
                static_cast<uint16_t>(vga[i][2] << 8)};
    return p;
}

Framebuffer::Framebuffer() : palette_(defaultPalette()) {}

bool writePng(const Framebuffer& fb, const std::string& path) {
    // Write beside the target and rename, so a failed write leaves no half file.
    const std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    // libpng reports a fatal error by jumping back to this setjmp, which then returns non-zero;
    // the drawing block is skipped and the cleanup below still runs.
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    if (ok) {
        png_init_io(png, f);
        png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(kScreenWidth * 3);
        const auto& pal = fb.palette();
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                const Rgb16& c = pal[fb.at(x, y)];
                row[x * 3 + 0] = static_cast<png_byte>(c.r >> 8);
                row[x * 3 + 1] = static_cast<png_byte>(c.g >> 8);
                row[x * 3 + 2] = static_cast<png_byte>(c.b >> 8);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    // Either structure may not have been created, so a null pointer stands in for its address.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Closing writes out the last buffered bytes, so a full disk may show up only here; it must
    // come before the rename.
    if (std::fclose(f) != 0) ok = false;
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, path, ec);
    if (!ok || ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace cw::platform
