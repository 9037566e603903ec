// Reading the navigation files: one view of the file per operation (the file
// as it is on disk when the NavFile is opened, read through a shared memory
// mapping, so walking on record by record costs no system call), whole
// records only, and the two access methods
// every reader uses: the latitude band seek on latitude-sorted files and the
// sorted-index search on NAMES.DAT and the 8-byte identifier indices.
// A missing file opens as nullopt; a short last record or a damaged count is
// never read past.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "navdb/records.h"
#include "platform/mapped_file.h"

namespace cw::navdb {

class NavFile {
public:
    // nullopt when the file cannot be opened.
    static std::optional<NavFile> open(const std::filesystem::path& data_dir, const FileLayout& layout);

    const FileLayout& layout() const { return *layout_; }
    // Whole records in the file: (length - header) / record size.
    uint32_t count() const { return count_; }
    // The raw 2-byte header (nullopt without one or when unreadable).
    std::optional<uint16_t> header();

    // 0-based index of the record next() reads.
    uint32_t position() const { return next_; }
    void seek(uint32_t index) { next_ = index; }
    // The record's bytes as stored (still scrambled), then moves on; nullopt
    // past the last whole record or on a failed read.
    std::optional<std::vector<uint8_t>> next();
    std::optional<std::vector<uint8_t>> at(uint32_t index);
    // The same without copying: the stored bytes of the record in place
    // (empty past the last whole record). Valid while the NavFile lives.
    std::span<const uint8_t> nextView();
    std::span<const uint8_t> viewAt(uint32_t index) const;
    // Every whole record in place, for a scan (counted as all read).
    std::span<const uint8_t> allRecords() const;
    // Up to `n` consecutive records from `index` in place (fewer at the end
    // of the file, empty past it). Leaves the position alone.
    std::span<const uint8_t> viewRun(uint32_t index, uint32_t n) const;
    // A chunked scan's next run of whole records in place: those of about
    // kChunkBytes from the position on, which then moves past them; empty
    // at the end of the file.
    static constexpr size_t kChunkBytes = 32768;
    std::span<const uint8_t> nextChunk();
    // The mapping read: a new one each time the file changes on disk.
    const std::shared_ptr<const platform::MappedFile>& mapping() const { return file_; }

private:
    std::shared_ptr<const platform::MappedFile> file_;
    const FileLayout* layout_ = nullptr;
    uint32_t count_ = 0;
    uint32_t next_ = 0;
};

// A file's raw 2-byte header: the NavData cycle of APT.DAT, the region code
// of EWP.DAT. nullopt when the file is missing or has no header.
std::optional<uint16_t> readFileHeader(const std::filesystem::path& data_dir, const FileLayout& layout);

// Decodes a record read from a NavFile.
template <class Record>
std::optional<Record> decodeAs(std::span<const uint8_t> bytes, Record (*decode)(ByteReader&)) {
    if (bytes.empty()) return std::nullopt;
    ByteReader r(bytes);
    Record rec = decode(r);
    if (!r.ok()) return std::nullopt;
    return rec;
}
template <class Record>
std::optional<Record> decodeAs(const std::optional<std::vector<uint8_t>>& bytes, Record (*decode)(ByteReader&)) {
    if (!bytes) return std::nullopt;
    return decodeAs(std::span<const uint8_t>(*bytes), decode);
}

// Total records read through NavFile since the last reset (for measuring
// how much a search reads).
uint64_t recordsRead();
void resetRecordsRead();

// The 32-bit code at byte `at` of a stored record, unscrambled where the
// file is. The caller has checked that the record holds it.
inline int32_t storedCode(const FileLayout& layout, std::span<const uint8_t> stored, size_t at) {
    const uint8_t mask = layout.scrambled ? kScrambleByte : 0;
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(stored[at + i] ^ mask) << (8 * i);
    return static_cast<int32_t>(v);
}
// The latitude code of a whole record of a latitude-sorted layout, read
// without a check: for the band readers, which hand on whole records only.
inline int32_t storedLatitude(std::span<const uint8_t> stored, const FileLayout& layout) {
    return storedCode(layout, stored, static_cast<size_t>(layout.lat_code_offset));
}

// The latitude code of a stored record of a latitude-sorted layout.
std::optional<int32_t> latitudeOf(const FileLayout& layout, std::span<const uint8_t> stored);
// Its position (the longitude code follows the latitude code), read in
// place: a band reader tests this and decodes only the records it keeps.
std::optional<GeoPosition> positionOf(const FileLayout& layout, std::span<const uint8_t> stored);

// Opens a latitude-sorted file positioned at the first record to read for a
// band whose lowest latitude code is `lat_code`: at or a few records before
// the first record at or north of it, never after one. Callers read on with
// next() until a record reaches the band's upper bound or the file ends.
std::optional<NavFile> openAtLatitude(const std::filesystem::path& data_dir, const FileLayout& layout,
                                      int32_t lat_code);
// APT1.DAT (the reduced set) when the chart's minimum drawn runway is 100
// hundred feet or more, otherwise APT.DAT.
std::optional<NavFile> openAirportsAtLatitude(const std::filesystem::path& data_dir, int32_t lat_code,
                                              int min_drawn_rwy_hundreds_ft);

// Record n (1-based), as stored.
std::optional<std::vector<uint8_t>> readRecord(NavFile& file, uint32_t n);
// Record n (1-based) in place; empty when there is none. Leaves the
// file's position alone.
std::span<const uint8_t> recordView(const NavFile& file, uint32_t n);

// NAMES.DAT entry n (1-based): its first 19 characters in display case
// ("SAN FRANCISCO" -> "San Francisco"); empty beyond the file.
std::string nameEntry(NavFile& names, uint32_t n);
std::string nameEntry(const std::filesystem::path& data_dir, uint32_t n);
std::string displayCase(std::string_view text);

// Upper case, trailing blanks removed: the form every index key is compared in.
std::string indexKey(std::string_view text);

// Where sequential reading of an index starts for `key` (already in
// indexKey form). NAMES.DAT: the 0-based entry to read forward from (the
// search probes and the Locate command probe slightly differently). The
// identifier indices: the first entry whose identifier is not below the
// key, or count() when every entry is below it.
enum class NamesProbe { kSearch, kLocate };
uint32_t searchSortedIndex(NavFile& index, std::string_view key, NamesProbe probe = NamesProbe::kSearch);

// USER.DAT packed position to codes.
GeoPosition packedToGeo(const PackedPosition& p);

}  // namespace cw::navdb
