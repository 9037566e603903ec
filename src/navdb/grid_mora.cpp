#include "navdb/grid_mora.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/files.h"

namespace cw::navdb {

namespace {

constexpr size_t kHeaderBytes = 6, kCellBytes = 6;

auto cellKey(const GridMoraCell& c) { return std::tuple(c.lat_s, c.lon_w); }

}  // namespace

void encodeGridMora(platform::ByteWriter& w, std::vector<GridMoraCell> cells) {
    std::sort(cells.begin(), cells.end(), [](const GridMoraCell& a, const GridMoraCell& b) {
        return std::tuple(a.lat_s, a.lon_w, b.mora_ft) < std::tuple(b.lat_s, b.lon_w, a.mora_ft);  // highest first
    });
    cells.erase(std::unique(cells.begin(), cells.end(),
                            [](const GridMoraCell& a, const GridMoraCell& b) { return cellKey(a) == cellKey(b); }),
                cells.end());
    w.u16(kGridMoraVersion);
    w.u32(static_cast<uint32_t>(cells.size()));
    for (const GridMoraCell& c : cells) {
        w.i16(c.lat_s);
        w.i16(c.lon_w);
        w.u16(c.mora_ft);
    }
}

std::optional<std::vector<GridMoraCell>> decodeGridMora(std::span<const uint8_t> bytes) {
    platform::ByteReader r(bytes);
    uint16_t version = r.u16();
    uint32_t count = r.u32();
    if (!r.ok() || version != kGridMoraVersion || r.remaining() / kCellBytes < count ||
        bytes.size() != kHeaderBytes + size_t{count} * kCellBytes)
        return std::nullopt;
    std::vector<GridMoraCell> cells(count);
    for (GridMoraCell& c : cells) {
        c.lat_s = r.i16();
        c.lon_w = r.i16();
        c.mora_ft = r.u16();
    }
    if (!r.ok()) return std::nullopt;
    return cells;
}

std::optional<int> gridMoraFt(const std::filesystem::path& data_dir, double lat_deg, double lon_deg) {
    if (!std::isfinite(lat_deg) || !std::isfinite(lon_deg) || std::fabs(lat_deg) > 90 || std::fabs(lon_deg) > 180)
        return std::nullopt;
    auto bytes = platform::readWholeFile(data_dir / kGridMoraFile);
    if (!bytes) return std::nullopt;
    auto cells = decodeGridMora(*bytes);
    if (!cells) return std::nullopt;
    // The cell whose south-west corner is at or below and west of the point;
    // the north pole and the 180th meridian belong to the cells below them.
    GridMoraCell want;
    want.lat_s = static_cast<int16_t>(std::min(89.0, std::floor(lat_deg)));
    want.lon_w = static_cast<int16_t>(std::min(179.0, std::floor(lon_deg)));
    auto it = std::lower_bound(cells->begin(), cells->end(), want,
                               [](const GridMoraCell& a, const GridMoraCell& b) { return cellKey(a) < cellKey(b); });
    if (it == cells->end() || cellKey(*it) != cellKey(want)) return std::nullopt;
    return it->mora_ft;
}

}  // namespace cw::navdb
