// The drawing layer through its real start-up: the headless backend, fonts
// read from the working directory, pixels checked in the framebuffer.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/backend.h"
#include "temp_dir.h"
#include "ui/context.h"
#include "ui/draw.h"

namespace cw::ui {
namespace {

namespace fs = std::filesystem;
const fs::path kData = CIRRO_SOURCE_DATA_DIR;

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        context.setFolder(dir.path());
        for (const auto& e : fs::directory_iterator(kData / "fonts"))
            if (e.path().extension() == ".FNT") fs::copy_file(e.path(), dir.path() / e.path().filename());
    }
    void TearDown() override { stopGraphics(); }
    void start() {
        std::string err;
        auto backend = platform::makeHeadlessBackend("", err);
        ASSERT_TRUE(backend) << err;
        ASSERT_TRUE(startGraphics(std::move(backend), err)) << err;
    }
    uint8_t at(int x, int y) { return kit().framebuffer().at(x, y); }
    std::set<std::pair<int, int>> pixelsOf(uint8_t c) {
        std::set<std::pair<int, int>> s;
        for (int y = 0; y < platform::kScreenHeight; ++y)
            for (int x = 0; x < platform::kScreenWidth; ++x)
                if (at(x, y) == c) s.insert({x, y});
        return s;
    }
    test::TempDir dir;
    Context context;  // the toolkit works in dir
};

TEST_F(DrawTest, StartLoadsTheSevenFontsInPixelCoordinates) {
    start();
    for (int i = 0; i < kFontCount; ++i) EXPECT_TRUE(fontLoaded(static_cast<FontId>(i))) << fontFileName(static_cast<FontId>(i));
    EXPECT_EQ(font(FontId::System16).cellHeight, 16);
    EXPECT_EQ(font(FontId::Boston26).cellHeight, 26);
    EXPECT_EQ(kit().toPixelX(639), 639);
    EXPECT_EQ(kit().rasterOpValue(), platform::RasterOp::Replace);
}

TEST_F(DrawTest, DamagedOrMissingFontFallsBackToTheBuiltinFont) {
    std::string good = dir.read("BOSTON15.FNT");
    dir.write("BOSTON15.FNT", good.substr(0, good.size() / 2));  // truncated
    dir.write("SYSTEM08.FNT", "STARTFONT 2.1\nCHARS 1\nENDFONT\n");
    fs::remove(dir.path() / "ICON.FNT");
    start();
    EXPECT_FALSE(fontLoaded(FontId::Boston15));
    EXPECT_FALSE(fontLoaded(FontId::System08));
    EXPECT_FALSE(fontLoaded(FontId::Icon));
    EXPECT_TRUE(fontLoaded(FontId::System16));
    EXPECT_EQ(&font(FontId::Boston15), &platform::builtinFont());
    // Text still draws, in 8 x 16 cells.
    showStatus("ABC");
    EXPECT_EQ(textWidth(FontId::Boston15, "ABC"), 24);
    int black = 0;
    for (int y = 455; y < 471; ++y)
        for (int x = 85; x < 109; ++x) black += at(x, y) == 0;
    EXPECT_GT(black, 20);
}

TEST_F(DrawTest, VirtualCoordinatesTruncate) {
    struct Case { int v, x, y; };
    const Case cases[] = {{999, 639, 479}, {35, 22, 16}, {0, 0, 0}, {1000, 640, 480}, {116, 74, 55}};
    for (const Case& c : cases) {
        EXPECT_EQ(toPixelX(c.v), c.x) << c.v;
        EXPECT_EQ(toPixelY(c.v), c.y) << c.v;
    }
    start();
    useVirtualCoordinates();
    EXPECT_EQ(kit().toPixelY(35), 16);
    usePixelCoordinates();
    EXPECT_EQ(kit().toPixelY(35), 35);
}

TEST_F(DrawTest, RectsOvalsAndLines) {
    start();
    setPenColour(4);
    drawRect(3, 10, 10, 19, 14);
    EXPECT_EQ(pixelsOf(4).size(), 50u);
    setPenColour(6);
    drawRect(0, 10, 10, 19, 14);  // the one-pixel frame
    EXPECT_EQ(pixelsOf(6).size(), 2u * 10 + 2u * 3);
    EXPECT_EQ(at(12, 12), 4);

    drawLine(100, 100, 120, 90, 9);
    EXPECT_EQ(at(100, 100), 9);
    EXPECT_EQ(at(120, 90), 9);
    EXPECT_EQ(kit().penColourValue(), 9);

    setPenColour(2);
    drawOval(3, 200, 200, 240, 220);
    EXPECT_EQ(at(220, 210), 2);
    EXPECT_EQ(at(200, 200), 0);  // corners stay outside
    EXPECT_EQ(at(200, 210), 2);
}

