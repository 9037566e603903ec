// Our stand-in for the graphics kit: the drawing, font, palette, image,
// cursor and event-queue operations the program uses, over a 640 x 480
// 8-bit indexed framebuffer. The program's own drawing layer (src/ui) calls
// these; nothing else draws.
//
// Rectangles are (left, top, right, bottom) with both corners inclusive.
// Coordinates given to drawing operations are mapped from the current
// virtual rectangle onto the screen (see setVirtualRect); pixel coordinates
// are the default (a 640 x 480 virtual rectangle is the identity).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/events.h"
#include "platform/framebuffer.h"

namespace cw::platform {

struct Point {
    int x = 0, y = 0;
};
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

enum class RasterOp : uint8_t { Replace = 0, Or = 1, Xor = 2 };

// A bitmap font as loaded from a font file (BDF text format). Glyphs are
// indexed by byte code 0..255; a code without a glyph draws nothing and
// advances by the default width.
struct Glyph {
    int width = 0, height = 0;      // bitmap size
    int xOffset = 0, yOffset = 0;   // bitmap origin relative to the cell's top-left
    int advance = 0;                // pen advance in pixels
    std::vector<uint8_t> rows;      // height rows, (width + 7) / 8 bytes each, MSB left
    bool present = false;
};
struct Font {
    std::string name;
    int cellHeight = 0;   // line pitch: the text cell's height
    int ascent = 0;       // baseline, from the cell's top
    int defaultAdvance = 0;
    bool fixedPitch = false;  // every glyph has the same advance (bold then keeps it)
    std::array<Glyph, 256> glyphs;
};

// Parses a BDF font file. Returns nullopt for a missing file or anything
// that is not a complete, well-formed font (the caller falls back).
std::optional<Font> loadFont(const std::string& path);
// The kit's built-in 8 x 16 font, used wherever a font is missing or damaged.
const Font& builtinFont();

// Text face flags.
enum : int { kFaceNormal = 0, kFaceBold = 0x80, kFaceBoldTitle = 0x81 };

// A 16 x 16 cursor shape with its hot spot.
struct CursorShape {
    std::array<uint16_t, 16> image{};
    std::array<uint16_t, 16> mask{};
    int hotX = 0, hotY = 0;
};

class GraphicsKit {
public:
    explicit GraphicsKit(std::unique_ptr<Backend> backend);
    ~GraphicsKit();
    GraphicsKit(const GraphicsKit&) = delete;
    GraphicsKit& operator=(const GraphicsKit&) = delete;

    // --- Screen -----------------------------------------------------------
    // Opens the backend. False (with a console message in `error`) when it
    // cannot be opened.
    [[nodiscard]] bool start(std::string& error);
    void close();
    void restoreTextMode();  // no text screen on Linux: shows the last frame
    // Adapters: we emulate one VGA 640 x 480 x 16 adapter (code 0x31).
    int detectAdapter(int code) const;   // returns code when it is present, else -1
    void selectAdapter(int code);
    int adapterValue() const { return adapter_; }
    // Lets a test pretend other adapters are present, to see which is chosen.
    void setAdaptersPresentForTesting(std::vector<int> codes) { adaptersPresent_ = std::move(codes); }

    Framebuffer& framebuffer() { return fb_; }
    const Framebuffer& framebuffer() const { return fb_; }

    // The system clipboard: text put there can be pasted into other programs.
    void copyText(const std::string& text) {
        if (backend_) backend_->setClipboardText(text);
    }
    std::string copiedText() const { return backend_ ? backend_->clipboardText() : std::string(); }

    // --- Coordinates ------------------------------------------------------
    // All later coordinates are mapped from (0,0)-(w,h) onto the screen:
    // pixel x = v * 640 / w, pixel y = v * 480 / h, truncated. (1000, 1000)
    // for windows, (640, 480) for pixels.
    void setVirtualRect(int w, int h);
    int toPixelX(int v) const;
    int toPixelY(int v) const;

