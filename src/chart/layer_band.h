// The common reading pattern of the chart's latitude-sorted layers: band
// seek at the window's bottom code, whole-record chunks, stop at the first
// record at or north of the top code, the interrupt poll after each chunk;
// or the same records through the window's cells of the file's index.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "chart/chart_draw.h"
#include "chart/window_index.h"
#include "navdb/band_reader.h"
#include "navdb/records.h"
#include "platform/bytes.h"
#include "platform/mapped_file.h"

namespace cw::chart {

inline bool interruptedNow(const LayerInput& in) { return in.interrupted && in.interrupted(); }

// The chunked reader of navdb/band_reader.h polling the layer's interrupt.
template <class Fn>
bool forEachRecord(const LayerInput& in, navdb::NavFile& file, Fn&& fn) {
    return navdb::forEachRecord(file, [&] { return interruptedNow(in); }, fn);
}
template <class Fn>
bool forEachInBand(const LayerInput& in, const navdb::FileLayout& layout, int32_t from_lat, int32_t to_lat,
                   Fn&& fn) {
    return navdb::forEachInBand(in.dataDir, layout, from_lat, to_lat, [&] { return interruptedNow(in); }, fn);
}

// Calls fn(record bytes, latitude code) for the records of a latitude-sorted
// file that may show in window `w` and whose latitude code lies in
// [from_lat, to_lat), in file order, as forEachInBand would hand them on:
// points strictly inside it and some around it (fn tests); for a segment
// file (`second_lat_offset`, see WindowIndex) every segment not wholly
// beyond one of its edges and some others. Read through the file's window
// index, whose cost follows the window and not the records elsewhere on its
// latitudes; a file without one is band-scanned. Polls for an interruption
// after each chunk's worth of records and at the end. Returns true when
// interrupted.
template <class Fn>
bool forEachInWindow(const LayerInput& in, const navdb::FileLayout& layout, int second_lat_offset,
                     const WindowCodes& w, int32_t from_lat, int32_t to_lat, Fn&& fn) {
    platform::ReadScope scope;
    const auto index = WindowIndex::of(in.dataDir, layout, second_lat_offset);
    if (!index) return forEachInBand(in, layout, from_lat, to_lat, fn);
    thread_local std::vector<uint32_t> found;  // kept: no allocation per redraw once grown
    index->candidates(w, found);
    const size_t perPoll = std::max<size_t>(1, navdb::NavFile::kChunkBytes / layout.record_bytes);
    size_t sincePoll = 0;
    for (const uint32_t i : found) {
        const auto rec = index->record(i);
        const int32_t lat = navdb::storedLatitude(rec, layout);
        if (lat >= from_lat && lat < to_lat) fn(rec, lat);
        if (++sincePoll == perPoll) {
            sincePoll = 0;
            if (interruptedNow(in)) return true;
        }
    }
    return interruptedNow(in);
}

// The points of a latitude-sorted point file that may lie inside `w`.
template <class Fn>
bool forEachInWindow(const LayerInput& in, const navdb::FileLayout& layout, const WindowCodes& w, Fn&& fn) {
    return forEachInWindow(in, layout, -1, w, w.bottom, w.top, fn);
}

// Decodes one record; false when it is short or damaged.
template <class Record>
bool decodeInto(std::span<const uint8_t> rec, Record (*decode)(platform::ByteReader&), Record& out) {
    platform::ByteReader r(rec);
    out = decode(r);
    return r.ok();
}

}  // namespace cw::chart
