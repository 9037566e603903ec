// The kit's drawing operations, checked pixel by pixel on an off-screen kit.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/gfx_kit.h"

namespace cw::platform {
namespace {

// Googletest builds a new fixture for each test, so every test starts with its own kit, and a pen,
// clip or raster op left set at the end of one cannot affect the next.
class KitTest : public ::testing::Test {
protected:
    GraphicsKit kit{nullptr};
    uint8_t at(int x, int y) const { return kit.framebuffer().at(x, y); }
    // Pixels of colour c, as a set of (x, y).
    std::set<std::pair<int, int>> pixelsOf(uint8_t c) const {
        std::set<std::pair<int, int>> s;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (at(x, y) == c) s.insert({x, y});
        return s;
    }
    size_t count(uint8_t c) const { return pixelsOf(c).size(); }
};

TEST_F(KitTest, LinesIncludeBothEndPointsAndAreConnected) {
    struct Case { Point a, b; };
    const Case cases[] = {
        {{10, 10}, {10, 10}}, {{10, 10}, {50, 10}}, {{50, 10}, {10, 10}}, {{5, 5}, {5, 60}},
        {{0, 0}, {639, 479}}, {{639, 0}, {0, 479}}, {{100, 100}, {103, 150}}, {{300, 200}, {200, 197}},
    };
    for (const Case& c : cases) {
        kit.framebuffer().clear(0);
        kit.penColour(9);
        kit.moveTo(c.a.x, c.a.y);
        kit.lineTo(c.b.x, c.b.y);
        SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y);
        EXPECT_EQ(at(c.a.x, c.a.y), 9);
        EXPECT_EQ(at(c.b.x, c.b.y), 9);
        // The longer of the two distances decides: from (100, 100) to (103, 150) that is max(3,
        // 50) + 1 = 51 pixels. A gap gives fewer, a doubled step more.
        size_t expected = std::max(std::abs(c.b.x - c.a.x), std::abs(c.b.y - c.a.y)) + 1;
        EXPECT_EQ(count(9), expected);  // one pixel per step of the major axis
        EXPECT_EQ(kit.currentPosition().x, c.b.x);
    }
}

TEST_F(KitTest, ReversedLineKeepsItsEndsAndLength) {
    kit.penColour(3);
    kit.moveTo(20, 30);
    kit.lineTo(220, 97);
    auto forward = pixelsOf(3);
    kit.framebuffer().clear(0);
    kit.moveTo(220, 97);
    kit.lineTo(20, 30);
    // Ties may round the other way; the ends and length stay the same.
    auto backward = pixelsOf(3);
    EXPECT_EQ(forward.size(), backward.size());
    EXPECT_TRUE(backward.count({20, 30}) && backward.count({220, 97}));
}

TEST_F(KitTest, FarOffScreenLineIsClippedQuickly) {
    kit.penColour(4);
    // The ends are 4,000,000,000 apart, which does not fit a 32-bit int, and walking there pixel
    // by pixel would take billions of steps. The line has to be cut to the screen first, with
    // wider arithmetic.
    kit.moveTo(-2000000000, 7);
    kit.lineTo(2000000000, 7);
    EXPECT_EQ(count(4), static_cast<size_t>(kScreenWidth));
    // A steep line across the whole int range still lands where it should.
    kit.framebuffer().clear(0);
    kit.moveTo(-2000000000, -2000000000);
    kit.lineTo(2000000000, 2000000000);
    // On the diagonal x equals y, so the visible part runs from (0, 0) to (479, 479), one pixel
    // for each screen row.
    EXPECT_EQ(count(4), static_cast<size_t>(kScreenHeight));
    EXPECT_EQ(at(100, 100), 4);
    EXPECT_EQ(at(479, 479), 4);
    // A frame around the whole int range draws nothing and takes no time.
    kit.framebuffer().clear(0);
    // All four edges lie outside the screen, although the rectangle encloses it.
    kit.frameRect({-2000000000, -2000000000, 2000000000, 2000000000});
    EXPECT_EQ(count(4), 0u);
    // The rectangle is 4,000,000,001 pixels wide and 11 high, a product that would overflow 32
    // bits and could come out negative.
    EXPECT_GT(kit.imageSize({-2000000000, 0, 2000000000, 10}), 0);
}

TEST_F(KitTest, RasterOpsCombineWithTheScreen) {
    struct Case { RasterOp op; uint8_t old, pen, expected; };
    // The ops work on the bits of the colour number: 5 Or 10 is 15, 5 Xor 15 is 10, and a colour
    // Xor itself is 0.
    const Case cases[] = {
        {RasterOp::Replace, 5, 10, 10}, {RasterOp::Or, 5, 10, 15}, {RasterOp::Or, 5, 4, 5},
        {RasterOp::Xor, 5, 15, 10},     {RasterOp::Xor, 10, 10, 0}, {RasterOp::Replace, 7, 0, 0},
    };
    for (const Case& c : cases) {
        kit.framebuffer().set(3, 3, c.old);
        kit.rasterOp(c.op);
        kit.penColour(c.pen);
        kit.moveTo(3, 3);
        // A line to the current position still draws its one pixel, which makes it a way to plot a
        // single point.
        kit.lineTo(3, 3);
        EXPECT_EQ(at(3, 3), c.expected) << "op " << int(c.op) << " old " << int(c.old);
    }
}

TEST_F(KitTest, RectanglesAreInclusiveOfBothCorners) {
    kit.penColour(2);
    kit.paintRect({10, 20, 30, 25});
    // Columns 10 to 30 are 21 and rows 20 to 25 are 6, because both corners count.
    EXPECT_EQ(count(2), 21u * 6u);
    EXPECT_EQ(at(10, 20), 2);
    EXPECT_EQ(at(30, 25), 2);
    EXPECT_EQ(at(31, 25), 0);
    EXPECT_EQ(at(30, 26), 0);

    kit.framebuffer().clear(0);
    kit.paintRect({30, 25, 10, 20});  // corners either way round
    EXPECT_EQ(count(2), 21u * 6u);

    kit.backColour(6);
    kit.eraseRect({12, 21, 13, 22});
    // Erasing fills with the background colour, here 2 x 2 pixels.
    EXPECT_EQ(count(6), 4u);
    kit.invertRect({10, 20, 10, 21});
    // Inverting flips the four colour bits, so 2 becomes 2 Xor 15 = 13.
    EXPECT_EQ(at(10, 20), 13);
    EXPECT_EQ(at(10, 21), 13);
}

TEST_F(KitTest, FrameUsesThePenSizeInsideTheRectangle) {
    kit.penColour(1);
    kit.penSize(5, 6);
    kit.frameRect({100, 100, 199, 149});
    // Left band 5 wide, top band 6 high, all inside the rectangle.
    for (int x = 100; x <= 104; ++x) EXPECT_EQ(at(x, 125), 1) << x;
    EXPECT_EQ(at(105, 125), 0);
    for (int x = 195; x <= 199; ++x) EXPECT_EQ(at(x, 125), 1) << x;
    EXPECT_EQ(at(194, 125), 0);
    for (int y = 100; y <= 105; ++y) EXPECT_EQ(at(150, y), 1) << y;
    EXPECT_EQ(at(150, 106), 0);
    for (int y = 144; y <= 149; ++y) EXPECT_EQ(at(150, y), 1) << y;
    EXPECT_EQ(at(150, 143), 0);
    EXPECT_EQ(at(99, 99), 0);
    EXPECT_EQ(at(200, 150), 0);
    // With Xor, every frame pixel is drawn once: a second frame erases all.
    kit.rasterOp(RasterOp::Xor);
    // A corner pixel painted by both a side band and a top band would be flipped twice and keep
    // colour 1, so the zero count below catches any overlap.
    kit.frameRect({100, 100, 199, 149});
    EXPECT_EQ(count(1), 0u);
}

TEST_F(KitTest, DottedStyleDrawsEveryOtherPixel) {
    // The runs alternate between drawn and skipped pixels, beginning with a drawn one at the start
    // of the line: x = 10 is on, 11 is off.
    const int onOff[] = {1, 1};
    kit.defineLineStyle(4, onOff);
    kit.lineStyle(4);
    kit.penColour(8);
    kit.moveTo(10, 40);
    kit.lineTo(29, 40);
    for (int x = 10; x <= 29; ++x) EXPECT_EQ(at(x, 40), (x - 10) % 2 == 0 ? 8 : 0) << x;
    // A dotted frame: corners shared by edges are drawn once.
    kit.framebuffer().clear(0);
    kit.rasterOp(RasterOp::Xor);
    kit.frameRect({50, 50, 60, 58});
    auto once = count(8);
    // The outline has 36 pixels, so dots on about half of them are well above this bound. The
    // check keeps the zero below from passing on an empty frame.
    EXPECT_GT(once, 10u);
    // The frames cancel only if the dots fall on the same pixels again, so the dot sequence has to
    // start afresh for each frame.
    kit.frameRect({50, 50, 60, 58});
    EXPECT_EQ(count(8), 0u);
}

TEST_F(KitTest, FillPatternsUsePenAndBackgroundAnchoredToTheScreen) {
    kit.penColour(14);
    kit.backColour(1);
    kit.fillPattern(4);  // half-tone
    kit.paintRect({0, 0, 15, 15});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(at(x, y), (x + y) % 2 == 0 ? 14 : 1) << x << "," << y;

    const std::array<uint8_t, 8> stripes = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
    kit.definePattern(20, stripes);
    // Where a pattern bit is clear, the background colour is painted, unless the pattern is set to
    // transparent.
    kit.fillPattern(20);
    kit.paintRect({3, 3, 4, 4});
    // The pattern row comes from the screen's y, not from the rectangle's top. Counted from the
    // rectangle, the first row painted would be pattern row 0, which is solid, and this pixel
    // would be 14.
    EXPECT_EQ(at(3, 3), 1);  // row 3 of the pattern is clear
    EXPECT_EQ(at(3, 4), 14);

    // A transparent overlay: clear bits keep what was there.
    kit.framebuffer().clear(9);
    kit.patternTransparent(true);
    kit.penColour(7);
    kit.fillPattern(7);
    kit.paintRect({0, 0, 7, 1});
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(at(x, 0), x % 2 == 1 ? 7 : 9) << x;
        EXPECT_EQ(at(x, 1), x % 2 == 0 ? 7 : 9) << x;
    }
}

