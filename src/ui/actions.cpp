#include "ui/actions.h"

#include <array>

namespace cw::ui {

namespace {

template <class H>
struct Slot {
    H handler;
    int first = 0;
};

template <class H>
using Table = std::array<Slot<H>, kActionCount>;

Table<ActionHandler>& plainTable() {
    static Table<ActionHandler> t = [] {
        Table<ActionHandler> init{};
        init[kActionNothing] = {[](int) { return int{kCarryOn}; }, kActionNothing};
        init[kActionDone] = {[](int) { return int{kDone}; }, kActionDone};
        return init;
    }();
    return t;
}
Table<PointerActionHandler>& pointerTable() {
    static Table<PointerActionHandler> t{};
    return t;
}
Table<KeyActionHandler>& keyTable() {
    static Table<KeyActionHandler> t{};
    return t;
}
Table<PointerActionHandler>& listTable() {
    static Table<PointerActionHandler> t{};
    return t;
}

template <class H>
void bind(Table<H>& t, int first, int count, H handler) {
    for (int n = first; n < first + count; ++n)
        if (n >= 0 && n < kActionCount) t[n] = {handler, first};
}

bool inRange(int action) { return action >= 0 && action < kActionCount; }

}  // namespace

void registerAction(int first, int count, ActionHandler h) { bind(plainTable(), first, count, std::move(h)); }
void registerPointerAction(int first, int count, PointerActionHandler h) {
    bind(pointerTable(), first, count, std::move(h));
}
void registerKeyAction(int first, int count, KeyActionHandler h) { bind(keyTable(), first, count, std::move(h)); }
void registerListAction(int first, int count, PointerActionHandler h) {
    bind(listTable(), first, count, std::move(h));
}

int dispatchAction(int action) {
    if (!inRange(action)) return kCarryOn;
    // Copy: a handler may re-register its own number while it runs.
    Slot<ActionHandler> s = plainTable()[action];
    return s.handler ? s.handler(action - s.first) : kCarryOn;
}
int dispatchPointerAction(int action, int x, int y) {
    if (!inRange(action)) return kCarryOn;
    Slot<PointerActionHandler> s = pointerTable()[action];
    return s.handler ? s.handler(action - s.first, x, y) : kCarryOn;
}
int dispatchKeyAction(int action, int code) {
    if (!inRange(action)) return kCarryOn;
    Slot<KeyActionHandler> s = keyTable()[action];
    return s.handler ? s.handler(action - s.first, code) : kCarryOn;
}
int dispatchListAction(int action, int x, int y) {
    if (!inRange(action)) return kCarryOn;
    Slot<PointerActionHandler> s = listTable()[action];
    return s.handler ? s.handler(action - s.first, x, y) : kCarryOn;
}

}  // namespace cw::ui
