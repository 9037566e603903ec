#include "shell/cursor_readout.h"

#include <cstdio>

#include "ui/draw.h"

namespace cw::shell {

namespace {

const std::string kBlankLatitude(6, ' ');
const std::string kBlankLongitude(7, ' ');

// Degrees and truncated minutes of a non-negative angle.
std::string degMin(const char* format, char hemisphere, double angle) {
    int deg = static_cast<int>(angle);
    int min = static_cast<int>((angle - deg) * 60.0);
    char buf[32];
    std::snprintf(buf, sizeof buf, format, hemisphere, deg, min);
    return buf;
}

}  // namespace

CursorTexts cursorTexts(const chart::ChartView& v, int x, int y) {
    const double top = v.top, bottom = v.bottom, left = v.left, right = v.right;
    const double lat = top + (top - bottom) * (y - 20) * (-1.0 / 420.0);
    const double lon = left + (left - right) * (x - 75) * (-1.0 / 565.0);

    CursorTexts t{kBlankLatitude, kBlankLongitude};
    const bool latBlank = lat > 180.0 || lat < 0.0 || y < 18 || y > 440;
    if (!latBlank)
        t.latitude = lat >= 90.0 ? degMin("%c%02d %02d", 'N', lat - 90.0)
                                 : degMin("%c%02d %02d", 'S', 90.0 - lat);
    const bool lonBlank = lon > 360.0 || lon < 0.0 || x < 76 || latBlank;
    if (lonBlank) {
        t.latitude = kBlankLatitude;
    } else {
        t.longitude = lon >= 180.0 ? degMin("%c%03d %02d", 'W', lon - 180.0)
                                   : degMin("%c%03d %02d", 'E', 180.0 - lon);
    }
    return t;
}

void showCursorPosition(CursorReadout& readout, const chart::ChartView& view, int x, int y) {
    CursorTexts t = cursorTexts(view, x, y);
    auto& kit = ui::kit();
    if (!readout.shownOnce || t.latitude != readout.shown.latitude) {
        kit.hideCursor();
        ui::drawText(ui::FontId::System08, t.latitude, 1, 15, 5, 405);
        kit.showCursor();
    }
    if (!readout.shownOnce || t.longitude != readout.shown.longitude) {
        kit.hideCursor();
        ui::drawText(ui::FontId::System08, t.longitude, 1, 15, 5, 425);
        kit.showCursor();
    }
    readout.shown = t;
    readout.shownOnce = true;
}

void resetCursorPosition(CursorReadout& readout) { readout.shownOnce = false; }

}  // namespace cw::shell