TEST_F(KitTest, ClipRectangleLimitsEveryDrawing) {
    kit.clipRect({100, 100, 109, 104});
    kit.penColour(5);
    kit.paintRect({0, 0, 639, 479});
    kit.moveTo(0, 0);
    kit.lineTo(639, 479);
    kit.paintOval({50, 50, 300, 300});
    kit.moveTo(0, 0);
    kit.drawString("HELLO");
    // The clip is 10 x 5 pixels and paintRect alone fills it. The line, oval and text use the same
    // colour, so a larger count means that one of them drew outside.
    EXPECT_EQ(count(5), 50u);
    for (auto [x, y] : pixelsOf(5)) {
        EXPECT_GE(x, 100);
        EXPECT_LE(x, 109);
        EXPECT_GE(y, 100);
        EXPECT_LE(y, 104);
    }
    kit.noClip();
    kit.paintRect({0, 0, 0, 0});
    EXPECT_EQ(at(0, 0), 5);
}

TEST_F(KitTest, VirtualRectangleMapsOntoTheScreen) {
    kit.setVirtualRect(1000, 1000);
    struct Case { int v, x, y; };
    // Mapping rounds down: 35 becomes 35 * 640 / 1000 = 22.4, so 22 across, and 35 * 480 / 1000 =
    // 16.8, so 16 down.
    const Case cases[] = {{0, 0, 0}, {35, 22, 16}, {500, 320, 240}, {999, 639, 479}, {1000, 640, 480}};
    for (const Case& c : cases) {
        EXPECT_EQ(kit.toPixelX(c.v), c.x) << c.v;
        EXPECT_EQ(kit.toPixelY(c.v), c.y) << c.v;
    }
    kit.penColour(7);
    kit.paintRect({0, 0, 999, 35});
    // Both corners are mapped and then included: 999 reaches the last column, 639, and 35 reaches
    // row 16 but not 17.
    EXPECT_EQ(at(639, 16), 7);
    EXPECT_EQ(at(639, 17), 0);
    // With a virtual size equal to the screen's, coordinates are pixels again.
    kit.setVirtualRect(640, 480);
    EXPECT_EQ(kit.toPixelX(639), 639);
}

