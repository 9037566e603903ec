// The headless script: key names, line parsing with its messages, and the
// delivery rules that keep scripted input in step with a waiting program.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/backend.h"
#include "platform/script.h"
#include "temp_dir.h"

namespace cw::platform {
namespace {

// One key name and the event it must give. A character of 0 means the key is known by its scan
// code alone.
struct NameCase {
    const char* name;
    uint8_t character;
    uint8_t scanCode;
    uint8_t modifiers;
};

// Modifiers change the character by key: Shift-Enter keeps 13, but Shift-Tab and Ctrl-Enter give 0
// so that they differ from the plain keys. Shift-a turns into 'A', while Alt-F and Alt-f are the
// same event with no Shift. In "Alt--" the first hyphen ends the prefix and the second is the key.
TEST(ScriptKeyNames, EveryFormGivesItsEvent) {
    const NameCase cases[] = {
        {"a", 'a', 0x1E, 0},
        {"A", 'A', 0x1E, kModLeftShift},
        {"1", '1', 0x02, 0},
        {"!", '!', 0x02, kModLeftShift},
        {"Enter", 13, 0x1C, 0},
        {"enter", 13, 0x1C, 0},
        {"Esc", 27, 0x01, 0},
        {"Tab", 9, 0x0F, 0},
        {"Shift-Tab", 0, 0x0F, kModLeftShift},
        {"Space", ' ', 0x39, 0},
        {"Backspace", 8, 0x0E, 0},
        {"Insert", 0, 0x52, 0},
        {"Delete", 0, 0x53, 0},
        {"Home", 0, 0x47, 0},
        {"End", 0, 0x4F, 0},
        {"PgUp", 0, 0x49, 0},
        {"PgDn", 0, 0x51, 0},
        {"Up", 0, 0x48, 0},
        {"Down", 0, 0x50, 0},
        {"Left", 0, 0x4B, 0},
        {"Right", 0, 0x4D, 0},
        {"F1", 0, 0x3B, 0},
        {"F10", 0, 0x44, 0},
        {"Alt-F", 0, 0x21, kModAlt},
        {"Alt-f", 0, 0x21, kModAlt},
        {"Alt-S", 0, 0x1F, kModAlt},
        {"Ctrl-Left", 0, 0x4B, kModCtrl},
        {"Ctrl-K", 0, 0x25, kModCtrl},
        {"Ctrl-F10", 0, 0x44, kModCtrl},
        {"Shift-F10", 0, 0x44, kModLeftShift},
        {"Shift-Enter", 13, 0x1C, kModLeftShift},
        {"Ctrl-Enter", 0, 0x1C, kModCtrl},
        {"Shift-a", 'A', 0x1E, kModLeftShift},
        {"Ctrl-Alt-Delete", 0, 0x53, kModCtrl | kModAlt},
        {"Shift-Ctrl-Right", 0, 0x4D, kModLeftShift | kModCtrl},
        {"Alt--", 0, 0x0C, kModAlt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        auto e = keyEventFromName(c.name, why);
        ASSERT_TRUE(e) << why;
        EXPECT_EQ(e->kind, EventKind::Key);
        EXPECT_EQ(e->character, c.character);
        EXPECT_EQ(e->scanCode, c.scanCode);
        EXPECT_EQ(e->modifiers, c.modifiers);
    }
}

// The refusals cover a prefix with no key after it, a good prefix on an unknown key, an unknown
// prefix, a byte outside ASCII and two characters that form no name. Each must also give a reason,
// which the script parser can report.
TEST(ScriptKeyNames, UnknownNamesAreRefused) {
    for (const char* name : {"Foo", "Ctrl-", "F13", "Shift-Foo", "Hyper-X", "\x80", "ab"}) {
        std::string why;
        EXPECT_FALSE(keyEventFromName(name, why)) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
}

std::vector<ScriptStep> parseOk(const std::string& text) {
    std::string error;
    auto steps = parseScript(text, error);
    EXPECT_TRUE(steps) << error;
    // On failure the caller gets an empty list instead of an empty optional being dereferenced;
    // the failed expectation above has already reported the parser's message.
    return steps ? *steps : std::vector<ScriptStep>{};
}

TEST(ScriptParse, BadLinesNameTheirLineNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"key Enter\nfrob 1\n", "script line 2: unknown command \"frob\""},
        {"# comment\n\nclick 700 10\n", "script line 3: click position 700,10 is outside"},
        {"key\n", "script line 1: key needs one key name"},
        {"key Ctrl-Hyper\n", "script line 1: unknown key \"Hyper\""},
        {"key a b\n", "script line 1: key needs one key name"},
        {"type\n", "script line 1: type needs text"},
        {"type caf\xc3\xa9\n", "script line 1: type takes plain ASCII text only"},
        {"click 10\n", "script line 1: click needs X and Y"},
        {"click 10 y\n", "script line 1: click needs X and Y"},
        {"press -1 5\n", "script line 1: press position -1,5 is outside"},
        {"click 1 2 middle\n", "script line 1: unknown word \"middle\" after click"},
        {"move 1 2 right\n", "script line 1: move takes no button word"},
        {"idle\n", "script line 1: idle needs a count"},
        {"idle -1\n", "script line 1: idle needs a count"},
        {"idle 3x\n", "script line 1: idle needs a count"},
        {"shot\n", "script line 1: shot needs a file name ending in .png"},
        {"shot out.txt\n", "script line 1: shot needs a file name ending in .png"},
        {"key a\r\nkey b\r\nKEY c\r\n", "script line 3: unknown command \"KEY\""},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(parseScript(text, error));
        // rfind with position 0 can match only at the start, so this is a prefix test. The wording
        // after the expected part may change without breaking it.
        EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
    }
}

TEST(ScriptParse, CommentsAndBlankLinesGiveNothing) {
    EXPECT_TRUE(parseOk("# a comment\n\n   \n\t# indented comment\n").empty());
    EXPECT_EQ(parseOk("key a\r\n# x\r\n  key b").size(), 2u);  // CR LF, no final line end
}

// Six lines give eight steps, since each click becomes a press and a release at the same place
// with the same modifiers. The parser carries the held button from line to line: the move after a
// press has kLeftButton set, and the last move, after the release, has none.
TEST(ScriptParse, ClicksAndDragsBecomePressesMovesAndReleases) {
    const auto steps = parseOk(
        "click 10 20 right alt\n"
        "click 1 2 ctrl shift\n"
        "press 100 200\n"
        "move 110 210\n"
        "release 120 220\n"
        "move 5 5\n");
    struct Want {
        uint8_t transitions, buttons, modifiers;
        int x, y;
    };
    const Want want[] = {
        {kRightPress, kRightButton, kModAlt, 10, 20},
        {kRightRelease, 0, kModAlt, 10, 20},
        {kLeftPress, kLeftButton, kModCtrl | kModLeftShift, 1, 2},
        {kLeftRelease, 0, kModCtrl | kModLeftShift, 1, 2},
        {kLeftPress, kLeftButton, 0, 100, 200},
        {0, kLeftButton, 0, 110, 210},  // a drag: the button is held while moving
        {kLeftRelease, 0, 0, 120, 220},
        {0, 0, 0, 5, 5},
    };
    // Fatal on purpose: the loop below indexes both lists by the same counter and must not run
    // past the shorter one.
    ASSERT_EQ(steps.size(), std::size(want));
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        const Event& e = steps[i].event;
        EXPECT_EQ(steps[i].kind, ScriptStep::Kind::Input);
        EXPECT_EQ(e.kind, EventKind::Mouse);
        EXPECT_EQ(e.transitions, want[i].transitions);
        EXPECT_EQ(e.buttons, want[i].buttons);
        EXPECT_EQ(e.modifiers, want[i].modifiers);
        EXPECT_EQ(e.x, want[i].x);
        EXPECT_EQ(e.y, want[i].y);
    }
}

// Only the one blank that separates the command from its text is dropped, so the second blank is
// typed as a Space key. The line end gives no step, which leaves four.
TEST(ScriptParse, TypeGivesOneKeyPerCharacterOfTheRestOfTheLine) {
    const auto steps = parseOk("type  Hi!\n");  // the text is " Hi!" after one blank
    const std::string text = " Hi!";
    ASSERT_EQ(steps.size(), text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        EXPECT_EQ(steps[i].event.character, static_cast<uint8_t>(text[i]));
        EXPECT_EQ(steps[i].event.scanCode, scan::ofCharacter(text[i]));
        EXPECT_EQ(steps[i].line, 1);
    }
}

// The real path: a script file read by the headless backend.
class HeadlessDelivery : public testing::Test {
protected:
    // Shots go to the same temporary folder as the script, where exists() and dir.read() look for
    // them.
    std::unique_ptr<Backend> make(const std::string& script) {
        dir.write("run.txt", script);
        std::string error;
        auto b = makeHeadlessBackend((dir.path() / "run.txt").string(), error, dir.path());
        EXPECT_TRUE(b) << error;
        return b;
    }
    // One wait: what it delivered.
    std::deque<Event> wait(Backend& b, PumpResult expect = PumpResult::Ok, int timeout_ms = 50) {
        std::deque<Event> out;
        // Each call starts with an empty queue, so the result holds just what this one wait
        // delivered. A positive timeout is what makes the pump a wait; the tests poll with 0.
        EXPECT_EQ(b.pump(fb, out, timeout_ms), expect);
        return out;
    }
    bool exists(const char* name) const { return std::filesystem::exists(dir.path() / name); }

