// The printer channel: text reports and screen pictures sent to the chosen
// printer port (LPT1-LPT3, each leading to a spooler queue or a folder, see
// platform/printer.h).
//
// A text report is one print job:
//     if (!printerReady()) return 0x803;   // message 57 shown already
//     for (...) printText(line);           // the report's own "\r\n"
//     endPrintJob();                       // hands the job over
// A job left open is handed over at the next printerReady() or when the
// program ends. Pictures (printPicture, printScreen) are jobs of their own,
// so a print-screen key in the middle of a report leaves it whole: the screen
// rectangle with colours turned into the monochrome patterns below, as a
// PostScript page or a PNG image as the chosen device of BDRV.PDT says.
#pragma once

#include <string_view>

#include "platform/printer.h"

namespace cw::ui {

// The printer fields of SETUP.DAT (the shell hands them over at start-up
// and after Printer Setup).
struct PrinterSettings {
    int port = 0;   // 0 LPT1, 1 LPT2, 2 LPT3; anything else prints nothing
    int model = 0;  // 0-based entry of the device table
    int mode = 0;   // orientation: 1 landscape, anything else portrait (PostScript pages)
    double scaleH = 1.0, scaleV = 1.0;
};
void setPrinterSettings(const PrinterSettings& settings);
const PrinterSettings& printerSettings();

// Shows the printer problem to the user (the shell installs message 57);
// nullptr restores the default, which prints the text on stderr.
using PrinterProblemHandler = void (*)();
void setPrinterProblemHandler(PrinterProblemHandler handler);
inline constexpr std::string_view kPrinterProblemText =
    "There is a problem with the printer, please check the printer settings and the printer.";

// Starts a text job on the chosen port (or on `port`). False (after the
// problem was shown once) when the port leads nowhere or its destination
// cannot take output.
[[nodiscard]] bool printerReady();
[[nodiscard]] bool printerReady(int port);
// Appends the bytes unchanged to the job. Without an open job it opens one
// as printerReady() does; after a failed readiness test it sends nothing.
void printText(std::string_view text);
// Hands the open job to its destination. False when nothing could be
// delivered (the problem is shown); true when there was nothing to send.
bool endPrintJob();

// The colour-to-pattern table: colours 7 and 15 white, 14 a 50 % checker,
// all others black.
const platform::PatternTable& colourPatterns();

// Prints the rectangle (inclusive corners) of the screen of kit(), with the
// mouse cursor hidden meanwhile. False when nothing was printed.
bool printPicture(int left, int top, int right, int bottom);
// The whole screen; the key reader calls it for Shift-F10 and Ctrl-F10.
bool printScreen();

}  // namespace cw::ui