TEST_F(KitTest, OvalsAreInscribedSymmetricAndDrawnOnce) {
    struct Case { Rect r; };
    // The boxes include one of even width, whose centre falls between two pixels, and boxes one
    // pixel wide or high, where the oval shrinks to a line.
    const Case cases[] = {{{100, 100, 140, 120}}, {{10, 10, 21, 30}}, {{200, 200, 200, 210}},
                          {{300, 300, 340, 300}}, {{50, 300, 53, 303}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r.left << "," << c.r.top << "," << c.r.right << ","
                                        << c.r.bottom);
        kit.framebuffer().clear(0);
        kit.penColour(11);
        kit.paintOval(c.r);
        auto filled = pixelsOf(11);
        int minX = 9999, maxX = -1, minY = 9999, maxY = -1;
        for (auto [x, y] : filled) {
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
            // Mirror image across both axes is filled too.
            EXPECT_TRUE(filled.count({c.r.left + c.r.right - x, y}));
            EXPECT_TRUE(filled.count({x, c.r.top + c.r.bottom - y}));
        }
        EXPECT_EQ(minX, c.r.left);
        EXPECT_EQ(maxX, c.r.right);
        EXPECT_EQ(minY, c.r.top);
        EXPECT_EQ(maxY, c.r.bottom);

        kit.framebuffer().clear(0);
        kit.frameOval(c.r);
        auto outline = pixelsOf(11);
        for (auto p : outline) EXPECT_TRUE(filled.count(p));
        kit.rasterOp(RasterOp::Xor);
        // The second outline in Xor clears the first, and a pixel visited twice would stay lit.
        kit.frameOval(c.r);
        EXPECT_EQ(count(11), 0u);
        // The cases share one kit, so the op is put back for the next oval.
        kit.rasterOp(RasterOp::Replace);
    }
}

