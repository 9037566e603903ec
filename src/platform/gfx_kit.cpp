// The drawing half of the graphics kit: screen start, coordinates, pens,
// patterns, lines, shapes, images, palette, text and clipping over the
// indexed framebuffer. Everything is exact integer pixel work with no
// anti-aliasing, so the same calls always give the same pixels.
#include "platform/gfx_kit.h"

#include <algorithm>
#include <cmath>

namespace cw::platform {
namespace {

__extension__ using Wide = __int128;

constexpr int kImageHeaderBytes = 8;
constexpr uint8_t kImageMagic0 = 'C', kImageMagic1 = 'W';

// The kit's initial fill patterns. 0 hollow (background), 1 solid, 4 the
// half-tone used for shaded ovals, 7 the overlay that greys out disabled
// controls; the rest are hatches for anyone who wants them.
constexpr std::array<std::array<uint8_t, 8>, 32> kDefaultPatterns = {{
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
    {0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00},
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},
    {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},
    {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA},
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
    {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD},
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},
    {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC},
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},
    {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00},
    {0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB},
    {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11},
    {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},
    {0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11},
    {0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0x00},
    {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F},
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},
    {0x18, 0x18, 0xFF, 0xFF, 0x18, 0x18, 0x18, 0x18},
    {0x00, 0x66, 0x66, 0x00, 0x00, 0x66, 0x66, 0x00},
    {0x82, 0x44, 0x28, 0x10, 0x28, 0x44, 0x82, 0x01},
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},
    {0x07, 0x83, 0xC1, 0xE0, 0x70, 0x38, 0x1C, 0x0E},
    {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0x00},
    {0x00, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x7E, 0x00},
}};

Rect normalised(Rect r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

Rect intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// Visits the pixels of the line a..b (Bresenham's, in closed form so a long
// line can start inside `bound` without walking up to it). fn(x, y, i) gets
// the pixel's index i along the line. Returns the line's pixel count.
template <typename Fn>
long long forLine(Point a, Point b, bool last, const Rect& bound, Fn fn) {
    long long dx = static_cast<long long>(b.x) - a.x, dy = static_cast<long long>(b.y) - a.y;
    bool xMajor = std::llabs(dx) >= std::llabs(dy);
    long long n = xMajor ? std::llabs(dx) : std::llabs(dy);
    long long m = xMajor ? std::llabs(dy) : std::llabs(dx);
    int sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1;
    int sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
    long long major0 = xMajor ? a.x : a.y, minor0 = xMajor ? a.y : a.x;
    long long count = last ? n + 1 : n;
    if (count <= 0) return 0;
    // Only steps whose major coordinate lies within the bound can show.
    long long lo = xMajor ? bound.left : bound.top, hi = xMajor ? bound.right : bound.bottom;
    long long iFrom, iTo;
    if (sMajor > 0) {
        iFrom = lo - major0;
        iTo = hi - major0;
    } else {
        iFrom = major0 - hi;
        iTo = major0 - lo;
    }
    iFrom = std::max(iFrom, 0LL);
    iTo = std::min(iTo, count - 1);
    for (long long i = iFrom; i <= iTo; ++i) {
        long long major = major0 + sMajor * i;
        // 128-bit: lines spanning the whole int range overflow 64 bits here.
        long long step = n == 0 ? 0
                                : static_cast<long long>((Wide{2} * i * m + n) / (Wide{2} * n));
        long long minor = minor0 + sMinor * step;
        long long x = xMajor ? major : minor, y = xMajor ? minor : major;
        fn(static_cast<int>(x), static_cast<int>(y), i);
    }
    return count;
}

}  // namespace

GraphicsKit::GraphicsKit(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
    patterns_ = kDefaultPatterns;
    lineStyles_[4] = {1, 1};
}

GraphicsKit::~GraphicsKit() { close(); }

// --- Screen ----------------------------------------------------------------

bool GraphicsKit::start(std::string& error) {
    if (started_) return true;
    if (!backend_) {
        error = "No display is available.";
        return false;
    }
    if (!backend_->open(error)) return false;
    started_ = true;
    return true;
}

void GraphicsKit::close() {
    if (!started_) return;
    if (backend_) backend_->close();
    started_ = false;
}

// There is no text screen to go back to: the last frame is shown and the
// window stays until the kit is closed.
void GraphicsKit::restoreTextMode() {
    if (started_) present(true);
}

