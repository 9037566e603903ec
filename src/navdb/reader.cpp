#include "navdb/reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace cw::navdb {

namespace {
uint64_t g_records_read = 0;
}

uint64_t recordsRead() { return g_records_read; }
void resetRecordsRead() { g_records_read = 0; }

std::optional<NavFile> NavFile::open(const std::filesystem::path& data_dir, const FileLayout& layout) {
    NavFile f;
    // Storage reused from open to open: a search opens eight files.
    thread_local std::string path;
    path.assign(data_dir.native());
    if (!path.empty() && path.back() != '/') path += '/';
    path += layout.name;
    f.file_ = platform::MappedFile::open(std::string_view(path));
    if (!f.file_) return std::nullopt;
    f.layout_ = &layout;
    const uint64_t length = f.file_->size();
    uint64_t body = length > layout.header_bytes ? length - layout.header_bytes : 0;
    uint64_t count = body / layout.record_bytes;
    // 16-bit record numbers address far less; a count beyond 32 bits is damage.
    f.count_ = count > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(count);
    return f;
}

std::optional<uint16_t> NavFile::header() {
    if (layout_->header_bytes != 2 || file_->size() < 2) return std::nullopt;
    auto b = file_->bytes();
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

std::optional<uint16_t> readFileHeader(const std::filesystem::path& data_dir, const FileLayout& layout) {
    auto file = NavFile::open(data_dir, layout);
    return file ? file->header() : std::nullopt;
}

std::span<const uint8_t> NavFile::viewAt(uint32_t index) const {
    if (index >= count_) return {};
    ++g_records_read;
    return file_->bytes().subspan(layout_->header_bytes + static_cast<size_t>(index) * layout_->record_bytes,
                                  layout_->record_bytes);
}

std::span<const uint8_t> NavFile::allRecords() const {
    // A file shorter than its header holds no records (and maps no bytes to offset into).
    if (count_ == 0) return {};
    g_records_read += count_;
    return file_->bytes().subspan(layout_->header_bytes, static_cast<size_t>(count_) * layout_->record_bytes);
}

std::span<const uint8_t> NavFile::viewRun(uint32_t index, uint32_t n) const {
    if (index >= count_) return {};
    n = std::min(n, count_ - index);
    g_records_read += n;
    return file_->bytes().subspan(layout_->header_bytes + static_cast<size_t>(index) * layout_->record_bytes,
                                  static_cast<size_t>(n) * layout_->record_bytes);
}

std::span<const uint8_t> NavFile::nextChunk() {
    const uint32_t per_chunk = static_cast<uint32_t>(std::max<size_t>(1, kChunkBytes / layout_->record_bytes));
    auto run = viewRun(next_, per_chunk);
    next_ += static_cast<uint32_t>(run.size() / layout_->record_bytes);
    return run;
}

std::span<const uint8_t> NavFile::nextView() {
    auto bytes = viewAt(next_);
    if (!bytes.empty()) ++next_;
    return bytes;
}

std::optional<std::vector<uint8_t>> NavFile::at(uint32_t index) {
    auto bytes = viewAt(index);
    if (bytes.empty()) return std::nullopt;
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::optional<std::vector<uint8_t>> NavFile::next() {
    auto bytes = at(next_);
    if (bytes) ++next_;
    return bytes;
}

std::optional<int32_t> latitudeOf(const FileLayout& layout, std::span<const uint8_t> stored) {
    if (layout.lat_code_offset < 0 || stored.size() < static_cast<size_t>(layout.lat_code_offset) + 4)
        return std::nullopt;
    return storedLatitude(stored, layout);
}

std::optional<GeoPosition> positionOf(const FileLayout& layout, std::span<const uint8_t> stored) {
    if (layout.lat_code_offset < 0 || stored.size() < static_cast<size_t>(layout.lat_code_offset) + 8)
        return std::nullopt;
    const size_t at = static_cast<size_t>(layout.lat_code_offset);
    return GeoPosition{storedCode(layout, stored, at), storedCode(layout, stored, at + 4)};
}

std::optional<NavFile> openAtLatitude(const std::filesystem::path& data_dir, const FileLayout& layout,
                                      int32_t lat_code) {
    auto file = NavFile::open(data_dir, layout);
    if (!file) return std::nullopt;
    const int64_t count = file->count();
    int64_t pos = count / 2;
    int64_t step = count / 2;
    while (step > 1) {
        // A probe outside the file counts as north of the key, so the
        // search moves south rather than reading past either end.
        std::optional<int32_t> lat;
        if (pos >= 0 && pos < count) lat = latitudeOf(layout, file->viewAt(static_cast<uint32_t>(pos)));
        step = (step + 1) / 2;
        if (lat && *lat <= lat_code && pos < count)
            pos += step;
        else
            pos -= step;
    }
    pos -= 1;
    if (pos < 0) pos = 0;
    // The probes move north over records equal to the key, so they can stop
    // after some of the key's own records: step back to the first record at
    // or north of the key (a probe that cannot be read ends the step back).
    while (pos > 0) {
        const auto lat = latitudeOf(layout, file->viewAt(static_cast<uint32_t>(pos - 1)));
        if (!lat || *lat < lat_code) break;
        --pos;
    }
    file->seek(static_cast<uint32_t>(pos));
    return file;
}

std::optional<NavFile> openAirportsAtLatitude(const std::filesystem::path& data_dir, int32_t lat_code,
                                              int min_drawn_rwy_hundreds_ft) {
    return openAtLatitude(data_dir, min_drawn_rwy_hundreds_ft >= 100 ? kApt1File : kAptFile, lat_code);
}

std::optional<std::vector<uint8_t>> readRecord(NavFile& file, uint32_t n) {
    if (n == 0) return std::nullopt;
    file.seek(n - 1);
    return file.next();
}

std::span<const uint8_t> recordView(const NavFile& file, uint32_t n) {
    return n == 0 ? std::span<const uint8_t>() : file.viewAt(n - 1);
}

std::string displayCase(std::string_view text) {
    std::string out(text);
    for (size_t i = 1; i < out.size(); ++i) {
        unsigned char prev = static_cast<unsigned char>(out[i - 1]);
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (std::isalpha(prev) && std::isalpha(c)) out[i] = static_cast<char>(std::tolower(c));
    }
    return out;
}

std::string nameEntry(NavFile& names, uint32_t n) {
    auto entry = decodeAs(recordView(names, n), decodeNamesEntry);
    if (!entry) return {};
    std::string name = entry->name.substr(0, 19);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return displayCase(name);
}

std::string nameEntry(const std::filesystem::path& data_dir, uint32_t n) {
    auto names = NavFile::open(data_dir, kNamesFile);
    return names ? nameEntry(*names, n) : std::string();
}

std::string indexKey(std::string_view text) {
    std::string key(text);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    for (auto& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

namespace {

// The trimmed key of an index entry (names or identifiers), decoded in
// place as the record decoders would: cut at the first NUL, trailing blanks
// dropped. nullopt when the entry cannot be read.
class IndexKey {
public:
    std::string_view view() const { return {text_, size_}; }

    static std::optional<IndexKey> at(const NavFile& index, int64_t pos) {
        if (pos < 0 || pos >= index.count()) return std::nullopt;
        auto bytes = index.viewAt(static_cast<uint32_t>(pos));
        const bool names = index.layout().record_bytes == kNamesFile.record_bytes;
        const size_t width = names ? 20 : 5;  // NamesEntry name, IndexEntry ident
        const uint8_t mask = index.layout().scrambled ? kScrambleByte : 0;
        IndexKey k;
        while (k.size_ < width) {
            char c = static_cast<char>(bytes[k.size_] ^ mask);
            if (c == '\0') break;
            k.text_[k.size_++] = c;
        }
        while (k.size_ > 0 && k.text_[k.size_ - 1] == ' ') --k.size_;
        return k;
    }

private:
    char text_[20];
    size_t size_ = 0;
};

uint32_t searchNames(NavFile& names, std::string_view key, NamesProbe probe) {
    const int64_t count = names.count();
    const int64_t last = count - 1;
    int64_t pos = count / 2;
    int64_t step = count / 2;
    while (step > 1) {
        auto name = IndexKey::at(names, pos);
        step = (step + 1) / 2;
        // An unreadable probe counts as sorting above the key.
        bool below = !name || key < name->view();
        if (probe == NamesProbe::kSearch) {
            pos = below ? pos - step : pos + step;
            if (pos >= last) pos = last - 1;
        } else {
            pos = (below || pos >= count) ? pos - step : pos + step;
        }
    }
    int64_t start = pos - 1;
    if (start < 0) start = 0;
    if (start >= count) start = count > 0 ? count - 1 : 0;
    // The probes move north over names equal to the key, so among several
    // entries of one name (the airports of a city) they can start after the
    // first ones and miss them; step back to the first entry not below the key.
    while (start > 0) {
        auto prev = IndexKey::at(names, start - 1);
        if (!prev || prev->view() < key) break;
        --start;
    }
    return static_cast<uint32_t>(start);
}

// The probes of the identifier search over any source of identifiers:
// `at(pos)` the identifier there (empty outside the file), `below(id)`
// whether it sorts below the key.
template <class At, class Below>
uint32_t probeIdents(int64_t count, At at, Below below_key) {
    int64_t pos = count / 2;
    int64_t step = count / 2;
    while (step > 1) {
        auto ident = at(pos);
        step = (step + 1) / 2;
        bool below = ident && below_key(*ident);
        if (below && pos < count)
            pos += step;
        else if (below && pos == 0)
            pos += step;
        else
            pos -= step;
    }
    if (pos < 0) pos = 0;
    if (pos >= count) return static_cast<uint32_t>(count);
    // The probes never land on entry 0 in some file sizes (2 to 5 entries,
    // for instance), so a key at or below the first identifier would start
    // one entry late and miss it; step back over entries not below the key.
    while (pos > 0) {
        auto prev = at(pos - 1);
        if (!prev || below_key(*prev)) break;
        --pos;
    }
    while (pos < count) {
        auto ident = at(pos);
        if (!ident) return static_cast<uint32_t>(count);
        if (!below_key(*ident)) break;
        ++pos;
    }
    return static_cast<uint32_t>(pos);
}

// An identifier of up to 5 characters without a NUL as a number that
// orders as the text does: the characters from the top byte down, zeros
// after the end.
std::optional<uint64_t> packedIdent(std::string_view id) {
    if (id.size() > 5) return std::nullopt;
    uint64_t v = 0;
    for (size_t i = 0; i < 5; ++i) {
        const auto c = static_cast<uint8_t>(i < id.size() ? id[i] : 0);
        if (i < id.size() && c == 0) return std::nullopt;
        v = v << 8 | c;
    }
    return v;
}

// The identifiers of an index file packed in memory, once per version of
// the file (a change on disk maps a new view or raises its generation): the
// probes then touch no mapped page, which is most of the time of a search
// that finds nothing. Packing NAMEINT.DAT costs what a few hundred probes
// do, so a version is packed at its fourth search: a command that looks
// up two identifiers does not pay for it. A few files are kept (NAMEVHF.DAT,
// NAMEINT.DAT).
struct PackedIdents {
    std::shared_ptr<const platform::MappedFile> mapping;  // held, so that no other view can take its address
    uint64_t generation = 0;
    int searches = 0;
    std::vector<uint64_t> keys;
};
constexpr int kSearchesBeforePacking = 4;
std::mutex g_packed_mutex;
std::array<PackedIdents, 4> g_packed;
size_t g_packed_next = 0;

// nullptr while the version has not been searched often enough.
const std::vector<uint64_t>* packedIdents(const NavFile& index) {
    PackedIdents* slot = nullptr;
    for (auto& p : g_packed)
        if (p.mapping == index.mapping() && p.generation == index.mapping()->generation()) slot = &p;
    if (!slot) {
        slot = &g_packed[g_packed_next];
        g_packed_next = (g_packed_next + 1) % g_packed.size();
        *slot = PackedIdents{index.mapping(), index.mapping()->generation(), 0, {}};
    }
    PackedIdents& p = *slot;
    if (p.searches >= kSearchesBeforePacking) return &p.keys;
    if (++p.searches < kSearchesBeforePacking) return nullptr;
    p.keys.reserve(index.count());
    const auto bytes = index.mapping()->bytes();
    const FileLayout& layout = index.layout();
    const uint8_t mask = layout.scrambled ? kScrambleByte : 0;
    for (uint32_t i = 0; i < index.count(); ++i) {
        // As IndexKey reads it: 5 characters cut at a NUL, trailing blanks dropped.
        const uint8_t* rec = bytes.data() + layout.header_bytes + static_cast<size_t>(i) * layout.record_bytes;
        uint8_t c[5];
        size_t n = 0;
        for (; n < 5; ++n) {
            c[n] = rec[n] ^ mask;
            if (c[n] == 0) break;
        }
        while (n > 0 && c[n - 1] == ' ') --n;
        uint64_t v = 0;
        for (size_t k = 0; k < 5; ++k) v = v << 8 | (k < n ? c[k] : 0);
        p.keys.push_back(v);
    }
    return &p.keys;
}

uint32_t searchIdents(NavFile& index, std::string_view key) {
    const int64_t count = index.count();
    if (const auto packed = packedIdent(key); packed && index.layout().record_bytes >= 5) {
        std::lock_guard lock(g_packed_mutex);
        if (const auto* keys = packedIdents(index))
            return probeIdents(
                count,
                [&](int64_t pos) -> std::optional<uint64_t> {
                    if (pos < 0 || pos >= count) return std::nullopt;
                    return (*keys)[static_cast<size_t>(pos)];
                },
                [&](uint64_t id) { return id < *packed; });
    }
    return probeIdents(
        count, [&](int64_t pos) { return IndexKey::at(index, pos); },
        [&](const IndexKey& id) { return id.view() < key; });
}

}  // namespace

uint32_t searchSortedIndex(NavFile& index, std::string_view key, NamesProbe probe) {
    if (index.layout().header_bytes == kNamesFile.header_bytes && index.layout().record_bytes == kNamesFile.record_bytes)
        return searchNames(index, key, probe);
    return searchIdents(index, key);
}

GeoPosition packedToGeo(const PackedPosition& p) {
    // Extended precision as the waypoint editor's own arithmetic.
    auto magnitude = [](uint8_t deg, int8_t min, uint8_t hundredths) {
        return ((hundredths * 0.01L + min) / 60.0L + deg) * 1000.0L;
    };
    long double lat = magnitude(p.lat_deg, p.lat_min, p.lat_hundredths);
    long double lon = magnitude(p.lon_deg, p.lon_min, p.lon_hundredths);
    GeoPosition g;
    g.lat_code = static_cast<int32_t>(p.lat_hemisphere != 0 ? 90000.0L + lat : 90000.0L - lat);
    g.lon_code = static_cast<int32_t>(p.lon_hemisphere == 0 ? 180000.0L + lon : 180000.0L - lon);
    return g;
}

}  // namespace cw::navdb
