/*
 * Converts between a window in offset degrees, integer position codes and pixels of the chart
 * area, and works out the window that follows a pan, zoom, fit or expand. A window passes through
 * windowCodes before toScreen can project positions with it, while fromScreen works on the window
 * itself. zoomBox and sizeMap push the old window on the stack they are given, and expandChart
 * pops it again. The new window is handed back to the caller; none of these functions stores it in
 * currentView(). saveBigPicture and bigPictureWindow share the layout of BIG.DAT.
 */
#include "chart/chart_view.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/bytes.h"
#include "platform/files.h"

namespace cw::chart {

ChartView defaultWindowForRegion(int code) {
    // Tested from the highest code down, so the first match decides. Code 0, which readRegionCode
    // gives for a missing file, and negative codes reach the last line: 142 to 115 and 307.5 to
    // 243.5, that is N52 to N25 and W127.5 to W63.5.
    if (code >= 0x400) return {137, 132, 305, 296};
    if (code >= 0x300) return {89, 1, 89, 1};
    if (code >= 0x200) return {179, 120, 210, 120};
    if (code >= 0x100) return {179, 1, 359, 1};
    return {142, 115, 307.5f, 243.5f};
}

int readRegionCode(const std::filesystem::path& dataDir) {
    auto bytes = platform::readWholeFile(dataDir / "EWP.DAT");
    if (!bytes || bytes->size() < 2) return 0;
    platform::ByteReader r(*bytes);
    return r.i16();
}

ChartView bigPictureWindow(const std::filesystem::path& dataDir) {
    if (auto bytes = platform::readWholeFile(dataDir / "BIG.DAT"); bytes && bytes->size() == 16) {
        platform::ByteReader r(*bytes);
        ChartView v;
        v.top = r.f32();
        v.bottom = r.f32();
        v.left = r.f32();
        v.right = r.f32();
        // A window that breaks the edge order would divide by zero or draw
        // mirrored; fall back to the region's default instead.
        // (A file of another size is not ours; a NaN fails these tests too.)
        if (v.top > v.bottom && v.left > v.right && v.top <= 360 && v.bottom >= -180 && v.left <= 720 &&
            v.right >= -360)
            return v;
    }
    return defaultWindowForRegion(readRegionCode(dataDir));
}

ChartView& currentView() {
    // One window for the whole process, handed out by reference: a change through it is seen by
    // every later caller.
    static ChartView view;
    return view;
}

WindowCodes windowCodes(const ChartView& v) {
    return {static_cast<int32_t>(v.top * 1000.0f), static_cast<int32_t>(v.bottom * 1000.0f),
            static_cast<int32_t>(v.left * 1000.0f), static_cast<int32_t>(v.right * 1000.0f)};
}

ScreenPoint toScreen(const WindowCodes& w, int32_t lat_code, int32_t lon_code) {
    // A degenerate window would divide by zero; the commands never make one.
    const int32_t dx = w.left - w.right, dy = w.top - w.bottom;
    // The division truncates. With edges 307500 and 243500, longitude code 275500 gives 32000 *
    // 565 / 64000 = 282, so x is 357.
    if (dx == 0 || dy == 0) return {kChartLeft, kChartTop};
    // 64-bit products: a point far outside the window must not overflow.
    const int64_t x = kChartLeft + (static_cast<int64_t>(w.left) - lon_code) * kChartWidth / dx;
    const int64_t y = kChartTop + (static_cast<int64_t>(w.top) - lat_code) * kChartHeight / dy;
    // Clamping in 64 bits keeps the narrowing to int in range, and a far-off point stays well
    // outside the chart on its own side.
    auto clampInt = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -1000000, 1000000)); };
    return {clampInt(x), clampInt(y)};
}