    // --- Pen --------------------------------------------------------------
    void penColour(int colour);
    void backColour(int colour);
    int penColourValue() const { return pen_; }
    int backColourValue() const { return back_; }
    void rasterOp(RasterOp op);
    RasterOp rasterOpValue() const { return rop_; }
    void penSize(int w, int h);  // in pixels
    // Line style n (0..7) from an on/off pattern of pixel counts
    // (e.g. {1, 1} is dotted); style 0 is solid and cannot be redefined.
    void defineLineStyle(int n, std::span<const int> onOff);
    void lineStyle(int n);
    // Fill pattern n (0..31) from 8 rows, MSB left: a set bit is pen colour,
    // a clear bit background colour. Pattern 1 is solid; 0 is hollow
    // (background). Patterns 2..31 start as the kit's defaults.
    void definePattern(int n, const std::array<uint8_t, 8>& rows);
    void fillPattern(int n);
    // With a transparent pattern the clear bits leave the screen as it is
    // (an overlay, such as pattern 7 greying out a disabled button).
    void patternTransparent(bool on) { patternTransparent_ = on; }

    // --- Lines and shapes (current virtual coordinates) ------------------
    void moveTo(int x, int y);
    void lineTo(int x, int y);  // both end points drawn; pen size and style apply
    Point currentPosition() const { return pos_; }
    void paintRect(const Rect& r);   // fill pattern in pen/back colours
    // Pen-size frame inside r; a styled line style runs once round it.
    void frameRect(const Rect& r);
    void eraseRect(const Rect& r);   // background colour
    void invertRect(const Rect& r);  // colour := 15 - colour (the low four bits flipped)
    void paintOval(const Rect& r);
    void frameOval(const Rect& r);
    // Arc of the ellipse inscribed in r, counter-clockwise from start
    // (0 = east, tenths of degrees) through sweep tenths of degrees.
    void frameArc(const Rect& r, int startTenths, int sweepTenths);
    void paintPolygon(std::span<const Point> pts);
    void framePolygon(std::span<const Point> pts);

    // --- Images (save-under) ---------------------------------------------
    // Bytes needed for the image of r (a small header plus one byte a pixel).
    long imageSize(const Rect& r) const;
    // Copies r into buf (false when buf is too small).
    bool readImage(const Rect& r, std::span<uint8_t> buf) const;
    // Writes an image read by readImage back with its top-left at r's
    // (false for a buffer that is not a whole image). Images ignore the
    // clip rectangle and the raster op, so a save-under comes back whole.
    bool writeImage(const Rect& r, std::span<const uint8_t> buf);

    // --- Palette -----------------------------------------------------------
    void readPalette(std::span<Rgb16> out, int first = 0) const;
    void writePalette(std::span<const Rgb16> in, int first = 0);

    // --- Text ------------------------------------------------------------
    // The font stays owned by the caller; null (or a font without glyphs)
    // selects the built-in font.
    void selectFont(const Font* font);
    const Font& currentFont() const;
    // kFaceBold/kFaceBoldTitle overstrike each glyph one pixel to the right;
    // proportional fonts then advance one pixel more, fixed ones do not.
    void textFace(int flags);
    // Alignment: left/top is the program's only use; (0, 0).
    void textAlign(int horizontal, int vertical);
    // Draws at the current position (the cell's top-left) and advances it.
    // Glyph pixels in pen colour; with Replace the rest of each cell in the
    // background colour, with Or/Xor the rest combined with background.
    void drawString(std::string_view text);
    void drawChar(uint8_t c);
    int stringWidth(std::string_view text) const;

    // --- Clipping ----------------------------------------------------------
    void clipRect(const Rect& r);  // in current virtual coordinates
    void noClip();

