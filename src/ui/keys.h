// Key codes as the key reader returns them: a character key gives its
// character (1-255); any other key its scan code plus 0x100 (no modifier),
// 0x200 (Shift), 0x300 (Ctrl) or 0x400 (Alt).
#pragma once

#include <cstdint>

#include "platform/events.h"

namespace cw::ui::key {

namespace scan = cw::platform::scan;

constexpr int plain(uint8_t s) { return 0x100 + s; }
constexpr int shift(uint8_t s) { return 0x200 + s; }
constexpr int ctrl(uint8_t s) { return 0x300 + s; }
constexpr int alt(uint8_t s) { return 0x400 + s; }

inline constexpr int None = 0;
inline constexpr int Consumed = 0xFFFF;  // eaten by the keyboard pointer; callers see no key
inline constexpr int Backspace = 8, Tab = 9, Enter = 13, Esc = 27;
inline constexpr int ShiftTab = shift(scan::Tab);
inline constexpr int Up = plain(scan::Up), Down = plain(scan::Down), Left = plain(scan::Left),
                     Right = plain(scan::Right), PgUp = plain(scan::PgUp), PgDn = plain(scan::PgDn),
                     Home = plain(scan::Home), End = plain(scan::End), Insert = plain(scan::Insert),
                     Delete = plain(scan::Delete);
inline constexpr int F1 = plain(scan::F1), F2 = plain(scan::F2), F3 = plain(scan::F3), F4 = plain(scan::F4),
                     F5 = plain(scan::F5), F6 = plain(scan::F6), F7 = plain(scan::F7), F8 = plain(scan::F8),
                     F9 = plain(scan::F9), F10 = plain(scan::F10);
inline constexpr int ShiftF10 = shift(scan::F10), CtrlF10 = ctrl(scan::F10), CtrlK = ctrl(scan::K);
inline constexpr int CtrlLeft = ctrl(scan::Left), CtrlRight = ctrl(scan::Right), CtrlUp = ctrl(scan::Up),
                     CtrlDown = ctrl(scan::Down);

// Alt plus a letter ('a'..'z' in either case); 0 for anything else.
int altLetter(char c);

}  // namespace cw::ui::key