int GraphicsKit::detectAdapter(int code) const {
    return std::find(adaptersPresent_.begin(), adaptersPresent_.end(), code) != adaptersPresent_.end() ? code : -1;
}

void GraphicsKit::selectAdapter(int code) { adapter_ = code; }

// --- Coordinates -------------------------------------------------------------

void GraphicsKit::setVirtualRect(int w, int h) {
    if (w <= 0 || h <= 0) return;
    virtW_ = w;
    virtH_ = h;
}

// Held well inside int, so a small virtual rectangle cannot overflow.
static int pixelOf(int v, int screen, int virt) {
    long long p = static_cast<long long>(v) * screen / virt;
    return static_cast<int>(std::clamp<long long>(p, -(1LL << 30), 1LL << 30));
}

int GraphicsKit::toPixelX(int v) const { return pixelOf(v, kScreenWidth, virtW_); }
int GraphicsKit::toPixelY(int v) const { return pixelOf(v, kScreenHeight, virtH_); }

Rect GraphicsKit::toPixelRect(const Rect& r) const {
    return normalised({toPixelX(r.left), toPixelY(r.top), toPixelX(r.right), toPixelY(r.bottom)});
}

// --- Pen -----------------------------------------------------------------

void GraphicsKit::penColour(int colour) { pen_ = colour & 0xFF; }
void GraphicsKit::backColour(int colour) { back_ = colour & 0xFF; }
void GraphicsKit::rasterOp(RasterOp op) { rop_ = op; }

void GraphicsKit::penSize(int w, int h) {
    penW_ = std::clamp(w, 1, kScreenWidth);
    penH_ = std::clamp(h, 1, kScreenHeight);
}

void GraphicsKit::defineLineStyle(int n, std::span<const int> onOff) {
    if (n < 1 || n > 7) return;
    std::vector<int> style;
    long long period = 0;
    for (int v : onOff) {
        style.push_back(std::max(v, 0));
        period += style.back();
    }
    if (style.size() % 2 != 0) style.push_back(0);
    if (period == 0) style.clear();  // nothing on or off: solid
    lineStyles_[static_cast<size_t>(n)] = std::move(style);
    stylePos_ = 0;
}

void GraphicsKit::lineStyle(int n) {
    if (n < 0 || n > 7) return;
    lineStyle_ = n;
    stylePos_ = 0;
}

bool GraphicsKit::styleOnAt(long long pos) const {
    const std::vector<int>& style = lineStyles_[static_cast<size_t>(lineStyle_)];
    if (lineStyle_ == 0 || style.empty()) return true;
    long long period = 0;
    for (int v : style) period += v;
    pos %= period;
    for (size_t i = 0; i < style.size(); ++i) {
        if (pos < style[i]) return i % 2 == 0;
        pos -= style[i];
    }
    return true;
}

void GraphicsKit::definePattern(int n, const std::array<uint8_t, 8>& rows) {
    if (n < 0 || n > 31) return;
    patterns_[static_cast<size_t>(n)] = rows;
}

void GraphicsKit::fillPattern(int n) {
    if (n < 0 || n > 31) return;
    pattern_ = n;
}

// --- Pixels ----------------------------------------------------------------

void GraphicsKit::plot(int x, int y, uint8_t colour) {
    if (x < clip_.left || x > clip_.right || y < clip_.top || y > clip_.bottom) return;
    if (!Framebuffer::inside(x, y)) return;
    uint8_t old = fb_.at(x, y);
    switch (rop_) {
    case RasterOp::Replace: fb_.set(x, y, colour); break;
    case RasterOp::Or: fb_.set(x, y, static_cast<uint8_t>(old | colour)); break;
    case RasterOp::Xor: fb_.set(x, y, static_cast<uint8_t>(old ^ colour)); break;
    }
}

// Patterns are anchored to the screen, so neighbouring fills line up.
bool GraphicsKit::patternBit(int x, int y) const {
    uint8_t row = patterns_[static_cast<size_t>(pattern_)][static_cast<size_t>(y & 7)];
    return (row >> (7 - (x & 7))) & 1;
}

void GraphicsKit::fillPixel(int x, int y) {
    bool on = patternBit(x, y);
    if (!on && patternTransparent_) return;
    plot(x, y, static_cast<uint8_t>(on ? pen_ : back_));
}

void GraphicsKit::fillSpan(int x1, int x2, int y) {
    if (y < clip_.top || y > clip_.bottom) return;
    x1 = std::max(x1, clip_.left);
    x2 = std::min(x2, clip_.right);
    for (int x = x1; x <= x2; ++x) fillPixel(x, y);
}

