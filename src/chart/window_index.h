// A grid of whole-degree cells over a latitude-sorted file of points
// (airports, navaids, intersections, cities) or of segments (airways,
// outlines: a record in every cell its box covers), so that a chart window
// reads the records of the cells it covers instead of every record of its
// latitude band at all longitudes. Made in memory once per version of the
// file (a new view, or a view whose generation rose) and kept; the files on
// disk are unchanged.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "chart/chart_view.h"
#include "navdb/records.h"
#include "platform/mapped_file.h"

namespace cw::chart {

class WindowIndex {
public:
    // The index of `layout`'s file in `dir` as it is now, with the view it
    // was made from; nullptr when the file is missing, empty, holds no
    // position, or is out of latitude order (the band scan reads it then).
    // A segment file names where a record keeps its other end
    // (`second_lat_offset`, the longitude code following); -1 for points.
    // Call inside a platform::ReadScope.
    static std::shared_ptr<const WindowIndex> of(const std::filesystem::path& dir, const navdb::FileLayout& layout,
                                                 int second_lat_offset = -1);

    // The 0-based record numbers, in file order, of every record of the
    // cells the window's codes (edges included) cover: a superset of the
    // points strictly inside it, and of the segments not wholly beyond one
    // of its edges (segmentBeyondOneEdge). `out` is cleared first.
    void candidates(const WindowCodes& w, std::vector<uint32_t>& out) const;

    // Record `index` as stored (scrambled where the file is).
    std::span<const uint8_t> record(uint32_t index) const {
        return view_->bytes().subspan(header_ + static_cast<size_t>(index) * record_, record_);
    }

private:
    int rowOf(int64_t lat_code) const;
    int colOf(int64_t lon_code) const;

    std::shared_ptr<const platform::MappedFile> view_;
    uint64_t generation_ = 0;
    bool usable_ = false, segments_ = false;
    size_t header_ = 0, record_ = 1;
    int row0_ = 0, rows_ = 0, col0_ = 0, cols_ = 0;
    std::vector<uint32_t> cellStart_;  // rows_ * cols_ + 1 offsets into records_
    std::vector<uint32_t> records_;    // record numbers, cell by cell, file order in each
    std::vector<uint32_t> everywhere_; // segments across the 180 degree meridian or over many cells

    friend struct WindowIndexCache;
};

}  // namespace cw::chart
