// Draws the program's start-up picture with the graphics kit and writes it
// as a 640 x 480, 16-colour, four-plane run-length PCX file:
//
//     logogen OUTPUT.PCX FONT_DIR
//
// FONT_DIR holds BOSTON26.FNT and BOSTON15.FNT (data/fonts). The drawing
// is plain integer work, so the same fonts always give the same file.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/gfx_kit.h"
#include "ui/pcx.h"

namespace {

using cw::platform::Font;
using cw::platform::GraphicsKit;
using cw::platform::Point;
using cw::platform::RasterOp;
using cw::platform::Rect;
using cw::platform::Rgb16;

constexpr int W = cw::platform::kScreenWidth, H = cw::platform::kScreenHeight;

// The picture's own palette. 0 black and 8 grey stay as the title box's
// colours; 1-7 run from the deep sky down to the pale horizon.
constexpr Rgb16 rgb(int r, int g, int b) {
    return {static_cast<uint16_t>(r << 8), static_cast<uint16_t>(g << 8),
            static_cast<uint16_t>(b << 8)};
}
const std::vector<Rgb16> kPalette = {
    rgb(0, 0, 0),       rgb(10, 24, 72),    rgb(18, 44, 110),   rgb(32, 70, 150),
    rgb(60, 104, 184),  rgb(98, 142, 208),  rgb(146, 182, 226), rgb(200, 216, 236),
    rgb(128, 128, 128), rgb(34, 58, 48),    rgb(58, 88, 64),    rgb(92, 118, 80),
    rgb(176, 184, 196), rgb(96, 104, 120),  rgb(236, 170, 60),  rgb(255, 255, 255),
};
constexpr int kHorizon = 340;

// An ordered dither between two colours, so the sky bands blend.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

void sky(cw::platform::Framebuffer& fb) {
    const int bands = 7;  // colours 1..7
    for (int y = 0; y < kHorizon; ++y) {
        int pos = y * (bands - 1) * 16 / kHorizon;  // sixteenths between bands
        int band = pos / 16, frac = pos % 16;
        for (int x = 0; x < W; ++x) {
            int c = 1 + band + (frac > kBayer[y & 3][x & 3] ? 1 : 0);
            fb.set(x, y, static_cast<uint8_t>(std::min(c, 7)));
        }
    }
    // Ground: three bands of dark land under the horizon.
    for (int y = kHorizon; y < H; ++y) {
        int c = y < kHorizon + 30 ? 11 : (y < kHorizon + 80 ? 10 : 9);
        for (int x = 0; x < W; ++x) fb.set(x, y, static_cast<uint8_t>(c));
    }
}

void polygon(GraphicsKit& k, int colour, std::vector<Point> pts) {
    k.penColour(colour);
    k.fillPattern(1);
    k.paintPolygon(pts);
}

// A compass rose: ring, ticks, and an eight-point star lit from the west.
void compassRose(GraphicsKit& k, int cx, int cy, int r) {
    k.penColour(15);
    k.penSize(1, 1);
    for (int d = 0; d < 3; ++d) k.frameOval({cx - r - d, cy - r - d, cx + r + d, cy + r + d});
    k.penColour(12);
    k.frameOval({cx - r + 10, cy - r + 10, cx + r - 10, cy + r - 10});
    for (int i = 0; i < 72; ++i) {
        double a = i * 5.0 * 3.14159265358979 / 180.0;
        int len = i % 18 == 0 ? 14 : (i % 2 == 0 ? 8 : 4);
        k.penColour(15);
        k.moveTo(cx + static_cast<int>(std::lround((r - 1) * std::cos(a))),
                 cy - static_cast<int>(std::lround((r - 1) * std::sin(a))));
        k.lineTo(cx + static_cast<int>(std::lround((r - 1 - len) * std::cos(a))),
                 cy - static_cast<int>(std::lround((r - 1 - len) * std::sin(a))));
    }
    auto at = [&](double deg, double len) {
        double a = deg * 3.14159265358979 / 180.0;
        return Point{cx + static_cast<int>(std::lround(len * std::cos(a))),
                     cy - static_cast<int>(std::lround(len * std::sin(a)))};
    };
    // Diagonal points first, then the four long cardinal points over them.
    for (int pass = 0; pass < 2; ++pass) {
        double len = pass == 0 ? r * 0.55 : r * 0.92;
        double waist = pass == 0 ? r * 0.12 : r * 0.16;
        for (int i = 0; i < 4; ++i) {
            double dir = (pass == 0 ? 45.0 : 0.0) + 90.0 * i;
            Point tip = at(dir, len), left = at(dir + 45, waist), right = at(dir - 45, waist);
            Point c{cx, cy};
            polygon(k, pass == 0 ? 13 : 15, {c, left, tip});
            polygon(k, pass == 0 ? 8 : 12, {c, tip, right});
        }
    }
    k.penColour(14);
    k.paintOval({cx - 5, cy - 5, cx + 5, cy + 5});
}

// A swept wing seen from below: root chord at the left edge, tapering to
// a raked tip, with its leading edge lit and an aileron line.
void wing(GraphicsKit& k) {
    polygon(k, 13, {{0, 214}, {372, 140}, {398, 146}, {390, 176}, {0, 318}});
    polygon(k, 12, {{0, 214}, {372, 140}, {398, 146}, {384, 152}, {0, 236}});
    k.penColour(15);
    k.moveTo(0, 213);
    k.lineTo(372, 139);
    k.lineTo(398, 145);
    k.penColour(8);
    k.moveTo(200, 246);
    k.lineTo(372, 182);
    k.moveTo(200, 246);
    k.lineTo(196, 232);
}

// Draws text in a font scaled up by `scale`, its top-left at (x, y).
void bigText(GraphicsKit& k, const Font* f, const std::string& text, int scale, int x, int y,
             int colour, int shadow) {
    GraphicsKit scratch(nullptr);
    scratch.selectFont(f);
    scratch.penColour(1);
    scratch.backColour(0);
    scratch.moveTo(0, 0);
    scratch.drawString(text);
    int w = scratch.stringWidth(text), h = scratch.currentFont().cellHeight;
    for (int pass = 0; pass < 2; ++pass) {
        int c = pass == 0 ? shadow : colour, off = pass == 0 ? scale : 0;
        for (int sy = 0; sy < h; ++sy)
            for (int sx = 0; sx < w; ++sx)
                if (scratch.framebuffer().at(sx, sy)) {
                    k.penColour(c);
                    k.fillPattern(1);
                    k.paintRect({x + sx * scale + off, y + sy * scale + off,
                                 x + sx * scale + off + scale - 1, y + sy * scale + off + scale - 1});
                }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: logogen OUTPUT.PCX FONT_DIR\n");
        return 2;
    }
    std::string dir = argv[2];
    auto big = cw::platform::loadFont(dir + "/BOSTON26.FNT");
    auto small = cw::platform::loadFont(dir + "/BOSTON15.FNT");
    if (!big || !small) {
        std::fprintf(stderr, "logogen: cannot load BOSTON26.FNT and BOSTON15.FNT from %s\n",
                     dir.c_str());
        return 1;
    }
    GraphicsKit k(nullptr);
    sky(k.framebuffer());
    compassRose(k, 500, 170, 104);
    wing(k);
    bigText(k, &*big, "Cirrowend", 3, 60, 352, 15, 1);
    k.selectFont(&*small);
    k.penColour(7);
    k.backColour(9);
    k.rasterOp(RasterOp::Replace);
    k.moveTo(64, 440);
    k.drawString("Flight planning for the general-aviation pilot");

    const auto& fb = k.framebuffer();
    std::vector<uint8_t> pixels(fb.data(), fb.data() + W * H);
    auto pcx = cw::ui::encodePcx16(W, H, pixels, kPalette);
    // A 16-colour file must not look like one with a 256-colour palette.
    while (pcx.size() >= 769 && pcx[pcx.size() - 769] == 0x0C) pcx.push_back(0);
    if (!cw::platform::writeFileAtomically(argv[1], pcx)) {
        std::fprintf(stderr, "logogen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
