/*
 * Interpolates magnetic variation between the grid nodes around a position. The codes become a row
 * (longitude, counted eastward) and a column (latitude, counted northward); up to two rows are
 * read from the mapped file, each is interpolated along latitude, and the two results are then
 * interpolated along longitude. The file is opened on each call, and any failure yields 0.
 */
#include "navdb/magvar.h"

#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>

#include "navdb/records.h"
#include "platform/mapped_file.h"

namespace cw::navdb {

namespace {

// The values (row, j) and, when `two`, (row, j + 1); nullopt when they lie
// past the end of the file.
std::optional<std::array<int16_t, 2>> readRow(std::span<const uint8_t> file, int row, int j, bool two) {
    const size_t offset = kMagvarFile.header_bytes + static_cast<size_t>(row) * kMagvarRowStride + j * 2u;
    const size_t n = two ? 4 : 2;
    // This must come before subspan, whose behaviour is undefined for a range past the end.
    if (offset + n > file.size()) return std::nullopt;
    ByteReader r(file.subspan(offset, n));
    std::array<int16_t, 2> values{};
    for (size_t k = 0; k < n / 2; ++k) values[k] = decodeMagvarValue(r);
    return values;
}

}  // namespace

int16_t magneticVariation(const std::filesystem::path& data_dir, int32_t lat_code, int32_t lon_code) {
    const double lat = lat_code * 0.001;               // offset degrees, 0 .. 180
    // Rows run eastward while codes grow westward, hence the reversal: 302000 (122 W) becomes
    // 58.0.
    const double lon = (360000.0 - lon_code) * 0.001;  // east-offset degrees, 0 .. 360
    const int j = static_cast<int>(std::floor(lat));
    const int i = static_cast<int>(std::floor(lon));
    // A code off the grid would read a neighbouring row's values.
    if (j < 0 || j >= kMagvarRowValues || i < 0 || i >= kMagvarRows) return 0;

    auto f = platform::MappedFile::open(data_dir / std::string(kMagvarFile.name));
    if (!f) return 0;
    // At exactly 180 or 360 there is no further node to read, so that axis uses its single value
    // unblended.
    const bool both_lat = lat < 180.0;
    const bool both_lon = lon < 360.0;
    auto row_a = readRow(f->bytes(), i, j, both_lat);
    if (!row_a) return 0;
    std::optional<std::array<int16_t, 2>> row_b;
    if (both_lon) {
        row_b = readRow(f->bytes(), i + 1, j, both_lat);
        if (!row_b) return 0;
    }

    const double f_lat = lat - j;
    auto along = [&](const std::array<int16_t, 2>& v) {
        return both_lat ? v[0] + (v[1] - v[0]) * f_lat : static_cast<double>(v[0]);
    };
    const double a = along(*row_a);
    double r = a;
    if (both_lon) {
        const double b = along(*row_b);
        // With a = 10, b = 14 and a longitude fraction of 0.25, this gives 11.
        r = a + (b - a) * (lon - i);
    }
    // Adding a half before floor sends ties upward for both signs: 2.5 becomes 3 and -2.5 becomes
    // -2.
    return static_cast<int16_t>(std::floor(r + 0.5));
}

}  // namespace cw::navdb
