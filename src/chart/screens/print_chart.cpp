// Print Chart: the chart area of the screen, as drawn, as one page.
#include "chart/screens/print_commands.h"
#include "ui/draw.h"

namespace cw::chart {

int printChartCommand(session::Session& session) {
    ui::kit().hideCursor();
    ui::showStatus("One Moment Please");
    ui::kit().showCursor();
    // Not ready: message 57 is shown and nothing goes out.
    (void)ui::printPicture(kPrintLeft, kPrintTop, kPrintRight, kPrintBottom);
    ui::kit().hideCursor();
    ui::showStatus("");
    ui::kit().showCursor();
    return 2;
}

}  // namespace cw::chart
