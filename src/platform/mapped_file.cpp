#include "platform/mapped_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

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
    std::string path;  // absolute
    Identity id;
    std::shared_ptr<const MappedFile> file;
    // The folders and names it is reached by (the path's, and the real
    // file's when a link leads elsewhere); `watched` while a change watch on
    // both stands, so that no change can come unnoticed.
    std::string dir, name, real_dir, real_name;
    bool watched = false;
    uint64_t scope = 0;  // the ReadScope that last checked it by stat() (0 none)
};

// A database folder has about twenty files; a few folders fit at once.
constexpr size_t kCachedFiles = 64;

std::mutex g_mutex;
std::list<Entry> g_cache;  // most recently used first

// Change notification: one inotify descriptor watching the folders of the
// cached files. Inside a ReadScope the queue is read once, at the scope's
// first open, and a file nothing was reported for is used without a stat.
int g_inotify = -2;                 // -2 not yet made, -1 unavailable or not to be used
// A folder reached by several spellings (through a linked parent) has one
// watch; its events are matched against every spelling.
std::map<int, std::vector<std::string>> g_watch_dir;
std::map<std::string, int> g_dir_watch;

// --- Files that shrink under a view -------------------------------------------
// A file rewritten in place (truncated, then written again) while a view of
// it is read leaves pages of the mapping with nothing behind them, and a
// read there raises SIGBUS. The handler puts zero pages in the place of the
// whole view and counts the fault: the reader sees empty records for the
// rest of that operation, the next open maps the file as it now is, and the
// caller can say that what it read was incomplete.
struct GuardedRange {
    std::atomic<uintptr_t> begin{0}, end{0};
    std::atomic<std::atomic<uint64_t>*> generation{nullptr};
};
constexpr size_t kGuardedRanges = 256;
GuardedRange g_guarded[kGuardedRanges];
std::atomic<uint64_t> g_faults{0};
struct sigaction g_previous_bus {};

