#include "chart/layer_file.h"
#include "platform/files.h"

#include <algorithm>
#include <map>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace cw::chart {

LayerFile::~LayerFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool LayerFile::open(const std::filesystem::path& dir, const navdb::FileLayout& layout) {
    return open(dir / std::string(layout.name), layout.header_bytes, layout.record_bytes);
}

bool LayerFile::open(const std::filesystem::path& path, uint32_t header_bytes, uint32_t record_bytes) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = platform::openInputFile(path);  // a FIFO in its place is never waited on
    if (fd_ < 0) return false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    header_ = header_bytes;
    record_ = record_bytes ? record_bytes : 1;
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    const uint64_t records = size > header_ ? (size - header_) / record_ : 0;
    count_ = records > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(records);
    next_ = 0;
    buffer_.resize(kChunkBytes / record_ * record_);
    return true;
}

bool LayerFile::readAt(uint32_t index, std::span<uint8_t> out) {
    if (fd_ < 0 || index >= count_ || out.size() < record_) return false;
    const off_t at = static_cast<off_t>(header_) + static_cast<off_t>(index) * record_;
    return ::pread(fd_, out.data(), record_, at) == static_cast<ssize_t>(record_);
}

void LayerFile::readRun(uint32_t index, uint32_t n, std::vector<uint8_t>& out) {
    out.clear();
    if (fd_ < 0 || index >= count_) return;
    n = std::min(n, count_ - index);
    out.resize(static_cast<size_t>(n) * record_);
    const off_t at = static_cast<off_t>(header_) + static_cast<off_t>(index) * record_;
    const ssize_t got = ::pread(fd_, out.data(), out.size(), at);
    out.resize(got > 0 ? static_cast<size_t>(got) / record_ * record_ : 0);
}

void LayerFile::seekLatitude(int32_t lat_code, const navdb::FileLayout& layout) {
    const int lat_offset = layout.lat_code_offset;
    // Probe by halving steps; a probe that cannot be read counts as north
    // of the key, so the search never runs past either end.
    const int64_t count = count_;
    int64_t pos = count / 2, step = count / 2;
    uint8_t rec[256];
    const bool fits = lat_offset >= 0 && static_cast<size_t>(lat_offset) + 4 <= record_ && record_ <= sizeof rec;
    while (fits && step > 1) {
        bool south = false;
        if (pos >= 0 && pos < count && readAt(static_cast<uint32_t>(pos), rec)) {
            south = storedLatitude(std::span<const uint8_t>(rec, record_), layout) <= lat_code;
        }
        step = (step + 1) / 2;
        pos += south && pos < count ? step : -step;
    }
    pos -= 1;
    if (pos < 0 || !fits) pos = 0;
    seek(static_cast<uint32_t>(pos));
}

std::span<const uint8_t> LayerFile::nextChunk() {
    if (fd_ < 0 || next_ >= count_) return {};
    const uint32_t perChunk = static_cast<uint32_t>(buffer_.size() / record_);
    const uint32_t n = std::min(perChunk, count_ - next_);
    const off_t at = static_cast<off_t>(header_) + static_cast<off_t>(next_) * record_;
    const ssize_t got = ::pread(fd_, buffer_.data(), static_cast<size_t>(n) * record_, at);
    if (got <= 0) {
        next_ = count_;
        return {};
    }
    const uint32_t whole = static_cast<uint32_t>(got) / record_;
    next_ += whole;
    if (whole == 0) next_ = count_;
    return {buffer_.data(), static_cast<size_t>(whole) * record_};
}

int32_t largestNorthReach(const std::filesystem::path& dir, const navdb::FileLayout& layout, int second_lat_offset) {
    struct Known {
        off_t size = -1;
        struct timespec changed {};
        ino_t inode = 0;
        int32_t reach = 0;
    };
    static std::map<std::string, Known> known;
    const std::filesystem::path path = dir / std::string(layout.name);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    const std::string key = path.string() + "@" + std::to_string(second_lat_offset);
    Known& k = known[key];
    if (k.size == st.st_size && k.inode == st.st_ino && k.changed.tv_sec == st.st_mtim.tv_sec &&
        k.changed.tv_nsec == st.st_mtim.tv_nsec)
        return k.reach;
    k = Known{st.st_size, st.st_mtim, st.st_ino, 0};
    navdb::FileLayout second = layout;
    second.lat_code_offset = second_lat_offset;
    if (layout.lat_code_offset < 0 || second_lat_offset < 0 ||
        static_cast<size_t>(std::max(layout.lat_code_offset, second_lat_offset)) + 4 > layout.record_bytes)
        return 0;
    LayerFile file;
    if (!file.open(dir, layout)) return 0;
    // 64-bit differences: a damaged record must not overflow; the reach is
    // capped at a half turn of latitude.
    int64_t reach = 0;
    const size_t size = file.recordBytes();
    for (auto chunk = file.nextChunk(); !chunk.empty(); chunk = file.nextChunk())
        for (size_t off = 0; off + size <= chunk.size(); off += size) {
            const auto rec = chunk.subspan(off, size);
            reach = std::max(reach, int64_t{storedLatitude(rec, second)} - storedLatitude(rec, layout));
        }
    k.reach = static_cast<int32_t>(std::min<int64_t>(reach, 180000));
    return k.reach;
}

}  // namespace cw::chart
