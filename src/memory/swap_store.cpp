/*
 * Keeps up to 128 blocks of bytes outside ordinary memory and passes them through one 32768-byte
 * staging buffer. A new block copies that buffer, a lock brings the bytes back into it, an unlock
 * stores them again and a free gives up the slot. Disk blocks share the buffer by stacking, each
 * behind the one locked before it, while an extended-memory block fills it from the start.
 * Suspending saves buffer and lock stack to a park file, and resuming takes the newest suspension
 * first. All of this state sits in one static object without any locking between threads.
 */
#include "memory/swap_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/dos_errors.h"
#include "platform/xms.h"

namespace cw::memory {
namespace {

constexpr uint16_t kInUse = 1;
constexpr uint16_t kLockedXms = 2;  // an extended-memory block is locked
constexpr uint16_t kInXms = 4;

// 32830 bytes: a 16-bit count, ten entries of a 32-bit place and a 16-bit handle (60 bytes), then
// the whole buffer. swapSuspend writes and swapResume reads exactly this layout, so the three must
// change together.
constexpr size_t kParkFileBytes = 2 + kSwapLockDepth * 6 + kSwapBufferBytes;
// Suspensions with nothing to park are only counted; this bounds the count.
constexpr size_t kMaxSuspensions = 32767;

struct Slot {
    uint16_t flags = 0;
    uint32_t value = 0;  // extended-memory handle, or a disk block's size
};

struct LockEntry {
    uint32_t place = 0;  // offset into the staging buffer
    SwapHandle handle = -1;
};

// Entries 0 to count - 1 are in use, newest last, and their places never fall from one to the
// next.
struct LockState {
    std::array<LockEntry, kSwapLockDepth> stack{};
    int count = 0;
    int xmsLocked = 0;  // extended-memory blocks locked at this level
};

struct Store {
    std::array<Slot, kSwapSlots> slots{};
    std::array<uint8_t, kSwapBufferBytes> buffer{};
    LockState locks;
    // One entry per open suspension: true when it parked a file.
    std::vector<bool> suspensions;
    // Also the number of the next park file: with two levels parked, DMP00000.SWP and DMP00001.SWP
    // exist and the next one is DMP00002.SWP.
    int parked = 0;
    // What the park files cannot hold, kept per parked level.
    std::array<int, kSwapNestingDepth> parkedXmsLocked{};
    bool xms = false;
    std::string folder;  // where the block and park files go ("" = working directory)
};

Store& store() {
    static Store s;
    return s;
}

// The range test comes first, so an error code such as -3 passed on as a handle never indexes the
// table.
bool validHandle(SwapHandle h) {
    return h >= 0 && h < kSwapSlots && (store().slots[h].flags & kInUse);
}

std::string numberedName(const char* pattern, int n) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, n);
    const std::string& folder = store().folder;
    return folder.empty() ? std::string(name) : folder + "/" + name;
}
std::string blockFileName(int slot) { return numberedName("VIR%05d.SWP", slot); }
std::string parkFileName(int depth) { return numberedName("DMP%05d.SWP", depth); }

// Writes all of `n` bytes; false on a short write, with the device checked
// for a critical error (a full disk is not one).
bool writeAll(int fd, const uint8_t* p, size_t n) {
    // write may take only part of the bytes, so the loop moves on by what was accepted and repeats
    // a call that a signal interrupted.
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w < 0) platform::checkCriticalErrno(errno, false);
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Reads exactly `n` bytes; false on a short read.
bool readAll(int fd, uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t r = ::read(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            if (r < 0) platform::checkCriticalErrno(errno, true);
            return false;
        }
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

int openFile(const std::string& name, int flags, bool reading) {
    int fd = ::open(name.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) platform::checkCriticalErrno(errno, reading);
    return fd;
}

// A delayed write error may show only here, which is why callers count a failed close as a failed
// write.
bool closeFile(int fd) {
    if (::close(fd) == 0) return true;
    platform::checkCriticalErrno(errno, false);
    return false;
}

bool removeFile(const std::string& name) {
    if (::unlink(name.c_str()) == 0) return true;
    platform::checkCriticalErrno(errno, false);
    return false;
}

// Searches from the newest entry down, so a block locked twice gives up its later lock first.
int findLock(SwapHandle h) {
    const LockState& l = store().locks;
    for (int i = l.count - 1; i >= 0; --i)
        if (l.stack[i].handle == h) return i;
    return -1;
}

// Only the entries move down; their bytes stay where they are, because callers hold pointers to
// them. Room freed below the top is not reused until the entries above it are gone.
void dropLock(int index) {
    LockState& l = store().locks;
    for (int i = index; i + 1 < l.count; ++i) l.stack[i] = l.stack[i + 1];
    --l.count;
    l.stack[l.count] = LockEntry{};
}

}  // namespace

