#include "reports/screens/report_window.h"

#include <filesystem>

#include "platform/files.h"
#include "reports/navlog.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/messages.h"
#include "ui/printer_channel.h"
#include "ui/tk_draw.h"
#include "ui/window.h"

namespace cw::reports {

namespace {

constexpr int kTextX = 8;
constexpr int kLinesY = 28;
constexpr int kLineStep = 16;
constexpr int kLineChars = 78;

ui::Window& momentWindow() {
    static ui::Window w = [] {
        ui::Window m;
        m.left = 350;
        m.top = 440;
        m.right = 650;
        m.bottom = 560;
        m.labels = {{ui::pixelX(m.left) + 28, ui::pixelY(m.top) + 22, std::string(kOneMomentMessage), 0, 15, 0}};
        return m;
    }();
    return w;
}

struct ReportState {
    const TextReport* report = nullptr;
    int first = 0;
};
ReportState& state() {
    static ReportState s;
    return s;
}

void drawReportLines() {
    const ReportState& s = state();
    ui::tk::hidden([&] {
        for (int k = 0; k < kReportVisibleLines; ++k) {
            const size_t i = static_cast<size_t>(s.first + k);
            std::string text = i < s.report->lines.size() ? s.report->lines[i] : std::string();
            text.resize(kLineChars, ' ');
            ui::tk::text(ui::FontId::System16, text, 0, 15, kTextX, kLinesY + kLineStep * k);
        }
    });
}

int scrollReport(int code) {
    ReportState& s = state();
    const int count = static_cast<int>(s.report->lines.size());
    const int last = std::max(0, count - kReportVisibleLines);
    int f = s.first;
    if (code == ui::kNavPageForward) f += kReportVisibleLines - 1;
    if (code == ui::kNavLineForward) f += 1;
    if (code == ui::kNavPageBack) f -= kReportVisibleLines - 1;
    if (code == ui::kNavLineBack) f -= 1;
    f = std::clamp(f, 0, last);
    if (f != s.first) {
        s.first = f;
        drawReportLines();
    }
    return ui::kCarryOn;
}

}  // namespace

bool usableReportName(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (!name.empty() && name.find_first_of("*?\"<>|") == std::string::npos) return true;
    ui::showProblemText(std::string(kBadFileNameMessage));
    return false;
}

namespace {

void writeReport(const std::string& path, const std::string& text) {
    if (path.empty() || !usableReportName(path)) return;
    // The picked name lies in the file dialog's folder; the message names it as picked.
    const std::filesystem::path file = ui::Context::current().pathOf(path);
    std::error_code ec;
    if (std::filesystem::exists(file, ec) && ui::askYesNo(ui::kMsgFileExists, ui::kAskWarning) != 1) return;
    if (!platform::writeFileAtomically(file, text)) ui::showProblemText("The file " + path + " could not be written.");
}

}  // namespace

void openOneMoment() { ui::openWindow(momentWindow()); }
void closeOneMoment() { ui::closeWindow(momentWindow()); }

int showTextReport(const TextReport& report) {
    ReportState& s = state();
    s.report = &report;
    s.first = 0;
    ui::Window w;
    w.left = 0;
    w.top = 0;
    w.right = 999;
    w.bottom = 999;
    w.title = report.title;
    w.controls = {ui::closeBox(), ui::keyHandler(kActionReportKeys),
                  ui::pushButton(200, 440, "Print", 0, kActionReportPrint, ui::letterKeys('p')),
                  ui::pushButton(360, 440, "File", 0, kActionReportFile, ui::letterKeys('f'))};
    ui::openWindow(w);
    drawReportLines();
    ui::registerKeyAction(kActionReportKeys, 1, [](int, int code) { return scrollReport(code); });
    ui::registerAction(kActionReportPrint, 1, [&](int) {
        if (report.print) report.print();
        return ui::kCarryOn;
    });
    ui::registerAction(kActionReportFile, 1, [&](int) {
        if (report.save) report.save();
        drawReportLines();
        return ui::kCarryOn;
    });
    ui::kit().showCursor();
    ui::runDialog();
    ui::kit().hideCursor();
    ui::registerKeyAction(kActionReportKeys, 1, {});
    ui::registerAction(kActionReportPrint, 1, {});
    ui::registerAction(kActionReportFile, 1, {});
    ui::closeWindow(w);
    s.report = nullptr;
    return 2;
}

int textReportFirstLine() { return state().first; }

void printReportText(const std::string& text) {
    if (!ui::printerReady()) return;  // the channel has shown the printer problem
    ui::printText(text);
    (void)ui::endPrintJob();
}

void saveReportText(const std::string& title, std::string_view pattern, ui::FileKind kind, const std::string& text) {
    writeReport(ui::chooseFile(title, pattern, {{"Save", 'S'}}, kind), text);
}

void saveReportText(const std::string& title, std::string_view pattern, std::string_view extension,
                    const std::string& text) {
    std::string path = ui::chooseFile(title, pattern, {{"Save", 'S'}});
    if (path.empty()) return;
    if (std::filesystem::path(path).filename().string().find('.') == std::string::npos) path += extension;
    writeReport(path, text);
}

}  // namespace cw::reports
