// The kit's input half: cursor nesting and overlay, presenting, the event
// queue over a backend, the pointer read back, and leaving.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "platform/gfx_kit.h"
#include "temp_dir.h"

namespace cw::platform {
namespace {

// What a backend saw, kept outside it because the kit owns the backend.
struct Seen {
    int presents = 0;
    // The copied overlay still holds the caller's image and mask pointers. Tests read the shape
    // from the arrays below instead, which hold their own sixteen rows.
    CursorOverlay overlay;
    std::array<uint16_t, 16> image{}, mask{};
    Framebuffer frame;
    int warps = 0, warpX = -1, warpY = -1;
    // Time stands still unless a test adds to this, so throttling can be checked to the
    // millisecond without sleeping.
    long long now = 1000;
    std::deque<Event> pending;  // delivered on the next pump
    bool leave = false;
};

// Records calls into a Seen that it holds by reference, so that Seen must outlive the kit owning
// this backend.
class FakeBackend final : public Backend {
public:
    explicit FakeBackend(Seen& s) : s_(s) {}
    bool open(std::string&) override { return true; }
    void close() override {}
    void present(const Framebuffer& fb, const CursorOverlay& c) override {
        ++s_.presents;
        s_.overlay = c;
        // The rows are copied during the call, while the pointers are known to be good. A null
        // pointer leaves the rows of the previous present in place.
        if (c.image) std::copy(c.image, c.image + 16, s_.image.begin());
        if (c.mask) std::copy(c.mask, c.mask + 16, s_.mask.begin());
        s_.frame = fb;
    }
    // The timeout is ignored: a wait returns at once with whatever is pending, and does not move
    // the fake clock.
    PumpResult pump(const Framebuffer&, std::deque<Event>& out, int) override {
        while (!s_.pending.empty()) {
            out.push_back(s_.pending.front());
            s_.pending.pop_front();
        }
        // Pending events are handed over before this answer, so one pump can give both input and
        // Leave. The flag is not cleared here, so later pumps report Leave again.
        return s_.leave ? PumpResult::Leave : PumpResult::Ok;
    }
    void warpPointer(int x, int y) override {
        ++s_.warps;
        s_.warpX = x;
        s_.warpY = y;
    }
    long long nowMs() override { return s_.now; }

private:
    Seen& s_;
};

class KitWithFake : public testing::Test {
protected:
    KitWithFake() : kit(std::make_unique<FakeBackend>(seen)) {
        std::string error;
        EXPECT_TRUE(kit.start(error)) << error;
    }
    // Declared before the kit so that it is built first and destroyed last; the kit's backend
    // writes through a reference to it.
    Seen seen;
    GraphicsKit kit;
};

// The results fit a counter that starts at -1, shows at 0 and is capped there. "shhss" goes 0, -1,
// -2, -1, 0 and ends visible, while "hs" goes -2, -1 and stays hidden.
TEST(KitCursor, NestsFromHidden) {
    // Each case: hide/show calls from a fresh kit, then whether it shows.
    const std::pair<const char*, bool> cases[] = {
        {"", false},      {"s", true},       {"ss", true},    {"ssh", false},  // a surplus show banks nothing
        {"hs", false},    {"shs", true},     {"shhss", true}, {"shhs", false},
    };
    for (const auto& [ops, visible] : cases) {
        Seen s;
        GraphicsKit k(std::make_unique<FakeBackend>(s));
        for (const char* p = ops; *p; ++p) *p == 's' ? k.showCursor() : k.hideCursor();
        EXPECT_EQ(k.cursorVisible(), visible) << "'" << ops << "'";
    }
}

TEST_F(KitWithFake, PresentDrawsTheCursorOverTheFrameNeverIntoIt) {
    CursorShape shape;
    shape.image.fill(0xFFFF);
    shape.mask.fill(0xF0F0);
    shape.hotX = 4;
    shape.hotY = 5;
    kit.defineCursor(3, shape);
    kit.defineCursor(8, CursorShape{});  // no such shape: ignored
    kit.selectCursor(3);
    kit.selectCursor(-1);                 // ignored as well
    kit.framebuffer().clear(2);
    // A full copy of the frame, compared at the end both with what the backend received and with
    // the kit's own buffer. Cursor pixels drawn into either would show as a difference.
    const Framebuffer before = kit.framebuffer();

    kit.present(true);
    EXPECT_FALSE(seen.overlay.visible);  // starts hidden

    kit.showCursor();
    kit.moveCursor(100, 120);
    kit.present(true);
    ASSERT_TRUE(seen.overlay.visible);
    EXPECT_EQ(seen.overlay.x, 100);
    EXPECT_EQ(seen.overlay.y, 120);
    EXPECT_EQ(seen.overlay.hotX, 4);
    EXPECT_EQ(seen.overlay.hotY, 5);
    EXPECT_EQ(seen.mask, shape.mask);
    EXPECT_EQ(seen.image, shape.image);
    EXPECT_TRUE(seen.frame == before);
    EXPECT_TRUE(kit.framebuffer() == before);
}

// The fake clock reads 1000 at the first present, 1005 at the refused one and 1017 at the next
// accepted one. The test therefore pins the interval only to more than 5 ms and at most 17 ms.
TEST_F(KitWithFake, PresentsAreThrottledUnlessForcedAndWaitsAlwaysPresent) {
    kit.present(false);
    const int first = seen.presents;
    EXPECT_EQ(first, 1);
    seen.now += 5;
    kit.present(false);
    EXPECT_EQ(seen.presents, first);
    seen.now += 12;
    kit.present(false);
    EXPECT_EQ(seen.presents, first + 1);
    kit.present(true);
    EXPECT_EQ(seen.presents, first + 2);
    // No time has passed since the forced present, so this one would be throttled if a wait
    // followed the rule for unforced presents.
    kit.waitEvent(10);
    EXPECT_EQ(seen.presents, first + 3);
}

TEST_F(KitWithFake, MovingTheCursorWarpsThePointerInsideItsLimits) {
    // The corners sort into x 100 to 200 and y 50 to 150, so the move to (10, 400) is held at
    // (100, 150) before the warp.
    kit.limitCursor({200, 150, 100, 50});  // corners in any order
    kit.moveCursor(10, 400);
    EXPECT_EQ(seen.warpX, 100);
    EXPECT_EQ(seen.warpY, 150);
    int x, y, b;
    kit.readMouse(x, y, b);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 150);
    // Events from the backend are held inside the limits too.
    Event e;
    e.kind = EventKind::Mouse;
    e.x = 600;
    e.y = 10;
    seen.pending.push_back(e);
    kit.poll();
    // The event is still queued here, so the pointer state follows what was pumped, not what the
    // program has taken. (600, 10) is held at (200, 50).
    kit.readMouse(x, y, b);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 50);
    // The queued event must carry the held position too, or a program reading events would
    // disagree with one reading the mouse.
    ASSERT_TRUE(kit.takeEvent(e));
    EXPECT_EQ(e.x, 200);
    EXPECT_EQ(e.y, 50);
}