void swapStart(bool useExtendedMemory, const std::filesystem::path& folder) {
    Store& s = store();
    s.folder = folder.string();
    // Blocks of an earlier start are released before their handles are wiped from the table.
    if (s.xms) platform::xmsReleaseAll();
    s.slots.fill(Slot{});
    s.locks = LockState{};
    s.suspensions.clear();
    s.parked = 0;
    s.parkedXmsLocked.fill(0);
    // The tests run in this order, so a reservation is tried only with a driver present, and a
    // true flag means there is something for swapStop to release.
    s.xms = useExtendedMemory && platform::xmsDriverPresent() && platform::xmsReserve();
}

void swapStop() {
    Store& s = store();
    if (s.xms) platform::xmsReleaseAll();
    for (Slot& slot : s.slots)
        if (slot.flags & kInXms) slot = Slot{};
    s.locks.xmsLocked = 0;
    s.xms = false;
}

SwapHandle swapAlloc(int32_t size) {
    Store& s = store();
    int slot = 0;
    while (slot < kSwapSlots && (s.slots[slot].flags & kInUse)) ++slot;
    if (slot == kSwapSlots) return -1;
    if (size < 0 || size > kSwapBufferBytes) return -3;

    if (s.xms) {
        // Handle 0 means no block was to be had. Then, as after a failed copy, the block goes to
        // disk, so one store can hold both kinds.
        uint32_t h = platform::xmsAllocBlock();
        if (h != 0) {
            if (platform::xmsCopyToBlock(h, s.buffer.data())) {
                s.slots[slot] = Slot{static_cast<uint16_t>(kInUse | kInXms), h};
                return static_cast<SwapHandle>(slot);
            }
            (void)platform::xmsFreeBlock(h);
        }
    }

    std::string name = blockFileName(slot);
    int fd = openFile(name, O_RDWR | O_CREAT | O_TRUNC, false);
    if (fd < 0) return -2;
    bool ok = writeAll(fd, s.buffer.data(), static_cast<size_t>(size));
    // closeFile stands first so that the descriptor is closed even after a failed write.
    ok = closeFile(fd) && ok;
    if (!ok) {
        // The slot stays free, so leave no block file behind either.
        ::unlink(name.c_str());
        return -3;
    }
    s.slots[slot] = Slot{kInUse, static_cast<uint32_t>(size)};
    return static_cast<SwapHandle>(slot);
}

uint8_t* swapLock(SwapHandle handle) {
    Store& s = store();
    if (!validHandle(handle)) return nullptr;
    Slot& slot = s.slots[handle];

    if (slot.flags & kInXms) {
        if (!platform::xmsCopyFromBlock(slot.value, s.buffer.data())) return nullptr;
        // Locking a locked block again reloads the buffer but is counted once, so a single unlock
        // ends it.
        if (!(slot.flags & kLockedXms)) {
            slot.flags |= kLockedXms;
            ++s.locks.xmsLocked;
        }
        return s.buffer.data();
    }

    LockState& l = s.locks;
    if (l.count >= kSwapLockDepth) return nullptr;
    uint32_t place = 0;
    // A block starts where the top one ends. With blocks of 10000 and 20000 bytes locked, the next
    // starts at 30000 and may hold at most 2768. A full 32768-byte block leaves no room for
    // another.
    if (l.count > 0) {
        const LockEntry& top = l.stack[l.count - 1];
        place = top.place + s.slots[top.handle].value;
    }
    uint32_t size = slot.value;
    if (place > static_cast<uint32_t>(kSwapBufferBytes) || size > kSwapBufferBytes - place)
        return nullptr;
    int fd = openFile(blockFileName(handle), O_RDONLY, true);
    if (fd < 0) return nullptr;
    bool ok = readAll(fd, s.buffer.data() + place, size);
    ::close(fd);
    if (!ok) return nullptr;
    // Pushed only after a complete read, so a failed lock leaves the stack as it was.
    l.stack[l.count++] = LockEntry{place, handle};
    return s.buffer.data() + place;
}