void onBusError(int sig, siginfo_t* info, void* context) {
    const auto at = reinterpret_cast<uintptr_t>(info->si_addr);
    for (GuardedRange& r : g_guarded) {
        const uintptr_t b = r.begin.load(std::memory_order_acquire), e = r.end.load(std::memory_order_acquire);
        if (b == 0 || at < b || at >= e) continue;
        if (::mmap(reinterpret_cast<void*>(b), e - b, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
            MAP_FAILED)
            break;
        if (auto* g = r.generation.load(std::memory_order_acquire)) g->fetch_add(1, std::memory_order_acq_rel);
        g_faults.fetch_add(1, std::memory_order_acq_rel);
        return;  // the read is made again, on the zero pages
    }
    // Not a view of ours: what would have happened without us.
    if (g_previous_bus.sa_flags & SA_SIGINFO) {
        if (g_previous_bus.sa_sigaction) return g_previous_bus.sa_sigaction(sig, info, context);
    } else if (g_previous_bus.sa_handler != SIG_IGN && g_previous_bus.sa_handler != SIG_DFL) {
        return g_previous_bus.sa_handler(sig);
    }
    ::signal(SIGBUS, SIG_DFL);  // returning faults again, now fatally
}

void guardRange(const void* map, size_t size, std::atomic<uint64_t>* generation) {
    static const bool installed = [] {
        struct sigaction sa {};
        sa.sa_sigaction = onBusError;
        sa.sa_flags = SA_SIGINFO;
        sigemptyset(&sa.sa_mask);
        return ::sigaction(SIGBUS, &sa, &g_previous_bus) == 0;
    }();
    if (!installed) return;
    // Called under g_mutex: one taker at a time. A slot is free once its
    // begin is 0, which a release sets last.
    const auto b = reinterpret_cast<uintptr_t>(map);
    for (GuardedRange& r : g_guarded) {
        if (r.begin.load(std::memory_order_acquire) != 0) continue;
        r.generation.store(generation, std::memory_order_release);
        r.end.store(b + size, std::memory_order_release);
        r.begin.store(b, std::memory_order_release);
        return;
    }
}

void unguardRange(const void* map) {
    const auto b = reinterpret_cast<uintptr_t>(map);
    for (GuardedRange& r : g_guarded) {
        if (r.begin.load(std::memory_order_acquire) != b) continue;
        r.generation.store(nullptr, std::memory_order_release);
        r.end.store(0, std::memory_order_release);
        r.begin.store(0, std::memory_order_release);
        return;
    }
}

thread_local int t_scope_depth = 0;
thread_local bool t_scope_checked = false;
uint64_t g_scopes = 0;                 // scopes that opened a file (under g_mutex)
thread_local uint64_t t_scope_id = 0;  // of the outermost scope open, from its first open
thread_local std::string t_scope_cwd;

void forgetDir(const std::string& dir) {
    for (auto& e : g_cache)
        if (e.dir == dir || e.real_dir == dir) e.watched = false;
}

void drainEvents() {
    if (g_inotify < 0) return;
    alignas(inotify_event) char buf[8192];
    for (;;) {
        ssize_t n = ::read(g_inotify, buf, sizeof buf);
        if (n <= 0) return;  // EAGAIN: nothing more
        for (char* p = buf; p < buf + n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(p);
            p += sizeof(inotify_event) + ev->len;
            if (ev->mask & IN_Q_OVERFLOW) {
                for (auto& e : g_cache) e.watched = false;
                continue;
            }
            auto w = g_watch_dir.find(ev->wd);
            if (w == g_watch_dir.end()) continue;
            const std::vector<std::string> dirs = w->second;
            if (ev->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
                for (const auto& dir : dirs) forgetDir(dir);
                if (ev->mask & IN_IGNORED) {
                    for (const auto& dir : dirs) g_dir_watch.erase(dir);
                    g_watch_dir.erase(w);
                }
                continue;
            }
            const std::string name = ev->len ? std::string(ev->name) : std::string();
            for (const auto& dir : dirs)
                for (auto& e : g_cache)
                    if ((e.dir == dir && e.name == name) || (e.real_dir == dir && e.real_name == name))
                        e.watched = false;
        }
    }
}

bool watchDir(const std::string& dir) {
    if (g_inotify == -2) g_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (g_inotify < 0) return false;
    if (g_dir_watch.count(dir)) return true;
    int wd = inotify_add_watch(g_inotify, dir.c_str(),
                               IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE |
                                   IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF);
    if (wd < 0) return false;
    g_dir_watch[dir] = wd;
    g_watch_dir[wd].push_back(dir);
    return true;
}

void splitPath(const std::string& path, std::string& dir, std::string& name) {
    auto slash = path.rfind('/');
    dir = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
}

// The absolute form of `path`; inside a scope the working directory is
// asked once.
// A path without "." or ".." parts or doubled slashes is already normal.
bool plainPath(std::string_view p) {
    return p.find("//") == std::string_view::npos && p.find("/./") == std::string_view::npos &&
           p.find("/../") == std::string_view::npos && p.substr(0, 2) != "./" && p.substr(0, 3) != "../" &&
           (p.size() < 2 || (p.substr(p.size() - 2) != "/." && p.substr(p.size() - 1) != "/"));
}

// Written into `out`, whose storage is reused from call to call: a search
// opens several files, and none of them should cost an allocation.
void absolutePath(std::string_view rel, std::string& out) {
    out.clear();
    if (rel.empty()) return;
    while (rel.substr(0, 2) == "./") rel.remove_prefix(2);  // the usual "./APT.DAT"
    if (rel.front() == '/') {
        out.assign(rel);
        if (!plainPath(rel)) out = std::filesystem::path(out).lexically_normal().string();
        return;
    }
    if (t_scope_depth > 0 && !t_scope_cwd.empty()) {
        out.assign(t_scope_cwd);
    } else {
        char buf[PATH_MAX];
        if (!::getcwd(buf, sizeof buf)) return;
        out.assign(buf);
        if (t_scope_depth > 0) t_scope_cwd = out;
    }
    out += '/';
    out += rel;
    if (!plainPath(rel)) out = std::filesystem::path(out).lexically_normal().string();
}

}  // namespace

MappedFile::~MappedFile() {
    if (!map_) return;
    unguardRange(map_);
    munmap(map_, size_);
}

uint64_t mappedFileFaults() { return g_faults.load(std::memory_order_acquire); }

std::shared_ptr<const MappedFile> MappedFile::open(const std::filesystem::path& path) {
    return open(std::string_view(path.native()));
}

