// PCX decoding and encoding. Fields are read one by one from the buffer;
// every count a file holds is checked against what is really there.
#include "ui/pcx.h"

#include "platform/bytes.h"

namespace cw::ui {
namespace {

// The run-length data starts right after the header, so this is also the decoder's first data
// position and the length the encoder pads its header to.
constexpr size_t kHeaderBytes = 128;
constexpr size_t kPalette256Bytes = 769;  // 0x0C then 256 RGB triples
// Bounds both sides before any memory is reserved. With at most 4 planes of 65535 bytes a line,
// the raw size stays below 2^30 bytes or so and fits a size_t.
constexpr int kMaxSide = 4096;

// The caller may pass no error string, so the pointer is tested here once. The reason is stored as
// text; decodePcx ignores the false and returns nullopt itself.
bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

}  // namespace

// Works in stages: read the header, refuse layouts and sizes it cannot handle, choose the palette,
// expand all runs into one raw buffer, then turn that buffer into one colour index per pixel.
// Nothing sized by the header is allocated until the size checks have passed.
std::optional<PcxImage> decodePcx(std::span<const uint8_t> file, std::string* error) {
    if (file.size() < kHeaderBytes) {
        fail(error, "file shorter than a PCX header");
        return std::nullopt;
    }
    platform::ByteReader in(file);
    uint8_t manufacturer = in.u8();
    in.u8();  // version
    uint8_t encoding = in.u8();
    int bitsPerPixel = in.u8();
    // Each variable in a declaration is initialised completely before the next, so the four reads
    // happen in file order. They must stay in this order.
    int xMin = in.u16(), yMin = in.u16(), xMax = in.u16(), yMax = in.u16();
    in.skip(4);  // resolution
    std::vector<platform::Rgb16> headerPalette(16);
    for (auto& c : headerPalette) {
        // An 8-bit component goes into the high byte of a 16-bit one: 0xFF becomes 0xFF00. The
        // encoder undoes this with >> 8.
        c.r = static_cast<uint16_t>(in.u8() << 8);
        c.g = static_cast<uint16_t>(in.u8() << 8);
        c.b = static_cast<uint16_t>(in.u8() << 8);
    }
    in.u8();  // reserved
    int planes = in.u8();
    int bytesPerLine = in.u16();
    // The fields read so far take 68 bytes; the remaining 60 bytes of the header are not looked
    // at.
    if (!in.ok()) {
        fail(error, "damaged PCX header");
        return std::nullopt;
    }
    if (manufacturer != 0x0A) {
        fail(error, "not a PCX file");
        return std::nullopt;
    }
    if (encoding != 1) {
        fail(error, "PCX file not run-length encoded");
        return std::nullopt;
    }
    bool mono = bitsPerPixel == 1 && planes == 1;
    bool planar16 = bitsPerPixel == 1 && planes == 4;
    bool packed16 = bitsPerPixel == 4 && planes == 1;
    bool byte256 = bitsPerPixel == 8 && planes == 1;
    if (!mono && !planar16 && !packed16 && !byte256) {
        fail(error, "unsupported PCX pixel layout");
        return std::nullopt;
    }
    PcxImage img;
    // The corners are inclusive, so columns 0 to 639 make a width of 640.
    img.width = xMax - xMin + 1;
    img.height = yMax - yMin + 1;
    if (xMax < xMin || yMax < yMin || img.width > kMaxSide || img.height > kMaxSide) {
        fail(error, "absurd PCX picture size");
        return std::nullopt;
    }
    // The line length counts one plane only, so planes do not enter the test. A width of 640 needs
    // 80 bytes at 1 bit per pixel and 320 at 4 bits. The conversion below relies on this to stay
    // inside a line.
    if (bytesPerLine <= 0 || bytesPerLine * 8L < static_cast<long>(img.width) * bitsPerPixel) {
        fail(error, "PCX line length too short for the picture");
        return std::nullopt;
    }

    size_t dataEnd = file.size();
    img.palette = headerPalette;
    // The size test keeps the palette start at or behind the end of the header, so the later
    // dataEnd - kHeaderBytes cannot wrap below zero.
    if (file.size() >= kHeaderBytes + kPalette256Bytes &&
        file[file.size() - kPalette256Bytes] == 0x0C) {
        // The extended palette follows the picture. Only an 8-bit picture
        // is known to end before it; a 16-colour one may own that byte.
        size_t start = file.size() - kPalette256Bytes;
        if (byte256) dataEnd = start;
        img.palette.assign(256, {});
        size_t p = start + 1;
        for (auto& c : img.palette) {
            c.r = static_cast<uint16_t>(file[p++] << 8);
            c.g = static_cast<uint16_t>(file[p++] << 8);
            c.b = static_cast<uint16_t>(file[p++] << 8);
        }
    } else if (byte256) {
        fail(error, "8-bit PCX file without its 256-colour palette");
        return std::nullopt;
    }

    // Run-length data: runs may cross line ends, never the end of the data.
    size_t lineBytes = static_cast<size_t>(planes) * static_cast<size_t>(bytesPerLine);
    // Four planes of 80 bytes and 480 rows give 320 * 480 = 153600 raw bytes.
    size_t rawBytes = lineBytes * static_cast<size_t>(img.height);
    // A pair of bytes gives at most 63, a single byte one: a header that
    // claims more than the data can hold is refused before anything is
    // reserved for it.
    size_t dataBytes = dataEnd - kHeaderBytes;
    // With 10 data bytes the limit is 5 * 63 = 315 raw bytes, with 11 it is 316.
    if (rawBytes > dataBytes / 2 * 63 + dataBytes % 2) {
        fail(error, "PCX picture data ends early");
        return std::nullopt;
    }
    std::vector<uint8_t> raw(rawBytes);
    size_t out = 0, pos = kHeaderBytes;
    while (out < raw.size()) {
        if (pos >= dataEnd) {
            fail(error, "PCX picture data ends early");
            return std::nullopt;
        }
        uint8_t b = file[pos++];
        size_t count = 1;
        // A byte with both top bits set is a count for the byte after it: C5 07 stands for five
        // times 07. Any other byte stands for itself. A count of zero writes nothing but still
        // uses up two bytes, so the loop always moves towards the end of the data.
        if ((b & 0xC0) == 0xC0) {
            count = b & 0x3F;
            if (pos >= dataEnd) {
                fail(error, "PCX picture data ends early");
                return std::nullopt;
            }
            b = file[pos++];
        }
        // The second test cuts a last run that is longer than the picture needs.
        for (size_t i = 0; i < count && out < raw.size(); ++i) raw[out++] = b;
    }

    img.pixels.assign(static_cast<size_t>(img.width) * img.height, 0);
    for (int y = 0; y < img.height; ++y) {
        const uint8_t* line = raw.data() + static_cast<size_t>(y) * lineBytes;
        uint8_t* dst = img.pixels.data() + static_cast<size_t>(y) * img.width;
        for (int x = 0; x < img.width; ++x) {
            uint8_t v = 0;
            if (byte256) {
                v = line[x];
            } else if (packed16) {
                uint8_t pair = line[x / 2];
                // The left pixel of a pair sits in the high four bits.
                v = static_cast<uint8_t>(x % 2 == 0 ? pair >> 4 : pair & 0x0F);
            } else {
                for (int p = 0; p < planes; ++p) {
                    // Bits run from left to right, highest first: x = 10 is bit 5 of byte 1 in
                    // each plane. Plane p supplies bit p of the index, so bits set in planes 0 and
                    // 2 give colour 5. A mono picture takes the same path with one plane.
                    uint8_t byte = line[static_cast<size_t>(p) * bytesPerLine + x / 8];
                    v |= static_cast<uint8_t>(((byte >> (7 - x % 8)) & 1) << p);
                }
            }
            dst[x] = v;
        }
    }
    // A two-colour picture with an empty header palette is black on white.
    if (mono && img.palette[0] == img.palette[1]) {
        img.palette[0] = {0, 0, 0};
        img.palette[1] = {0xFF00, 0xFF00, 0xFF00};
    }
    return img;
}

// The caller must supply at least width * height pixels and sides from 1 to 65536. Only the low
// four bits of a pixel are stored.
std::vector<uint8_t> encodePcx16(int width, int height, std::span<const uint8_t> pixels,
                                 std::span<const platform::Rgb16> palette) {
    // 640 pixels give 81 & ~1 = 80 bytes, 641 pixels give 82.
    int bytesPerLine = ((width + 7) / 8 + 1) & ~1;  // even, as the format asks
    platform::ByteWriter w;
    w.u8(0x0A);
    w.u8(5);  // version 3.0 and later
    w.u8(1);
    w.u8(1);
    w.u16(0);
    w.u16(0);
    w.u16(static_cast<uint16_t>(width - 1));
    w.u16(static_cast<uint16_t>(height - 1));
    w.u16(75);
    w.u16(75);
    for (size_t i = 0; i < 16; ++i) {
        platform::Rgb16 c = i < palette.size() ? palette[i] : platform::Rgb16{};
        w.u8(static_cast<uint8_t>(c.r >> 8));
        w.u8(static_cast<uint8_t>(c.g >> 8));
        w.u8(static_cast<uint8_t>(c.b >> 8));
    }
    w.u8(0);
    w.u8(4);
    w.u16(static_cast<uint16_t>(bytesPerLine));
    w.u16(1);  // colour
    // 70 bytes are written by now, so 58 zeros complete the header.
    w.zeros(kHeaderBytes - w.size());

    std::vector<uint8_t> line(static_cast<size_t>(bytesPerLine) * 4);
    for (int y = 0; y < height; ++y) {
        // The pixel loop only sets bits, so those of the row before must be cleared first.
        std::fill(line.begin(), line.end(), 0);
        for (int x = 0; x < width; ++x) {
            uint8_t v = pixels[static_cast<size_t>(y) * width + x];
            for (int p = 0; p < 4; ++p)
                if ((v >> p) & 1)
                    line[static_cast<size_t>(p) * bytesPerLine + x / 8] |=
                        static_cast<uint8_t>(0x80 >> (x % 8));
        }
        // Runs stay inside one plane's line, as old readers expect.
        for (int p = 0; p < 4; ++p) {
            size_t i = static_cast<size_t>(p) * bytesPerLine, end = i + bytesPerLine;
            while (i < end) {
                uint8_t b = line[i];
                size_t run = 1;
                while (i + run < end && line[i + run] == b && run < 63) ++run;
                // A lone byte of 0xC0 or more would read back as a count, so it gets a count of
                // one: FF becomes C1 FF. Eighty zero bytes become FF 00 D1 00, a run of 63 and one
                // of 17.
                if (run > 1 || (b & 0xC0) == 0xC0) w.u8(static_cast<uint8_t>(0xC0 | run));
                w.u8(b);
                i += run;
            }
        }
    }
    return w.data();
}

}  // namespace cw::ui
