#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <list>
#include <mutex>
#include <string>

namespace cw::platform {

namespace {

struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};

    static Identity of(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim}; }
    bool operator==(const Identity& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

struct Entry {
    std::string path;
    Identity id;
    std::shared_ptr<const MappedFile> file;
};

// A database folder has about twenty files; a few folders fit at once.
constexpr size_t kCachedFiles = 64;

std::mutex g_mutex;
std::list<Entry> g_cache;  // most recently used first

}  // namespace

MappedFile::~MappedFile() {
    if (map_) munmap(map_, size_);
}

std::shared_ptr<const MappedFile> MappedFile::open(const std::filesystem::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    const Identity id = Identity::of(st);
    const std::string& key = path.native();
    std::lock_guard lock(g_mutex);
    for (auto it = g_cache.begin(); it != g_cache.end(); ++it) {
        if (it->path != key) continue;
        if (it->id == id) {
            g_cache.splice(g_cache.begin(), g_cache, it);
            return it->file;
        }
        g_cache.erase(it);
        break;
    }

    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat fst;
    if (::fstat(fd, &fst) != 0 || !S_ISREG(fst.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::shared_ptr<MappedFile> file(new MappedFile);
    if (fst.st_size > 0) {
        void* map = ::mmap(nullptr, static_cast<size_t>(fst.st_size), PROT_READ, MAP_SHARED, fd, 0);
        if (map == MAP_FAILED) {
            ::close(fd);
            return nullptr;
        }
        file->map_ = map;
        file->data_ = static_cast<const uint8_t*>(map);
        file->size_ = static_cast<size_t>(fst.st_size);
    }
    ::close(fd);
    // Cache under what the open file is; when it was replaced between the
    // stat and the open, the next call sees the difference and maps again.
    g_cache.push_front({key, Identity::of(fst), file});
    if (g_cache.size() > kCachedFiles) g_cache.pop_back();
    return file;
}

void dropMappedFiles() {
    std::lock_guard lock(g_mutex);
    g_cache.clear();
}

}  // namespace cw::platform
