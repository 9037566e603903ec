#include "reports/screens/navlog_screen.h"

#include <filesystem>

#include "aircraft/aircraft.h"
#include "aircraft/weight_balance.h"
#include "compute/legs.h"
#include "platform/files.h"
#include "reports/navlog.h"
#include "reports/screens/report_window.h"
#include "route/route.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/file_picker.h"
#include "ui/messages.h"
#include "ui/printer_channel.h"
#include "ui/tk_draw.h"
#include "ui/window.h"

namespace cw::reports {

namespace {

// Message numbers of the texts this window shows.
constexpr ui::MessageId kMsgNoRoute = 7;
constexpr ui::MessageId kMsgNotEnoughPoints = 10;
constexpr ui::MessageId kMsgWindsTooStrong = 18;

constexpr int kTextX = 4;
constexpr int kTitleY = 26;
constexpr int kLinesY = 62;
constexpr int kLineStep = 18;
constexpr int kLineChars = 79;

struct LogState {
    bool open = false;
    std::vector<std::string> lines;
    std::vector<std::string> shown;  // the lines folded to the window's width
    int first = 0;
};

LogState& state() {
    static LogState s;
    return s;
}

ui::Window logWindow() {
    ui::Window w;
    w.left = 0;
    w.top = 0;
    w.right = 999;
    w.bottom = 999;
    w.title = "Flight Plan";
    w.controls = {ui::closeBox(),
                  ui::keyHandler(kActionLogKeys),
                  ui::pushButton(200, 440, "Print", 0, kActionLogPrint, ui::letterKeys('p')),
                  ui::pushButton(360, 440, "Save", 0, kActionLogSave, ui::letterKeys('s'))};
    return w;
}

// Words of a line too long for the window, folded at blanks (after a comma
// where there is one: the list of legs), the continuation indented.
void foldWords(const std::string& line, std::vector<std::string>& out) {
    const size_t width = kLineChars;
    std::string indent;
    for (size_t pos = 0; pos != std::string::npos; pos = line.find_first_not_of(' ', pos)) {
        const size_t room = width - indent.size();
        size_t end = line.size();
        if (end - pos > room) {
            const size_t comma = line.rfind(", ", pos + room - 1);
            end = comma != std::string::npos && comma > pos ? comma + 1 : line.rfind(' ', pos + room);
            if (end == std::string::npos || end <= pos) end = pos + room;
        }
        out.push_back(indent + line.substr(pos, end - pos));
        pos = end;
        indent = "    ";
    }
}

// The saved and printed log keep their long lines whole (a leg's flag at
// column 70, the warnings after the totals); the window folds them so that
// nothing is lost at its edge. A flag set off by blanks moves left to end at
// the edge, or onto a line of its own there.
std::vector<std::string> windowLines(const std::vector<std::string>& lines) {
    const size_t width = kLineChars;
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        const size_t gap = line.size() <= width ? std::string::npos : line.rfind("  ");
        const size_t head_end = gap == std::string::npos ? gap : line.find_last_not_of(' ', gap);
        if (line.size() <= width) {
            out.push_back(line);
        } else if (head_end == std::string::npos || line.size() - gap - 2 > width) {
            foldWords(line, out);
        } else {
            const std::string head = line.substr(0, head_end + 1), tail = line.substr(gap + 2);
            if (head.size() + 2 + tail.size() <= width) {
                out.push_back(head + std::string(width - head.size() - tail.size(), ' ') + tail);
                continue;
            }
            if (head.size() <= width) out.push_back(head);
            else foldWords(head, out);
            out.push_back(std::string(width - tail.size(), ' ') + tail);
        }
    }
    return out;
}

std::string padded(std::string s) {
    if (s.size() > kLineChars) s.resize(kLineChars);
    s.resize(kLineChars, ' ');
    return s;
}

void drawTitles() {
    ui::tk::hidden([] {
        ui::tk::text(ui::FontId::System16, padded(logTitleLine1()), 1, 15, kTextX, kTitleY);
        ui::tk::text(ui::FontId::System16, padded(std::string(kLogTitleLine2)), 1, 15, kTextX, kTitleY + 16);
        ui::tk::line(kTextX, kTitleY + 33, kTextX + 8 * kLineChars, kTitleY + 33, 1);
    });
}

void drawLines() {
    const LogState& s = state();
    ui::tk::hidden([&] {
        for (int k = 0; k < kLogVisibleLines; ++k) {
            const size_t i = static_cast<size_t>(s.first + k);
            ui::tk::text(ui::FontId::System16, padded(i < s.shown.size() ? s.shown[i] : std::string()), 0, 15, kTextX,
                         kLinesY + kLineStep * k);
        }
    });
}

}  // namespace