// The pen's top-left corner sits on the point, as the kit has always drawn.
void GraphicsKit::stamp(int x, int y) {
    for (int dy = 0; dy < penH_; ++dy)
        for (int dx = 0; dx < penW_; ++dx) plot(x + dx, y + dy, static_cast<uint8_t>(pen_));
}

void GraphicsKit::linePixels(Point a, Point b, bool last) {
    Rect bound{clip_.left - penW_ + 1, clip_.top - penH_ + 1, clip_.right, clip_.bottom};
    long long base = stylePos_;
    long long n = forLine(a, b, last, bound, [&](int x, int y, long long i) {
        if (styleOnAt(base + i)) stamp(x, y);
    });
    stylePos_ = base + n;
}

// --- Lines -------------------------------------------------------------------

void GraphicsKit::moveTo(int x, int y) {
    pos_ = {x, y};
    stylePos_ = 0;
}

void GraphicsKit::lineTo(int x, int y) {
    linePixels({toPixelX(pos_.x), toPixelY(pos_.y)}, {toPixelX(x), toPixelY(y)}, true);
    pos_ = {x, y};
}

// --- Rectangles --------------------------------------------------------------

void GraphicsKit::paintRect(const Rect& r) {
    Rect p = toPixelRect(r);
    for (int y = std::max(p.top, clip_.top); y <= std::min(p.bottom, clip_.bottom); ++y)
        fillSpan(p.left, p.right, y);
}

void GraphicsKit::frameRect(const Rect& r) {
    Rect p = toPixelRect(r);
    const std::vector<int>& style = lineStyles_[static_cast<size_t>(lineStyle_)];
    if (lineStyle_ != 0 && !style.empty()) {
        // A styled frame runs once round the edge, clockwise from the top-left.
        stylePos_ = 0;
        Point tl{p.left, p.top}, tr{p.right, p.top}, br{p.right, p.bottom}, bl{p.left, p.bottom};
        if (p.left == p.right || p.top == p.bottom) {
            linePixels(tl, br, true);
            return;
        }
        linePixels(tl, tr, false);
        linePixels(tr, br, false);
        linePixels(br, bl, false);
        linePixels(bl, tl, false);
        return;
    }
    // A solid frame: bands penH_ high at top and bottom, penW_ wide at the
    // sides, each pixel drawn once.
    auto span = [&](long long from, long long to, int y) {
        from = std::max<long long>(from, clip_.left);
        to = std::min<long long>(to, clip_.right);
        for (long long x = from; x <= to; ++x) plot(static_cast<int>(x), y, static_cast<uint8_t>(pen_));
    };
    for (int y = std::max(p.top, clip_.top); y <= std::min(p.bottom, clip_.bottom); ++y) {
        bool band = y < static_cast<long long>(p.top) + penH_ ||
                    y > static_cast<long long>(p.bottom) - penH_;
        if (band) {
            span(p.left, p.right, y);
            continue;
        }
        long long leftEnd = std::min<long long>(p.right, static_cast<long long>(p.left) + penW_ - 1);
        span(p.left, leftEnd, y);
        span(std::max<long long>(leftEnd + 1, static_cast<long long>(p.right) - penW_ + 1), p.right, y);
    }
}

void GraphicsKit::eraseRect(const Rect& r) {
    Rect p = intersect(toPixelRect(r), clip_);
    for (int y = p.top; y <= p.bottom; ++y)
        for (int x = p.left; x <= p.right; ++x) fb_.set(x, y, static_cast<uint8_t>(back_));
}

void GraphicsKit::invertRect(const Rect& r) {
    Rect p = intersect(toPixelRect(r), clip_);
    for (int y = p.top; y <= p.bottom; ++y)
        for (int x = p.left; x <= p.right; ++x)
            fb_.set(x, y, static_cast<uint8_t>(fb_.at(x, y) ^ 0x0F));
}

// --- Ovals and arcs ------------------------------------------------------------

