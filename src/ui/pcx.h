// PCX pictures (ZSoft run-length format): the reader behind the start-up
// picture and the writer its generator uses.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/framebuffer.h"

namespace cw::ui {

struct PcxImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;                 // width * height colour indices, row by row
    std::vector<platform::Rgb16> palette;        // 16 or 256 entries, 8-bit values << 8
};

// Decodes a whole PCX file: manufacturer 0x0A, run-length encoding 1, and
// 1-bit, 4-bit (four planes or packed) or 8-bit pixels. The 16-colour header
// palette is used unless a 256-colour palette (0x0C, 769 bytes before the
// end) follows the picture. Anything else, or a picture whose data ends
// early, gives nullopt with the reason in `error`; the decoder never reads
// past the buffer whatever the header claims.
std::optional<PcxImage> decodePcx(std::span<const uint8_t> file, std::string* error = nullptr);

// Encodes a 16-colour picture as four-plane run-length PCX (indices 0-15,
// palette of 16 entries whose components are taken >> 8).
std::vector<uint8_t> encodePcx16(int width, int height, std::span<const uint8_t> pixels,
                                 std::span<const platform::Rgb16> palette);

}  // namespace cw::ui
