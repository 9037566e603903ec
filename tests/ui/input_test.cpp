// The key reader's code scheme, the queues' capacity and the keyboard pointer.
#include "ui/input.h"

#include "ui_fixture.h"

namespace cw::test {
namespace {

using namespace cw::ui;

// Feeds scripted keys and mouse events through the input layer and checks what its queues give
// back. Each test loads a script with start(), lets waitForInput() take in the events, then reads
// keys or presses. The order matters: queues fill only during the waits, and a script that runs
// out throws ScriptUsedUp, so wait counts are matched to the script.
struct KeyCase {
    const char* name;
    int code;
};

class KeyCodeTest : public UiTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyCodeTest, KeyGivesItsCode) {
    start(std::string("key ") + GetParam().name + "\n");
    waitForInput(100);
    EXPECT_EQ(readKey(), GetParam().code);
    // One press must give one code, with no second half left queued.
    EXPECT_EQ(readKey(), key::None);
}

// Plain characters give their character code. Other keys combine a scan code with 0x100 alone,
// 0x200 for Shift, 0x300 for Ctrl or 0x400 for Alt: F10 has scan code 0x44, hence 0x144, 0x244 and
// 0x344.
INSTANTIATE_TEST_SUITE_P(Codes, KeyCodeTest,
                         ::testing::Values(KeyCase{"a", 'a'}, KeyCase{"A", 'A'}, KeyCase{"Enter", 13},
                                           KeyCase{"Esc", 27}, KeyCase{"Tab", 9}, KeyCase{"Backspace", 8},
                                           KeyCase{"Shift-Tab", 0x20F}, KeyCase{"Alt-F", 0x421},
                                           KeyCase{"Alt-x", 0x42D}, KeyCase{"Ctrl-Left", 0x34B},
                                           KeyCase{"Up", 0x148}, KeyCase{"PgDn", 0x151},
                                           KeyCase{"F10", 0x144}, KeyCase{"Shift-F10", 0x244},
                                           KeyCase{"Ctrl-F10", 0x344}, KeyCase{"Ctrl-K", 0x325}));

TEST_F(KeyCodeTest, FullKeyboardQueueDropsLaterKeys) {
    std::string script;
    for (int i = 0; i < 30; ++i) script += "key a\n";
    start(script);
    for (int i = 0; i < 30; ++i) waitForInput(10);
    int keys = 0;
    while (readKey() != key::None) ++keys;
    EXPECT_EQ(keys, kQueueCapacity);
}

TEST_F(KeyCodeTest, PressesGoToTheirOwnQueuesWithModifiers) {
    start("click 10 20 alt\nclick 30 40 right\nmove 50 60\nclick 70 80 ctrl\n");
    // Seven events: a press and a release for each of three clicks, plus the move.
    for (int i = 0; i < 7; ++i) waitForInput(10);
    int x = 0, y = 0;
    ASSERT_TRUE(takeLeftPress(x, y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    // The Ctrl click is already queued by now, so getting Alt shows that modifiers are kept with
    // each press.
    EXPECT_EQ(lastPressModifiers(), kPressAlt);
    ASSERT_TRUE(takeLeftPress(x, y));
    EXPECT_EQ(x, 70);
    EXPECT_EQ(lastPressModifiers(), kPressCtrl);
    EXPECT_FALSE(takeLeftPress(x, y));
    ASSERT_TRUE(takeRightPress(x, y));
    EXPECT_EQ(x, 30);
    EXPECT_FALSE(takeRightPress(x, y));
    EXPECT_EQ(readKey(), key::None);
}

TEST_F(KeyCodeTest, KeyboardPointerMovesAndClicks) {
    // Pointer starts at (50, 50).
    start("key Ctrl-K\nkey Right\nkey Shift-Right\nkey Shift-Down\nkey Up\nkey Insert\nkey Insert\nkey Ctrl-K\nkey Right\n");
    std::vector<int> codes;
    for (int i = 0; i < 9; ++i) {
        waitForInput(10);
        codes.push_back(readKey());
        // Step 5 is the first Insert, which presses the button; the second releases it. Plain
        // arrows move 1 pixel and shifted ones 10, so x = 50 + 1 + 10 = 61 and y = 50 + 10 - 1 =
        // 59.
        if (i == 5) {
            int x, y;
            EXPECT_TRUE(leftButtonHeld());
            ASSERT_TRUE(takeLeftPress(x, y));
            EXPECT_EQ(x, 61);
            EXPECT_EQ(y, 59);
        }
    }
    EXPECT_EQ(codes, (std::vector<int>{key::CtrlK, key::Consumed, key::Consumed, key::Consumed, key::Consumed,
                                       key::Consumed, key::Consumed, key::CtrlK, key::Right}));
    EXPECT_FALSE(leftButtonHeld());
    int x, y;
    pointerPosition(x, y);
    // The last Right came after Ctrl-K ended the mode, so it was returned as a key and moved
    // nothing.
    EXPECT_EQ(x, 61);
    EXPECT_FALSE(keyboardPointerMode());
}

TEST_F(KeyCodeTest, KeyboardPointerStaysOnTheScreen) {
    std::string script = "key Ctrl-K\n";
    // Eight steps of 10 would carry the pointer from 50 to -30 on both axes without the clamp.
    for (int i = 0; i < 8; ++i) script += "key Shift-Left\nkey Shift-Up\n";
    start(script);
    for (int i = 0; i < 17; ++i) {
        waitForInput(10);
        readKey();
    }
    int x, y;
    pointerPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(KeyCodeTest, PrintScreenKeysRunTheHandler) {
    // Static because the handler lambda captures nothing; reset below so a repeated run starts
    // from zero.
    static int prints = 0;
    prints = 0;
    setPrintScreenHandler([] { ++prints; });
    start("key Shift-F10\nkey Ctrl-F10\nkey F10\n");
    for (int i = 0; i < 3; ++i) {
        waitForInput(10);
        readKey();
    }
    setPrintScreenHandler(nullptr);
    EXPECT_EQ(prints, 2);
}

TEST_F(KeyCodeTest, PollInterruptSeesHeldButtonAndEsc) {
    start("press 100 100\nrelease 100 100\nkey Esc\nkey a\n");
    int x, y;
    waitForInput(10);
    EXPECT_TRUE(pollInterrupt(x, y));
    EXPECT_EQ(x, 100);
    waitForInput(10);
    EXPECT_FALSE(pollInterrupt(x, y));
    waitForInput(10);
    // Esc interrupts with no button held, while the later plain letter does not.
    EXPECT_TRUE(pollInterrupt(x, y));
    waitForInput(10);
    EXPECT_FALSE(pollInterrupt(x, y));
}

}  // namespace
}  // namespace cw::test
