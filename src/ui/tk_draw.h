// Small drawing helpers the toolkit's own code shares (lines, boxes, text
// in a chosen font and face), over the drawing layer.
#pragma once

#include <string_view>

#include "ui/draw.h"

namespace cw::ui::tk {

void line(int x1, int y1, int x2, int y2, int colour);
void fill(int x1, int y1, int x2, int y2, int colour);
void frame(int x1, int y1, int x2, int y2, int colour);
// Dotted (line style 4) one-pixel frame.
void dottedFrame(int x1, int y1, int x2, int y2, int colour);
// Text with its cell top-left at (x, y), glyphs fg, rest of the cells bg.
void text(FontId font, std::string_view s, int fg, int bg, int x, int y, int face = 0);
int textWidth(FontId font, std::string_view s, int face = 0);

// Runs f with the mouse cursor hidden.
template <class F>
void hidden(F&& f) {
    kit().hideCursor();
    f();
    kit().showCursor();
}

}  // namespace cw::ui::tk
