/*
 * Exercises the swap store, which hands out numbered handles for blocks copied out of one staging
 * buffer and keeps them in extended memory or in VIRnnnnn.SWP files. Locking brings a block back
 * into the buffer, unlocking saves the changed bytes, and suspending parks the locked contents in
 * a DMPnnnnn.SWP file so that a nested user can have the buffer. The store and the simulated
 * memory driver are process-wide state, so a store test starts the store on its own temporary
 * folder and the fixture stops it afterwards. The last two tests cover the per-process folder that
 * can hold these files.
 */
#include "memory/swap_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "memory/swap_folder.h"
#include "platform/xms.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using namespace cw::memory;

namespace {

// A block of this size fills the staging buffer, so on the disk path no second block can be locked
// beside it.
constexpr int32_t kFull = kSwapBufferBytes;

class SwapStoreTest : public ::testing::Test {
protected:
    // Undoes what a test did to process-wide state; a driver left absent or a small capacity would
    // push later extended-memory tests onto disk. The table test needs room for all its full-size
    // blocks, since it expects no VIR file.
    void TearDown() override {
        swapStop();
        cw::platform::xmsSetDriverPresentForTesting(true);
        cw::platform::xmsSetCapacityForTesting(4u * 1024 * 1024);
    }
    // Fills the staging buffer with `fill` and allocates a block from it.
    SwapHandle allocFilled(uint8_t fill, int32_t size = kFull) {
        // The whole buffer is overwritten even for a small block, so the bytes of a block that is
        // still locked would be lost. Unlock or suspend before calling this.
        std::memset(swapBuffer(), fill, kSwapBufferBytes);
        return swapAlloc(size);
    }
    // An empty range counts as matching.
    static bool allBytes(const uint8_t* p, size_t n, uint8_t v) {
        for (size_t i = 0; i < n; ++i)
            if (p[i] != v) return false;
        return true;
    }
    // Looks at the top level of the folder and matches the prefix at the start of the name, so
    // files inside a subfolder are not counted.
    int filesWithPrefix(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
        return n;
    }
    // A member, so it outlives TearDown and the folder is still there when the store stops.
    cw::test::TempDir dir;
};

// Both the extended-memory and the disk path.
class SwapBothPaths : public SwapStoreTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        swapStart(GetParam(), dir.path());
        // Without this check a fallback to disk would let the extended-memory variant pass while
        // testing the disk path twice.
        ASSERT_EQ(swapUsesExtendedMemory(), GetParam());
    }
};

TEST_P(SwapBothPaths, TableHoldsOneHundredTwentyEightBlocks) {
    // Handles are slot numbers given out from 0 upward, and each block is filled with its own
    // number, so a block's bytes tell which slot they came from.
    for (int i = 0; i < kSwapSlots; ++i) ASSERT_EQ(allocFilled(static_cast<uint8_t>(i)), i);
    int filesBefore = filesWithPrefix("VIR");
    EXPECT_EQ(filesBefore, GetParam() ? 0 : kSwapSlots);
    // A full table gives -1, unlike the -2 and -3 of a failed write to disk, and must not leave a
    // file behind.
    EXPECT_EQ(swapAlloc(kFull), -1);
    EXPECT_EQ(filesWithPrefix("VIR"), filesBefore);

    // A freed slot is found again by the first-free scan.
    EXPECT_EQ(swapFree(57), 0);
    EXPECT_EQ(allocFilled(0xEE), 57);
    // The last slot must still hold its own fill, 127, after slot 57 was freed and filled with
    // 0xEE.
    uint8_t* p = swapLock(127);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(allBytes(p, kFull, 127));
}

TEST_P(SwapBothPaths, UnlockKeepsTheChangedBytes) {
    SwapHandle a = allocFilled(0x11);
    SwapHandle b = allocFilled(0x22);
    uint8_t* p = swapLock(a);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(allBytes(p, kFull, 0x11));
    // Changing the first and the last byte shows that the block is saved over its full length.
    p[0] = 0xA0;
    p[kFull - 1] = 0xA1;
    EXPECT_EQ(swapUnlock(a), 0);

    // Locking b overwrites the buffer, so the later check of a reads what unlock saved and not
    // bytes left over in memory.
    p = swapLock(b);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(allBytes(p, kFull, 0x22));
    EXPECT_EQ(swapUnlock(b), 0);

    p = swapLock(a);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0xA0);
    EXPECT_EQ(p[kFull - 1], 0xA1);
    EXPECT_TRUE(allBytes(p + 1, kFull - 2, 0x11));
    EXPECT_EQ(swapUnlock(a), 0);
    EXPECT_EQ(swapUnlock(a), -1);  // no longer locked
}