const std::vector<std::string>& navigationLogLines() { return state().lines; }
const std::vector<std::string>& navigationLogWindowLines() { return state().shown; }
int navigationLogFirstLine() { return state().first; }

int scrollNavigationLog(int code) {
    LogState& s = state();
    const int first = scrolledFirstLine(s.first, static_cast<int>(s.shown.size()), code);
    if (first != s.first) {
        s.first = first;
        drawLines();
    }
    return ui::kCarryOn;
}

int printNavigationLog(session::Session& session) {
    if (!ui::printerReady()) return ui::kCarryOn;  // the channel has shown the printer problem
    const LogState& s = state();
    ui::printText(navigationLogPrintText(s.lines, session.userName(), todayText(), session.aircraft().identity.make));
    (void)ui::endPrintJob();
    return ui::kCarryOn;
}

int saveNavigationLog() {
    const std::string path = ui::chooseFile("Save Flight Log", "*.LOG", {{"Save", 'S'}}, ui::FileKind::FlightLog);
    if (path.empty()) return ui::kCarryOn;
    const std::filesystem::path file = ui::Context::current().pathOf(path);  // in the dialog's folder
    std::error_code ec;
    if (std::filesystem::exists(file, ec) && ui::askYesNo(ui::kMsgFileExists, ui::kAskWarning) != 1)
        return ui::kCarryOn;
    if (!platform::writeFileAtomically(file, navigationLogFileText(state().lines)))
        ui::showProblemText("The flight log could not be written to " + path + ".");
    return ui::kCarryOn;
}

int showNavigationLog(session::Session& session) {
    LogState& s = state();
    if (s.open) return 2;
    (void)session.loadAircraft();  // the file may have changed behind the menus
    const aircraft::Aircraft& ac = session.aircraft();
    route::Route& route = session.route();
    if (auto why = navigationLogRefusal(route, ac)) {
        ui::showMessage(*why == kNoRouteMessage ? kMsgNoRoute : kMsgNotEnoughPoints);
        return 2;
    }
    auto result = withOneMoment([&] { return makeNavigationLog(route, ac, session.ensureLoading(), session.legs(),
                                                                    session.gridMora(),
                                                                    session.planningLimits().reserve_min); });
    if (result.refusal) {
        ui::showMessage(*result.refusal == compute::kWindsTooStrongMessage ? kMsgWindsTooStrong
                        : *result.refusal == kNoRouteMessage                ? kMsgNoRoute
                                                                            : kMsgNotEnoughPoints);
        return 2;
    }

    s.open = true;
    s.lines = std::move(result.lines);
    s.shown = windowLines(s.lines);
    s.first = 0;
    ui::Window w = logWindow();
    ui::openWindow(w);
    drawTitles();
    drawLines();
    ui::registerKeyAction(kActionLogKeys, 1, [](int, int code) { return scrollNavigationLog(code); });
    ui::registerAction(kActionLogPrint, 1, [&session](int) { return printNavigationLog(session); });
    ui::registerAction(kActionLogSave, 1, [](int) {
        const int r = saveNavigationLog();
        drawTitles();
        drawLines();
        return r;
    });
    ui::kit().showCursor();
    ui::runDialog();
    ui::kit().hideCursor();
    ui::registerKeyAction(kActionLogKeys, 1, {});
    ui::registerAction(kActionLogPrint, 1, {});
    ui::registerAction(kActionLogSave, 1, {});
    ui::closeWindow(w);
    s.lines.clear();
    s.shown.clear();
    s.open = false;
    return 2;
}

}  // namespace cw::reports