// A handler that returns lets the program go on, so each later pump that reports Leave calls it
// again, from a poll as well as from a wait.
TEST_F(KitWithFake, LeavingCallsTheHandler) {
    int calls = 0;
    kit.setLeaveHandler([&] { ++calls; });
    seen.leave = true;
    kit.poll();
    EXPECT_EQ(calls, 1);
    kit.waitEvent(10);
    EXPECT_EQ(calls, 2);
}

using KitLeaveDeathTest = KitWithFake;

// EXPECT_EXIT runs the statement in a child process, so the kit can end it with status 0 while the
// test itself goes on.
TEST_F(KitLeaveDeathTest, WithoutAHandlerLeavingEndsTheProcessQuietly) {
    seen.leave = true;
    EXPECT_EXIT(kit.waitEvent(10), testing::ExitedWithCode(0), "");
}

TEST_F(KitLeaveDeathTest, LeavingAgainWhileTheHandlerRunsEndsTheProcess) {
    // The handler's own dialog waits; a script used up (or a second close)
    // must not leave it spinning.
    kit.setLeaveHandler([&] {
        // This loop has no way out of its own. The poll below starts the handler, the wait here
        // meets Leave a second time, and the kit must then end the process.
        for (;;) kit.waitEvent(10);
    });
    seen.leave = true;
    EXPECT_EXIT(kit.poll(), testing::ExitedWithCode(0), "");
}

