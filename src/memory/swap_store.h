// The swap store: large short-lived buffers (save-under images, search
// results, report lines, chart file chunks) kept as numbered 32 KB blocks
// outside the program's working memory -- in extended memory when a driver
// is there, else in files VIR%05d.SWP in the working directory -- and brought
// into one shared 32 KB staging buffer while locked. One store serves the
// whole program; it is started first and stopped last.
//
// Use: swapAlloc once; swapLock ... work on the pointer ... swapUnlock, as
// often as needed; swapFree. Code that may run while other blocks are
// locked brackets its own locking with swapSuspend / swapResume.
#pragma once

#include <cstdint>
#include <filesystem>

namespace cw::memory {

// Slot number 0-127; negative values are error codes.
using SwapHandle = int16_t;

inline constexpr int kSwapSlots = 128;
inline constexpr int32_t kSwapBufferBytes = 32768;
inline constexpr int kSwapLockDepth = 10;    // disk blocks locked at once
inline constexpr int kSwapNestingDepth = 10;  // parked staging buffers

// Clears the slot table, the lock stack and the nesting depth. With
// `useExtendedMemory` it reserves extended memory when a driver is present;
// without (--no-xms), every block lives on disk, in `folder` (empty: the
// working directory).
void swapStart(bool useExtendedMemory = true, const std::filesystem::path& folder = {});

// Releases the extended memory. Disk blocks not freed keep their files.
void swapStop();

// A new block of `size` bytes (0-32768; callers use 32768) whose content is
// the current staging buffer. -1 table full, -2 block file not created,
// -3 block file not fully written (full disk) or a size out of range.
[[nodiscard]] SwapHandle swapAlloc(int32_t size);

// The block's bytes in the staging buffer, or nullptr (unknown handle, ten
// disk blocks already locked, no room left in the buffer, file unreadable).
// An extended-memory block takes the whole buffer.
[[nodiscard]] uint8_t* swapLock(SwapHandle handle);

// Writes the staging copy back. 0; -1 the block is not locked (or unknown);
// -2 short write; -3 the block file cannot be opened for writing.
int swapUnlock(SwapHandle handle);

// Deletes the block (locked or not). 0, or -1 when the block file could not
// be deleted or the handle is unknown.
int swapFree(SwapHandle handle);

// Parks the staging buffer and the lock stack in DMP%05d.SWP so a nested
// user may lock blocks. 0, or -1 when ten levels are parked already or the
// park file cannot be written; the nested user then locks nothing.
int swapSuspend();

// Brings back what the matching swapSuspend parked. 0, or -1.
int swapResume();

// The staging buffer itself (32768 bytes): what swapAlloc copies into a new
// block.
uint8_t* swapBuffer();

// For tests and diagnostics.
bool swapUsesExtendedMemory();
int swapLockedCount();    // disk blocks locked at the current level
int swapNestingDepth();   // staging buffers parked in files

}  // namespace cw::memory