// The outline of the ellipse inscribed in the pixel rectangle (midpoint
// algorithm on the half axes; an even width or height puts the centre
// between pixels, which the right and bottom halves' offset carries).
// Each pixel appears once.
std::vector<Point> GraphicsKit::ovalOutline(const Rect& p) const {
    std::vector<Point> pts;
    long long a = (static_cast<long long>(p.right) - p.left) / 2;
    long long b = (static_cast<long long>(p.bottom) - p.top) / 2;
    int ox = (p.right - p.left) & 1, oy = (p.bottom - p.top) & 1;
    long long cx = p.left + a, cy = p.top + b;
    if (a > 32768 || b > 32768) return pts;  // far beyond any screen
    auto four = [&](long long x, long long y) {
        pts.push_back({static_cast<int>(cx - x), static_cast<int>(cy - y)});
        pts.push_back({static_cast<int>(cx + ox + x), static_cast<int>(cy - y)});
        pts.push_back({static_cast<int>(cx - x), static_cast<int>(cy + oy + y)});
        pts.push_back({static_cast<int>(cx + ox + x), static_cast<int>(cy + oy + y)});
    };
    if (b == 0) {
        for (long long x = 0; x <= a; ++x) four(x, 0);
    } else {
        double a2 = static_cast<double>(a * a), b2 = static_cast<double>(b * b);
        long long x = 0, y = b;
        double dx = 0, dy = 2 * a2 * static_cast<double>(y);
        double d1 = b2 - a2 * static_cast<double>(b) + 0.25 * a2;
        while (dx < dy) {
            four(x, y);
            ++x;
            dx += 2 * b2;
            if (d1 < 0) {
                d1 += dx + b2;
            } else {
                --y;
                dy -= 2 * a2;
                d1 += dx - dy + b2;
            }
        }
        double xf = static_cast<double>(x) + 0.5, yf = static_cast<double>(y) - 1;
        double d2 = b2 * xf * xf + a2 * yf * yf - a2 * b2;
        while (y >= 0) {
            four(x, y);
            --y;
            dy -= 2 * a2;
            if (d2 > 0) {
                d2 += a2 - dy;
            } else {
                ++x;
                dx += 2 * b2;
                d2 += dx - dy + a2;
            }
        }
    }
    std::sort(pts.begin(), pts.end(),
              [](Point u, Point v) { return u.y != v.y ? u.y < v.y : u.x < v.x; });
    pts.erase(std::unique(pts.begin(), pts.end(),
                          [](Point u, Point v) { return u.x == v.x && u.y == v.y; }),
              pts.end());
    return pts;
}

void GraphicsKit::paintOval(const Rect& r) {
    std::vector<Point> outline = ovalOutline(toPixelRect(r));
    // The outline is sorted by row: each row fills from its leftmost to its
    // rightmost outline pixel.
    for (size_t i = 0; i < outline.size();) {
        size_t j = i;
        while (j + 1 < outline.size() && outline[j + 1].y == outline[i].y) ++j;
        fillSpan(outline[i].x, outline[j].x, outline[i].y);
        i = j + 1;
    }
}

void GraphicsKit::frameOval(const Rect& r) {
    for (Point q : ovalOutline(toPixelRect(r))) stamp(q.x, q.y);
}

void GraphicsKit::frameArc(const Rect& r, int startTenths, int sweepTenths) {
    if (sweepTenths == 0) return;
    if (sweepTenths < 0) {  // clockwise: the same arc from its other end
        startTenths += sweepTenths;
        sweepTenths = -sweepTenths;
    }
    Rect p = toPixelRect(r);
    double cx = (p.left + p.right) / 2.0, cy = (p.top + p.bottom) / 2.0;
    double start = std::fmod(static_cast<double>(startTenths), 3600.0);
    if (start < 0) start += 3600.0;
    for (Point q : ovalOutline(p)) {
        if (sweepTenths < 3600) {
            double ang = std::atan2(cy - q.y, q.x - cx) * 1800.0 / 3.14159265358979323846;
            double from = std::fmod(ang - start + 7200.0, 3600.0);
            if (from > sweepTenths) continue;
        }
        stamp(q.x, q.y);
    }
}

// --- Polygons --------------------------------------------------------------