// The kit over the real headless backend and a script file.
class KitWithScript : public testing::Test {
protected:
    // Builds a started kit over a script written to the temporary folder, which also receives the
    // shots. The handler counts leaves, since without one the end of the script would end the test
    // process.
    std::unique_ptr<GraphicsKit> make(const std::string& script) {
        dir.write("run.txt", script);
        std::string error;
        auto b = makeHeadlessBackend((dir.path() / "run.txt").string(), error, dir.path());
        EXPECT_TRUE(b) << error;
        auto k = std::make_unique<GraphicsKit>(std::move(b));
        EXPECT_TRUE(k->start(error)) << error;
        k->setLeaveHandler([this] { ++leaves; });
        return k;
    }
    test::TempDir dir;
    int leaves = 0;
};

// Five script lines give six events, because the click is a press and a release. Each pass waits
// for one event and takes it before reading the pointer.
TEST_F(KitWithScript, ReadMouseFollowsPressMoveAndRelease) {
    auto kit = make("press 10 20\nmove 30 40\nrelease 50 60\nclick 5 7 right\nkey a\n");
    struct Want {
        int x, y, buttons;
        uint8_t transitions;
    };
    const Want want[] = {
        {10, 20, kLeftButton, kLeftPress},  {30, 40, kLeftButton, 0},
        {50, 60, 0, kLeftRelease},          {5, 7, kRightButton, kRightPress},
        {5, 7, 0, kRightRelease},           {5, 7, 0, 0},  // a key leaves the pointer be
    };
    for (const auto& w : want) {
        ASSERT_TRUE(kit->waitEvent(100));
        Event e;
        ASSERT_TRUE(kit->takeEvent(e));
        if (e.kind == EventKind::Mouse) {
            EXPECT_EQ(e.transitions, w.transitions);
        }
        int x, y, b;
        kit->readMouse(x, y, b);
        EXPECT_EQ(x, w.x);
        EXPECT_EQ(y, w.y);
        EXPECT_EQ(b, w.buttons);
    }
    EXPECT_EQ(leaves, 0);
    // The script is used up, so this wait brings no event and calls the leave handler once.
    EXPECT_FALSE(kit->waitEvent(100));
    EXPECT_EQ(leaves, 1);
}

TEST_F(KitWithScript, QueuedInputIsNotWaitedForAndPollsTakeNothing) {
    auto kit = make("key a\nkey b\n");
    for (int i = 0; i < 3; ++i) kit->poll();
    Event e;
    EXPECT_FALSE(kit->peekEvent(e));
    ASSERT_TRUE(kit->waitEvent(100));
    ASSERT_TRUE(kit->waitEvent(100));  // 'a' is still queued: the script stays put
    ASSERT_TRUE(kit->takeEvent(e));
    EXPECT_EQ(e.character, 'a');
    EXPECT_FALSE(kit->takeEvent(e));
    ASSERT_TRUE(kit->waitEvent(100));
    ASSERT_TRUE(kit->peekEvent(e));
    EXPECT_EQ(e.character, 'b');
    // The first wait fetches 'a' at 100 ms, the second returns at once because 'a' is queued, and
    // the third fetches 'b' at 200 ms.
    EXPECT_EQ(kit->nowMs(), 200);  // only waits that reached the script moved its clock
}

TEST_F(KitWithScript, ShotsShowTheFrameWithoutTheCursor) {
    auto kit = make("shot s.png\n");
    CursorShape solid;
    solid.image.fill(0xFFFF);
    solid.mask.fill(0xFFFF);
    kit->defineCursor(0, solid);
    kit->showCursor();
    kit->moveCursor(10, 10);
    kit->framebuffer().clear(1);
    // One wait does both jobs: it writes the shot, which uses no wait, and then finds the end of
    // the script, hence the one leave.
    kit->waitEvent(100);
    EXPECT_EQ(leaves, 1);

    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&img, (dir.path() / "s.png").c_str()));
    // The format must be set before the buffer is sized, since PNG_IMAGE_SIZE works from it: three
    // bytes a pixel for RGB.
    img.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> px(PNG_IMAGE_SIZE(img));
    ASSERT_TRUE(png_image_finish_read(&img, nullptr, px.data(), 0, nullptr));
    ASSERT_EQ(img.width, 640u);
    // Pixel (12, 12) in packed rows of three bytes a pixel: (12 * 640 + 12) * 3 = 23076.
    const size_t at = (12u * 640u + 12u) * 3u;  // under the cursor
    EXPECT_EQ(px[at], 0);
    EXPECT_EQ(px[at + 1], 0);
    EXPECT_EQ(px[at + 2], 170);  // colour 1, blue
}

}  // namespace
}  // namespace cw::platform
