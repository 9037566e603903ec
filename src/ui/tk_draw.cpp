/*
 * Wraps the drawing layer so that a colour and the needed fill pattern or line style are set
 * together before each shape. The calls leave the pen colour changed.
 */
#include "ui/tk_draw.h"

#include <array>

namespace cw::ui::tk {

void line(int x1, int y1, int x2, int y2, int colour) { drawLine(x1, y1, x2, y2, colour); }

void fill(int x1, int y1, int x2, int y2, int colour) {
    kit().fillPattern(1);
    setPenColour(colour);
    drawRect(3, x1, y1, x2, y2);
}

void frame(int x1, int y1, int x2, int y2, int colour) {
    kit().lineStyle(0);
    setPenColour(colour);
    drawRect(0, x1, y1, x2, y2);
}

void dottedFrame(int x1, int y1, int x2, int y2, int colour) {
    static constexpr std::array<int, 2> kDots{1, 1};
    kit().defineLineStyle(4, kDots);
    kit().lineStyle(4);
    setPenColour(colour);
    drawRect(0, x1, y1, x2, y2);
    // Back to style 0, so that lines drawn later do not come out dotted.
    kit().lineStyle(0);
}

void text(FontId font, std::string_view s, int fg, int bg, int x, int y, int face) {
    drawText(font, s, fg, bg, x, y, face);
}

int textWidth(FontId font, std::string_view s, int face) { return ui::textWidth(font, s, face); }

}  // namespace cw::ui::tk
