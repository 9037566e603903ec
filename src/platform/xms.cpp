/*
 * Keeps fixed-size memory blocks on the heap and hands them out by number, with one process-wide
 * state behind the functions. A reservation must come first: it turns the capacity into the budget
 * that allocation checks, and releasing everything sets that budget back to zero. Copies look the
 * number up and fail when it is unknown or the buffer is null.
 */
#include "platform/xms.h"

#include <cstring>
#include <map>
#include <memory>

namespace cw::platform {
namespace {

constexpr size_t kPiece = 65536;

struct XmsState {
    bool present = true;
    size_t capacity = 4u * 1024 * 1024;
    size_t reserved = 0;
    uint32_t nextHandle = 1;
    std::map<uint32_t, std::unique_ptr<uint8_t[]>> blocks;
};

XmsState& state() {
    static XmsState s;
    return s;
}

}  // namespace

bool xmsDriverPresent() { return state().present; }

bool xmsReserve() {
    XmsState& s = state();
    if (!s.present) return false;
    // Rounds down to whole pieces: a capacity of 100000 bytes reserves 65536, room for two blocks.
    s.reserved = s.capacity / kPiece * kPiece;
    return s.reserved > 0;
}

uint32_t xmsAllocBlock() {
    XmsState& s = state();
    if ((s.blocks.size() + 1) * kXmsBlockBytes > s.reserved) return 0;
    uint32_t h = s.nextHandle++;
    // Skips 0 when the counter wraps, because 0 reports failure.
    if (s.nextHandle == 0) s.nextHandle = 1;
    s.blocks[h] = std::make_unique<uint8_t[]>(kXmsBlockBytes);
    return h;
}

bool xmsCopyToBlock(uint32_t handle, const uint8_t* src) {
    auto it = state().blocks.find(handle);
    if (it == state().blocks.end() || !src) return false;
    std::memcpy(it->second.get(), src, kXmsBlockBytes);
    return true;
}

bool xmsCopyFromBlock(uint32_t handle, uint8_t* dst) {
    auto it = state().blocks.find(handle);
    if (it == state().blocks.end() || !dst) return false;
    std::memcpy(dst, it->second.get(), kXmsBlockBytes);
    return true;
}

bool xmsFreeBlock(uint32_t handle) { return state().blocks.erase(handle) == 1; }

void xmsReleaseAll() {
    state().blocks.clear();
    state().reserved = 0;
}

void xmsSetDriverPresentForTesting(bool present) { state().present = present; }
void xmsSetCapacityForTesting(size_t bytes) { state().capacity = bytes; }
size_t xmsBlocksInUse() { return state().blocks.size(); }

}  // namespace cw::platform
