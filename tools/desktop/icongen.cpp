// Draws the desktop icon from the program's own start-up picture: the
// compass rose of LOGO.PCX cut out as a disc on a transparent ground and
// scaled down by area averaging, written as RGBA PNG files:
//
//     icongen LOGO.PCX OUTPUT_DIR SIZE...
//
// gives OUTPUT_DIR/cirrowend-SIZE.png for each size.
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "ui/pcx.h"

namespace {

// The compass rose in the 640 x 480 picture.
constexpr double kCentreX = 500.5, kCentreY = 170.5, kRadius = 106;

// Writes a square 8-bit RGBA image through a temporary file beside the target, which is renamed
// onto the target after a complete write and close. rgba must hold size * size * 4 bytes, row by
// row without padding.
bool writeRgba(const std::string& path, int size, const std::vector<unsigned char>& rgba) {
    const std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool ok = png && info;  // kept across the error jump
    // With no error handler given, libpng reports a failure by jumping back here, where setjmp
    // then returns nonzero. Writing is skipped and control still reaches the clean-up below.
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    if (ok) {
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                     PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < size; ++y)
            png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * size * 4));
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Buffered data may reach the disk as late as this close, so a full disk can show up here
    // first. The file must be closed before it is renamed.
    if (std::fclose(f) != 0) ok = false;
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, path, ec);
    if (!ok || ec) std::filesystem::remove(tmp, ec);
    return ok && !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: icongen LOGO.PCX OUTPUT_DIR SIZE...\n");
        return 2;
    }
    const auto bytes = cw::platform::readWholeFile(argv[1]);
    if (!bytes) {
        std::fprintf(stderr, "icongen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string error;
    auto image = cw::ui::decodePcx(*bytes, &error);
    // The disc covers x 394.5..606.5 and y 64.5..276.5, so a picture of at least 640 x 480 keeps
    // each sample inside it.
    if (!image || image->width < 640 || image->height < 480) {
        std::fprintf(stderr, "icongen: %s is not the start-up picture (%s)\n", argv[1], error.c_str());
        return 1;
    }
    for (int a = 3; a < argc; ++a) {
        // Text that is not a number gives 0 and fails the range check. A bad size ends the run,
        // but icons for the sizes before it are already written.
        const int size = std::atoi(argv[a]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "icongen: bad size %s\n", argv[a]);
            return 2;
        }
        // Each output pixel averages a grid of samples of the disc.
        constexpr int kSub = 8;
        // Picture pixels per icon pixel: 212 / 16 = 13.25 for size 16, and below 1 for sizes over
        // 212, where the rose is enlarged.
        const double scale = 2 * kRadius / size;
        std::vector<unsigned char> rgba(static_cast<size_t>(size) * size * 4);
        for (int oy = 0; oy < size; ++oy)
            for (int ox = 0; ox < size; ++ox) {
                double r = 0, g = 0, b = 0;
                int inside = 0;
                for (int sy = 0; sy < kSub; ++sy)
                    for (int sx = 0; sx < kSub; ++sx) {
                        // Samples lie at the centres of an 8 x 8 grid. For size 16 the first is
                        // 0.0625 * 13.25 - 106 = -105.17 from the centre, which lands in picture
                        // column 395.
                        const double dx = (ox + (sx + 0.5) / kSub) * scale - kRadius;
                        const double dy = (oy + (sy + 0.5) / kSub) * scale - kRadius;
                        if (dx * dx + dy * dy > kRadius * kRadius) continue;
                        const int px = static_cast<int>(std::floor(kCentreX + dx));
                        const int py = static_cast<int>(std::floor(kCentreY + dy));
                        // Pixels are palette indices, so the colours behind them are averaged, not
                        // the indices.
                        const auto& c = image->palette[image->pixels[static_cast<size_t>(py) * image->width + px]];
                        r += c.r >> 8;
                        g += c.g >> 8;
                        b += c.b >> 8;
                        ++inside;
                    }
                unsigned char* p = &rgba[(static_cast<size_t>(oy) * size + ox) * 4];
                // Dividing by the samples inside, not by all 64, keeps rim pixels at full colour
                // and leaves the fading to alpha. Pixels wholly outside keep the vector's zeros.
                if (inside > 0) {
                    p[0] = static_cast<unsigned char>(r / inside + 0.5);
                    p[1] = static_cast<unsigned char>(g / inside + 0.5);
                    p[2] = static_cast<unsigned char>(b / inside + 0.5);
                }
                // Alpha is the covered share: 32 of 64 samples give 128, all 64 give 255.
                p[3] = static_cast<unsigned char>(255.0 * inside / (kSub * kSub) + 0.5);
            }
        const std::string path = std::string(argv[2]) + "/cirrowend-" + argv[a] + ".png";
        if (!writeRgba(path, size, rgba)) {
            std::fprintf(stderr, "icongen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