// Angles are in tenths of a degree, counted counter-clockwise from east, so 900 is a quarter turn.
// Screen y grows downwards, which is why north means a smaller y.
TEST_F(KitTest, ArcsFollowStartAndSweepCounterClockwise) {
    Rect r{200, 200, 300, 300};  // centre (250, 250)
    kit.penColour(12);
    kit.frameArc(r, 0, 0);
    EXPECT_EQ(count(12), 0u);

    kit.frameArc(r, 0, 900);  // east to north: the upper right quarter
    auto q = pixelsOf(12);
    ASSERT_FALSE(q.empty());
    for (auto [x, y] : q) {
        EXPECT_GE(x, 250);
        EXPECT_LE(y, 250);
    }
    // Both ends of the sweep belong to the arc: the east point and the north point.
    EXPECT_TRUE(q.count({300, 250}));
    EXPECT_TRUE(q.count({250, 200}));

    kit.framebuffer().clear(0);
    kit.frameArc(r, 1800, 900);  // west to south
    for (auto [x, y] : pixelsOf(12)) {
        EXPECT_LE(x, 250);
        EXPECT_GE(y, 250);
    }
    // A full sweep is the whole outline.
    kit.framebuffer().clear(0);
    // Starting at 45 degrees shows that a full turn gives the same pixels wherever it begins.
    kit.frameArc(r, 450, 3600);
    auto full = pixelsOf(12);
    kit.framebuffer().clear(0);
    kit.frameOval(r);
    EXPECT_EQ(full, pixelsOf(12));
}