    test::TempDir dir;
    // Passed to each pump in these tests; a shot records what it holds at the moment the script
    // reaches that line.
    Framebuffer fb;
};

// The nine waits in order: 'a', press, release, shot one with the first idle, the second idle,
// 'x', 'y', shot two with Leave, and Leave again.
TEST_F(HeadlessDelivery, OneEventPerWaitShotsFreeIdleUsesWaitsThenLeave) {
    auto b = make(
        "key a\n"
        "click 5 6\n"
        "shot one.png\n"
        "idle 2\n"
        "type xy\n"
        "shot two.png\n");
    ASSERT_TRUE(b);
    // Used by the polls only. The waits fill queues of their own, so this one staying empty shows
    // that no poll took an event from the script.
    std::deque<Event> out;
    // Polls never advance the script or the clock.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b->pump(fb, out, 0), PumpResult::Ok);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(b->nowMs(), 0);

    auto e = wait(*b);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].character, 'a');
    e = wait(*b);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].transitions, kLeftPress);
    EXPECT_EQ(b->pump(fb, out, 0), PumpResult::Ok);  // a poll between press and release
    EXPECT_TRUE(out.empty());
    e = wait(*b);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].transitions, kLeftRelease);
    // The wait that delivered the release stops there and does not run ahead to the shot. The
    // program thus gets to react to the click and redraw before the picture is taken.
    EXPECT_FALSE(exists("one.png"));
    // The shot runs at this wait without using it; the wait goes to idle.
    EXPECT_TRUE(wait(*b).empty());
    EXPECT_TRUE(exists("one.png"));
    EXPECT_TRUE(wait(*b).empty());
    e = wait(*b);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].character, 'x');
    EXPECT_EQ(e[0].x, 5);  // key events carry the pointer position
    EXPECT_EQ(e[0].y, 6);
    e = wait(*b);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].character, 'y');
    // The same holds after typed text: the shot is written by the next wait, which then finds the
    // script used up and leaves.
    EXPECT_FALSE(exists("two.png"));
    EXPECT_TRUE(wait(*b, PumpResult::Leave).empty());
    EXPECT_TRUE(exists("two.png"));
    // Leave is not a one-time answer: a program that goes on waiting after the end hears it each
    // time.
    EXPECT_TRUE(wait(*b, PumpResult::Leave).empty());
    // Every wait "lasted" its timeout: 9 waits of 50 ms.
    EXPECT_EQ(b->nowMs(), 9 * 50);
}

