// Read-only views of whole files, shared and reused while the file on disk
// stays the same. Readers that scan a file (the navigation database, chart
// layers) take a view per operation and walk its bytes in memory: no seek or
// read per record, and repeated operations on an unchanged file cost one
// stat().
//
// "Unchanged" means the same file (device and inode) with the same size and
// modification times (or, inside a ReadScope, no change reported for it). The bytes are mapped shared, so a file rewritten in
// place at the same size is seen as it now is; a file replaced (written
// beside and renamed over, as this program saves) or resized is mapped
// afresh. A mapping keeps its file's inode alive, so a replaced file cannot
// come back under the same identity while a view of the old one exists.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

namespace cw::platform {

class MappedFile {
public:
    // The file as it is on disk now; nullptr when it is not a regular file
    // or cannot be read. An empty file gives an empty view.
    static std::shared_ptr<const MappedFile> open(const std::filesystem::path& path);
    static std::shared_ptr<const MappedFile> open(std::string_view path);

    std::span<const uint8_t> bytes() const { return {data_, size_}; }
    size_t size() const { return size_; }
    // Rises each time the file may have been rewritten in place under the
    // same view (the mapping shows the new bytes): what a reader derived
    // from the bytes and kept is then stale.
    uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

private:
    MappedFile() = default;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    void* map_ = nullptr;  // nullptr for an empty file
    mutable std::atomic<uint64_t> generation_{0};
};

// How many times a view was read where its file had shrunk under it (a
// rewrite in place): the view then reads as zeros instead of ending the
// program with SIGBUS. A caller that sees the count rise read incomplete data.
uint64_t mappedFileFaults();

// Forgets every cached view (views still held stay valid).
void dropMappedFiles();

// Whether ReadScope may watch folders for changes (the default: on). A
// short-lived process turns it off before its first open: the kernel frees a
// change watch only after a grace period, which held every `cirro` command
// 10-20 ms at its exit, far more than the stat() per open it saves.
void useChangeNotifications(bool on);

// One operation's reads (a search over several files, a chart layer's
// redraw): the files are checked for changes once, at the first open inside
// the scope, through the change notifications of their folders (without
// them, by one stat() each), instead of a stat() per open. What changed
// before that check is seen; the scope then
// reads one consistent state. Scopes nest; the outermost one counts. Outside
// a scope every open checks the file itself.
class ReadScope {
public:
    ReadScope();
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
};

}  // namespace cw::platform
