// The drawing layer over the graphics kit.
#include "ui/draw.h"

#include <array>
#include <cmath>
#include <optional>

#include "platform/files.h"
#include "ui/context.h"
#include "ui/pcx.h"

namespace cw::ui {
namespace {

using platform::CursorShape;
using platform::Font;
using platform::GraphicsKit;
using platform::RasterOp;
using platform::Rect;
using platform::Rgb16;

constexpr std::array<const char*, kFontCount> kFontFiles = {
    "SYSTEM16.FNT", "SYSTEM08.FNT", "SYSTEM06.FNT", "ICON.FNT",
    "BOSTON26.FNT", "BOSTON15.FNT", "FONT07.FNT",
};

// The angle constant of the arc routine (180 / 3.1415), used as it stands.
constexpr double kDegreesPerRadian = 57.29746936;

DrawState& layer() { return Context::current().draw; }

size_t slot(FontId id) { return static_cast<size_t>(id); }

void selectFont(FontId id) {
    const auto& f = layer().fonts[slot(id)];
    kit().selectFont(f ? &*f : nullptr);
}

CursorShape shapeFrom(const std::array<const char*, 16>& rows, int hotX, int hotY) {
    // 'X' black, 'o' white, anything else transparent.
    CursorShape c;
    for (size_t y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            char ch = rows[y][x];
            uint16_t bit = static_cast<uint16_t>(0x8000u >> x);
            if (ch == 'X' || ch == 'o') c.mask[y] |= bit;
            if (ch == 'o') c.image[y] |= bit;
        }
    }
    c.hotX = hotX;
    c.hotY = hotY;
    return c;
}

// The chart's fill patterns: 19 and 21 diagonal hatches either way, 8 a
// sparse dot screen, 9 a cross-hatch.
constexpr std::array<uint8_t, 8> kPattern19 = {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
constexpr std::array<uint8_t, 8> kPattern21 = {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11};
constexpr std::array<uint8_t, 8> kPattern8 = {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00};
constexpr std::array<uint8_t, 8> kPattern9 = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};

constexpr std::array<int, 5> kAdapterOrder = {1, 0x31, 0x41, 0x11, 0x21};

// Closes the kit and lets the fonts go; the context stays.
void stopKit(DrawState& l) {
    if (!l.kit) return;
    if (l.started) l.kit->restoreTextMode();
    l.kit->selectFont(nullptr);
    for (auto& f : l.fonts) f.reset();
    l.kit->close();
    l.kit.reset();
    l.started = false;
}

}  // namespace

const char* fontFileName(FontId id) { return kFontFiles[slot(id)]; }

// --- Start and stop -----------------------------------------------------------

bool startGraphics(std::unique_ptr<platform::Backend> backend, std::string& error) {
    DrawState& l = layer();
    if (l.started) stopKit(l);
    auto k = std::make_unique<GraphicsKit>(std::move(backend));
    if (!k->start(error)) return false;
    l.kit = std::move(k);
    l.started = true;
    for (size_t i = 0; i < kFontCount; ++i)
        l.fonts[i] = platform::loadFont(Context::current().pathOf(kFontFiles[i]).string());
    GraphicsKit& g = *l.kit;
    g.setVirtualRect(platform::kScreenWidth, platform::kScreenHeight);
    g.textAlign(0, 0);
    g.rasterOp(RasterOp::Replace);
    g.penColour(15);
    g.backColour(0);
    g.penSize(1, 1);
    g.lineStyle(0);
    g.fillPattern(1);
    g.patternTransparent(false);
    g.noClip();
    l.paletteSaved = false;
    l.adapter = -1;
    return true;
}

GraphicsKit& kit() {
    DrawState& l = layer();
    if (!l.kit) l.kit = std::make_unique<GraphicsKit>(nullptr);
    return *l.kit;
}

bool graphicsStarted() { return layer().started; }

void stopGraphics() {
    if (!Context::any()) return;
    stopKit(layer());
    Context::endProgramContext();
}

const Font& font(FontId id) {
    const auto& f = layer().fonts[slot(id)];
    return f ? *f : platform::builtinFont();
}

bool fontLoaded(FontId id) { return layer().fonts[slot(id)].has_value(); }

// --- Colours and shapes --------------------------------------------------------

void setPenColour(int colour) { kit().penColour(colour); }
void setBackColour(int colour) { kit().backColour(colour); }

