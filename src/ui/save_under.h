// Keeping the screen under a pull-down or any pixel rectangle in swap-store
// blocks (as many 32 KB bands as its image needs) and putting it back.
#pragma once

#include <vector>

#include "memory/swap_store.h"
#include "platform/gfx_kit.h"

namespace cw::ui {

struct SavedArea {
    std::vector<memory::SwapHandle> blocks;  // -1 for a band that could not be kept
    std::vector<platform::Rect> bands;
};

// Saves the pixel rectangle (clipped to the screen).
SavedArea saveArea(const platform::Rect& r);
// Writes back what was saved and frees the blocks.
void restoreArea(SavedArea& area);

}  // namespace cw::ui
