// Windows and the dialog loop through scripted input: focus order, hot
// keys, clicks, the held-button rules, text fields and the save-under.
#include "ui/window.h"

#include <algorithm>
#include <filesystem>

#include "ui/actions.h"
#include "ui/input.h"
#include "ui_fixture.h"

namespace cw::test {
namespace {

using namespace cw::ui;

constexpr int kFirstAction = 200;  // test-only numbers

class DialogTest : public UiTest {
protected:
    std::vector<int> ran;  // offsets of the actions that ran

    void SetUp() override {
        registerAction(kFirstAction, 4, [this](int offset) {
            ran.push_back(offset);
            return int{kDone};
        });
    }

    // Buttons One (Alt-O) at (100,100), Two (Alt-T) at (100,140), Three
    // (Alt-H) at (100,180) with controls around them that never take focus.
    static Window threeButtons() {
        Window w;
        w.left = 100;
        w.top = 100;
        w.right = 600;
        w.bottom = 600;
        w.title = "Test";
        w.controls = {placeholder(),
                      pushButton(100, 100, "One", 0, kFirstAction + 0, letterKeys('o')),
                      scrollBar(300, 100, 250),
                      pushButton(100, 140, "Two", 0, kFirstAction + 1, letterKeys('t')),
                      keyHandler(0),
                      pointerHandler(0),
                      pushButton(100, 180, "Three", 2, kFirstAction + 2, letterKeys('h')),
                      listArea(0),
                      closeBox()};
        return w;
    }
};

TEST_F(DialogTest, PlaceholderFirstPutsTheFocusOnTheSecond) {
    start("");
    Window w = threeButtons();
    openWindow(w);
    EXPECT_EQ(w.focus, 1);
    closeWindow(w);
}

struct FocusCase {
    const char* keys;
    int action;  // offset of the button Enter runs; -1 for the close box
};

class FocusTest : public DialogTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusTest, TabMovesOverFocusableControlsAndWraps) {
    start(std::string(GetParam().keys) + "key Enter\n");
    Window w = threeButtons();
    openWindow(w);
    const int result = runDialog();
    closeWindow(w);
    if (GetParam().action < 0) {
        EXPECT_EQ(result, kCancelled);
        EXPECT_TRUE(ran.empty());
    } else {
        EXPECT_EQ(result, kDone);
        EXPECT_EQ(ran, std::vector<int>{GetParam().action});
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, FocusTest,
                         ::testing::Values(FocusCase{"", 0}, FocusCase{"key Tab\n", 1},
                                           FocusCase{"key Tab\nkey Tab\n", 2},
                                           FocusCase{"key Tab\nkey Tab\nkey Tab\n", -1},
                                           FocusCase{"key Tab\nkey Tab\nkey Tab\nkey Tab\n", 0},
                                           FocusCase{"key Shift-Tab\n", -1},
                                           FocusCase{"key Shift-Tab\nkey Shift-Tab\n", 2}));

struct HotKeyCase {
    const char* script;
    int result;
    int action;
};

class HotKeyTest : public DialogTest, public ::testing::WithParamInterface<HotKeyCase> {};

TEST_P(HotKeyTest, KeysAndClicksReachTheirControls) {
    start(GetParam().script);
    Window w = threeButtons();
    openWindow(w);
    const int result = runDialog();
    closeWindow(w);
    EXPECT_EQ(result, GetParam().result);
    if (GetParam().action < 0) EXPECT_TRUE(ran.empty());
    else EXPECT_EQ(ran, std::vector<int>{GetParam().action});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HotKeyTest,
    ::testing::Values(HotKeyCase{"key h\n", kDone, 2}, HotKeyCase{"key T\n", kDone, 1},
                      HotKeyCase{"key Alt-O\n", kDone, 0}, HotKeyCase{"key z\nkey Esc\n", kCancelled, -1},
                      HotKeyCase{"click 110 150\n", kDone, 1},
                      // Dragging off the button before the release runs nothing.
                      HotKeyCase{"press 110 150\nmove 110 300\nrelease 110 300\nkey Esc\n", kCancelled, -1},
                      // Off and back on again runs it.
                      HotKeyCase{"press 110 150\nmove 400 150\nmove 112 152\nrelease 112 152\n", kDone, 1},
                      // The close box in the window's top-left corner.
                      HotKeyCase{"click 76 56\n", kCancelled, -1},
                      // Keyboard pointer from (50, 50) onto button One, Insert twice.
                      HotKeyCase{"key Ctrl-K\nkey Shift-Right\nkey Shift-Right\nkey Shift-Right\nkey Shift-Right\n"
                                 "key Shift-Right\nkey Shift-Down\nkey Shift-Down\nkey Shift-Down\nkey Shift-Down\n"
                                 "key Shift-Down\nkey Insert\nkey Insert\nkey Ctrl-K\n",
                                 kDone, 0}));

TEST_F(DialogTest, PushButtonLooksAsDrawn) {
    start("");
    Window w = threeButtons();
    openWindow(w);
    // "Two" at (100, 140): outer edges black with the corners left out,
    // face colour 7, two white rows on top, one colour-8 row at the bottom.
    EXPECT_EQ(px(110, 138), 0);
    EXPECT_EQ(px(98, 150), 0);
    EXPECT_EQ(px(132, 150), 0);
    EXPECT_EQ(px(110, 164), 0);
    EXPECT_EQ(px(98, 138), w.bodyColour);
    EXPECT_EQ(px(110, 139), 15);
    EXPECT_EQ(px(110, 140), 15);
    EXPECT_EQ(px(130, 141), 7);
    EXPECT_EQ(px(110, 163), 8);
    // Hot letter underlined at y + 18, from x + 4 to x + 11.
    EXPECT_EQ(px(104, 158), 0);
    EXPECT_EQ(px(111, 158), 0);
    EXPECT_EQ(px(112, 158), 7);
    // The focused "One" has the extra frame; "Two" has none.
    EXPECT_EQ(px(110, 97), 0);
    EXPECT_EQ(px(110, 137), w.bodyColour);
    closeWindow(w);
}

// A disabled button's face is overlaid with fill pattern 7 in colour 7,
// which is anchored to the screen: the text keeps its black pixels only
// where the pattern is clear, wherever the button stands.
class DisabledButtonTest : public UiTest, public ::testing::WithParamInterface<int> {};

TEST_P(DisabledButtonTest, FaceTakesPatternSeven) {
    start("");
    const int bx = GetParam();
    Window w;
    w.left = 100;
    w.top = 100;
    w.right = 600;
    w.bottom = 600;
    w.controls = {closeBox(), pushButton(bx, 150, "WWWW", -1, 0)};
    w.controls[1].flags = kDisabled;
    openWindow(w);
    int black = 0;
    for (int y = 151; y <= 172; ++y)
        for (int x = bx + 1; x <= bx + 38; ++x) {
            const bool patternSet = ((0x55 << (y & 1)) >> (7 - (x & 7))) & 1;
            if (px(x, y) == 0) {
                ++black;
                EXPECT_FALSE(patternSet) << x << "," << y;
            }
        }
    EXPECT_GT(black, 20);
    closeWindow(w);
}

INSTANTIATE_TEST_SUITE_P(Positions, DisabledButtonTest, ::testing::Values(200, 201));

TEST_F(DialogTest, HoldingAScrollArrowRepeatsTheLineStep) {
    std::vector<int> codes;
    registerKeyAction(kFirstAction, 1, [&codes](int, int code) {
        codes.push_back(code);
        return int{kCarryOn};
    });
    start("press 305 105\nidle 3\nrelease 305 105\nclick 305 245\nclick 305 130\nclick 305 200\nkey Esc\n");
    Window w = threeButtons();
    w.controls[4] = keyHandler(kFirstAction);
    openWindow(w);
    runDialog();
    closeWindow(w);
    ASSERT_GE(codes.size(), 6u);
    const size_t held = codes.size() - 3;
    EXPECT_GE(held, 3u);
    for (size_t i = 0; i < held; ++i) EXPECT_EQ(codes[i], kNavLineBack);
    EXPECT_EQ(codes[held], kNavLineForward);
    EXPECT_EQ(codes[held + 1], kNavPageBack);
    EXPECT_EQ(codes[held + 2], kNavPageForward);
}

TEST_F(DialogTest, ClosingRestoresTheScreenUnderTheWindow) {
    start("");
    // A striped background, so that any pixel out of place shows.
    for (int y = 0; y < 480; ++y) {
        kit().penColour(y % 16);
        kit().moveTo(0, y);
        kit().lineTo(639, y);
    }
    const platform::Framebuffer before = kit().framebuffer();
    Window outer = threeButtons();
    Window inner = threeButtons();
    inner.left = 0;
    inner.top = 0;
    inner.right = 1000;
    inner.bottom = 999;
    openWindow(outer);
    EXPECT_GE(outer.bands.size(), 2u);
    openWindow(inner);
    EXPECT_EQ(topWindow(), &inner);
    closeWindow(outer);  // not the topmost: ignored
    EXPECT_EQ(topWindow(), &inner);
    closeWindow(inner);
    closeWindow(outer);
    EXPECT_EQ(topWindow(), nullptr);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(kit().framebuffer().at(x, y), before.at(x, y)) << x << "," << y;
    EXPECT_EQ(memory::swapLockedCount(), 0);
}

TEST_F(DialogTest, WindowFrameAndTitleBar) {
    start("");
    Window w = threeButtons();
    w.frameColour = 6;
    w.bodyColour = 14;
    openWindow(w);
    // Window 100..600 virtual = pixels 64..384 x 48..288; title bar to 100+37.
    EXPECT_EQ(px(64, 200), 6);
    EXPECT_EQ(px(68, 200), 6);
    EXPECT_EQ(px(70, 200), 14);
    EXPECT_EQ(px(300, 60), 6);
    EXPECT_EQ(px(300, 70), 14);
    EXPECT_EQ(px(63, 200), 15);
    closeWindow(w);
}

TEST_F(DialogTest, CloseRequestEndsTheDialog) {
    start("key z\n");
    Window w = threeButtons();
    openWindow(w);
    setCloseRequest(true);
    EXPECT_EQ(runDialog(), kClosedFromOutside);
    setCloseRequest(false);
    closeWindow(w);
}

struct FieldCase {
    const char* initial;
    int width;
    int cursor;
    const char* script;
    const char* text;
    int code;
};

class FieldTest : public UiTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldTest, KeysEditTheField) {
    const FieldCase& c = GetParam();
    start(c.script);
    std::string text = c.initial;
    EXPECT_EQ(editField(100, 100, c.width, text, c.cursor), c.code);
    EXPECT_EQ(text, c.text);
    // The field is left white.
    EXPECT_EQ(px(100, 100), 15);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FieldTest,
    ::testing::Values(
        // Typing replaces the old text from the cursor on.
        FieldCase{"OLDTEXT", 10, 0, "type AB\nkey Enter\n", "AB", key::Enter},
        FieldCase{"OLDTEXT", 10, 3, "type X\nkey Enter\n", "OLDX", key::Enter},
        // Only the first character clears; later ones insert.
        FieldCase{"OLDTEXT", 10, 0, "type A\nkey Left\ntype B\nkey Enter\n", "BA", key::Enter},
        FieldCase{"ABCDE", 5, 4, "type X\ntype Y\nkey Enter\n", "ABCDY", key::Enter},
        // Backspace at the start ends with 1 and changes nothing.
        FieldCase{"OLDTEXT", 10, 0, "key Backspace\n", "OLDTEXT", 1},
        FieldCase{"ABC", 10, 2, "key Backspace\nkey Enter\n", "AC", key::Enter},
        FieldCase{"ABC", 10, 0, "key Delete\nkey Enter\n", "BC", key::Enter},
        // Esc restores a changed text and goes on; a second Esc ends.
        FieldCase{"OLDTEXT", 10, 0, "type Z\nkey Esc\nkey Esc\n", "OLDTEXT", key::Esc},
        FieldCase{"OLDTEXT", 10, 0, "type Z\nkey Esc\nkey Enter\n", "OLDTEXT", key::Enter},
        FieldCase{"ABC", 3, 0, "key Right\nkey Right\nkey Right\n", "ABC", 5},
        FieldCase{"ABC", 10, 1, "key Left\nkey Left\n", "ABC", 1},
        FieldCase{"ABC", 10, 0, "key Up\n", "ABC", 2},
        FieldCase{"ABC", 10, 0, "key Down\n", "ABC", 4},
        FieldCase{"ABC", 10, 0, "key PgDn\n", "ABC", key::PgDn},
        FieldCase{"ABC", 10, 0, "key Alt-S\n", "ABC", key::alt(platform::scan::S)},
        FieldCase{"ABC", 10, 0, "key Shift-Tab\n", "ABC", key::ShiftTab},
        FieldCase{"ABC", 10, 0, "idle 5\nclick 300 300\n", "ABC", kCancelled},
        FieldCase{"   A  ", 6, 0, "key Enter\n", "   A", key::Enter},
        // A deletion counts as a change: typing after it inserts, and Esc
        // brings the old text back.
        FieldCase{"ABCD", 10, 0, "key Delete\ntype X\nkey Enter\n", "XBCD", key::Enter},
        FieldCase{"ABCD", 10, 2, "key Backspace\nkey Esc\nkey Enter\n", "ABCD", key::Enter},
        // Right within the field only moves; typing there clears from it.
        FieldCase{"ABCD", 10, 0, "key Right\nkey Right\ntype Z\nkey Enter\n", "ABZ", key::Enter},
        // An inserted character pushes the last one out of a full field.
        FieldCase{"ABCDE", 5, 0, "key Delete\ntype XY\nkey Enter\n", "XYBCD", key::Enter}));

TEST_F(DialogTest, FieldCommitRunsItsActionInTheDialog) {
    int fieldRuns = 0;
    registerAction(kFirstAction + 3, 1, [&fieldRuns](int) {
        ++fieldRuns;
        return fieldRuns >= 2 ? int{kDone} : int{kCarryOn};
    });
    start("type 42\nkey Tab\nkey Tab\nkey Enter\n");
    Window w;
    w.left = 100;
    w.top = 100;
    w.right = 600;
    w.bottom = 600;
    w.controls = {textField(100, 100, 5, "", kFirstAction + 3), closeBox()};
    openWindow(w);
    const int result = runDialog();
    closeWindow(w);
    // Tab commits (result unused) and moves to the close box, Tab wraps back
    // to the field, Enter commits again and its result ends the dialog.
    EXPECT_EQ(fieldRuns, 2);
    EXPECT_EQ(result, kDone);
    EXPECT_EQ(w.controls[0].text, "42");
}

}  // namespace
}  // namespace cw::test