void drawRect(int mode, int x1, int y1, int x2, int y2) {
    GraphicsKit& g = kit();
    Rect r{x1, y1, x2, y2};
    if (mode == 3) {
        g.fillPattern(1);
        g.paintRect(r);
    } else {
        g.penSize(1, 1);
        g.frameRect(r);
    }
}

void drawOval(int mode, int x1, int y1, int x2, int y2) {
    GraphicsKit& g = kit();
    Rect r{x1, y1, x2, y2};
    if (mode == 3) {
        g.fillPattern(1);
        g.paintOval(r);
    } else {
        g.penSize(1, 1);
        g.frameOval(r);
    }
}

ArcAngles arcAngles(int x1, int y1, int x2, int y2, int ax, int ay, int bx, int by) {
    int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    auto angleOf = [&](int px, int py) {
        double dx = px - cx, dy = cy - py;  // y upwards
        double r = std::sqrt(dx * dx + dy * dy);
        if (r == 0) return 0.0;
        double a = std::acos(dx / r) * kDegreesPerRadian;
        return dy < 0 ? 360.0 - a : a;
    };
    double a = angleOf(ax, ay), b = angleOf(bx, by);
    double sweep = b - a;
    if (sweep < 0) sweep += 360.0;
    // Two points on one ray from the centre have the same angle; the arc
    // cosine of their different ratios may still differ in the last bit,
    // which would turn the empty arc into a whole circle. Decided exactly.
    __extension__ using Wide = __int128;
    const Wide adx = Wide{ax} - cx, ady = Wide{cy} - ay, bdx = Wide{bx} - cx, bdy = Wide{cy} - by;
    if (adx * bdy == ady * bdx && adx * bdx + ady * bdy > 0) sweep = 0.0;
    return {static_cast<int>(a * 10.0), static_cast<int>(sweep * 10.0)};
}

void drawArc(int x1, int y1, int x2, int y2, int ax, int ay, int bx, int by) {
    ArcAngles a = arcAngles(x1, y1, x2, y2, ax, ay, bx, by);
    GraphicsKit& g = kit();
    g.penSize(1, 1);
    g.frameArc({x1, y1, x2, y2}, a.startTenths, a.sweepTenths);
}

void drawLine(int x1, int y1, int x2, int y2, int colour) {
    GraphicsKit& g = kit();
    g.penColour(colour);
    g.penSize(1, 1);
    g.moveTo(x1, y1);
    g.lineTo(x2, y2);
}

// --- Text ------------------------------------------------------------------------

void drawText(FontId id, std::string_view text, int fg, int bg, int x, int y, int face) {
    GraphicsKit& g = kit();
    selectFont(id);
    g.textFace(face);
    g.rasterOp(RasterOp::Replace);
    g.penColour(fg);
    g.backColour(bg);
    g.moveTo(x, y);
    g.drawString(text);
    g.textFace(0);
}

// OR with 15 makes every glyph pixel 15, XOR with 15 makes it 0, XOR with
// the colour gives the colour; the background 0 leaves all else untouched.
void drawTextClear(FontId id, std::string_view text, int colour, int x, int y, int face) {
    GraphicsKit& g = kit();
    selectFont(id);
    g.textFace(face);
    g.backColour(0);
    const std::array<std::pair<RasterOp, int>, 3> passes = {
        std::pair{RasterOp::Or, 15}, {RasterOp::Xor, 15}, {RasterOp::Xor, colour}};
    for (auto [op, pen] : passes) {
        g.rasterOp(op);
        g.penColour(pen);
        g.moveTo(x, y);
        g.drawString(text);
    }
    g.rasterOp(RasterOp::Replace);
    g.textFace(0);
}

void setDefaultTextColours(int fg, int bg) {
    layer().defaultFg = fg;
    layer().defaultBg = bg;
}
int defaultTextForeground() { return layer().defaultFg; }
int defaultTextBackground() { return layer().defaultBg; }

void drawTextDefault(std::string_view text, int x, int y) {
    drawText(FontId::System16, text, layer().defaultFg, layer().defaultBg, x, y);
}

int textWidth(FontId id, std::string_view text, int face) {
    GraphicsKit& g = kit();
    selectFont(id);
    g.textFace(face);
    int w = g.stringWidth(text);
    g.textFace(0);
    return w;
}