void GraphicsKit::paintPolygon(std::span<const Point> pts) {
    if (pts.empty()) return;
    std::vector<Point> px;
    px.reserve(pts.size());
    for (Point q : pts) px.push_back({toPixelX(q.x), toPixelY(q.y)});
    int minY = px[0].y, maxY = px[0].y;
    for (Point q : px) {
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    Rect area{clip_.left, std::max(minY, clip_.top), clip_.right, std::min(maxY, clip_.bottom)};
    if (area.top > area.bottom || area.left > area.right) return;
    int w = area.right - area.left + 1;
    std::vector<uint8_t> marks(static_cast<size_t>(w) * (area.bottom - area.top + 1), 0);
    auto mark = [&](long long x, int y) {
        if (x < area.left || x > area.right || y < area.top || y > area.bottom) return;
        marks[static_cast<size_t>(y - area.top) * w + (x - area.left)] = 1;
    };
    // Even-odd interior, sampled at pixel centres' rows...
    std::vector<double> xs;
    for (int y = area.top; y <= area.bottom; ++y) {
        xs.clear();
        for (size_t i = 0; i < px.size(); ++i) {
            Point a = px[i], b = px[(i + 1) % px.size()];
            if (a.y == b.y) continue;
            if (y < std::min(a.y, b.y) || y >= std::max(a.y, b.y)) continue;
            xs.push_back(a.x + static_cast<double>(y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            long long from = static_cast<long long>(std::ceil(xs[i]));
            long long to = static_cast<long long>(std::floor(xs[i + 1]));
            from = std::max<long long>(from, area.left);
            to = std::min<long long>(to, area.right);
            for (long long x = from; x <= to; ++x) mark(x, y);
        }
    }
    // ...and the edges themselves, so a painted polygon covers its frame.
    for (size_t i = 0; i < px.size(); ++i)
        forLine(px[i], px[(i + 1) % px.size()], true, area,
                [&](int x, int y, long long) { mark(x, y); });
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x)
            if (marks[static_cast<size_t>(y - area.top) * w + (x - area.left)]) fillPixel(x, y);
}

void GraphicsKit::framePolygon(std::span<const Point> pts) {
    std::vector<Point> px;
    for (Point q : pts) px.push_back({toPixelX(q.x), toPixelY(q.y)});
    // A list that repeats its first point at the end is closed already.
    if (px.size() > 1 && px.front().x == px.back().x && px.front().y == px.back().y)
        px.pop_back();
    stylePos_ = 0;
    if (px.size() == 1) {
        linePixels(px[0], px[0], true);
    } else if (px.size() == 2) {
        linePixels(px[0], px[1], true);
    } else {
        for (size_t i = 0; i < px.size(); ++i) linePixels(px[i], px[(i + 1) % px.size()], false);
    }
}

// --- Images ------------------------------------------------------------------
//
// An image is an 8-byte header ("CW", width, height as 16-bit little-endian,
// two reserved bytes) and then one byte a pixel, row by row. Images ignore
// the clip rectangle and the raster op: a save-under must come back whole.

long GraphicsKit::imageSize(const Rect& r) const {
    Rect p = toPixelRect(r);
    // Sides beyond an image's 16-bit limit are held there: no overflow, and
    // readImage refuses such a rectangle anyway.
    long w = std::min(static_cast<long>(p.right) - p.left + 1, 0x10000L);
    long h = std::min(static_cast<long>(p.bottom) - p.top + 1, 0x10000L);
    return kImageHeaderBytes + w * h;
}

bool GraphicsKit::readImage(const Rect& r, std::span<uint8_t> buf) const {
    Rect p = toPixelRect(r);
    long w = static_cast<long>(p.right) - p.left + 1, h = static_cast<long>(p.bottom) - p.top + 1;
    if (w > 0xFFFF || h > 0xFFFF) return false;
    if (static_cast<long>(buf.size()) < imageSize(r)) return false;
    buf[0] = kImageMagic0;
    buf[1] = kImageMagic1;
    buf[2] = static_cast<uint8_t>(w & 0xFF);
    buf[3] = static_cast<uint8_t>(w >> 8);
    buf[4] = static_cast<uint8_t>(h & 0xFF);
    buf[5] = static_cast<uint8_t>(h >> 8);
    buf[6] = buf[7] = 0;
    size_t i = kImageHeaderBytes;
    for (int y = p.top; y <= p.bottom; ++y)
        for (int x = p.left; x <= p.right; ++x) buf[i++] = fb_.at(x, y);
    return true;
}

bool GraphicsKit::writeImage(const Rect& r, std::span<const uint8_t> buf) {
    if (buf.size() < kImageHeaderBytes || buf[0] != kImageMagic0 || buf[1] != kImageMagic1)
        return false;
    long w = buf[2] | (buf[3] << 8), h = buf[4] | (buf[5] << 8);
    if (static_cast<long>(buf.size()) < kImageHeaderBytes + w * h) return false;
    Rect p = toPixelRect(r);
    size_t i = kImageHeaderBytes;
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x) fb_.set(static_cast<int>(p.left + x), static_cast<int>(p.top + y), buf[i++]);
    return true;
}

// --- Palette -------------------------------------------------------------------

void GraphicsKit::readPalette(std::span<Rgb16> out, int first) const {
    if (first < 0) return;
    for (size_t i = 0; i < out.size() && first + i < 256; ++i) out[i] = fb_.palette()[first + i];
}

void GraphicsKit::writePalette(std::span<const Rgb16> in, int first) {
    if (first < 0) return;
    for (size_t i = 0; i < in.size() && first + i < 256; ++i) fb_.palette()[first + i] = in[i];
}

// --- Text ----------------------------------------------------------------

void GraphicsKit::selectFont(const Font* font) {
    font_ = nullptr;
    if (!font || font->cellHeight <= 0) return;
    for (const Glyph& g : font->glyphs)
        if (g.present) {
            font_ = font;
            return;
        }
}

const Font& GraphicsKit::currentFont() const { return font_ ? *font_ : builtinFont(); }

void GraphicsKit::textFace(int flags) { face_ = flags; }

// Left/top is the only alignment the program uses, and the only one kept.
void GraphicsKit::textAlign(int, int) {}

int GraphicsKit::charAdvance(uint8_t c) const {
    const Font& f = currentFont();
    const Glyph& g = f.glyphs[c];
    int adv = g.present ? g.advance : f.defaultAdvance;
    bool bold = face_ == kFaceBold || face_ == kFaceBoldTitle;
    if (bold && !f.fixedPitch) ++adv;
    return adv;
}

int GraphicsKit::stringWidth(std::string_view text) const {
    int w = 0;
    for (char c : text) w += charAdvance(static_cast<uint8_t>(c));
    return w;
}

// One text cell at pixel (x, y): glyph pixels in the pen colour, the rest of
// the cell in the background colour, every pixel through the raster op once.
// Bold overstrikes the glyph one pixel to the right.
void GraphicsKit::drawCell(const Glyph* g, int cellW, int x, int y, bool bold) {
    const Font& f = currentFont();
    int cellH = f.cellHeight;
    int gx0 = g ? g->xOffset : 0, gy0 = g ? g->yOffset : 0;
    int gw = g ? g->width + (bold ? 1 : 0) : 0, gh = g ? g->height : 0;
    int left = std::min(0, gx0), right = std::max(cellW, gx0 + gw) - 1;
    int top = std::min(0, gy0), bottom = std::max(cellH, gy0 + gh) - 1;
    size_t rowBytes = g ? (static_cast<size_t>(g->width) + 7) / 8 : 0;
    auto bit = [&](int gx, int gy) {
        if (!g || gx < 0 || gx >= g->width || gy < 0 || gy >= g->height) return false;
        size_t idx = static_cast<size_t>(gy) * rowBytes + static_cast<size_t>(gx / 8);
        if (idx >= g->rows.size()) return false;
        return ((g->rows[idx] >> (7 - gx % 8)) & 1) != 0;
    };
    for (int dy = top; dy <= bottom; ++dy) {
        for (int dx = left; dx <= right; ++dx) {
            int gx = dx - gx0, gy = dy - gy0;
            bool on = bit(gx, gy) || (bold && bit(gx - 1, gy));
            bool inCell = dx >= 0 && dx < cellW && dy >= 0 && dy < cellH;
            if (on)
                plot(x + dx, y + dy, static_cast<uint8_t>(pen_));
            else if (inCell)
                plot(x + dx, y + dy, static_cast<uint8_t>(back_));
        }
    }
}

void GraphicsKit::drawChar(uint8_t c) {
    const Font& f = currentFont();
    const Glyph& g = f.glyphs[c];
    int adv = charAdvance(c);
    if (g.present) {
        bool bold = face_ == kFaceBold || face_ == kFaceBoldTitle;
        drawCell(&g, adv, toPixelX(pos_.x), toPixelY(pos_.y), bold);
    }
    // Text is placed in pixels; under another virtual rectangle the advance
    // is carried back into its units.
    pos_.x += static_cast<int>(static_cast<long long>(adv) * virtW_ / kScreenWidth);
}

void GraphicsKit::drawString(std::string_view text) {
    for (char c : text) drawChar(static_cast<uint8_t>(c));
}

// --- Clipping --------------------------------------------------------------

void GraphicsKit::clipRect(const Rect& r) {
    clip_ = intersect(toPixelRect(r), {0, 0, kScreenWidth - 1, kScreenHeight - 1});
}

void GraphicsKit::noClip() { clip_ = {0, 0, kScreenWidth - 1, kScreenHeight - 1}; }

}  // namespace cw::platform
