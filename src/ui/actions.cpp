#include "ui/actions.h"

#include <vector>

#include "ui/context.h"

namespace cw::ui {

namespace {

template <class H>
using Table = std::vector<ActionSlot<H>>;

Table<ActionHandler>& plainTable() { return Context::current().actions.plain; }
Table<PointerActionHandler>& pointerTable() { return Context::current().actions.pointer; }
Table<KeyActionHandler>& keyTable() { return Context::current().actions.key; }
Table<PointerActionHandler>& listTable() { return Context::current().actions.list; }

template <class H>
void bind(Table<H>& t, int first, int count, H handler) {
    for (int n = first; n < first + count; ++n)
        if (n >= 0 && n < kActionCount) t[n] = {handler, first};
}

bool inRange(int action) { return action >= 0 && action < kActionCount; }

}  // namespace

ActionTables::ActionTables() : plain(kActionCount), pointer(kActionCount), key(kActionCount), list(kActionCount) {
    plain[kActionNothing] = {[](int) { return int{kCarryOn}; }, kActionNothing};
    plain[kActionDone] = {[](int) { return int{kDone}; }, kActionDone};
}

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
    ActionSlot<ActionHandler> s = plainTable()[action];
    return s.handler ? s.handler(action - s.first) : kCarryOn;
}
int dispatchPointerAction(int action, int x, int y) {
    if (!inRange(action)) return kCarryOn;
    ActionSlot<PointerActionHandler> s = pointerTable()[action];
    return s.handler ? s.handler(action - s.first, x, y) : kCarryOn;
}
int dispatchKeyAction(int action, int code) {
    if (!inRange(action)) return kCarryOn;
    ActionSlot<KeyActionHandler> s = keyTable()[action];
    return s.handler ? s.handler(action - s.first, code) : kCarryOn;
}
int dispatchListAction(int action, int x, int y) {
    if (!inRange(action)) return kCarryOn;
    ActionSlot<PointerActionHandler> s = listTable()[action];
    return s.handler ? s.handler(action - s.first, x, y) : kCarryOn;
}

}  // namespace cw::ui