// The outer user keeps its pointer p across the nested work. This holds because resume puts the
// parked bytes back at the same place in the buffer.
TEST_P(SwapBothPaths, NestedUserDoesNotDisturbTheOuterLockedBlock) {
    SwapHandle outer = allocFilled(0x33);
    SwapHandle inner = allocFilled(0x44);
    uint8_t* p = swapLock(outer);
    ASSERT_NE(p, nullptr);
    p[100] = 0x99;

    ASSERT_EQ(swapSuspend(), 0);
    // The park file is on disk on both paths, even when the blocks themselves are in extended
    // memory.
    EXPECT_TRUE(fs::exists(dir.path() / "DMP00000.SWP"));
    uint8_t* q = swapLock(inner);
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(allBytes(q, kFull, 0x44));
    std::memset(q, 0x55, kFull);
    EXPECT_EQ(swapUnlock(inner), 0);
    ASSERT_EQ(swapResume(), 0);
    EXPECT_FALSE(fs::exists(dir.path() / "DMP00000.SWP"));

    // This change had not been unlocked when the store was suspended, so it was in the park file
    // and not yet in the block.
    EXPECT_EQ(p[100], 0x99);
    EXPECT_EQ(swapUnlock(outer), 0);
    p = swapLock(outer);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[100], 0x99);
    EXPECT_EQ(p[0], 0x33);
    EXPECT_EQ(swapUnlock(outer), 0);
    q = swapLock(inner);
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(allBytes(q, kFull, 0x55));
}

// A suspension without locks writes no file but still counts as a level: two suspensions take two
// resumes, and a third resume gives -1.
TEST_P(SwapBothPaths, SuspensionWithNothingLockedParksNothing) {
    SwapHandle a = allocFilled(0x66);
    ASSERT_EQ(swapSuspend(), 0);
    ASSERT_EQ(swapSuspend(), 0);
    EXPECT_EQ(filesWithPrefix("DMP"), 0);
    uint8_t* p = swapLock(a);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(swapUnlock(a), 0);
    EXPECT_EQ(swapResume(), 0);
    EXPECT_EQ(swapResume(), 0);
    EXPECT_EQ(filesWithPrefix("DMP"), 0);
    EXPECT_EQ(swapResume(), -1);  // nothing left to resume
}

