// The chunked reading of a navigation file that the chart's layers do:
// whole records in place a chunk (NavFile::kChunkBytes) at a time, from
// where the latitude band seek puts a latitude-sorted file, with a poll for
// an interruption after each chunk. No allocation or system call per record.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "navdb/reader.h"
#include "navdb/records.h"

namespace cw::navdb {

// Hands every record of `file` from where it stands to fn(record bytes), a
// chunk at a time, asking interrupted() after each chunk; fn returns false
// to stop. Returns true when interrupted.
template <class Interrupted, class Fn>
bool forEachRecord(NavFile& file, Interrupted&& interrupted, Fn&& fn) {
    const size_t size = file.layout().record_bytes;
    for (std::span<const uint8_t> chunk = file.nextChunk(); !chunk.empty(); chunk = file.nextChunk()) {
        for (size_t off = 0; off + size <= chunk.size(); off += size)
            if (!fn(chunk.subspan(off, size))) return false;
        if (interrupted()) return true;
    }
    return false;
}

// Calls fn(record bytes, latitude code) for each record from the band seek
// at `from_lat` until one reaches `to_lat` (not handed on). Returns true
// when interrupted. A file that cannot be opened reads as empty.
template <class Interrupted, class Fn>
bool forEachInBand(const std::filesystem::path& dir, const FileLayout& layout, int32_t from_lat, int32_t to_lat,
                   Interrupted&& interrupted, Fn&& fn) {
    auto file = openAtLatitude(dir, layout, from_lat);
    if (!file) return false;
    return forEachRecord(*file, interrupted, [&](std::span<const uint8_t> rec) {
        const int32_t lat = storedLatitude(rec, layout);
        if (lat >= to_lat) return false;
        fn(rec, lat);
        return true;
    });
}

// The furthest any record of a latitude-sorted file reaches north of the
// latitude it is sorted by (its latitude code at `second_lat_offset` minus
// the sorted one; 0 for none). A band seek that starts this much south of a
// window reaches every record that can cross the window's bottom edge.
// Worked out once per version of the file (kept by name, size and time) and
// at most 180 degrees.
int32_t largestNorthReach(const std::filesystem::path& dir, const FileLayout& layout, int second_lat_offset);

}  // namespace cw::navdb
