#include "ui/input.h"

#include <algorithm>
#include <deque>

#include "ui/context.h"
#include "ui/draw.h"

namespace cw::ui {

using platform::Event;
using platform::EventKind;

namespace key {
int altLetter(char c) {
    uint8_t s = platform::scan::ofLetter(c);
    return s ? alt(s) : 0;
}
}  // namespace key

namespace {

InputState& st() { return Context::current().input; }

constexpr int kArrowCursor = 0;
constexpr int kCrossCursor = 7;

void push(std::deque<Event>& q, const Event& e) {
    if (q.size() < static_cast<size_t>(kQueueCapacity)) q.push_back(e);
}

int convert(const Event& e) {
    bool alt = e.modifiers & platform::kModAlt;
    bool ctrl = e.modifiers & platform::kModCtrl;
    bool shift = e.modifiers & platform::kModShift;
    bool character = e.character != 0 && e.character != 0xE0 && !alt && !ctrl;
    // Shift-Tab has no character on the PC keyboard.
    if (e.character == '\t' && shift) character = false;
    if (character) return e.character;
    int base = alt ? 0x400 : ctrl ? 0x300 : shift ? 0x200 : 0x100;
    return base + e.scanCode;
}

void toggleKeyboardPointer() {
    InputState& s = st();
    s.pointerMode = !s.pointerMode;
    s.simulatedDown = false;
    if (s.pointerMode) {
        kit().defineCursor(kCrossCursor, crossHairCursor());
        kit().selectCursor(kCrossCursor);
    } else {
        kit().selectCursor(kArrowCursor);
    }
}

// Arrow keys move the pointer, Insert works the simulated left button.
bool keyboardPointerKey(int code) {
    int dx = 0, dy = 0;
    switch (code) {
        case key::Left: dx = -1; break;
        case key::Right: dx = 1; break;
        case key::Up: dy = -1; break;
        case key::Down: dy = 1; break;
        case key::shift(platform::scan::Left): dx = -10; break;
        case key::shift(platform::scan::Right): dx = 10; break;
        case key::shift(platform::scan::Up): dy = -10; break;
        case key::shift(platform::scan::Down): dy = 10; break;
        case key::Insert: {
            InputState& s = st();
            s.simulatedDown = !s.simulatedDown;
            if (s.simulatedDown) {
                Event press;
                press.kind = EventKind::Mouse;
                press.transitions = platform::kLeftPress;
                press.buttons = platform::kLeftButton;
                int x, y, b;
                kit().readMouse(x, y, b);
                press.x = static_cast<int16_t>(x);
                press.y = static_cast<int16_t>(y);
                push(s.lefts, press);
            }
            return true;
        }
        default: return false;
    }
    int x, y, b;
    kit().readMouse(x, y, b);
    x = std::clamp(x + dx, 0, 639);
    y = std::clamp(y + dy, 0, 479);
    kit().moveCursor(x, y);
    return true;
}

}  // namespace

void pollInput() {
    InputState& s = st();
    kit().poll();
    Event e;
    while (kit().takeEvent(e)) {
        if (e.kind == EventKind::Key) {
            push(s.keys, e);
        } else if (e.transitions & platform::kLeftPress) {
            push(s.lefts, e);
        } else if (e.transitions & platform::kRightPress) {
            push(s.rights, e);
        }
    }
}

bool waitForInput(int timeout_ms) {
    Event e;
    bool had = kit().peekEvent(e) || kit().waitEvent(timeout_ms);
    pollInput();
    return had;
}

bool waitForKeyOrPress(int timeout_ms) {
    const long long until = kit().nowMs() + timeout_ms;
    for (;;) {
        pollInput();
        const InputState& s = st();
        if (!s.keys.empty() || !s.lefts.empty() || !s.rights.empty()) return true;
        const long long now = kit().nowMs();
        if (now >= until || s.closeRequest) return false;
        waitForInput(static_cast<int>(until - now));
    }
}

int readKey() {
    pollInput();
    InputState& s = st();
    if (s.keys.empty()) return key::None;
    Event e = s.keys.front();
    s.keys.pop_front();
    int code = convert(e);
    if (code == key::F1) {
        if (s.helpKey) s.helpKey();
    } else if (code == key::ShiftF10 || code == key::CtrlF10) {
        if (s.printKey) s.printKey();
    } else if (code == key::CtrlK) {
        toggleKeyboardPointer();
    } else if (s.pointerMode && keyboardPointerKey(code)) {
        return key::Consumed;
    }
    return code;
}

bool takeLeftPress(int& x, int& y) {
    pollInput();
    InputState& s = st();
    if (s.lefts.empty()) return false;
    Event e = s.lefts.front();
    s.lefts.pop_front();
    x = e.x;
    y = e.y;
    s.pressModifiers = ((e.modifiers & platform::kModAlt) ? kPressAlt : 0) |
                       ((e.modifiers & platform::kModCtrl) ? kPressCtrl : 0);
    s.lastX = x;
    s.lastY = y;
    return true;
}

bool takeRightPress(int& x, int& y) {
    pollInput();
    InputState& s = st();
    if (s.rights.empty()) return false;
    x = s.rights.front().x;
    y = s.rights.front().y;
    s.rights.pop_front();
    return true;
}

int lastPressModifiers() { return st().pressModifiers; }
void lastPressPosition(int& x, int& y) {
    x = st().lastX;
    y = st().lastY;
}
bool leftPressPending() {
    pollInput();
    return !st().lefts.empty();
}
void flushLeftPresses() {
    pollInput();
    st().lefts.clear();
}
void flushRightPresses() {
    pollInput();
    st().rights.clear();
}
void flushKeys() {
    pollInput();
    st().keys.clear();
}

void holdTypedKeys() {
    pollInput();
    InputState& s = st();
    s.held.insert(s.held.end(), s.keys.begin(), s.keys.end());
    s.keys.clear();
}

void releaseTypedKeys() {
    pollInput();
    InputState& s = st();
    // The queue's capacity holds: the oldest keys are the ones kept.
    for (const Event& e : s.keys)
        if (s.held.size() < static_cast<size_t>(kQueueCapacity)) s.held.push_back(e);
    s.keys = std::move(s.held);
    s.held.clear();
}

void pointerPosition(int& x, int& y) {
    int b;
    kit().readMouse(x, y, b);
}

bool leftButtonHeld() {
    if (st().pointerMode && st().simulatedDown) return true;
    int x, y, b;
    kit().readMouse(x, y, b);
    return b & platform::kLeftButton;
}

bool rightButtonHeld() {
    int x, y, b;
    kit().readMouse(x, y, b);
    return b & platform::kRightButton;
}

bool pollInterrupt(int& x, int& y) {
    int code = readKey();
    pointerPosition(x, y);
    return leftButtonHeld() || code == key::Esc;
}

bool stillHeld(int& x, int& y) {
    if (!leftButtonHeld() || st().closeRequest) {
        pointerPosition(x, y);
        return false;
    }
    waitForInput(50);
    readKey();
    pointerPosition(x, y);
    return leftButtonHeld();
}

bool keyboardPointerMode() { return st().pointerMode; }

void setCloseRequest(bool on) { st().closeRequest = on; }
bool closeRequest() { return st().closeRequest; }

void setHelpKeyHandler(KeyHook hook) { st().helpKey = hook; }
void setPrintScreenHandler(KeyHook hook) { st().printKey = hook; }

void resetInput() {
    InputState& s = st();
    s.keys.clear();
    s.held.clear();
    s.lefts.clear();
    s.rights.clear();
    s.pressModifiers = 0;
    if (s.pointerMode) kit().selectCursor(kArrowCursor);
    s.pointerMode = false;
    s.simulatedDown = false;
}

}  // namespace cw::ui
