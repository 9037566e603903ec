// Input events as the graphics kit's event queue carries them, and the
// PC scan codes that key events use.
#pragma once

#include <cstdint>

namespace cw::platform {

enum class EventKind : uint8_t { Key = 1, Mouse = 2 };

// Modifier bits of an event (the PC keyboard's shift-state byte).
enum : uint8_t {
    kModRightShift = 0x01,
    kModLeftShift = 0x02,
    kModShift = 0x03,  // either shift key
    kModCtrl = 0x04,
    kModAlt = 0x08,
};

// Button transition bits of a mouse event.
enum : uint8_t {
    kLeftPress = 0x01,
    kRightPress = 0x02,
    kLeftRelease = 0x04,
    kRightRelease = 0x08,
};

// Buttons held, as read with the pointer position.
enum : uint8_t { kLeftButton = 1, kRightButton = 2 };

struct Event {
    EventKind kind = EventKind::Key;
    uint8_t character = 0;   // key events: ASCII/cp437 code, 0 for keys without one
    uint8_t scanCode = 0;    // key events: PC set-1 scan code (see below)
    uint8_t modifiers = 0;   // kMod* bits held when the event happened
    uint8_t transitions = 0; // mouse events: kLeftPress ... kRightRelease bits
    uint8_t buttons = 0;     // mouse events: kLeftButton/kRightButton held after it
    int16_t x = 0, y = 0;    // pointer position in screen pixels
};

// PC set-1 scan codes of the keys the program distinguishes.
namespace scan {
inline constexpr uint8_t Esc = 0x01, Backspace = 0x0E, Tab = 0x0F, Enter = 0x1C, Space = 0x39;
inline constexpr uint8_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40,
                         F7 = 0x41, F8 = 0x42, F9 = 0x43, F10 = 0x44;
inline constexpr uint8_t Home = 0x47, Up = 0x48, PgUp = 0x49, Left = 0x4B, Right = 0x4D,
                         End = 0x4F, Down = 0x50, PgDn = 0x51, Insert = 0x52, Delete = 0x53;
// Letter and digit keys of the main block, as on a US keyboard.
inline constexpr uint8_t Q = 0x10, W = 0x11, E = 0x12, R = 0x13, T = 0x14, Y = 0x15, U = 0x16,
                         I = 0x17, O = 0x18, P = 0x19, A = 0x1E, S = 0x1F, D = 0x20, F = 0x21,
                         G = 0x22, H = 0x23, J = 0x24, K = 0x25, L = 0x26, Z = 0x2C, X = 0x2D,
                         C = 0x2E, V = 0x2F, B = 0x30, N = 0x31, M = 0x32;
// Scan code of a letter 'a'..'z' or 'A'..'Z' (0 for anything else).
uint8_t ofLetter(char c);
// Scan code of a printable ASCII character on a US keyboard (0 when none).
uint8_t ofCharacter(char c);
}  // namespace scan

}  // namespace cw::platform
