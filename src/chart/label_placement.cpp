#include "chart/label_placement.h"

#include <algorithm>
#include <cmath>

#include "chart/draw_util.h"
#include "ui/draw.h"

namespace cw::chart {

namespace {

constexpr int kRows = 480, kCols = 640, kRowWords = kCols / 64;
constexpr int kLinePitch = 10;  // the second line of a two-line label
constexpr int kGapAcross = 4;

// One line of SYSTEM08 text: its advance and the box of its glyphs'
// pixels, from the cell's top-left.
struct LineInk {
    int width = 0;
    PixelBox ink;
};

LineInk measure(const platform::Font& f, std::string_view text) {
    LineInk m;
    for (char ch : text) {
        const platform::Glyph& g = f.glyphs[static_cast<uint8_t>(ch)];
        if (g.present && g.width > 0 && g.height > 0)
            m.ink = unite(m.ink, {m.width + g.xOffset, g.yOffset, m.width + g.xOffset + g.width - 1,
                                  g.yOffset + g.height - 1});
        m.width += g.present ? g.advance : f.defaultAdvance;
    }
    return m;
}

PixelBox shifted(const PixelBox& b, int dx, int dy) { return {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy}; }

// f(word, bits) for each word of a mask row holding columns x1..x2 of row
// y (on the screen), until f returns true; whether one did.
template <class F>
bool spanWords(int y, int x1, int x2, F&& f) {
    x1 = std::max(x1, 0), x2 = std::min(x2, kCols - 1);
    for (int x = x1; x <= x2;) {
        const int bit = x % 64, n = std::min(64 - bit, x2 - x + 1);
        const uint64_t bits = n == 64 ? ~uint64_t{0} : ((uint64_t{1} << n) - 1) << bit;
        if (f(static_cast<size_t>(y * kRowWords + x / 64), bits)) return true;
        x += n;
    }
    return false;
}

}  // namespace

LabelPlacement::LabelPlacement() {
    symbols_.bits.resize(kRows * kRowWords);
    labels_.bits.resize(kRows * kRowWords);
}

void LabelPlacement::clearMask(Mask& m) {
    if (m.bottom >= m.top)
        std::fill(m.bits.begin() + m.top * kRowWords, m.bits.begin() + (m.bottom + 1) * kRowWords, 0);
    m.top = 1 << 20, m.bottom = -1;
}

void LabelPlacement::clear(bool marking) {
    marking_ = marking;
    clearMask(symbols_);
    clearMask(labels_);
    requests_.clear();
    placed_.clear();
}

void LabelPlacement::setSpan(Mask& m, int y, int x1, int x2) {
    if (y < 0 || y >= kRows || std::max(x1, 0) > std::min(x2, kCols - 1)) return;
    m.top = std::min(m.top, y), m.bottom = std::max(m.bottom, y);
    spanWords(y, x1, x2, [&](size_t word, uint64_t bits) {
        m.bits[word] |= bits;
        return false;
    });
}

bool LabelPlacement::anySet(const Mask& m, const PixelBox& b) {
    for (int y = std::max(b.top, m.top); y <= std::min(b.bottom, m.bottom); ++y)
        if (spanWords(y, b.left, b.right, [&](size_t word, uint64_t bits) { return (m.bits[word] & bits) != 0; }))
            return true;
    return false;
}

void LabelPlacement::setBox(Mask& m, PixelBox b) {
    for (int y = std::max(b.top, 0); y <= std::min(b.bottom, kRows - 1); ++y) setSpan(m, y, b.left, b.right);
}

void LabelPlacement::markBox(int left, int top, int right, int bottom) {
    if (marking_) setBox(symbols_, {left, top, right, bottom});
}

bool LabelPlacement::marked(int x, int y) const { return anySet(symbols_, {x, y, x, y}); }

void LabelPlacement::markLine(double x1, double y1, double x2, double y2) {
    if (!marking_) return;
    // Only the part on the screen: the ends may lie far off it.
    const double dx = x2 - x1, dy = y2 - y1;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 + 2, kCols + 1 - x1, y1 + 2, kRows + 1 - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
    }
    if (t0 > t1) return;
    const int steps = static_cast<int>(std::ceil(std::max(std::abs(dx), std::abs(dy)) * (t1 - t0))) + 1;
    for (int i = 0; i <= steps; ++i) {
        const double t = t0 + (t1 - t0) * i / steps;
        const int x = static_cast<int>(std::lround(x1 + t * dx)), y = static_cast<int>(std::lround(y1 + t * dy));
        for (int r = y - 1; r <= y + 1; ++r) setSpan(symbols_, r, x - 1, x + 1);
    }
}