// The longest start of `text` the status box holds: the rest would run over
// the box's frame, where the next, shorter text would not clear it.
static std::string_view statusFit(std::string_view text) {
    constexpr int kRoom = 555 - 85 - 1;  // the bold face overstrikes one pixel more
    while (!text.empty() && textWidth(FontId::Boston15, text, platform::kFaceBold) > kRoom) text.remove_suffix(1);
    return text;
}

void showStatus(std::string_view text) {
    setPenColour(7);
    drawRect(3, 83, 453, 555, 474);
    drawText(FontId::Boston15, statusFit(text), 0, 7, 85, 455, platform::kFaceBold);
}

// --- Virtual coordinates ----------------------------------------------------------

int toPixelX(int v) { return static_cast<int>(static_cast<int32_t>(v) * 640 / 1000); }
int toPixelY(int v) { return static_cast<int>(static_cast<int32_t>(v) * 480 / 1000); }
void useVirtualCoordinates() { kit().setVirtualRect(1000, 1000); }
void usePixelCoordinates() { kit().setVirtualRect(platform::kScreenWidth, platform::kScreenHeight); }

// --- Start-up picture ---------------------------------------------------------------

bool showStartupPicture(const std::string& path) {
    DrawState& l = layer();
    GraphicsKit& g = kit();
    g.readPalette(l.savedPalette);
    l.paletteSaved = true;

    bool shown = false;
    if (auto bytes = platform::readWholeFile(path)) {
        if (auto img = decodePcx(*bytes)) {
            g.writePalette(img->palette);
            platform::Framebuffer& fb = g.framebuffer();
            for (int y = 0; y < img->height && y < platform::kScreenHeight; ++y)
                for (int x = 0; x < img->width && x < platform::kScreenWidth; ++x)
                    fb.set(x, y, img->pixels[static_cast<size_t>(y) * img->width + x]);
            shown = true;
        }
    }
    drawText(FontId::Font07, "CIRROWEND VERSION 3.0", 0, 8, 500, 465, platform::kFaceBold);
    return shown;
}

void restorePalette() {
    DrawState& l = layer();
    GraphicsKit& g = kit();
    if (l.paletteSaved) g.writePalette(l.savedPalette);
    g.framebuffer().clear(0);
}

// --- Input devices -----------------------------------------------------------------

const CursorShape& arrowCursor() {
    static const CursorShape shape = shapeFrom(
        {
            "X...............",
            "XX..............",
            "XoX.............",
            "XooX............",
            "XoooX...........",
            "XooooX..........",
            "XoooooX.........",
            "XooooooX........",
            "XoooooooX.......",
            "XooooooooX......",
            "XoooooXXXXX.....",
            "XooXooX.........",
            "XoX.XooX........",
            "XX..XooX........",
            "X....XooX.......",
            ".....XXXX.......",
        },
        0, 0);
    return shape;
}

const CursorShape& crossHairCursor() {
    static const CursorShape shape = shapeFrom(
        {
            ".......XXX......",
            ".......XoX......",
            ".......XoX......",
            ".......XoX......",
            ".......XoX......",
            ".......XXX......",
            "................",
            "XXXXXX.....XXXXX",
            "XooooX..X..XoooX",
            "XXXXXX.....XXXXX",
            "................",
            ".......XXX......",
            ".......XoX......",
            ".......XoX......",
            ".......XoX......",
            ".......XXX......",
        },
        8, 8);
    return shape;
}

int selectedAdapter() { return layer().adapter; }

void startInputDevices(int forcedAdapter) {
    GraphicsKit& g = kit();
    const Rect screen{0, 0, platform::kScreenWidth - 1, platform::kScreenHeight - 1};
    g.limitCursor(screen);
    g.moveCursor(50, 50);
    for (int i = 0; i < 8; ++i) g.defineCursor(i, arrowCursor());
    g.selectCursor(0);
    g.definePattern(19, kPattern19);
    g.definePattern(21, kPattern21);
    g.definePattern(8, kPattern8);
    g.definePattern(9, kPattern9);

    int code = forcedAdapter;
    if (code == -1) {
        for (int candidate : kAdapterOrder) {
            if (g.detectAdapter(candidate) != -1) {
                code = candidate;
                break;
            }
        }
    }
    if (code != -1) g.selectAdapter(code);
    layer().adapter = code;
    g.limitCursor(screen);
    g.mouseSpeed(2, 2);
}

}  // namespace cw::ui