TEST_F(HeadlessDelivery, ShotsWriteTheFramebufferThroughItsPalette) {
    // The idle holds the two shots apart. Shots use no wait, so without it both would be written
    // by the first wait, from the same frame.
    auto b = make("shot a.png\nidle 1\nshot b.png\n");
    ASSERT_TRUE(b);
    fb.clear(1);
    wait(*b);
    // A single pixel changes between the two waits, which is enough to make the files differ
    // below.
    fb.set(3, 4, 14);
    wait(*b, PumpResult::Leave);
    ASSERT_TRUE(exists("a.png"));
    ASSERT_TRUE(exists("b.png"));
    const std::string a = dir.read("a.png"), bb = dir.read("b.png");
    // The PNG signature has these three letters at bytes 1 to 3, after one byte that is not a
    // letter.
    EXPECT_EQ(a.substr(1, 3), "PNG");
    EXPECT_NE(a, bb);
}

// The script has no mouse line, so the position in the key event can come only from the warp made
// before the wait.
TEST_F(HeadlessDelivery, WarpMovesThePointerThatKeysCarry) {
    auto b = make("key Enter\n");
    ASSERT_TRUE(b);
    b->warpPointer(50, 60);
    auto e = wait(*b);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].x, 50);
    EXPECT_EQ(e[0].y, 60);
}

// Neither "idle 0" nor a shot uses up a wait, so the first wait runs through both lines and
// reaches the end.
TEST_F(HeadlessDelivery, IdleZeroAndOnlyShotsLeaveAtOnce) {
    auto b = make("idle 0\nshot only.png\n");
    ASSERT_TRUE(b);
    wait(*b, PumpResult::Leave);
    EXPECT_TRUE(exists("only.png"));
}

TEST(HeadlessBackend, ScriptProblemsGiveNoBackend) {
    test::TempDir dir;
    std::string error;
    // No folder for shots is given here, as no script in this test takes one.
    EXPECT_FALSE(makeHeadlessBackend((dir.path() / "missing.txt").string(), error));
    EXPECT_NE(error.find("missing.txt"), std::string::npos) << error;

    dir.write("bad.txt", "key a\n# fine\nclick 1 2 3\n");
    // Cleared so that the message of the previous failure cannot be mistaken for the one checked
    // next.
    error.clear();
    EXPECT_FALSE(makeHeadlessBackend((dir.path() / "bad.txt").string(), error));
    // The whole message is compared here, not just its start. The third word after click is read
    // as a button or modifier word, so the number 3 is refused as unknown.
    EXPECT_EQ(error, "script line 3: unknown word \"3\" after click");

    // No script: no input, the program leaves at its first wait.
    error.clear();
    auto b = makeHeadlessBackend("", error);
    ASSERT_TRUE(b) << error;
    Framebuffer fb;
    std::deque<Event> out;
    // A poll reports Ok even with nothing left to deliver; the end shows only at a wait, as in the
    // next line.
    EXPECT_EQ(b->pump(fb, out, 0), PumpResult::Ok);
    EXPECT_EQ(b->pump(fb, out, 10), PumpResult::Leave);
}

}  // namespace
}  // namespace cw::platform