GeoOffset fromScreen(const ChartView& v, int x, int y) {
    GeoOffset g;
    // The factor is negative because offset degrees shrink downwards and to the right, while
    // pixels grow. Row 20 gives top, row 440 gives bottom.
    g.lat = v.top + (y - kChartTop) * (static_cast<double>(v.top) - v.bottom) * (-1.0 / kChartHeight);
    g.lon = v.left + (x - kChartLeft) * (static_cast<double>(v.left) - v.right) * (-1.0 / kChartWidth);
    return g;
}

void adjustAspect(ChartView& v) {
    const float w = v.left - v.right, h = v.top - v.bottom;
    // A window 10 degrees high and 10 wide is too narrow (17 > 10) and becomes 17 wide, 8.5 each
    // side of its centre.
    if (1.7f * h > w) {
        const float centre = (v.left + v.right) / 2;
        v.left = centre + 0.85f * h;
        v.right = centre - 0.85f * h;
    } else {
        const float centre = (v.top + v.bottom) / 2;
        // Half of width / 1.2 on each side: a window 64 wide and 27 high becomes about 53.3 high.
        v.top = centre + w / 2.4f;
        v.bottom = centre - w / 2.4f;
    }
    // Each edge is cut separately and nothing is shifted, so near a pole or the date line the
    // window may end up smaller than the proportions set above.
    v.top = std::min(v.top, 180.0f);
    v.bottom = std::max(v.bottom, 0.0f);
    v.left = std::min(v.left, 360.0f);
    v.right = std::max(v.right, 0.0f);
}

ChartView centredOn(const ChartView& v, float lat, float lon) {
    // One axis: [low, high] of the span around `centre`, kept within [0, limit].
    auto axis = [](float centre, float span, float limit, float& high, float& low) {
        high = centre + span / 2;
        low = centre - span / 2;
        // The low edge moves first because it needs the old high edge. Latitude 175 with a span of
        // 20 gives 165 to 185, which becomes 160 to 180.
        if (high > limit) low -= high - limit, high = limit;
        if (low < 0) high -= low, low = 0;
        // Matters when the span is larger than the limit: the two shifts then leave low at 0 and
        // high beyond the limit.
        high = std::min(high, limit);
    };
    ChartView c;
    axis(lat, v.top - v.bottom, 180.0f, c.top, c.bottom);
    axis(lon, v.left - v.right, 360.0f, c.left, c.right);
    return c;
}

void WindowStack::push(const ChartView& v) {
    // depth_ is the next slot to write and stops at kSlots - 1, so the index stays inside the
    // array however many pushes come.
    saved_[static_cast<size_t>(depth_)] = v;
    if (depth_ < kSlots - 1) ++depth_;
}

std::optional<ChartView> WindowStack::pop() {
    if (depth_ == 0) return std::nullopt;
    --depth_;
    return saved_[static_cast<size_t>(depth_)];
}

WindowStack& windowStack() {
    static WindowStack stack;
    return stack;
}

ChartView expandChart(WindowStack& stack, const ChartView& current, int regionCode) {
    // Popping uses the entry up, so repeated calls walk back through the earlier windows before
    // any default is considered.
    if (auto v = stack.pop()) return *v;
    if (regionCode >= 0x100) return defaultWindowForRegion(regionCode);
    // 142 and 115 are the latitude edges of the default below 0x100; longitude is not compared.
    // The wide window passes this test too, so expanding from it returns it again.
    if (current.top >= 142 && current.bottom <= 115) return {179, 91, 359, 181};
    return defaultWindowForRegion(regionCode);
}

namespace {
// Floats below 512 hold every multiple of 2^-15 exactly, so sums and
// differences of such values are exact too.
constexpr double kPanGrid = 32768.0;
float onPanGrid(double v) { return static_cast<float>(std::round(v * kPanGrid) / kPanGrid); }
}  // namespace

