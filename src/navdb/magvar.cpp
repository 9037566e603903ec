#include "navdb/magvar.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "navdb/records.h"

namespace cw::navdb {

namespace {

struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The values (row, j) and, when `two`, (row, j + 1); nullopt when the seek
// lands elsewhere or the read is short.
std::optional<std::vector<int16_t>> readRow(std::FILE* f, int row, int j, bool two) {
    long offset = kMagvarFile.header_bytes + static_cast<long>(row) * kMagvarRowStride + j * 2L;
    if (std::fseek(f, offset, SEEK_SET) != 0 || std::ftell(f) != offset) return std::nullopt;
    std::vector<uint8_t> bytes(two ? 4 : 2);
    if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) return std::nullopt;
    ByteReader r(bytes);
    std::vector<int16_t> values;
    for (size_t k = 0; k < bytes.size() / 2; ++k) values.push_back(decodeMagvarValue(r));
    return values;
}

}  // namespace

int16_t magneticVariation(const std::filesystem::path& data_dir, int32_t lat_code, int32_t lon_code) {
    const double lat = lat_code * 0.001;               // offset degrees, 0 .. 180
    const double lon = (360000.0 - lon_code) * 0.001;  // east-offset degrees, 0 .. 360
    const int j = static_cast<int>(std::floor(lat));
    const int i = static_cast<int>(std::floor(lon));
    // A code off the grid would read a neighbouring row's values.
    if (j < 0 || j >= kMagvarRowValues || i < 0 || i >= kMagvarRows) return 0;

    std::unique_ptr<std::FILE, Closer> f(std::fopen((data_dir / std::string(kMagvarFile.name)).c_str(), "rb"));
    if (!f) return 0;
    const bool both_lat = lat < 180.0;
    const bool both_lon = lon < 360.0;
    auto row_a = readRow(f.get(), i, j, both_lat);
    if (!row_a) return 0;
    std::optional<std::vector<int16_t>> row_b;
    if (both_lon) {
        row_b = readRow(f.get(), i + 1, j, both_lat);
        if (!row_b) return 0;
    }
    f.reset();

    const double f_lat = lat - j;
    auto along = [&](const std::vector<int16_t>& v) {
        return both_lat ? v[0] + (v[1] - v[0]) * f_lat : static_cast<double>(v[0]);
    };
    const double a = along(*row_a);
    double r = a;
    if (both_lon) {
        const double b = along(*row_b);
        r = a + (b - a) * (lon - i);
    }
    return static_cast<int16_t>(std::floor(r + 0.5));
}

}  // namespace cw::navdb
