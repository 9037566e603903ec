// Compiled, not run, by the ui_action_ranges_* tests: the program's ranges
// with one more pair of dialogs (CIRRO_CASE picks the pair). The disjoint
// pair must compile; every other case must stop the build.
#include <algorithm>
#include <array>

#include "ui/action_ranges.h"

namespace {

using cw::ui::ActionRange;

template <std::size_t N>
constexpr std::array<ActionRange, N + 2> withPair(const std::array<ActionRange, N>& ranges, ActionRange a,
                                                  ActionRange b) {
    std::array<ActionRange, N + 2> all{};
    std::copy(ranges.begin(), ranges.end(), all.begin());
    all[N] = a;
    all[N + 1] = b;
    return all;
}

#if CIRRO_CASE == 0  // two new dialogs side by side in free room
constexpr ActionRange kFirst{"first", 700, 4}, kSecond{"second", 704, 2};
#elif CIRRO_CASE == 1  // two new dialogs sharing one number
constexpr ActionRange kFirst{"first", 700, 4}, kSecond{"second", 703, 2};
#elif CIRRO_CASE == 2  // a new dialog over the confirmation box's Yes
constexpr ActionRange kFirst{"first", 255, 6}, kSecond{"second", 704, 2};
#elif CIRRO_CASE == 3  // a new dialog inside a larger one (the navigation log)
constexpr ActionRange kFirst{"first", 700, 4}, kSecond{"second", 241, 1};
#elif CIRRO_CASE == 4  // a new dialog running past the action table
constexpr ActionRange kFirst{"first", 998, 3}, kSecond{"second", 704, 2};
#elif CIRRO_CASE == 5  // a constant outside its dialog's range
constexpr ActionRange kFirst{"first", 700, 4}, kSecond{"second", 704, 2};
constexpr int kBeyond = kFirst.at(4);
#endif

static_assert(cw::ui::actionRangesDisjoint(withPair(cw::ui::kActionRanges, kFirst, kSecond)),
              "two dialogs' action ranges overlap, or one leaves the action table");

}  // namespace
