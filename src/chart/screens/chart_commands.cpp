#include "chart/screens/chart_commands.h"

#include "ui/draw.h"
#include "ui/input.h"

namespace cw::chart {

int chartPress(int, int, int) {
    ui::flushLeftPresses();
    return 2;
}

// Until the layers are drawn: the white chart area with the framed status
// box along its foot.
void redrawChart() {
    ui::kit().hideCursor();
    ui::setPenColour(15);
    ui::drawRect(3, 75, 17, 640, 480);
    ui::setPenColour(0);
    ui::drawRect(0, 77, 448, 560, 478);
    ui::kit().showCursor();
}

}  // namespace cw::chart