std::shared_ptr<const MappedFile> MappedFile::open(std::string_view path) {
    thread_local std::string key;
    absolutePath(path, key);
    if (key.empty()) return nullptr;
    std::lock_guard lock(g_mutex);
    // A view read as zeros since (its file shrank under it) is never handed
    // out again: every file is mapped afresh.
    static uint64_t faults_seen = 0;
    if (const uint64_t f = g_faults.load(std::memory_order_acquire); f != faults_seen) {
        faults_seen = f;
        g_cache.clear();
    }
    const bool in_scope = t_scope_depth > 0;
    if (in_scope && !t_scope_checked) {
        drainEvents();
        t_scope_checked = true;
        t_scope_id = ++g_scopes;
    }
    auto cached = g_cache.end();
    for (auto it = g_cache.begin(); it != g_cache.end(); ++it)
        if (it->path == key) {
            cached = it;
            break;
        }
    // Without a watch, a file is checked once a scope, as the queue is read.
    if (cached != g_cache.end() && in_scope && (cached->watched || cached->scope == t_scope_id)) {
        g_cache.splice(g_cache.begin(), g_cache, cached);
        return cached->file;  // nullptr: known to be absent
    }

    struct stat st;
    if (::stat(key.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (cached != g_cache.end()) g_cache.erase(cached);
        // Remembered as absent (a database without USER.DAT) while its
        // folder is watched: its creation is reported. Not so a dangling
        // link, whose target may appear in a folder nobody watches.
        struct stat lst;
        if (::lstat(key.c_str(), &lst) == 0) return nullptr;
        Entry e{key, {}, nullptr, {}, {}, {}, {}, false};
        splitPath(key, e.dir, e.name);
        e.real_dir = e.dir;
        e.real_name = e.name;
        if (watchDir(e.dir)) {
            e.watched = true;
            g_cache.push_front(std::move(e));
            if (g_cache.size() > kCachedFiles) g_cache.pop_back();
        }
        return nullptr;
    }
    if (cached != g_cache.end()) {
        if (cached->file && cached->id == Identity::of(st)) {
            // Unchanged as far as stat() tells, but it was not known to be:
            // a rewrite in place within one clock tick looks the same.
            cached->file->generation_.fetch_add(1, std::memory_order_acq_rel);
            // Trusted again from here on if its folders are watched.
            cached->watched = watchDir(cached->dir) && watchDir(cached->real_dir);
            cached->scope = in_scope ? t_scope_id : 0;
            g_cache.splice(g_cache.begin(), g_cache, cached);
            return cached->file;
        }
        g_cache.erase(cached);
    }

    // Replaced by a FIFO since the stat: never waited on.
    int fd = ::open(key.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
        guardRange(map, file->size_, &file->generation_);
    }
    ::close(fd);
    // Cached under what the open file is; when it was replaced between the
    // stat and the open, the next check sees the difference and maps again.
    Entry e{key, Identity::of(fst), file, {}, {}, {}, {}, false};
    splitPath(key, e.dir, e.name);
    char real[PATH_MAX];
    // (The real folder matters only to a watch.)
    if (g_inotify != -1 && ::realpath(key.c_str(), real)) splitPath(real, e.real_dir, e.real_name);
    else e.real_dir = e.dir, e.real_name = e.name;
    // Watches set before the entry is trusted: a change after this point is
    // reported, one before it is already in the mapping.
    e.watched = watchDir(e.dir) && watchDir(e.real_dir);
    e.scope = in_scope ? t_scope_id : 0;
    g_cache.push_front(std::move(e));
    if (g_cache.size() > kCachedFiles) g_cache.pop_back();
    return file;
}

void useChangeNotifications(bool on) {
    std::lock_guard lock(g_mutex);
    if (on) {
        if (g_inotify == -1) g_inotify = -2;
        return;
    }
    if (g_inotify >= 0) {
        ::close(g_inotify);
        g_dir_watch.clear();
        g_watch_dir.clear();
        for (auto& e : g_cache) e.watched = false;
    }
    g_inotify = -1;
}

void dropMappedFiles() {
    std::lock_guard lock(g_mutex);
    g_cache.clear();
}

ReadScope::ReadScope() {
    if (t_scope_depth++ == 0) {
        t_scope_checked = false;
        t_scope_cwd.clear();
    }
}

ReadScope::~ReadScope() { --t_scope_depth; }

}  // namespace cw::platform