namespace cw::test {
namespace {

TEST_F(DialogTest, CloseRequestEndsFieldsAndHeldLoops) {
    start("press 110 150\nidle 5\n");
    ui::setCloseRequest(true);
    std::string text = "ABC";
    EXPECT_EQ(ui::editField(100, 100, 5, text, 0), 0);
    EXPECT_EQ(text, "ABC");
    ui::waitForInput(10);
    int x, y;
    EXPECT_FALSE(ui::stillHeld(x, y));
    ui::setCloseRequest(false);
}

}  // namespace
}  // namespace cw::test

namespace cw::test {
namespace {

using namespace cw::ui;

// Option buttons, check boxes, character toggles and tool buttons: their
// looks and how keys and clicks reach them.
class KindsTest : public UiTest {
protected:
    std::vector<int> ran;
    Window w;

    void SetUp() override {
        registerAction(kFirstAction, 4, [this](int offset) {
            ran.push_back(offset);
            if (offset == 1) w.controls[1].flags ^= kPressed;  // the check box's own state
            return offset == 3 ? int{kDone} : int{kCarryOn};
        });
        w.left = 100;
        w.top = 100;
        w.right = 600;
        w.bottom = 600;
        w.controls = {optionButton(100, 100, "Opt", kFirstAction + 0, true),
                      checkBox(100, 130, "Chk", kFirstAction + 1),
                      charToggle(100, 160, 'Q', 0, kFirstAction + 2),
                      toolButton(100, 200, "Tool", 0, kFirstAction + 3, letterKeys('t')),
                      closeBox()};
        w.controls[0].hotKeys = letterKeys('p');
        w.controls[1].hotKeys = letterKeys('k');
        w.controls[2].hotKeys = letterKeys('g');
    }
};

TEST_F(KindsTest, LooksOfTheSmallControls) {
    start("");
    w.controls[3].flags = kDisabled;
    openWindow(w);
    // Selected option: filled in colour 1.
    EXPECT_EQ(px(104, 104), 1);
    // Focus on the option button: dotted colour-8 frame round its label.
    int dots = 0;
    for (int x = 112; x < 140; ++x) dots += px(x, 97) == 8;
    EXPECT_GT(dots, 8);
    EXPECT_LT(dots, 20);
    // Unset check box: white square in a black frame, label at x + 15.
    EXPECT_EQ(px(100, 130), 0);
    EXPECT_EQ(px(103, 133), 15);
    // Toggle with state 0: 14 x 17 box with a cross.
    EXPECT_EQ(px(100, 160), 0);
    EXPECT_EQ(px(113, 176), 0);
    EXPECT_EQ(px(101, 161), 0);
    EXPECT_EQ(px(112, 161), 0);
    // Disabled tool button: its face shaded half in colour 7.
    EXPECT_EQ(px(100, 200), 0);
    EXPECT_EQ(px(160, 210), 7);
    closeWindow(w);
}

struct KindCase {
    const char* script;
    std::vector<int> ran;
};

class KindsInput : public KindsTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KindsInput, ReachTheirActions) {
    start(std::string(GetParam().script) + "key Esc\n");
    openWindow(w);
    runDialog();
    closeWindow(w);
    EXPECT_EQ(ran, GetParam().ran);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KindsInput,
    ::testing::Values(KindCase{"key p\nkey k\nkey g\n", {0, 1, 2}}, KindCase{"key Alt-K\nkey K\n", {1, 1}},
                      KindCase{"click 103 103\nclick 103 133\nclick 105 165\n", {0, 1, 2}},
                      KindCase{"click 130 135\n", {1}},  // on the label
                      KindCase{"key Tab\nkey Enter\n", {1}},  // Enter: the focused control's first hot key
                      KindCase{"key t\n", {3}}, KindCase{"click 120 205\n", {3}},
                      KindCase{"press 120 205\nmove 300 300\nrelease 300 300\n", {}}));

TEST_F(KindsTest, CheckBoxShowsTheStateItsActionLeft) {
    start("key k\nkey Esc\n");
    openWindow(w);
    runDialog();
    EXPECT_EQ(px(101, 131), 1);  // crossed in colour 1
    closeWindow(w);
}

}  // namespace
}  // namespace cw::test