TEST_P(SwapBothPaths, TenLevelsWithLockedBlocksAndTheEleventhRefused) {
    SwapHandle blocks[kSwapNestingDepth + 1];
    // The fills run from 0x80 upward, one per level, so after a resume the buffer shows which
    // level came back.
    for (int i = 0; i <= kSwapNestingDepth; ++i) blocks[i] = allocFilled(static_cast<uint8_t>(0x80 + i));
    for (int level = 0; level < kSwapNestingDepth; ++level) {
        ASSERT_NE(swapLock(blocks[level]), nullptr) << level;
        ASSERT_EQ(swapSuspend(), 0) << level;
        // The level number names the park file; a single digit is enough here because the levels
        // run from 0 to 9.
        EXPECT_TRUE(fs::exists(dir.path() / (std::string("DMP0000") + std::to_string(level) + ".SWP")));
    }
    ASSERT_NE(swapLock(blocks[kSwapNestingDepth]), nullptr);
    EXPECT_EQ(swapSuspend(), -1);
    EXPECT_EQ(filesWithPrefix("DMP"), kSwapNestingDepth);
    // The refused suspension left the lock in place, otherwise this unlock would give -1.
    EXPECT_EQ(swapUnlock(blocks[kSwapNestingDepth]), 0);

    // Levels come back in reverse order, so level 9 shows 0x89 first. Each block is unlocked
    // before the next resume brings back the level beneath.
    for (int level = kSwapNestingDepth - 1; level >= 0; --level) {
        ASSERT_EQ(swapResume(), 0) << level;
        EXPECT_TRUE(allBytes(swapBuffer(), kFull, static_cast<uint8_t>(0x80 + level))) << level;
        EXPECT_EQ(swapUnlock(blocks[level]), 0) << level;
    }
    EXPECT_EQ(filesWithPrefix("DMP"), 0);
    EXPECT_EQ(swapNestingDepth(), 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, SwapBothPaths, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Xms" : "Disk"; });

// In extended memory a second lock succeeds while the first is held, and it starts at the
// beginning of the buffer, replacing what was there. The disk path returns null in that case.
TEST_F(SwapStoreTest, ExtendedMemoryLockTakesTheWholeBuffer) {
    swapStart(true, dir.path());
    SwapHandle a = allocFilled('A');
    SwapHandle b = allocFilled('B');
    ASSERT_NE(swapLock(a), nullptr);
    uint8_t* p = swapLock(b);
    ASSERT_EQ(p, swapBuffer());
    EXPECT_TRUE(allBytes(swapBuffer(), kFull, 'B'));
    EXPECT_EQ(filesWithPrefix("VIR"), 0);
}

TEST_F(SwapStoreTest, DiskBlocksShareTheBufferWhileTheyFit) {
    swapStart(false, dir.path());
    SwapHandle big1 = allocFilled(1);
    SwapHandle big2 = allocFilled(2);
    ASSERT_NE(swapLock(big1), nullptr);
    EXPECT_EQ(swapLock(big2), nullptr);
    EXPECT_EQ(swapUnlock(big1), 0);

    SwapHandle half1 = allocFilled(3, kFull / 2);
    SwapHandle half2 = allocFilled(4, kFull / 2);
    // One byte more than the two halves leave room for.
    SwapHandle byte = allocFilled(5, 1);
    // The file has the size of the block, not of the buffer. It is number 2 because big1 and big2
    // still hold slots 0 and 1.
    EXPECT_EQ(fs::file_size(dir.path() / "VIR00002.SWP"), static_cast<uintmax_t>(kFull / 2));
    EXPECT_EQ(swapLock(half1), swapBuffer());
    EXPECT_EQ(swapLock(half2), swapBuffer() + kFull / 2);
    EXPECT_EQ(swapLock(byte), nullptr);
    EXPECT_TRUE(allBytes(swapBuffer(), kFull / 2, 3));
    EXPECT_TRUE(allBytes(swapBuffer() + kFull / 2, kFull / 2, 4));
    // Unlocking out of order closes the gap; the next lock goes after half2.
    EXPECT_EQ(swapUnlock(half1), 0);
    EXPECT_EQ(swapLockedCount(), 1);
    // half2 stays at kFull / 2 and reaches the end of the buffer. Space is taken after the last
    // locked block, so the empty first half does not help until half2 is unlocked too.
    EXPECT_EQ(swapLock(byte), nullptr);
    EXPECT_EQ(swapUnlock(half2), 0);
    EXPECT_EQ(swapLock(byte), swapBuffer());
}

// The count is the limit here, not the space: ten blocks of 100 bytes end at byte 1000, and the
// eleventh would still fit. The park file has room for the same ten entries.
TEST_F(SwapStoreTest, AtMostTenDiskBlocksLocked) {
    swapStart(false, dir.path());
    SwapHandle h[11];
    for (int i = 0; i < 11; ++i) h[i] = allocFilled(static_cast<uint8_t>(i), 100);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(swapLock(h[i]), swapBuffer() + 100 * i) << i;
    EXPECT_EQ(swapLock(h[10]), nullptr);
}

TEST_F(SwapStoreTest, ExtendedMemoryFallsBackToDisk) {
    // Set before the start.
    cw::platform::xmsSetCapacityForTesting(65536);  // two blocks
    swapStart(true, dir.path());
    ASSERT_TRUE(swapUsesExtendedMemory());
    EXPECT_EQ(allocFilled(7), 0);
    EXPECT_EQ(allocFilled(8), 1);
    EXPECT_EQ(filesWithPrefix("VIR"), 0);
    // The third block goes to disk but still takes the next slot, so callers use its handle like
    // the others.
    EXPECT_EQ(allocFilled(9), 2);
    EXPECT_TRUE(fs::exists(dir.path() / "VIR00002.SWP"));
    uint8_t* p = swapLock(2);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(allBytes(p, kFull, 9));
    EXPECT_EQ(swapUnlock(2), 0);
    EXPECT_EQ(swapFree(0), 0);
    EXPECT_EQ(allocFilled(10), 0);  // memory given back is used again
    // The one file is still that of slot 2; the new block in slot 0 went into extended memory.
    EXPECT_EQ(filesWithPrefix("VIR"), 1);
}

TEST_F(SwapStoreTest, WithoutDriverOrMemoryEveryBlockIsOnDisk) {
    cw::platform::xmsSetDriverPresentForTesting(false);
    swapStart(true, dir.path());
    EXPECT_FALSE(swapUsesExtendedMemory());
    // The driver is back, so the second start is decided by the capacity alone.
    cw::platform::xmsSetDriverPresentForTesting(true);
    cw::platform::xmsSetCapacityForTesting(65535);  // less than one 64 KB piece
    swapStart(true, dir.path());
    EXPECT_FALSE(swapUsesExtendedMemory());
    EXPECT_EQ(allocFilled(1), 0);
    EXPECT_TRUE(fs::exists(dir.path() / "VIR00000.SWP"));
}

TEST_F(SwapStoreTest, AllocationFailuresLeaveTheSlotFree) {
    swapStart(false, dir.path());
    // A directory in the file's place makes opening it fail, which gives -2. The link to /dev/full
    // opens but every write reports a full disk, which gives -3.
    fs::create_directory(dir.path() / "VIR00000.SWP");
    EXPECT_EQ(allocFilled(1), -2);
    fs::remove(dir.path() / "VIR00000.SWP");
    fs::create_symlink("/dev/full", dir.path() / "VIR00000.SWP");
    EXPECT_EQ(allocFilled(1), -3);
    // symlink_status looks at the link itself, not at /dev/full behind it: the failed allocation
    // must have removed the entry.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "VIR00000.SWP")));
    // Sizes above the buffer or below zero share the code -3 with a failed write.
    EXPECT_EQ(swapAlloc(kFull + 1), -3);
    EXPECT_EQ(swapAlloc(-1), -3);
    // Slot 0 again, so none of the four failures used up a slot.
    EXPECT_EQ(allocFilled(1), 0);
}

// Unlock's codes are the reverse of those of allocation: here -3 means the file could not be
// opened and -2 that writing failed. A caller must not share one table for both.
TEST_F(SwapStoreTest, UnlockFailures) {
    swapStart(false, dir.path());
    SwapHandle a = allocFilled(0x21, 64);
    const std::string before = dir.read("VIR00000.SWP");

    // Not locked: -1 and the file is not touched.
    std::memset(swapBuffer(), 0x77, 64);
    EXPECT_EQ(swapUnlock(a), -1);
    EXPECT_EQ(dir.read("VIR00000.SWP"), before);
    EXPECT_EQ(swapUnlock(99), -1);
    EXPECT_EQ(swapUnlock(-5), -1);

    ASSERT_NE(swapLock(a), nullptr);
    fs::remove(dir.path() / "VIR00000.SWP");
    fs::create_directory(dir.path() / "VIR00000.SWP");
    EXPECT_EQ(swapUnlock(a), -3);
    fs::remove(dir.path() / "VIR00000.SWP");
    fs::create_symlink("/dev/full", dir.path() / "VIR00000.SWP");
    EXPECT_EQ(swapUnlock(a), -2);
    EXPECT_EQ(swapLockedCount(), 1);  // still locked after a failed write
    fs::remove(dir.path() / "VIR00000.SWP");
    // The failed attempts kept both the lock and the bytes, so a retry succeeds, creating the file
    // anew with the same contents.
    EXPECT_EQ(swapUnlock(a), 0);
    EXPECT_EQ(dir.read("VIR00000.SWP"), before);
}

TEST_F(SwapStoreTest, LockFailures) {
    swapStart(false, dir.path());
    SwapHandle a = allocFilled(1, 64);
    EXPECT_EQ(swapLock(-1), nullptr);
    // One past the last slot, 127.
    EXPECT_EQ(swapLock(128), nullptr);
    EXPECT_EQ(swapLock(5), nullptr);  // never allocated
    // Five bytes where 64 are expected: a partial read fails the lock.
    dir.write("VIR00000.SWP", "short");
    EXPECT_EQ(swapLock(a), nullptr);
    fs::remove(dir.path() / "VIR00000.SWP");
    EXPECT_EQ(swapLock(a), nullptr);
    // None of the failed locks may leave an entry in the lock stack, since it would take up room
    // in the buffer.
    EXPECT_EQ(swapLockedCount(), 0);
}

TEST_F(SwapStoreTest, FreeDeletesTheBlockFileAndItsLock) {
    swapStart(false, dir.path());
    SwapHandle a = allocFilled(1, 64);
    SwapHandle b = allocFilled(2, 64);
    ASSERT_NE(swapLock(a), nullptr);
    // Freeing needs no unlock first.
    EXPECT_EQ(swapFree(a), 0);
    EXPECT_FALSE(fs::exists(dir.path() / "VIR00000.SWP"));
    EXPECT_EQ(swapLockedCount(), 0);
    EXPECT_EQ(swapFree(a), -1);
    // A new block in the same slot is not locked.
    EXPECT_EQ(allocFilled(3, 64), a);
    // The lock of the freed block must not pass to the new block with the same handle.
    EXPECT_EQ(swapUnlock(a), -1);
    fs::remove(dir.path() / "VIR00001.SWP");
    EXPECT_EQ(swapFree(b), -1);  // file already gone; the slot is cleared anyway
    EXPECT_EQ(allocFilled(4, 64), b);
}

// Extended memory has to be given back to the driver on stop, while block files stay until they
// are freed or their folder is removed.
TEST_F(SwapStoreTest, StopKeepsDiskBlocksAndReleasesExtendedMemory) {
    swapStart(true, dir.path());
    ASSERT_EQ(allocFilled(1), 0);
    EXPECT_EQ(cw::platform::xmsBlocksInUse(), 1u);
    swapStop();
    EXPECT_EQ(cw::platform::xmsBlocksInUse(), 0u);
    swapStart(false, dir.path());
    // Slot 0 again: a start begins with an empty table.
    ASSERT_EQ(allocFilled(1), 0);
    swapStop();
    EXPECT_TRUE(fs::exists(dir.path() / "VIR00000.SWP"));
}

// The park file: the lock count (16 bits), ten entries of a 32-bit place
// and a 16-bit handle, then the whole staging buffer.
TEST_F(SwapStoreTest, ParkFileHoldsTheLockStackThenTheBuffer) {
    swapStart(false, dir.path());
    SwapHandle a = allocFilled(0x11, 100);
    SwapHandle b = allocFilled(0x22, 200);
    ASSERT_EQ(swapLock(a), swapBuffer());
    ASSERT_EQ(swapLock(b), swapBuffer() + 100);
    ASSERT_EQ(swapSuspend(), 0);
    const std::string park = dir.read("DMP00000.SWP");
    // 2 + 10 * 6 = 62 bytes come before the buffer, whose bytes are therefore found at 62 plus
    // their place. All ten entries are written, even with two locks.
    ASSERT_EQ(park.size(), 2u + 10 * 6 + kFull);
    auto u8 = [&](size_t i) { return static_cast<uint8_t>(park[i]); };
    // Numbers are stored low byte first.
    auto u16 = [&](size_t i) { return u8(i) | u8(i + 1) << 8; };
    auto u32 = [&](size_t i) { return uint32_t(u16(i)) | uint32_t(u16(i + 2)) << 16; };
    EXPECT_EQ(u16(0), 2);
    EXPECT_EQ(u32(2), 0u);
    EXPECT_EQ(u16(6), a);
    // Entry i starts at 2 + 6 * i, so the second has its place at 8 and its handle at 12.
    EXPECT_EQ(u32(8), 100u);
    EXPECT_EQ(u16(12), b);
    EXPECT_EQ(u8(62), 0x11);
    EXPECT_EQ(u8(62 + 100), 0x22);
    // The last byte of b, which starts at 100 and is 200 long: 100 + 200 - 1 = 299.
    EXPECT_EQ(u8(62 + 299), 0x22);
    // The nested user starts with an empty lock stack; resume brings both entries back.
    EXPECT_EQ(swapLockedCount(), 0);
    ASSERT_EQ(swapResume(), 0);
    EXPECT_EQ(swapLockedCount(), 2);
    EXPECT_EQ(swapUnlock(b), 0);
    EXPECT_EQ(swapUnlock(a), 0);
}

// A park file that cannot be written refuses the suspension and leaves the
// locked blocks where they were; the nested user then locks nothing.
TEST_F(SwapStoreTest, SuspensionRefusedWhenTheParkFileCannotBeWritten) {
    swapStart(false, dir.path());
    SwapHandle a = allocFilled(0x31, 64);
    ASSERT_NE(swapLock(a), nullptr);
    // Two ways to fail: the directory stops the file from being opened, the link to /dev/full lets
    // it open and fails the write.
    fs::create_directory(dir.path() / "DMP00000.SWP");
    EXPECT_EQ(swapSuspend(), -1);
    fs::remove(dir.path() / "DMP00000.SWP");
    fs::create_symlink("/dev/full", dir.path() / "DMP00000.SWP");
    EXPECT_EQ(swapSuspend(), -1);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "DMP00000.SWP")));
    EXPECT_EQ(swapNestingDepth(), 0);
    EXPECT_EQ(swapLockedCount(), 1);
    EXPECT_EQ(swapResume(), -1);  // nothing was suspended
    EXPECT_TRUE(allBytes(swapBuffer(), 64, 0x31));
    EXPECT_EQ(swapUnlock(a), 0);
}