ChartView panned(const ChartView& v, PanDirection d) {
    // The edges are rounded before the step is taken from them, so the sums below are exact and an
    // opposite pan can cancel them.
    ChartView p{onPanGrid(v.top), onPanGrid(v.bottom), onPanGrid(v.left), onPanGrid(v.right)};
    const float dLat = onPanGrid((static_cast<double>(p.top) - p.bottom) * 0.25);
    // Taken as right minus left, so West subtracts it to raise both edges. A window from 307.5 to
    // 243.5 has a step of -16 and pans west to 323.5 and 259.5.
    const float dLon = onPanGrid((static_cast<double>(p.right) - p.left) * 0.25);  // negative
    switch (d) {
        case PanDirection::North: p.top += dLat, p.bottom += dLat; break;
        case PanDirection::South: p.top -= dLat, p.bottom -= dLat; break;
        case PanDirection::West: p.left -= dLon, p.right -= dLon; break;
        case PanDirection::East: p.left += dLon, p.right += dLon; break;
    }
    return p;
}

ZoomResult zoomBox(const ChartView& v, int x1, int y1, int x2, int y2, WindowStack& stack) {
    ZoomResult r;
    // Both sides must be under 3 pixels: a box 1 wide and 40 high is not a click. The result still
    // has its initial kind, Click.
    if (std::abs(x2 - x1) < 3 && std::abs(y2 - y1) < 3) return r;
    // Sorting the corners lets the drag start at any of them and keeps top above bottom in the new
    // window.
    const int xl = std::min(x1, x2), xr = std::max(x1, x2), yt = std::min(y1, y2), yb = std::max(y1, y2);
    const GeoOffset upperLeft = fromScreen(v, xl, yt), lowerRight = fromScreen(v, xr, yb);
    ChartView n{static_cast<float>(upperLeft.lat), static_cast<float>(lowerRight.lat),
                static_cast<float>(upperLeft.lon), static_cast<float>(lowerRight.lon)};
    // Comes before the push, so a refused zoom leaves the stack as it was.
    if (static_cast<double>(n.top) - n.bottom < 0.005) {
        r.kind = ZoomResult::TooClose;
        return r;
    }
    stack.push(v);
    // A drag straight down, with x1 equal to x2, ends here after the push, so the stack holds the
    // window although the chart does not change.
    if (n.top == n.bottom || n.left == n.right) {
        r.kind = ZoomResult::Flat;
        return r;
    }
    adjustAspect(n);
    r.kind = ZoomResult::Zoomed;
    r.window = n;
    return r;
}

std::optional<ChartView> sizeMap(const ChartView& v, std::span<const CodePoint> points, WindowStack& stack) {
    // Returns before the push, so a fit without points adds nothing to the stack.
    if (points.empty()) return std::nullopt;
    stack.push(v);
    // The starting values lie outside the code range 0 to 360000, so the first point replaces all
    // four.
    int32_t maxLat = -1, minLat = 9999999, maxLon = -1, minLon = 9999999;
    for (const CodePoint& p : points) {
        maxLat = std::max(maxLat, p.lat_code);
        minLat = std::min(minLat, p.lat_code);
        maxLon = std::max(maxLon, p.lon_code);
        minLon = std::min(minLon, p.lon_code);
    }
    // The margin also keeps a single point from giving an empty window: it becomes a 2 by 2 degree
    // box, which adjustAspect then widens to 3.4 degrees of longitude.
    ChartView n{maxLat * 0.001f + 1, minLat * 0.001f - 1, maxLon * 0.001f + 1, minLon * 0.001f - 1};
    adjustAspect(n);
    return n;
}

