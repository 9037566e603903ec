// Reading a chart layer's file: whole records in chunks of about 32 KB into
// one buffer reused for the whole layer, starting where the latitude band
// seek puts a latitude-sorted file. No allocation or system call per record.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "navdb/records.h"

namespace cw::chart {

// The latitude code of a record as stored, unscrambled when the file is.
inline int32_t storedLatitude(std::span<const uint8_t> rec, const navdb::FileLayout& layout) {
    const size_t at = static_cast<size_t>(layout.lat_code_offset);
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) {
        uint8_t b = rec[at + i];
        if (layout.scrambled) b ^= navdb::kScrambleByte;
        v |= static_cast<uint32_t>(b) << (8 * i);
    }
    return static_cast<int32_t>(v);
}


// The furthest any record of a latitude-sorted file reaches north of the
// latitude it is sorted by (its latitude code at `second_lat_offset` minus
// the sorted one; 0 for none). A band seek that starts this much south of a
// window reaches every record that can cross the window's bottom edge.
// Worked out once per version of the file (kept by name, size and time) and
// at most 180 degrees.
int32_t largestNorthReach(const std::filesystem::path& dir, const navdb::FileLayout& layout, int second_lat_offset);

class LayerFile {
public:
    static constexpr size_t kChunkBytes = 32768;

    LayerFile() = default;
    ~LayerFile();
    LayerFile(const LayerFile&) = delete;
    LayerFile& operator=(const LayerFile&) = delete;

    // False when the file cannot be opened (the layer then draws nothing).
    bool open(const std::filesystem::path& dir, const navdb::FileLayout& layout);
    bool open(const std::filesystem::path& path, uint32_t header_bytes, uint32_t record_bytes);
    uint32_t count() const { return count_; }

    // The latitude band seek: the 0-based record to read from for a band
    // whose lowest latitude code is `lat_code` (the first end's latitude at
    // the layout's latitude offset, unscrambled where the file is). Reading
    // then continues from there.
    void seekLatitude(int32_t lat_code, const navdb::FileLayout& layout);
    void seek(uint32_t index) { next_ = index < count_ ? index : count_; }

    // The next run of whole records as stored (still scrambled where the
    // file is); empty at the end of the file or on a read error.
    std::span<const uint8_t> nextChunk();
    uint32_t recordBytes() const { return record_; }

    // One record (0-based) as stored, into `out`; false past the end.
    bool readAt(uint32_t index, std::span<uint8_t> out);
    // Up to `n` consecutive records from `index` in one read, into `out`
    // (resized to the whole records read; empty past the end).
    void readRun(uint32_t index, uint32_t n, std::vector<uint8_t>& out);

private:
    int fd_ = -1;
    uint32_t header_ = 0, record_ = 1, count_ = 0, next_ = 0;
    std::vector<uint8_t> buffer_;
};

}  // namespace cw::chart