TEST_F(SwapStoreTest, DamagedParkFileIsRefused) {
    swapStart(false, dir.path());
    SwapHandle a = allocFilled(1, 64);
    ASSERT_NE(swapLock(a), nullptr);
    ASSERT_EQ(swapSuspend(), 0);
    // Nine bytes instead of the full lock table and buffer.
    dir.write("DMP00000.SWP", "truncated");
    EXPECT_EQ(swapResume(), -1);
}

}  // namespace

namespace {

TEST_F(SwapStoreTest, DiskBlocksGoIntoTheFolderGiven) {
    auto folder = makeSwapFolder(dir.path());
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->filename().string(), "cirrowend-swap-" + std::to_string(getpid()));
    // The mask drops the set-id and sticky bits, leaving the access bits: the owner has full
    // access, group and others none.
    EXPECT_EQ(fs::status(*folder).permissions() & fs::perms::all, fs::perms::owner_all);
    swapStart(false, *folder);
    const SwapHandle h = allocFilled(0x5A);
    ASSERT_GE(h, 0);
    EXPECT_TRUE(fs::exists(*folder / "VIR00000.SWP"));
    EXPECT_EQ(filesWithPrefix("VIR"), 0);  // nothing beside the swap folder
    // Cleared so that the 0x5A bytes below must come from the file.
    std::memset(swapBuffer(), 0, kSwapBufferBytes);
    const uint8_t* p = swapLock(h);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(allBytes(p, kFull, 0x5A));
    swapUnlock(h);
    EXPECT_EQ(swapFree(h), 0);
    swapStop();
    removeSwapFolder(*folder);
    EXPECT_FALSE(fs::exists(*folder));
}

