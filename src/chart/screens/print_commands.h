// Chart printing and the Chart menu's recorded track: the Printer Setup
// dialog, the Output menu's Print Chart and the Chart menu's Track command.
#pragma once

#include <string>
#include <vector>

#include "session/session.h"
#include "ui/printer_channel.h"

namespace cw::chart {

// The chart area as Print Chart sends it (inclusive corners).
inline constexpr int kPrintLeft = 79, kPrintTop = 16, kPrintRight = 639, kPrintBottom = 439;

// The scales the dialog accepts.
inline constexpr double kMinPrintScale = 0.1, kMaxPrintScale = 10.0;

// Printer Setup: the device list of BDRV.PDT, orientation, port and the two
// scales, starting from `settings`. On OK returns true with `settings`
// changed; cancelled leaves it as it was. The caller keeps the result.
bool printerSetupDialog(ui::PrinterSettings& settings);

// The "%6.3f" text of a scale, and the text read back (nullopt-like: false
// when it holds no number in the accepted range).
std::string scaleText(double scale);
bool parseScale(const std::string& text, double& scale);

// Print Chart: the chart area of the screen as one page through the printer
// channel (PostScript or PNG by the chosen device). Returns 2.
int printChartCommand(session::Session& session);

// Track: choose a GPX file to draw as the recorded track, or clear it.
// Returns 1 when the track changed (redraw), else 2.
int trackCommand(session::Session& session);

}  // namespace cw::chart
