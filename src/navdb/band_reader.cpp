#include "navdb/band_reader.h"

#include <algorithm>
#include <map>
#include <string>

#include <sys/stat.h>

namespace cw::navdb {

int32_t largestNorthReach(const std::filesystem::path& dir, const FileLayout& layout, int second_lat_offset) {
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
    if (layout.lat_code_offset < 0 || second_lat_offset < 0 ||
        static_cast<size_t>(std::max(layout.lat_code_offset, second_lat_offset)) + 4 > layout.record_bytes)
        return 0;
    auto file = NavFile::open(dir, layout);
    if (!file) return 0;
    // 64-bit differences: a damaged record must not overflow; the reach is
    // capped at a half turn of latitude.
    int64_t reach = 0;
    const size_t size = layout.record_bytes;
    const auto records = file->allRecords();
    for (size_t off = 0; off + size <= records.size(); off += size) {
        const auto rec = records.subspan(off, size);
        reach = std::max(reach, int64_t{storedCode(layout, rec, static_cast<size_t>(second_lat_offset))} -
                                    storedLatitude(rec, layout));
    }
    k.reach = static_cast<int32_t>(std::min<int64_t>(reach, 180000));
    return k.reach;
}

}  // namespace cw::navdb
