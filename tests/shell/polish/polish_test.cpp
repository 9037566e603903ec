// What a new user sees in the window: the pointer after dialogs, the
// start-up picture and pointer motion, and the layout of Chart Preferences,
// the file lists, the Costs list and the welcome text.
#include <gtest/gtest.h>

#include "session/session.h"

#include "aircraft/weight_balance.h"
#include "aircraft_screens_fixture.h"
#include "compute_fixtures.h"
#include "reports/screens/navlog_screen.h"
#include "route/route.h"
#include "chart/display_profile.h"
#include "session/settings.h"
#include "shell/shell_commands.h"
#include "shell/welcome.h"
#include "ui/file_picker.h"
#include "ui_fixture.h"

namespace cw::test {
namespace {

platform::Framebuffer g_seen;
bool g_pointerSeen = false;
void keepScreen() {
    g_seen = ui::kit().framebuffer();
    g_pointerSeen = ui::kit().cursorVisible();
}

int count(const platform::Framebuffer& fb, int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += fb.at(x, y) == colour;
    return n;
}

class PolishTest : public UiTest {
protected:
    cw::session::Session session{dir.path()};
    PolishTest() { ui::setPrintScreenHandler(keepScreen); }
    // The main loop runs a command with the pointer hidden once and shows it
    // again afterwards.
    template <class F>
    bool pointerAfterCommand(F command) {
        ui::kit().showCursor();
        ui::kit().hideCursor();
        command();
        ui::kit().showCursor();
        return ui::kit().cursorVisible();
    }
};

TEST_F(PolishTest, PointerComesBackAfterTheFlightPlanWindowClosesWithEsc) {
    aircraft::Aircraft ac = roundAircraft();
    session.aircraft() = ac;
    session.loading() = aircraft::buildLoading(ac);
    session.route().waypoints = {waypoint("AAA", route::kAirport, 45, -122), waypoint("BBB", route::kAirport, 46, -122)};
    start("key Shift-F10\nkey Esc\n");
    EXPECT_TRUE(pointerAfterCommand([&] { EXPECT_EQ(reports::flightPlanCommand(session), 2); }));
    EXPECT_TRUE(g_pointerSeen) << "shown while the log is up";
    session.route().waypoints.clear();
}

TEST_F(PolishTest, PointerStaysAfterThePilotNameDialog) {
    // On its own, and from Chart Preferences, where the preferences are
    // still up afterwards (seen with Shift-F10).
    start("type Jane\nkey Enter\n");
    ui::kit().showCursor();
    EXPECT_EQ(shell::userNameCommand(session), 2);
    EXPECT_TRUE(ui::kit().cursorVisible());

    session.activeProfile() = chart::defaultPreferences()[3];
    start("key Alt-P\ntype Jane\nkey Enter\nkey Shift-F10\nkey Esc\n");
    EXPECT_TRUE(pointerAfterCommand([&] { shell::chartPreferencesDialog(session, 5.0); }));
    EXPECT_TRUE(g_pointerSeen) << "shown in Chart Preferences after the name was set";
}

// A backend whose user moves the mouse all the time and presses a key at
// the `keyAt`th wait (never when 0); each wait takes 10 ms of its clock.
class RestlessMouse final : public platform::Backend {
public:
    explicit RestlessMouse(int keyAt) : keyAt_(keyAt) {}
    bool open(std::string&) override { return true; }
    void close() override {}
    void present(const platform::Framebuffer&, const platform::CursorOverlay&) override {}
    platform::PumpResult pump(const platform::Framebuffer&, std::deque<platform::Event>& out, int timeout_ms) override {
        if (timeout_ms <= 0) return platform::PumpResult::Ok;
        clock_ += 10;
        platform::Event e;
        if (++waits_ == keyAt_) {
            e.kind = platform::EventKind::Key;
            e.character = 'a';
            e.scanCode = platform::scan::A;
        } else {
            e.kind = platform::EventKind::Mouse;
            e.x = static_cast<int16_t>(300 + waits_ % 7);
            e.y = 200;
        }
        out.push_back(e);
        return platform::PumpResult::Ok;
    }
    void warpPointer(int, int) override {}
    long long nowMs() override { return clock_; }

private:
    int keyAt_;
    int waits_ = 0;
    long long clock_ = 0;
};

TEST(StartupPicture, PointerMotionDoesNotSkipIt) {
    std::string error;
    ASSERT_TRUE(ui::startGraphics(std::make_unique<RestlessMouse>(0), error)) << error;
    ui::resetInput();
    // Any event ends a plain wait, motion too: that is what skipped the picture.
    EXPECT_TRUE(ui::waitForInput(1500));
    const long long start = ui::kit().nowMs();
    EXPECT_FALSE(ui::waitForKeyOrPress(1500));
    EXPECT_GE(ui::kit().nowMs() - start, 1500);

    ASSERT_TRUE(ui::startGraphics(std::make_unique<RestlessMouse>(5), error)) << error;
    ui::resetInput();
    EXPECT_TRUE(ui::waitForKeyOrPress(1500));
    EXPECT_EQ(ui::kit().nowMs(), 50);
    EXPECT_EQ(ui::readKey(), 'a');  // left queued for whoever wants it
    ui::stopGraphics();
}

TEST_F(PolishTest, PreferencesBoxesClearTheVorAndNdbCaptions) {
    session.activeProfile() = chart::defaultPreferences()[3];
    start("key Shift-F10\nkey Esc\n");
    shell::chartPreferencesDialog(session, 5.0);
    // The captions' cells (SYSTEM16, blue): no box frame (black) inside them.
    EXPECT_GT(count(g_seen, 100, 92, 123, 107, 1), 20);
    EXPECT_EQ(count(g_seen, 100, 92, 123, 107, 0), 0) << "VOR";
    EXPECT_GT(count(g_seen, 340, 92, 363, 107, 1), 20);
    EXPECT_EQ(count(g_seen, 340, 92, 363, 107, 0), 0) << "NDB";
    // The boxes themselves are still there, under the captions.
    EXPECT_GT(count(g_seen, 122, 108, 129, 117, 0), 20);
    EXPECT_GT(count(g_seen, 362, 108, 369, 117, 0), 20);
}

TEST_F(PolishTest, FileListFrameIsClosedAtTheBottom) {
    for (int i = 0; i < 12; ++i) dir.write("ROUTE" + std::to_string(10 + i) + ".RTE", "x");
    for (bool tall : {false, true}) {
        start("key Shift-F10\nkey Esc\n");
        ui::Window w = ui::fileDialog("Open", "*.RTE", {{"Load", 'L'}}, tall);
        ui::openWindow(w);
        ui::pickFile();
        ui::closeWindow(w);
        // Ten full rows (135..294), the frame one pixel round them.
        EXPECT_EQ(count(g_seen, 230, 295, 410, 295, 1), 181) << "tall " << tall;
        EXPECT_EQ(count(g_seen, 230, 130, 410, 130, 1), 181) << "tall " << tall;
    }
}

TEST_F(PolishTest, WelcomeTextKeepsClearOfItsFrame) {
    start("key Shift-F10\nkey Esc\n");
    shell::showWelcomeDialog();
    // Inside of the frame: x 100..539. The text keeps a few pixels off both sides.
    EXPECT_EQ(count(g_seen, 100, 100, 104, 330, 0), 0);
    EXPECT_EQ(count(g_seen, 535, 100, 539, 330, 0), 0);
    EXPECT_GT(count(g_seen, 105, 100, 130, 307, 0), 100);
}

class CostsListTest : public AircraftScreenTest {};

TEST_F(CostsListTest, TypeLetterStaysInItsColumnWithAMargin) {
    start("key Shift-F10\nkey Esc\n");
    auto& costs = session.aircraftState().aircraft.costs;
    ASSERT_GE(costs.size(), 2u);
    costs[0].amount_cents = 12345678;  // 123456.78: wider than the cost column
    costs[1].amount_cents = -50;       // -0.50
    ui::setPrintScreenHandler(keepScreen);
    aircraft::screens::costsDialog(session);
    ui::setPrintScreenHandler(nullptr);
    for (int row = 0; row < 2; ++row) {
        const int y = 116 + 16 * row;
        const int fg = row == 0 ? 15 : 0, bg = 15 - fg;  // the first row is selected
        EXPECT_GT(count(g_seen, 360, y, 367, y + 15, fg), 8) << "type letter of row " << row;
        // A blank column of the list after the letter.
        EXPECT_EQ(count(g_seen, 368, y, 375, y + 15, bg), 8 * 16) << row;
    }
    // The minus sign of -0.50 (column 280..343 holds "   -0.50").
    EXPECT_GT(count(g_seen, 304, 116 + 16 + 7, 311, 116 + 16 + 9, 0), 2);
}

}  // namespace
}  // namespace cw::test
