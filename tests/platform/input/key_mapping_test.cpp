// The window's keyboard mapping (USB HID usages to PC scan codes), checked
// without a display, and its agreement with the script's key names.
#include <gtest/gtest.h>

#include "platform/script.h"

namespace cw::platform {
namespace {

struct HidCase {
    int usage;
    uint8_t mods;
    bool numLock;
    uint8_t scanCode;
    uint8_t character;
    bool wantsText;
};

TEST(KeyMapping, HidUsagesGivePcScanCodes) {
    const HidCase cases[] = {
        {4, 0, false, 0x1E, 0, true},             // a: the character comes as text
        {4, kModCtrl, false, 0x1E, 0, false},     // Ctrl-A: the scan code carries it
        {29, kModAlt, false, 0x2C, 0, false},     // Alt-Z
        {30, 0, false, 0x02, 0, true},            // 1
        {39, 0, false, 0x0B, 0, true},            // 0
        {40, 0, false, 0x1C, 13, false},          // Enter
        {40, kModCtrl, false, 0x1C, 0, false},
        {41, 0, false, 0x01, 27, false},          // Esc
        {42, 0, false, 0x0E, 8, false},           // Backspace
        {43, 0, false, 0x0F, 9, false},           // Tab
        {43, kModLeftShift, false, 0x0F, 0, false},  // Shift-Tab differs from Tab
        {44, 0, false, 0x39, 0, true},            // Space
        {45, 0, false, 0x0C, 0, true},            // -
        {49, 0, false, 0x2B, 0, true},            // backslash
        {51, 0, false, 0x27, 0, true},            // ;
        {53, 0, false, 0x29, 0, true},            // `
        {56, 0, false, 0x35, 0, true},            // /
        {58, 0, false, 0x3B, 0, false},           // F1
        {67, kModAlt, false, 0x44, 0, false},     // Alt-F10
        {73, 0, false, 0x52, 0, false},           // Insert
        {74, 0, false, 0x47, 0, false},           // Home
        {75, 0, false, 0x49, 0, false},           // PgUp
        {76, 0, false, 0x53, 0, false},           // Delete
        {77, 0, false, 0x4F, 0, false},           // End
        {78, 0, false, 0x51, 0, false},           // PgDn
        {79, 0, false, 0x4D, 0, false},           // Right
        {80, kModCtrl, false, 0x4B, 0, false},    // Ctrl-Left
        {81, 0, false, 0x50, 0, false},           // Down
        {82, 0, false, 0x48, 0, false},           // Up
        {88, 0, false, 0x1C, 13, false},          // keypad Enter
        {96, 0, false, 0x48, 0, false},           // keypad 8 without Num Lock: Up
        {96, 0, true, 0x48, 0, true},             // with Num Lock: types 8
        {57, 0, false, 0, 0, false},              // Caps Lock: nothing
        {225, kModLeftShift, false, 0, 0, false}, // Shift alone: nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "usage " << c.usage << " mods " << int(c.mods));
        const KeyMapping m = mapHidKey(c.usage, c.mods, c.numLock);
        EXPECT_EQ(m.scanCode, c.scanCode);
        EXPECT_EQ(m.character, c.character);
        EXPECT_EQ(m.wantsText, c.wantsText);
    }
}

TEST(KeyMapping, EveryLetterMatchesItsScanCode) {
    for (int i = 0; i < 26; ++i) {
        const char c = static_cast<char>('a' + i);
        EXPECT_EQ(mapHidKey(4 + i, 0, false).scanCode, scan::ofLetter(c)) << c;
        EXPECT_EQ(scan::ofLetter(static_cast<char>('A' + i)), scan::ofLetter(c)) << c;
    }
    EXPECT_EQ(scan::ofLetter('1'), 0);
}

// A key pressed in the window and the same key written in a script must
// reach the program as the same event.
TEST(KeyMapping, WindowAndScriptAgree) {
    const std::pair<int, const char*> keys[] = {
        {40, "Enter"}, {41, "Esc"},  {42, "Backspace"}, {43, "Tab"},   {58, "F1"},
        {62, "F5"},    {67, "F10"},  {73, "Insert"},    {74, "Home"},  {75, "PgUp"},
        {76, "Delete"}, {77, "End"}, {78, "PgDn"},      {79, "Right"}, {80, "Left"},
        {81, "Down"},  {82, "Up"},   {9, "f"},          {14, "k"},     {30, "1"},
    };
    const uint8_t modSets[] = {0, kModLeftShift, kModCtrl, kModAlt};
    const char* prefixes[] = {"", "Shift-", "Ctrl-", "Alt-"};
    for (const auto& [usage, name] : keys) {
        for (int m = 0; m < 4; ++m) {
            const std::string full = std::string(prefixes[m]) + name;
            SCOPED_TRACE(full);
            std::string why;
            auto e = keyEventFromName(full, why);
            ASSERT_TRUE(e) << why;
            const KeyMapping k = mapHidKey(usage, modSets[m], false);
            EXPECT_EQ(e->scanCode, k.scanCode);
            EXPECT_EQ(e->modifiers, modSets[m]);
            if (!k.wantsText) {
                EXPECT_EQ(e->character, k.character);
            }
        }
    }
}

TEST(KeyMapping, CharactersOnAUsKeyboard) {
    const std::tuple<char, uint8_t, uint8_t> cases[] = {
        {'a', 0x1E, 0}, {'Q', 0x10, kModLeftShift}, {'0', 0x0B, 0}, {'!', 0x02, kModLeftShift},
        {'"', 0x28, kModLeftShift}, {'\'', 0x28, 0}, {'~', 0x29, kModLeftShift},
        {'?', 0x35, kModLeftShift}, {'{', 0x1A, kModLeftShift}, {'|', 0x2B, kModLeftShift},
        {' ', 0x39, 0}, {'.', 0x34, 0}, {'_', 0x0C, kModLeftShift}, {'+', 0x0D, kModLeftShift},
        {'\x7f', 0, 0}, {'\x01', 0, 0},
    };
    for (const auto& [c, sc, shift] : cases) {
        SCOPED_TRACE(testing::Message() << "char " << int(c));
        EXPECT_EQ(scan::ofCharacter(c), sc);
        EXPECT_EQ(shiftFor(c), shift);
    }
    const Event e = characterEvent('W');
    EXPECT_EQ(e.kind, EventKind::Key);
    EXPECT_EQ(e.character, 'W');
    EXPECT_EQ(e.scanCode, scan::W);
    EXPECT_EQ(e.modifiers, kModLeftShift);
}

}  // namespace
}  // namespace cw::platform