namespace cw::test {
namespace {

TEST_F(DialogTest, ListAreaFollowsEveryPress) {
    std::vector<std::pair<int, int>> seen;
    ui::registerListAction(kFirstAction, 1, [&seen](int, int x, int y) {
        seen.emplace_back(x, y);
        return int{ui::kCarryOn};
    });
    start("click 300 300\nclick 310 320\nkey Esc\n");
    ui::Window w = threeButtons();
    w.controls[7] = ui::listArea(kFirstAction);
    ui::openWindow(w);
    EXPECT_EQ(ui::currentListAction(), kFirstAction);
    ui::runDialog();
    ui::closeWindow(w);
    EXPECT_EQ(ui::currentListAction(), 0);
    EXPECT_NE(std::find(seen.begin(), seen.end(), std::pair{300, 300}), seen.end());
    EXPECT_EQ(seen.back(), (std::pair{310, 320}));
}

}  // namespace
}  // namespace cw::test

namespace cw::test {

// Ten users, each with a block locked, have suspended the store in turn; an
// eleventh holds the staging buffer. A window opened now may not lock
// anything, or it would overwrite that user's bytes.
TEST_F(UiTest, WindowOpenedTenSuspensionsDeepLeavesTheLockedBufferAlone) {
    memory::swapStop();
    memory::swapStart(true);  // extended memory: a lock takes the whole buffer
    start("idle 1\n");
    std::vector<memory::SwapHandle> held;
    for (int level = 0; level < 10; ++level) {
        memory::SwapHandle h = memory::swapAlloc(memory::kSwapBufferBytes);
        ASSERT_GE(h, 0);
        ASSERT_NE(memory::swapLock(h), nullptr);
        held.push_back(h);
        ASSERT_EQ(memory::swapSuspend(), 0);
    }
    memory::SwapHandle mine = memory::swapAlloc(memory::kSwapBufferBytes);
    uint8_t* bytes = memory::swapLock(mine);
    ASSERT_NE(bytes, nullptr);
    std::fill(bytes, bytes + memory::kSwapBufferBytes, uint8_t{0x5A});

    ui::Window w;
    w.left = 300, w.top = 300, w.right = 700, w.bottom = 500;
    w.title = "Deep";
    w.controls = {ui::closeBox()};
    ui::openWindow(w);
    ui::closeWindow(w);

    EXPECT_TRUE(std::all_of(bytes, bytes + memory::kSwapBufferBytes, [](uint8_t b) { return b == 0x5A; }));
    EXPECT_EQ(memory::swapUnlock(mine), 0);
    for (int level = 0; level < 10; ++level) EXPECT_EQ(memory::swapResume(), 0);
}

}  // namespace cw::test
