#include "chart/window_index.h"

#include <algorithm>
#include <list>
#include <mutex>
#include <string>

#include "navdb/reader.h"

namespace cw::chart {

namespace {
// Whole degrees of the code ranges (latitude 0..180, longitude 0..360); a
// damaged code outside them falls in the edge cell, where the window's own
// edges, clamped the same way, still find it.
constexpr int kMaxRow = 180, kMaxCol = 360;
constexpr size_t kKeptIndices = 16;

int degreeOf(int64_t code, int max) {
    return static_cast<int>(std::clamp<int64_t>(code / 1000, 0, max));
}
}  // namespace

int WindowIndex::rowOf(int64_t lat_code) const {
    return std::clamp(degreeOf(lat_code, kMaxRow) - row0_, 0, rows_ - 1);
}
int WindowIndex::colOf(int64_t lon_code) const {
    return std::clamp(degreeOf(lon_code, kMaxCol) - col0_, 0, cols_ - 1);
}

struct WindowIndexCache {
    struct Entry {
        std::string path;
        int second = -1;
        std::shared_ptr<const WindowIndex> index;  // holds its view: no other view can take its address
    };
    std::mutex mutex;
    std::list<Entry> entries;  // most recently used first

    static std::shared_ptr<WindowIndex> build(const std::shared_ptr<const platform::MappedFile>& view,
                                              const navdb::FileLayout& layout, int second);
};

namespace {
// A segment over more cells than this is read for every window, as one
// across the 180 degree meridian is.
constexpr int kMaxCellsPerSegment = 256;

struct Box {
    int r0, r1, c0, c1;  // whole degrees, clamped
    bool everywhere;
};
}  // namespace

std::shared_ptr<WindowIndex> WindowIndexCache::build(const std::shared_ptr<const platform::MappedFile>& view,
                                                     const navdb::FileLayout& layout, int second) {
    const size_t header = layout.header_bytes, size = layout.record_bytes;
    auto index = std::make_shared<WindowIndex>();
    index->view_ = view;
    index->generation_ = view->generation();
    navdb::FileLayout other = layout;
    other.lat_code_offset = second;
    const bool segments = second >= 0;
    if (layout.lat_code_offset < 0 || size == 0 || static_cast<size_t>(layout.lat_code_offset) + 8 > size ||
        (segments && static_cast<size_t>(second) + 8 > size))
        return index;
    const auto bytes = view->bytes();
    const size_t records = bytes.size() > header ? (bytes.size() - header) / size : 0;
    if (records == 0 || records > UINT32_MAX) return index;
    index->header_ = header;
    index->record_ = size;
    index->segments_ = segments;

    // A record's cells: worked out again in each pass rather than kept (an
    // outline file holds half a million segments).
    const auto boxOf = [&](size_t i, Box& x) {
        const auto rec = bytes.subspan(header + i * size, size);
        const auto a = navdb::positionOf(layout, rec);
        const auto b = segments ? navdb::positionOf(other, rec) : a;
        if (!a || !b) return false;
        x.r0 = degreeOf(std::min(a->lat_code, b->lat_code), kMaxRow);
        x.r1 = degreeOf(std::max(a->lat_code, b->lat_code), kMaxRow);
        x.c0 = degreeOf(std::min(a->lon_code, b->lon_code), kMaxCol);
        x.c1 = degreeOf(std::max(a->lon_code, b->lon_code), kMaxCol);
        // Across the 180 degree meridian (drawn the short way, from both sides).
        const int64_t dLon = int64_t{b->lon_code} - a->lon_code;
        x.everywhere = dLon > 180000 || dLon < -180000 || (x.r1 - x.r0 + 1) * (x.c1 - x.c0 + 1) > kMaxCellsPerSegment;
        return true;
    };

    // First pass: the order (a file out of it is left to the band scan,
    // which reads it as it always has) and the cells' extent.
    int rmin = kMaxRow, rmax = 0, cmin = kMaxCol, cmax = 0;
    int32_t previous = INT32_MIN;
    Box x{};
    for (size_t i = 0; i < records; ++i) {
        const int32_t lat = navdb::storedLatitude(bytes.subspan(header + i * size, size), layout);
        if (lat < previous || !boxOf(i, x)) return index;
        previous = lat;
        if (x.everywhere) continue;
        rmin = std::min(rmin, x.r0), rmax = std::max(rmax, x.r1), cmin = std::min(cmin, x.c0), cmax = std::max(cmax, x.c1);
    }
    if (rmin > rmax) rmin = rmax = cmin = cmax = 0;  // every record read everywhere
    index->row0_ = rmin, index->rows_ = rmax - rmin + 1;
    index->col0_ = cmin, index->cols_ = cmax - cmin + 1;
    const size_t cells = static_cast<size_t>(index->rows_) * index->cols_;
    auto& start = index->cellStart_;
    start.assign(cells + 1, 0);
    // Clamped to the extent and to each cell's count: the bytes are mapped
    // shared, and a rewrite while this runs must not take it out of bounds
    // (the rewrite raises the generation, and the index is made again).
    const auto eachCell = [&](auto&& f) {
        const int r0 = std::max(x.r0, rmin), r1 = std::min(x.r1, rmax), c0 = std::max(x.c0, cmin), c1 = std::min(x.c1, cmax);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                f(static_cast<size_t>(r - rmin) * index->cols_ + static_cast<size_t>(c - cmin));
    };
    for (size_t i = 0; i < records; ++i)
        if (boxOf(i, x) && !x.everywhere) eachCell([&](size_t cell) { ++start[cell + 1]; });
    for (size_t c = 0; c < cells; ++c) start[c + 1] += start[c];
    // Second pass: each cell's records in file order.
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    index->records_.resize(start[cells]);
    for (size_t i = 0; i < records; ++i) {
        if (!boxOf(i, x)) continue;
        if (x.everywhere)
            index->everywhere_.push_back(static_cast<uint32_t>(i));
        else
            eachCell([&](size_t cell) {
                if (fill[cell] < start[cell + 1]) index->records_[fill[cell]++] = static_cast<uint32_t>(i);
            });
    }
    index->usable_ = true;
    return index;
}

std::shared_ptr<const WindowIndex> WindowIndex::of(const std::filesystem::path& dir, const navdb::FileLayout& layout,
                                                   int second_lat_offset) {
    static WindowIndexCache cache;
    const std::filesystem::path path = dir / std::string(layout.name);
    auto view = platform::MappedFile::open(path);
    if (!view) return nullptr;
    std::lock_guard lock(cache.mutex);
    auto it = std::find_if(cache.entries.begin(), cache.entries.end(), [&](const WindowIndexCache::Entry& e) {
        return e.second == second_lat_offset && e.path == path.native();
    });
    if (it != cache.entries.end()) {
        const auto& known = it->index;
        if (known->view_ == view && known->generation_ == view->generation()) {
            if (it != cache.entries.begin()) cache.entries.splice(cache.entries.begin(), cache.entries, it);
            return known->usable_ ? known : nullptr;
        }
        cache.entries.erase(it);
    }
    // A file that cannot be indexed is remembered as such for this version.
    std::shared_ptr<const WindowIndex> index = WindowIndexCache::build(view, layout, second_lat_offset);
    cache.entries.push_front({path.native(), second_lat_offset, index});
    if (cache.entries.size() > kKeptIndices) cache.entries.pop_back();
    return index->usable_ ? index : nullptr;
}

void WindowIndex::candidates(const WindowCodes& w, std::vector<uint32_t>& out) const {
    out.clear();
    if (!usable_) return;
    if (segments_) out = everywhere_;
    if (w.top < w.bottom || w.left < w.right) return;
    const int r0 = rowOf(w.bottom), r1 = rowOf(w.top), c0 = colOf(w.right), c1 = colOf(w.left);
    for (int r = r0; r <= r1; ++r) {
        const size_t rowBegin = out.size();
        const size_t first = static_cast<size_t>(r) * cols_;
        for (int c = c0; c <= c1; ++c)
            out.insert(out.end(), records_.begin() + cellStart_[first + c], records_.begin() + cellStart_[first + c + 1]);
        // A row's cells interleave in the file; rows of points follow one
        // another.
        if (!segments_ && c1 > c0) std::sort(out.begin() + static_cast<std::ptrdiff_t>(rowBegin), out.end());
    }
    // A segment is in every cell of its box, and rows overlap.
    if (segments_) {
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
}

}  // namespace cw::chart