void LabelPlacement::markCircle(int cx, int cy, int r) {
    if (!marking_) return;
    // A band from half a pixel inside to half a pixel outside, with a pixel
    // of slack: the kit's outline lies within it.
    const double outer = r + 1.5, inner = r - 1.5;
    for (int dy = -r - 1; dy <= r + 1; ++dy) {
        const double o2 = outer * outer - dy * dy;
        if (o2 < 0) continue;
        const int xo = static_cast<int>(std::sqrt(o2));
        const double i2 = inner > 0 ? inner * inner - dy * dy : -1;
        if (i2 <= 0) {
            setSpan(symbols_, cy + dy, cx - xo, cx + xo);
            continue;
        }
        const int xi = static_cast<int>(std::ceil(std::sqrt(i2)));
        setSpan(symbols_, cy + dy, cx - xo, cx - xi);
        setSpan(symbols_, cy + dy, cx + xi, cx + xo);
    }
}

void LabelPlacement::add(LabelKind kind, std::string_view text, int colour, int x, int y, const PixelBox& symbol) {
    Request r{};
    r.kind = kind;
    r.colour = static_cast<uint8_t>(colour);
    r.length = static_cast<uint8_t>(std::min(text.size(), r.text.size()));
    std::copy_n(text.begin(), r.length, r.text.begin());
    r.order = static_cast<uint32_t>(requests_.size());
    r.x = x, r.y = y;
    r.symbol = symbol;
    requests_.push_back(r);
}

void LabelPlacement::place() {
    order_.resize(requests_.size());
    for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
        const Request &x = requests_[a], &y = requests_[b];
        return x.kind != y.kind ? x.kind < y.kind : x.order < y.order;
    });
    auto& g = ui::kit();
    g.clipRect({kLayerClip.left, kLayerClip.top, kLayerClip.right, kLayerClip.bottom});
    for (uint32_t i : order_) placeOne(requests_[i]);
    g.noClip();
}

void LabelPlacement::placeOne(const Request& r) {
    const std::string_view text(r.text.data(), r.length);
    const size_t nl = text.find('\n');
    const std::string_view lines[2] = {text.substr(0, nl), nl == std::string_view::npos ? "" : text.substr(nl + 1)};
    const int count = nl == std::string_view::npos ? 1 : 2;
    const platform::Font& f = ui::font(ui::FontId::System08);
    LineInk m[2];
    int width = 0;
    for (int i = 0; i < count; ++i) width = std::max(width, (m[i] = measure(f, lines[i])).width);
    // Each line's cell from the block's top-left, and the block's ink.
    int lineX[2] = {0, 0};
    PixelBox ink;
    for (int i = 0; i < count; ++i) {
        if (count > 1) lineX[i] = (width - m[i].width) / 2;
        if (!m[i].ink.empty()) ink = unite(ink, shifted(m[i].ink, lineX[i], i * kLinePitch));
    }
    if (ink.empty()) return;
    const int w = ink.right - ink.left + 1, h = ink.bottom - ink.top + 1;
    // Top-left corners of the glyphs' box: the usual place, then around the
    // symbol, then around it further out (past a compass rose round it).
    auto fits = [&](int x, int y) {
        const PixelBox b{x, y, x + w - 1, y + h - 1};
        if (b.left < kLayerClip.left || b.right > kLayerClip.right || b.top < kLayerClip.top ||
            b.bottom > kLayerClip.bottom)
            return false;
        if (anySet(symbols_, b) || anySet(labels_, b)) return false;
        const int ox = x - ink.left, oy = y - ink.top;
        for (int i = 0; i < count; ++i)
            if (!lines[i].empty())
                ui::drawTextClear(ui::FontId::System08, lines[i], r.colour, ox + lineX[i], oy + i * kLinePitch);
        // Blank pixels from the next label: half a letter across (closer,
        // two names read as one), a row up and down.
        setBox(labels_, {b.left - kGapAcross, b.top - 1, b.right + kGapAcross, b.bottom + 1});
        placed_.push_back({b, r.kind, r.colour, r.text, r.length});
        return true;
    };
    if (fits(r.x + ink.left, r.y + ink.top)) return;
    for (int out : {0, 8, 16, 26, 36}) {
        const PixelBox s{r.symbol.left - out, r.symbol.top - out, r.symbol.right + out, r.symbol.bottom + out};
        const int cx = (s.left + s.right) / 2, cy = (s.top + s.bottom) / 2;
        const int right = s.right + 2, left = s.left - 1 - w, above = s.top - 1 - h, below = s.bottom + 2;
        const int mid = cy - h / 2, centre = cx - w / 2, step = h + 2;
        const std::pair<int, int> corners[] = {
            {right, mid}, {left, mid}, {centre, above}, {centre, below}, {right, above}, {right, below},
            {left, above}, {left, below}, {right, mid - step}, {right, mid + step}, {left, mid - step},
            {left, mid + step}};
        for (const auto& [x, y] : corners)
            if (fits(x, y)) return;
    }
}

}  // namespace cw::chart