TEST_F(DrawTest, StatusBoxIsGreyWithBlackText) {
    start();
    showStatus("Route computed");
    EXPECT_EQ(at(83, 453), 7);
    EXPECT_EQ(at(555, 474), 7);
    EXPECT_EQ(at(82, 453), 0);
    EXPECT_EQ(at(556, 474), 0);
    std::set<uint8_t> colours;
    for (int y = 453; y <= 474; ++y)
        for (int x = 83; x <= 555; ++x) colours.insert(at(x, y));
    EXPECT_EQ(colours, (std::set<uint8_t>{0, 7}));
    // Bold: one pixel wider a character.
    EXPECT_EQ(textWidth(FontId::Boston15, "Route", 0x80), textWidth(FontId::Boston15, "Route") + 5);
}

// The box's text is BOSTON15.FNT in bold at (85, 455), black on grey: the
// same pixels as that text drawn by hand over the filled rectangle.
TEST_F(DrawTest, StatusTextIsBoldBoston15AtItsPlace) {
    start();
    showStatus("Leg 3 of 7: KBOS");
    const platform::Framebuffer shown = kit().framebuffer();
    kit().framebuffer().clear(0);
    setPenColour(7);
    drawRect(3, 83, 453, 555, 474);
    drawText(FontId::Boston15, "Leg 3 of 7: KBOS", 0, 7, 85, 455, 0x80);
    EXPECT_TRUE(kit().framebuffer() == shown);
    // Plain text or another place would differ.
    kit().framebuffer().clear(0);
    drawRect(3, 83, 453, 555, 474);
    drawText(FontId::Boston15, "Leg 3 of 7: KBOS", 0, 7, 85, 455, 0);
    EXPECT_FALSE(kit().framebuffer() == shown);
}

TEST_F(DrawTest, TextCellsTakeTheBackgroundAndDefaultColours) {
    start();
    drawText(FontId::System16, "Hi", 1, 14, 40, 40);
    std::set<uint8_t> colours;
    for (int y = 40; y < 56; ++y)
        for (int x = 40; x < 56; ++x) colours.insert(at(x, y));
    EXPECT_EQ(colours, (std::set<uint8_t>{1, 14}));
    EXPECT_EQ(at(56, 40), 0);

    setDefaultTextColours(15, 6);
    drawTextDefault("X", 300, 300);
    EXPECT_EQ(at(300, 300), 6);
    EXPECT_FALSE(pixelsOf(15).empty());
}

// drawTextClear over a pattern: only the glyph pixels change, to the colour.
TEST_F(DrawTest, ClearTextChangesOnlyGlyphPixels) {
    start();
    const FontId fonts[] = {FontId::System16, FontId::System08, FontId::System06, FontId::Font07};
    for (FontId f : fonts) {
        SCOPED_TRACE(fontFileName(f));
        // The glyph mask: the text drawn white on black.
        kit().framebuffer().clear(0);
        drawText(f, "N35\xA1W", 15, 0, 50, 60);
        auto mask = pixelsOf(15);
        ASSERT_FALSE(mask.empty());

        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) kit().framebuffer().set(x, y, static_cast<uint8_t>((x * 3 + y * 5) % 16));
        platform::Framebuffer before = kit().framebuffer();
        drawTextClear(f, "N35\xA1W", 4, 50, 60);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                uint8_t want = mask.count({x, y}) ? 4 : before.at(x, y);
                ASSERT_EQ(at(x, y), want) << x << "," << y;
            }
        EXPECT_EQ(kit().rasterOpValue(), platform::RasterOp::Replace);
    }
}

