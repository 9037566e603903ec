// Where the chart's labels go. While the layers draw, each symbol marks the
// pixels it covers and each label is asked for with the place it takes
// beside its symbol. After the last layer the labels are placed, the most
// important kinds first: each at the first of its places (its usual one,
// then around its symbol) that covers no symbol pixel and keeps blank
// pixels between it and every label placed before it; a label with no such
// place is left out. So no label prints over another or over a symbol, and
// no symbol drawn later covers a label.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace cw::chart {

// A rectangle of pixels, both corners included.
struct PixelBox {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left || bottom < top; }
    bool overlaps(const PixelBox& o) const {
        return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
    }
};

// The smallest box holding both (either may be empty).
inline PixelBox unite(const PixelBox& a, const PixelBox& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top, a.right > b.right ? a.right : b.right,
            a.bottom > b.bottom ? a.bottom : b.bottom};
}

// Labels' colour: dark grey, 7.5 : 1 on the white chart.
inline constexpr int kLabelColour = 8;

// The kinds of label in the order they are placed (the first wins a place).
enum class LabelKind : uint8_t { UserWaypoint, Airport, Vor, Ndb, Runway, Intersection, Airspace, Airway, City };

class LabelPlacement {
public:
    LabelPlacement();

    // Forgets the symbols and labels of the last redraw (keeps the memory).
    // `marking` false: no label will be asked for, so symbols mark nothing.
    void clear(bool marking = true);

    // What a symbol covers: a box, a line as the layers draw it (with a
    // pixel of slack either side), the outline of a circle of radius r.
    void markBox(int left, int top, int right, int bottom);
    void markLine(double x1, double y1, double x2, double y2);
    void markCircle(int cx, int cy, int r);
    bool marked(int x, int y) const;

    // A label of one line, or two (split at '\n', each centred under the
    // widest): drawn in SYSTEM08 with the text cell's top-left at (x, y)
    // where that is free, else beside `symbol` (the box of what it names).
    void add(LabelKind kind, std::string_view text, int colour, int x, int y, const PixelBox& symbol);

    // Places and draws the labels asked for since clear(), in the chart area.
    void place();

    struct Placed {
        PixelBox box;  // the glyphs' pixels
        LabelKind kind;
        int colour;
        std::array<char, 48> chars;
        uint8_t length;
        std::string_view text() const { return {chars.data(), length}; }
    };
    // The labels the last place() drew, in the order it drew them.
    const std::vector<Placed>& placed() const { return placed_; }

private:
    struct Request {
        LabelKind kind;
        uint8_t colour;
        uint8_t length;
        uint32_t order;
        int x, y;
        PixelBox symbol;
        std::array<char, 48> text;
    };
    // A bit a pixel of the screen, and the rows set since it was cleared.
    struct Mask {
        std::vector<uint64_t> bits;
        int top = 1 << 20, bottom = -1;
    };
    static void setSpan(Mask& m, int y, int x1, int x2);
    static bool anySet(const Mask& m, const PixelBox& b);
    static void setBox(Mask& m, PixelBox b);
    static void clearMask(Mask& m);
    void placeOne(const Request& r);

    Mask symbols_, labels_;
    bool marking_ = true;
    std::vector<Request> requests_;
    std::vector<uint32_t> order_;
    std::vector<Placed> placed_;
};

}  // namespace cw::chart
