// Keyboard input as the two backends describe it: key names and the
// headless script language (parsed whole, then replayed one input per
// wait), and the window's mapping from USB HID key usages to PC scan codes.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/events.h"
#include "platform/framebuffer.h"

namespace cw::platform {

// --- Keyboard mapping ------------------------------------------------------

// What one key press gives before any text arrives.
struct KeyMapping {
    uint8_t scanCode = 0;    // 0: a key the program never sees (Shift alone, Caps Lock, ...)
    uint8_t character = 0;   // Enter 13, Esc 27, Tab 9, Backspace 8; 0 for the rest
    bool wantsText = false;  // a printable key: its character comes with the text event
};

// `hidUsage` is the USB HID keyboard usage code (SDL's scancodes are the
// same numbers); `modifiers` are kMod* bits. With Ctrl or Alt held no key
// wants text and the character is 0: the scan code carries the key.
KeyMapping mapHidKey(int hidUsage, uint8_t modifiers, bool numLock);

// The Shift bit a character needs on a US keyboard ('A', '!', ...), else 0.
uint8_t shiftFor(char c);

// The key event of a typed character (32..126): the character, its scan
// code and the Shift bit it needs.
Event characterEvent(char c);

// The key event of a name as scripts write it: a single character ("a",
// "A", "1"), a key name (Enter, Esc, Tab, Space, Backspace, Insert, Delete,
// Home, End, PgUp, PgDn, Up, Down, Left, Right, F1..F12), either behind any
// mix of "Shift-", "Ctrl-" and "Alt-" prefixes ("Ctrl-Left", "Alt-F").
// Nullopt with a reason in `why` for anything else.
std::optional<Event> keyEventFromName(std::string_view name, std::string& why);

// --- Headless scripts ------------------------------------------------------

struct ScriptStep {
    enum class Kind : uint8_t { Input, Shot, Idle };
    Kind kind = Kind::Input;
    Event event;        // Input: delivered on one wait
    std::string file;   // Shot: PNG written when the step is reached
    int waits = 0;      // Idle: waits that deliver nothing
    int line = 0;       // script line, for messages
};

// Parses a whole script. A click becomes two inputs (press, release) and
// `type` one input per character. On a bad line: nullopt and
// `error` = "script line N: ...".
std::optional<std::vector<ScriptStep>> parseScript(std::string_view text, std::string& error);

// Replays parsed steps. Only waits advance it: each wait runs the shots it
// reaches, then delivers one input or uses up one idle wait. A wait past
// the end gives Leave.
class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptStep> steps) : steps_(std::move(steps)) {}

    PumpResult wait(const Framebuffer& fb, std::deque<Event>& out);
    bool finished() const { return next_ >= steps_.size(); }

    // Key events carry the pointer position: the last scripted one or a warp.
    void setPointer(int x, int y) { pointerX_ = x; pointerY_ = y; }

private:
    std::vector<ScriptStep> steps_;
    size_t next_ = 0;
    int idleUsed_ = 0;
    int pointerX_ = 0, pointerY_ = 0;
};

}  // namespace cw::platform