TEST_F(KitTest, PolygonsFillEvenOddAndCoverTheirFrame) {
    kit.penColour(10);
    const Point square[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    kit.paintPolygon(square);
    // 11 x 11, since the pixels on the edges are painted too.
    EXPECT_EQ(count(10), 121u);

    // Two nested squares in one outline: the inner one is a hole.
    kit.framebuffer().clear(0);
    // The path steps from the outer square to the inner one and closes back along the same line,
    // so that line encloses no area.
    const Point ring[] = {{100, 100}, {140, 100}, {140, 140}, {100, 140}, {100, 100},
                          {110, 110}, {130, 110}, {130, 130}, {110, 130}, {110, 110}};
    kit.paintPolygon(ring);
    // Going left from (105, 120) crosses one edge, an odd number, so it is inside. From (120, 120)
    // it crosses two, so it is in the hole.
    EXPECT_EQ(at(105, 120), 10);
    EXPECT_EQ(at(120, 120), 0);

    // A triangle's frame lies within its painted area.
    kit.framebuffer().clear(0);
    const Point tri[] = {{300, 50}, {360, 120}, {250, 110}};
    kit.paintPolygon(tri);
    auto painted = pixelsOf(10);
    kit.framebuffer().clear(0);
    kit.framePolygon(tri);
    for (auto p : pixelsOf(10)) EXPECT_TRUE(painted.count(p));
    kit.rasterOp(RasterOp::Xor);
    kit.framePolygon(tri);  // each vertex drawn once
    EXPECT_EQ(count(10), 0u);
}

TEST_F(KitTest, ImageRoundTripRestoresTheScreen) {
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 640; ++x) kit.framebuffer().set(x, y, static_cast<uint8_t>((x * 7 + y) & 15));
    const Rect band{0, 5, 639, 54};  // 640 x 50: a save-under band
    long size = kit.imageSize(band);
    // 640 x 50 is 32,000 bytes, which leaves room for the header below 32,768.
    EXPECT_LE(size, 32768);
    EXPECT_LE(size - 640L * 50, 16);  // one byte a pixel plus a small header
    std::vector<uint8_t> buf(static_cast<size_t>(size));
    ASSERT_TRUE(kit.readImage(band, buf));
    Framebuffer before = kit.framebuffer();
    kit.penColour(0);
    kit.paintRect({0, 0, 639, 479});
    kit.clipRect({0, 0, 10, 10});      // images ignore the clip...
    kit.rasterOp(RasterOp::Xor);        // ...and the raster op
    ASSERT_TRUE(kit.writeImage(band, buf));
    for (int y = 5; y <= 54; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(at(x, y), before.at(x, y));
    // Row 4 lies just above the band and was blacked out by paintRect, so it must stay 0 after the
    // image is restored.
    EXPECT_EQ(at(0, 4), 0);

    // Written elsewhere: the image lands with its top-left at the rectangle's.
    ASSERT_TRUE(kit.writeImage({0, 300, 639, 349}, buf));
    EXPECT_EQ(at(13, 300), before.at(13, 5));

    std::vector<uint8_t> small(static_cast<size_t>(size - 1));
    // A buffer one byte short is refused in both directions, not filled or drawn in part.
    EXPECT_FALSE(kit.readImage(band, small));
    EXPECT_FALSE(kit.writeImage(band, std::span<const uint8_t>(buf).first(buf.size() - 1)));
    std::vector<uint8_t> junk(buf.size(), 0);
    // The length is right here, so the refusal must come from the contents, which are all zero.
    EXPECT_FALSE(kit.writeImage(band, junk));
}

TEST_F(KitTest, PaletteReadsAndWritesBothSizes) {
    std::vector<Rgb16> pal(256);
    // Each channel has its own formula, so swapped channels or a lost low byte would show in the
    // comparison.
    for (size_t i = 0; i < 256; ++i) pal[i] = {uint16_t(i << 8), uint16_t(0xFFFF - i), uint16_t(i * 3)};
    kit.writePalette(pal);
    std::vector<Rgb16> back(256);
    kit.readPalette(back);
    EXPECT_EQ(back, pal);
    std::vector<Rgb16> sixteen(16, Rgb16{1, 2, 3});
    // Entries 250 to 255 take the first six colours and the other ten are dropped. Entry 249, just
    // before the start, must keep its value.
    kit.writePalette(sixteen, 250);  // runs off the end: only 6 written
    kit.readPalette(back);
    EXPECT_EQ(back[255], (Rgb16{1, 2, 3}));
    EXPECT_EQ(back[249], pal[249]);
}

TEST_F(KitTest, TextFillsItsCellsAndBoldOverstrikes) {
    kit.penColour(15);
    kit.backColour(4);
    kit.moveTo(0, 0);
    kit.drawString("AB");  // built-in 8 x 16 font
    EXPECT_EQ(kit.currentPosition().x, 16);
    size_t fg = count(15), bg = count(4);
    // Every pixel of the two cells is either pen or background colour, 256 in all, so text
    // overwrites whatever was beneath it.
    EXPECT_EQ(fg + bg, 2u * 8u * 16u);
    EXPECT_GT(fg, 10u);
    EXPECT_EQ(kit.stringWidth("AB"), 16);

    kit.framebuffer().clear(0);
    kit.textFace(kFaceBold);
    kit.moveTo(0, 0);
    kit.drawString("I");
    size_t boldFg = count(15);
    kit.framebuffer().clear(0);
    kit.textFace(kFaceNormal);
    kit.moveTo(0, 0);
    kit.drawString("I");
    EXPECT_GT(boldFg, count(15));
    kit.textFace(kFaceBold);
    // A proportional font gains a pixel per character in bold. A fixed-pitch one must not, or its
    // columns would no longer line up.
    EXPECT_EQ(kit.stringWidth("AB"), 16);  // fixed pitch keeps its advance
}

TEST_F(KitTest, AdapterIsTheEmulatedVga) {
    // The accepted code is returned unchanged, while the others tried here give -1.
    EXPECT_EQ(kit.detectAdapter(0x31), 0x31);
    for (int code : {1, 0x41, 0x11, 0x21}) EXPECT_EQ(kit.detectAdapter(code), -1) << code;
}

}  // namespace
}  // namespace cw::platform