    // --- Mouse cursor ------------------------------------------------------
    void hideCursor();  // nesting: every hide is matched by a show
    void showCursor();
    bool cursorVisible() const { return cursorLevel_ >= 0; }
    void moveCursor(int x, int y);
    void limitCursor(const Rect& r);
    void mouseSpeed(int xRatio, int yRatio);
    void readMouseSpeed(int& xRatio, int& yRatio) const {
        xRatio = speedX_;
        yRatio = speedY_;
    }
    void defineCursor(int number, const CursorShape& shape);
    void selectCursor(int number);
    // Pointer position in pixels and buttons held (kLeftButton/kRightButton).
    void readMouse(int& x, int& y, int& buttons) const;

    // --- Events ------------------------------------------------------------
    // Moves whatever the backend has into the kit's queue, without waiting.
    void poll();
    // Presents the screen, then waits up to timeout_ms for the next input
    // (the program is waiting for the user). Returns true when an event is
    // queued afterwards.
    bool waitEvent(int timeout_ms);
    bool peekEvent(Event& e) const;
    bool takeEvent(Event& e);
    long long nowMs();

    // Called when the backend says the user has left (window closed, script
    // used up). The shell installs the Exit question or a clean shutdown.
    void setLeaveHandler(std::function<void()> handler) { onLeave_ = std::move(handler); }
    // Called at the first wait after the system asked the program to end
    // (platform/signals.h); without a handler the process ends at once.
    void setTerminateHandler(std::function<void()> handler) { onTerminate_ = std::move(handler); }

    // Shows the current frame (the SDL backend at most every few
    // milliseconds; waits always present).
    void present(bool force = false);

private:
    void plot(int x, int y, uint8_t colour);  // clipped, through the raster op
    void handlePump(PumpResult r);

    // Drawing helpers (gfx_kit.cpp); all in pixels.
    Rect toPixelRect(const Rect& r) const;
    bool patternBit(int x, int y) const;
    void fillPixel(int x, int y);               // the fill pattern at (x, y)
    void fillSpan(int x1, int x2, int y);       // fillPixel for x1..x2
    void stamp(int x, int y);                   // the pen (penW_ x penH_) at (x, y)
    bool styleOnAt(long long pos) const;        // pixel `pos` of the line style on?
    // A Bresenham line from a to b in the pen, through the line style;
    // `last` false leaves b out (joined segments then draw each shared
    // vertex once, which matters with Xor).
    void linePixels(Point a, Point b, bool last);
    std::vector<Point> ovalOutline(const Rect& px) const;
    void drawCell(const Glyph* g, int cellW, int x, int y, bool bold);
    int charAdvance(uint8_t c) const;
    void trackMouse(size_t firstNew);  // readMouse follows newly queued events

    Framebuffer fb_;
    std::unique_ptr<Backend> backend_;
    bool started_ = false;

    int virtW_ = kScreenWidth, virtH_ = kScreenHeight;
    int pen_ = 15, back_ = 0;
    RasterOp rop_ = RasterOp::Replace;
    int penW_ = 1, penH_ = 1;
    std::array<std::vector<int>, 8> lineStyles_;
    int lineStyle_ = 0;
    std::array<std::array<uint8_t, 8>, 32> patterns_;
    int pattern_ = 1;
    bool patternTransparent_ = false;
    Point pos_;
    const Font* font_ = nullptr;
    int face_ = 0;
    Rect clip_{0, 0, kScreenWidth - 1, kScreenHeight - 1};
    long long stylePos_ = 0;  // pixels drawn since the line style was (re)started
    int adapter_ = 0x31;
    std::vector<int> adaptersPresent_{0x31};

    int cursorLevel_ = -1;  // visible when >= 0 (starts hidden)
    int mouseX_ = 0, mouseY_ = 0, buttons_ = 0;
    Rect mouseLimit_{0, 0, kScreenWidth - 1, kScreenHeight - 1};
    std::array<CursorShape, 8> cursors_{};
    int cursorShape_ = 0;
    int speedX_ = 2, speedY_ = 2;  // mouse speed ratio, recorded only
    bool inLeave_ = false;         // the leave handler is running

    std::deque<Event> queue_;
    long long lastPresentMs_ = 0;
    std::function<void()> onLeave_;
    std::function<void()> onTerminate_;
};

}  // namespace cw::platform