TEST_F(SwapStoreTest, FoldersOfEndedProcessesAreCleanedUp) {
    // A child that has ended left its folder; pid 1 and this process run.
    const pid_t child = fork();
    // _exit ends the child at once, without running the exit handlers or flushing the output
    // buffers it shares with the test program.
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    // Until it is waited for, an ended child remains as a zombie whose process id still exists,
    // and its folder could pass for one in use.
    waitpid(child, nullptr, 0);
    const fs::path stale = dir.path() / ("cirrowend-swap-" + std::to_string(child));
    const fs::path live = dir.path() / "cirrowend-swap-1";
    // No process id can be read from this name, so the folder must be left alone.
    const fs::path other = dir.path() / "cirrowend-swap-notapid";
    for (const auto& p : {stale, live, other}) fs::create_directory(p);
    // The stale folder is not empty, so it has to be removed with its contents.
    std::ofstream(stale / "VIR00000.SWP") << "old";
    auto folder = makeSwapFolder(dir.path());
    ASSERT_TRUE(folder);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(other));
    // A folder of this very process (left by an earlier run with the same
    // id, or a restart) is made anew.
    std::ofstream(*folder / "VIR00001.SWP") << "mine";
    auto again = makeSwapFolder(dir.path());
    ASSERT_TRUE(again);
    EXPECT_FALSE(fs::exists(*again / "VIR00001.SWP"));
}

}  // namespace
