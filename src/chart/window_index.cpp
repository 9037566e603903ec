#include "chart/window_index.h"

#include <algorithm>
#include <list>
#include <mutex>
#include <string>

#include "chart/layer_file.h"
#include "navdb/reader.h"

namespace cw::chart {

namespace {
// Whole degrees of the code ranges (latitude 0..180, longitude 0..360); a
// damaged code outside them falls in the edge cell, where the window's own
// edges, clamped the same way, still find it.
constexpr int kMaxRow = 180, kMaxCol = 360;
constexpr size_t kKeptIndices = 16;

int degreeOf(int64_t code, int max) {
    const int64_t d = code >= 0 ? code / 1000 : -1;
    return static_cast<int>(std::clamp<int64_t>(d, 0, max));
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
        std::shared_ptr<const WindowIndex> index;  // holds its view: no other view can take its address
    };
    std::mutex mutex;
    std::list<Entry> entries;  // most recently used first

    static std::shared_ptr<const WindowIndex> build(std::shared_ptr<const platform::MappedFile> view,
                                                    const navdb::FileLayout& layout);
};

std::shared_ptr<const WindowIndex> WindowIndexCache::build(std::shared_ptr<const platform::MappedFile> view,
                                                           const navdb::FileLayout& layout) {
    const size_t header = layout.header_bytes, size = layout.record_bytes;
    if (layout.lat_code_offset < 0 || size == 0 || static_cast<size_t>(layout.lat_code_offset) + 8 > size)
        return nullptr;
    auto index = std::make_shared<WindowIndex>();
    index->generation_ = view->generation();
    const auto bytes = view->bytes();
    const size_t records = bytes.size() > header ? (bytes.size() - header) / size : 0;
    if (records == 0 || records > UINT32_MAX) return nullptr;
    index->header_ = header;
    index->record_ = size;
    index->count_ = static_cast<uint32_t>(records);
    const auto rec = [&](size_t i) { return bytes.subspan(header + i * size, size); };

    // First pass: the order (a file out of it is left to the band scan,
    // which reads it as it always has) and the cells' extent.
    int rmin = kMaxRow, rmax = 0, cmin = kMaxCol, cmax = 0;
    int32_t previous = INT32_MIN;
    for (size_t i = 0; i < records; ++i) {
        const auto p = navdb::positionOf(layout, rec(i));
        if (!p || p->lat_code < previous) return nullptr;
        previous = p->lat_code;
        const int r = degreeOf(p->lat_code, kMaxRow), c = degreeOf(p->lon_code, kMaxCol);
        rmin = std::min(rmin, r), rmax = std::max(rmax, r), cmin = std::min(cmin, c), cmax = std::max(cmax, c);
    }
    index->row0_ = rmin, index->rows_ = rmax - rmin + 1;
    index->col0_ = cmin, index->cols_ = cmax - cmin + 1;
    const size_t cells = static_cast<size_t>(index->rows_) * index->cols_;
    std::vector<uint32_t> cellOf(records);
    index->cellStart_.assign(cells + 1, 0);
    for (size_t i = 0; i < records; ++i) {
        const auto p = navdb::positionOf(layout, rec(i));
        cellOf[i] = static_cast<uint32_t>(index->rowOf(p->lat_code) * index->cols_ + index->colOf(p->lon_code));
        ++index->cellStart_[cellOf[i] + 1];
    }
    for (size_t c = 0; c < cells; ++c) index->cellStart_[c + 1] += index->cellStart_[c];
    // Second pass: each cell's records in file order.
    std::vector<uint32_t> fill(index->cellStart_.begin(), index->cellStart_.end() - 1);
    index->records_.resize(records);
    for (size_t i = 0; i < records; ++i) index->records_[fill[cellOf[i]]++] = static_cast<uint32_t>(i);
    index->view_ = std::move(view);
    return index;
}

std::shared_ptr<const WindowIndex> WindowIndex::of(const std::filesystem::path& dir, const navdb::FileLayout& layout) {
    static WindowIndexCache cache;
    const std::filesystem::path path = dir / std::string(layout.name);
    auto view = platform::MappedFile::open(path);
    if (!view) return nullptr;
    std::lock_guard lock(cache.mutex);
    auto it = std::find_if(cache.entries.begin(), cache.entries.end(),
                           [&](const WindowIndexCache::Entry& e) { return e.path == path.native(); });
    if (it != cache.entries.end()) {
        const auto& known = it->index;
        if (known && known->view_ == view && known->generation_ == view->generation()) {
            if (it != cache.entries.begin()) cache.entries.splice(cache.entries.begin(), cache.entries, it);
            return known->rows_ ? known : nullptr;
        }
        cache.entries.erase(it);
    }
    // A file that cannot be indexed is remembered as such for this view too.
    auto index = WindowIndexCache::build(view, layout);
    cache.entries.push_front({path.native(), index});
    if (!index) {
        // Keep the view itself so that the same version is not examined again.
        auto none = std::make_shared<WindowIndex>();
        none->view_ = view;
        none->generation_ = view->generation();
        cache.entries.front().index = none;
    }
    if (cache.entries.size() > kKeptIndices) cache.entries.pop_back();
    return index;
}

void WindowIndex::candidates(const WindowCodes& w, std::vector<uint32_t>& out) const {
    out.clear();
    if (rows_ == 0 || w.top < w.bottom || w.left < w.right) return;
    const int r0 = rowOf(w.bottom), r1 = rowOf(w.top), c0 = colOf(w.right), c1 = colOf(w.left);
    for (int r = r0; r <= r1; ++r) {
        const size_t rowBegin = out.size();
        const size_t first = static_cast<size_t>(r) * cols_;
        for (int c = c0; c <= c1; ++c)
            out.insert(out.end(), records_.begin() + cellStart_[first + c], records_.begin() + cellStart_[first + c + 1]);
        // A row's cells interleave in the file; rows follow one another.
        if (c1 > c0) std::sort(out.begin() + static_cast<std::ptrdiff_t>(rowBegin), out.end());
    }
}

}  // namespace cw::chart