// On a disk failure the entry stays on the stack and the bytes stay in the buffer, so the caller
// can try the unlock again.
int swapUnlock(SwapHandle handle) {
    Store& s = store();
    if (!validHandle(handle)) return -1;
    Slot& slot = s.slots[handle];

    if (slot.flags & kInXms) {
        // An extended-memory block that is not locked is left untouched,
        // as a disk block would be.
        if (!(slot.flags & kLockedXms)) return -1;
        (void)platform::xmsCopyToBlock(slot.value, s.buffer.data());
        slot.flags &= static_cast<uint16_t>(~kLockedXms);
        if (s.locks.xmsLocked > 0) --s.locks.xmsLocked;
        return 0;
    }

    int index = findLock(handle);
    if (index < 0) return -1;
    int fd = openFile(blockFileName(handle), O_WRONLY | O_CREAT | O_TRUNC, false);
    if (fd < 0) return -3;
    bool ok = writeAll(fd, s.buffer.data() + s.locks.stack[index].place, slot.value);
    ok = closeFile(fd) && ok;
    if (!ok) return -2;
    dropLock(index);
    return 0;
}

int swapFree(SwapHandle handle) {
    Store& s = store();
    if (!validHandle(handle)) return -1;
    Slot& slot = s.slots[handle];
    int result = 0;
    if (slot.flags & kInXms) {
        if ((slot.flags & kLockedXms) && s.locks.xmsLocked > 0) --s.locks.xmsLocked;
        (void)platform::xmsFreeBlock(slot.value);
    } else {
        // A freed block must not stay on the lock stack: a later block in
        // the same slot would otherwise count as locked.
        int index = findLock(handle);
        if (index >= 0) dropLock(index);
        // The slot is given up even when the file cannot be deleted; -1 then reports the leftover
        // file, not a block still in use.
        if (!removeFile(blockFileName(handle))) result = -1;
    }
    slot = Slot{};
    return result;
}

int swapSuspend() {
    Store& s = store();
    if (s.suspensions.size() >= kMaxSuspensions) return -1;
    // With nothing locked the buffer holds nothing to save. The false entry still keeps the later
    // swapResume paired with this call.
    if (s.locks.count == 0 && s.locks.xmsLocked == 0) {
        s.suspensions.push_back(false);
        return 0;
    }
    if (s.parked >= kSwapNestingDepth) return -1;

    platform::ByteWriter w;
    w.u16(static_cast<uint16_t>(s.locks.count));
    for (const LockEntry& e : s.locks.stack) {
        w.u32(e.place);
        w.i16(e.handle);
    }
    w.bytes(s.buffer);
    std::string name = parkFileName(s.parked);
    int fd = openFile(name, O_WRONLY | O_CREAT | O_TRUNC, false);
    if (fd < 0) return -1;
    bool ok = writeAll(fd, w.data().data(), w.size());
    ok = closeFile(fd) && ok;
    if (!ok) {
        ::unlink(name.c_str());
        return -1;
    }
    s.parkedXmsLocked[s.parked] = s.locks.xmsLocked;
    ++s.parked;
    // The nested user starts with an empty stack and so from place 0 of the buffer, whose old
    // content is now in the park file.
    s.locks = LockState{};
    s.suspensions.push_back(true);
    return 0;
}

int swapResume() {
    Store& s = store();
    if (s.suspensions.empty()) return -1;
    bool parked = s.suspensions.back();
    s.suspensions.pop_back();
    if (!parked) return 0;

    --s.parked;
    std::string name = parkFileName(s.parked);
    int fd = openFile(name, O_RDONLY, true);
    if (fd < 0) return -1;
    std::vector<uint8_t> data(kParkFileBytes);
    bool ok = readAll(fd, data.data(), data.size());
    ::close(fd);
    if (!ok) return -1;

    platform::ByteReader r(data);
    // The saved state is built and checked in a local copy first; buffer and live locks change
    // only once the count, handles and places are in range.
    LockState l;
    l.count = r.u16();
    if (l.count > kSwapLockDepth) return -1;
    for (LockEntry& e : l.stack) {
        e.place = r.u32();
        e.handle = r.i16();
    }
    for (int i = 0; i < l.count; ++i)
        if (l.stack[i].handle < 0 || l.stack[i].handle >= kSwapSlots ||
            l.stack[i].place > static_cast<uint32_t>(kSwapBufferBytes))
            return -1;
    std::memcpy(s.buffer.data(), data.data() + r.position(), kSwapBufferBytes);
    l.xmsLocked = s.parkedXmsLocked[s.parked];
    s.locks = l;
    // By now everything is restored, so -1 from here means only that the park file could not be
    // deleted.
    return removeFile(name) ? 0 : -1;
}

bool swapUsesExtendedMemory() { return store().xms; }
int swapLockedCount() { return store().locks.count; }
int swapNestingDepth() { return store().parked; }
uint8_t* swapBuffer() { return store().buffer.data(); }

}  // namespace cw::memory