namespace {

// `degrees` is the distance from the equator or prime meridian, not negative, and `format` must
// take a char, an int and a double in that order.
std::string formatEdge(const char* format, char hemisphere, double degrees) {
    // Rounded to the tenth of a minute shown first, so that a value just
    // under a whole degree reads "01 00.0", not "00 60.0".
    const long tenths = std::lround(degrees * 600);
    // 12.092 degrees is 7255 tenths of a minute: 12 whole degrees and 55 tenths, shown as 05.5.
    const int whole = static_cast<int>(tenths / 600);
    const double minutes = static_cast<double>(tenths % 600) / 10;
    char buf[32];
    std::snprintf(buf, sizeof buf, format, hemisphere, whole, minutes);
    return buf;
}

// Hemisphere letter, whole degrees (at most `maxDegrees`), a blank, decimal
// minutes below 60: degrees x 1000 + minutes x 1000 / 60 (truncated);
// negative for the second hemisphere letter.
std::optional<int32_t> parseEdge(std::string_view text, char positive, char negative, int maxDegrees) {
    // Copied because atoi and strtod need a terminated string, which a string_view does not
    // promise.
    std::string t(text);
    size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    if (i >= t.size()) return std::nullopt;
    const char h = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i])));
    if (h != positive && h != negative) return std::nullopt;
    ++i;
    size_t degStart = i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    // At least one digit and at most three, which also keeps atoi within range.
    if (i == degStart || i - degStart > 3) return std::nullopt;
    const int degrees = std::atoi(t.substr(degStart, i - degStart).c_str());
    double minutes = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    // The minutes may be left out: "N45" reads as 45 degrees.
    if (i < t.size()) {
        const char* begin = t.c_str() + i;
        char* end = nullptr;
        minutes = std::strtod(begin, &end);
        // The first character must be a digit because strtod alone would also take a sign, "inf"
        // or "nan".
        if (end == begin || !std::isdigit(static_cast<unsigned char>(*begin))) return std::nullopt;
        for (const char* c = end; *c; ++c)
            if (*c != ' ') return std::nullopt;
    }
    // The limit itself is allowed, but nothing beyond it: "N90" passes and "N90 00.1" does not.
    if (degrees > maxDegrees || minutes >= 60 || (degrees == maxDegrees && minutes > 0)) return std::nullopt;
    // "N45 21.1" gives 45000 + 351 = 45351, as 351.67 is truncated.
    const int32_t value = degrees * 1000 + static_cast<int32_t>(minutes * 1000 / 60);
    return h == positive ? value : -value;
}

}  // namespace

std::string formatLatitudeEdge(float e) {
    return e >= 90 ? formatEdge("%c%02d %04.1f", 'N', e - 90.0) : formatEdge("%c%02d %04.1f", 'S', 90.0 - e);
}

std::string formatLongitudeEdge(float e) {
    return e >= 180 ? formatEdge("%c%03d %04.1f", 'W', e - 180.0) : formatEdge("%c%03d %04.1f", 'E', 180.0 - e);
}

std::optional<int32_t> parseLatitude(std::string_view text) {
    auto v = parseEdge(text, 'N', 'S', 90);
    if (!v) return std::nullopt;
    // "S12 05.5" parses to -12091 and so becomes 77909.
    return 90000 + *v;
}

std::optional<int32_t> parseLongitude(std::string_view text) {
    auto v = parseEdge(text, 'W', 'E', 180);
    if (!v) return std::nullopt;
    int32_t value = *v < 0 ? 360000 + *v : *v;  // east: 360000 - value
    value += 180000;
    // "E005 30.0" goes from -5500 to 354500, then 534500, and wraps to 174500. Exactly 360000 is
    // kept, so W180 and E180 both give the left limit rather than 0.
    if (value > 360000) value -= 360000;
    return value;
}

Status saveBigPicture(const std::filesystem::path& dir, const ChartView& v) {
    // Four floats make the 16 bytes that bigPictureWindow insists on, in the order it reads them.
    // The edges are checked there, not here.
    platform::ByteWriter w;
    w.f32(v.top);
    w.f32(v.bottom);
    w.f32(v.left);
    w.f32(v.right);
    if (platform::writeFileAtomically(dir / "BIG.DAT", w.data())) return {};
    return Error{ErrorKind::Failed, "The Big Picture could not be saved in BIG.DAT."};
}

}  // namespace cw::chart
