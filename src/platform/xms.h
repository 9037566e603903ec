// Extended-memory stand-in: the six services the swap store asks of an XMS
// driver, with the blocks kept on the heap. Tests can remove the driver or
// cap the memory so that allocations fail and the store falls back to disk.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cw::platform {

inline constexpr size_t kXmsBlockBytes = 32768;

// Whether a driver is present (always, unless a test removed it).
bool xmsDriverPresent();
// Reserves the available extended memory in 64 KB pieces; false when there
// is none (no driver, or a capacity below 64 KB).
[[nodiscard]] bool xmsReserve();
// A new 32 KB block from the reserved memory; 0 when none is reserved or the
// reservation is used up. Handles are never 0.
uint32_t xmsAllocBlock();
// Copies the whole 32 KB block from / to a conventional buffer of that size.
[[nodiscard]] bool xmsCopyToBlock(uint32_t handle, const uint8_t* src);
[[nodiscard]] bool xmsCopyFromBlock(uint32_t handle, uint8_t* dst);
[[nodiscard]] bool xmsFreeBlock(uint32_t handle);
// Frees every block and the reservation.
void xmsReleaseAll();

// Test controls. The capacity is the extended memory a driver reports
// (default 4 MB, room for every swap slot).
void xmsSetDriverPresentForTesting(bool present);
void xmsSetCapacityForTesting(size_t bytes);
size_t xmsBlocksInUse();

}  // namespace cw::platform
