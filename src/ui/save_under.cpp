/*
 * Copies a screen rectangle into swap-store blocks, band by band from the top, and later paints
 * the bands back and frees them. The two lists of a SavedArea run in parallel, one handle and one
 * rectangle per band. Each saveArea should be paired with one restoreArea, which owns the freeing.
 */
#include "ui/save_under.h"

#include <algorithm>
#include <span>

#include "ui/draw.h"

namespace cw::ui {

namespace {
constexpr int kBlock = memory::kSwapBufferBytes;
constexpr int kHeader = 8;  // the kit's image header
}  // namespace

SavedArea saveArea(const platform::Rect& in) {
    SavedArea area;
    const platform::Rect r{std::max(in.left, 0), std::max(in.top, 0), std::min(in.right, platform::kScreenWidth - 1),
                           std::min(in.bottom, platform::kScreenHeight - 1)};
    // A rectangle wholly off the screen gives an area without bands, which restoreArea accepts.
    if (r.left > r.right || r.top > r.bottom) return area;
    usePixelCoordinates();
    const int width = r.right - r.left + 1;
    // One byte per pixel: a width of 640 allows (32768 - 8) / 640 = 51 rows in a block.
    const int rowsPerBand = std::max((kBlock - kHeader) / width, 1);
    // A refused suspension means other blocks are locked ten levels deep:
    // locking ours would overwrite theirs, so the area goes unsaved.
    if (memory::swapSuspend() != 0) return area;
    for (int top = r.top; top <= r.bottom; top += rowsPerBand) {
        const platform::Rect band{r.left, top, r.right, std::min(top + rowsPerBand - 1, r.bottom)};
        memory::SwapHandle h = memory::swapAlloc(kBlock);
        if (h >= 0) {
            uint8_t* p = memory::swapLock(h);
            const bool ok = p && kit().readImage(band, std::span<uint8_t>(p, kBlock));
            if (p) memory::swapUnlock(h);
            if (!ok) {
                memory::swapFree(h);
                h = -1;
            }
        }
        // A failed band is stored as -1 to keep both lists in step.
        area.blocks.push_back(h);
        area.bands.push_back(band);
    }
    memory::swapResume();
    return area;
}

void restoreArea(SavedArea& area) {
    usePixelCoordinates();
    const bool suspended = memory::swapSuspend() == 0;
    for (size_t i = area.blocks.size(); i-- > 0;) {
        const memory::SwapHandle h = area.blocks[i];
        if (h < 0) continue;
        // Without a suspension the blocks are only freed (see saveArea).
        if (uint8_t* p = suspended ? memory::swapLock(h) : nullptr) {
            kit().writeImage(area.bands[i], std::span<const uint8_t>(p, kBlock));
            memory::swapUnlock(h);
        }
        memory::swapFree(h);
    }
    if (suspended) memory::swapResume();
    // Emptied lists keep a second call from freeing the handles again.
    area.blocks.clear();
    area.bands.clear();
}

}  // namespace cw::ui