TEST_F(DrawTest, ArcAnglesFollowTheDirectionsOfAAndB) {
    struct Case { int ax, ay, bx, by, start, sweep; };
    // Rectangle 100,100 - 201,201: centre (150, 150) by integer halves.
    const Case cases[] = {
        {250, 150, 150, 50, 0, 900},       // east to north
        {150, 50, 250, 150, 900, 2700},    // north to east, the long way round
        {50, 150, 150, 250, 1800, 900},    // west to south
        {150, 150, 150, 50, 0, 900},       // A at the centre: starts at 0
        {200, 100, 250, 50, 450, 0},       // same direction: nothing
        {150, 250, 250, 150, 2700, 900},   // south to east
    };
    for (const Case& c : cases) {
        ArcAngles a = arcAngles(100, 100, 201, 201, c.ax, c.ay, c.bx, c.by);
        // 57.29746936 is a shade under 180/pi: angles land a tenth low at most.
        EXPECT_NEAR(a.startTenths, c.start, 1) << c.ax << "," << c.ay;
        EXPECT_NEAR(a.sweepTenths, c.sweep, 1) << c.ax << "," << c.ay;
    }
    start();
    setPenColour(13);
    drawArc(100, 100, 201, 201, 200, 100, 250, 50);
    EXPECT_TRUE(pixelsOf(13).empty());
    drawArc(100, 100, 200, 200, 150, 150, 150, 50);  // A at the centre: from east
    auto arc = pixelsOf(13);
    ASSERT_FALSE(arc.empty());
    EXPECT_TRUE(arc.count({200, 150}));
    for (auto [x, y] : arc) EXPECT_TRUE(x >= 150 && y <= 150) << x << "," << y;
}

// Points on one ray from the centre are the same direction however far out
// they lie; rounding in the angle must not turn the empty arc into a circle.
TEST_F(DrawTest, ArcBetweenPointsOnOneRayIsEmpty) {
    for (int dx = -12; dx <= 12; ++dx)
        for (int dy = -12; dy <= 12; ++dy)
            for (int k = 2; k <= 5; ++k) {
                if (dx == 0 && dy == 0) continue;
                ArcAngles a = arcAngles(100, 100, 200, 200, 150 + dx, 150 + dy, 150 + k * dx, 150 + k * dy);
                ASSERT_EQ(a.sweepTenths, 0) << dx << "," << dy << " x" << k;
            }
    start();
    setPenColour(13);
    drawArc(100, 100, 200, 200, 138, 151, 114, 153);
    EXPECT_TRUE(pixelsOf(13).empty());
}

TEST_F(DrawTest, InputDevicesSetCursorPatternsAndAdapter) {
    start();
    startInputDevices(-1);
    EXPECT_EQ(selectedAdapter(), 0x31);  // 1 is tried first and not ours
    int x = 0, y = 0, buttons = 0;
    kit().readMouse(x, y, buttons);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 50);
    startInputDevices(0x11);
    EXPECT_EQ(selectedAdapter(), 0x11);
    EXPECT_EQ(crossHairCursor().hotX, 8);
    EXPECT_EQ(crossHairCursor().hotY, 8);
    // The chart patterns are defined and differ from solid and hollow.
    for (int p : {19, 21, 8, 9}) {
        kit().framebuffer().clear(0);
        kit().penColour(15);
        kit().backColour(0);
        kit().fillPattern(p);
        kit().paintRect({0, 0, 7, 7});
        size_t on = pixelsOf(15).size();
        EXPECT_GT(on, 0u) << p;
        EXPECT_LT(on, 64u) << p;
    }
}

// The first present adapter in the order 1, 0x31, 0x41, 0x11, 0x21 is
// chosen; then the mouse is held to the screen and its speed set to 2:2.
TEST_F(DrawTest, InputDevicesChooseTheFirstAdapterInTheirOrder) {
    start();
    struct Case { std::vector<int> present; int chosen; };
    const Case cases[] = {
        {{0x21, 0x11, 0x41}, 0x41}, {{0x21, 0x11}, 0x11}, {{0x31, 1}, 1},
        {{0x21}, 0x21},             {{0x41, 0x31}, 0x31}, {{}, -1},
    };
    for (const Case& c : cases) {
        kit().setAdaptersPresentForTesting(c.present);
        kit().selectAdapter(0x99);
        kit().mouseSpeed(1, 3);
        startInputDevices(-1);
        EXPECT_EQ(selectedAdapter(), c.chosen) << c.chosen;
        if (c.chosen != -1) {
            EXPECT_EQ(kit().adapterValue(), c.chosen);
        }
        int sx = 0, sy = 0;
        kit().readMouseSpeed(sx, sy);
        EXPECT_EQ(sx, 2);
        EXPECT_EQ(sy, 2);
    }
    // A forced adapter is taken as it is.
    kit().setAdaptersPresentForTesting({1});
    startInputDevices(0x21);
    EXPECT_EQ(kit().adapterValue(), 0x21);

    int x = 0, y = 0, buttons = 0;
    kit().moveCursor(5000, 5000);
    kit().readMouse(x, y, buttons);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 479);
    kit().moveCursor(-5, -5);
    kit().readMouse(x, y, buttons);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

}  // namespace
}  // namespace cw::ui
