#include "navdb/screens/airport_info_screen.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "navdb/airport_info.h"
#include "navdb/screens/screen_actions.h"
#include "platform/files.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/file_picker.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/printer_channel.h"
#include "ui/tk_draw.h"
#include "ui/window.h"

namespace cw::navdb {

namespace {


// The information window: labels in a column of their own, the texts
// right of it, 20 rows visible.
constexpr int kInfoLeft = 60, kInfoTop = 40, kInfoRight = 940, kInfoBottom = 960;
constexpr int kLabelX = 52, kTextX = kLabelX + 8 * 16, kRowsY = 48, kRowStep = 18, kVisibleRows = 20;
constexpr int kTextChars = 48;

struct InfoRow {
    std::string label;
    std::string text;
};

// The window rows: the information lines, a text too long for the window
// continued on the next row at a double blank in the row's second half (the
// bit-set lists; a frequency keeps its description beside it) or a blank.
std::vector<InfoRow> windowRows(const std::vector<AirportInfoLine>& lines) {
    std::vector<InfoRow> rows;
    for (const AirportInfoLine& l : lines) {
        std::string rest = l.text;
        std::string label = l.label;
        do {
            size_t cut = rest.size();
            if (cut > kTextChars) {
                cut = rest.rfind("  ", kTextChars);
                if (cut == std::string::npos || cut < kTextChars / 2) cut = rest.rfind(' ', kTextChars);
                if (cut == std::string::npos || cut == 0) cut = kTextChars;
            }
            rows.push_back({label, rest.substr(0, cut)});
            rest = rest.substr(std::min(rest.size(), rest.find_first_not_of(' ', cut)));
            label.clear();
        } while (!rest.empty());
    }
    return rows;
}

struct InfoState {
    std::vector<InfoRow> rows;
    int first = 0;
};

InfoState& info() {
    static InfoState s;
    return s;
}

std::string padded(std::string s, size_t chars) {
    s.resize(chars, ' ');
    return s;
}

void drawInfoRows() {
    const InfoState& s = info();
    ui::tk::hidden([&] {
        for (int k = 0; k < kVisibleRows; ++k) {
            const size_t i = static_cast<size_t>(s.first + k);
            const InfoRow row = i < s.rows.size() ? s.rows[i] : InfoRow{};
            const int y = kRowsY + kRowStep * k;
            ui::tk::text(ui::FontId::System16, padded(row.label, 16), 1, 15, kLabelX, y);
            ui::tk::text(ui::FontId::System16, padded(row.text, kTextChars), 0, 15, kTextX, y);
        }
    });
}

int scrollInfo(int code) {
    InfoState& s = info();
    const int last = std::max(0, static_cast<int>(s.rows.size()) - kVisibleRows);
    int first = s.first;
    if (code == ui::kNavLineBack) first -= 1;
    else if (code == ui::kNavLineForward) first += 1;
    else if (code == ui::kNavPageBack) first -= kVisibleRows;
    else if (code == ui::kNavPageForward) first += kVisibleRows;
    first = std::clamp(first, 0, last);
    if (first != s.first) {
        s.first = first;
        drawInfoRows();
    }
    return ui::kCarryOn;
}

// Whether the obsolete-data caution was shown in this run.
struct CautionState {
    bool shown = false;
};
bool& cautionShown(session::Session& session) { return session.screenState<CautionState>().shown; }

enum class ExistingFile { Keep, Append, Replace };

// A file of that name is there: the pilot may gather several airports in
// one file, write over it, or keep it as it is (Cancel, Esc).
ExistingFile askAppendOrReplace() {
    ui::Window w;
    w.left = 250;
    w.top = 300;
    w.right = 750;
    w.bottom = 700;
    w.frameColour = 1;
    w.bodyColour = 14;
    w.title = "WARNING";
    int y = 170;
    for (const std::string& line :
         ui::wrapMessage("File Exists! Do you want to add this airport to it, or replace it?")) {
        w.labels.push_back({190, y, line, 4, 14, 0});
        y += 16;
    }
    w.controls = {ui::pushButton(190, 304, "Append", 0, kActionAirportFileExists, ui::letterKeys('a')),
                  ui::pushButton(290, 304, "Replace", 0, kActionAirportFileExists + 1, ui::letterKeys('r')),
                  ui::pushButton(390, 304, "Cancel", 0, kActionAirportFileExists + 2, ui::letterKeys('c')),
                  ui::closeBox()};
    ExistingFile answer = ExistingFile::Keep;
    ui::registerAction(kActionAirportFileExists, 3, [&](int offset) {
        answer = offset == 0 ? ExistingFile::Append : offset == 1 ? ExistingFile::Replace : ExistingFile::Keep;
        return int{ui::kDone};
    });
    ui::openWindow(w);
    const int r = ui::runDialog();
    ui::closeWindow(w);
    ui::registerAction(kActionAirportFileExists, 3, {});
    return r == ui::kDone ? answer : ExistingFile::Keep;
}

// What the file holds with this airport's text after it, on a line of its own.
std::optional<std::string> withTextAppended(const std::filesystem::path& path, const std::string& text) {
    auto held = platform::readWholeFile(path);
    if (!held) return std::nullopt;
    std::string all(held->begin(), held->end());
    if (!all.empty() && all.back() != '\n') all += "\r\n";
    return all + text;
}

}  // namespace

int saveAirportInfo(const std::filesystem::path& dir, const AptRecord& apt) {
    const std::string path =
        ui::chooseFile("Save Airport Data", "*.APT", {{"Save", 'S'}}, ui::FileKind::AirportData);
    if (path.empty()) return ui::kCarryOn;
    std::string text = airportInfoText(airportInfoLines(dir, apt));
    const std::filesystem::path file = ui::Context::current().pathOf(path);  // in the dialog's folder
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        const ExistingFile how = askAppendOrReplace();
        if (how == ExistingFile::Keep) return ui::kCarryOn;
        if (how == ExistingFile::Append) {
            auto all = withTextAppended(file, text);
            if (!all) {
                ui::showProblemText("The airport data could not be added to " + path + ": it cannot be read.");
                return ui::kCarryOn;
            }
            text = std::move(*all);
        }
    }
    if (!platform::writeFileAtomically(file, text))
        ui::showProblemText("The airport data could not be written to " + path + ".");
    return ui::kCarryOn;
}

int printAirportInfo(const std::filesystem::path& dir, const AptRecord& apt) {
    if (!ui::printerReady()) return ui::kCarryOn;  // the channel has shown the printer problem
    ui::printText(airportInfoText(airportInfoLines(dir, apt)));
    (void)ui::endPrintJob();
    return ui::kCarryOn;
}

void showAirportInfo(session::Session& session, const AptRecord& apt) {
    const std::filesystem::path dir = session.folder();
    InfoState& s = info();
    const InfoState outer = s;  // an information window opened over another keeps that one's rows
    s.rows = windowRows(airportInfoLines(dir, apt));
    s.first = 0;
    ui::Window w;
    w.left = kInfoLeft;
    w.top = kInfoTop;
    w.right = kInfoRight;
    w.bottom = kInfoBottom;
    w.frameColour = 1;
    w.bodyColour = 15;
    w.title = "Airport Information";
    w.controls = {ui::closeBox(), ui::keyHandler(kActionAirportKeys),
                  ui::scrollBar(kTextX + 8 * kTextChars + 6, kRowsY - 2, kRowsY + kRowStep * kVisibleRows),
                  ui::pushButton(200, 424, "Save", 0, kActionAirportSave, ui::letterKeys('s')),
                  ui::pushButton(300, 424, "Print", 0, kActionAirportPrint, ui::letterKeys('p')),
                  ui::pushButton(400, 424, "Close", 0, ui::kActionDone, ui::letterKeys('c'))};
    ui::registerKeyAction(kActionAirportKeys, 1, [](int, int code) { return scrollInfo(code); });
    ui::registerAction(kActionAirportSave, 1, [dir, apt](int) {
        const int r = saveAirportInfo(dir, apt);
        drawInfoRows();
        return r;
    });
    ui::registerAction(kActionAirportPrint, 1, [dir, apt](int) { return printAirportInfo(dir, apt); });
    ui::openWindow(w);
    drawInfoRows();
    ui::runDialog();
    ui::closeWindow(w);
    ui::registerKeyAction(kActionAirportKeys, 1, {});
    ui::registerAction(kActionAirportSave, 2, {});
    s = outer;
}

int airportInfoCommand(session::Session& session) {
    const std::optional<AptRecord> apt = std::exchange(session.airportToShow(), std::nullopt);
    if (apt) showAirportInfo(session, *apt);
    return 2;
}

bool navDataCautionShown(session::Session& session) { return cautionShown(session); }
void setNavDataCautionShown(session::Session& session, bool shown) { cautionShown(session) = shown; }

void checkNavDataAge(session::Session& session) {
    if (cautionShown(session) || !navDataObsolete(session.folder(), today())) return;
    cautionShown(session) = true;
    ui::Window w;
    w.left = 150;
    w.top = 330;
    w.right = 850;
    w.bottom = 630;
    w.frameColour = 4;
    w.bodyColour = 15;
    w.title = "CAUTION";
    int y = ui::pixelY(w.top) + 28;
    for (const std::string& line : navDataCautionLines(navDataSource(session.folder()))) {
        w.labels.push_back({ui::pixelX(w.left) + 24, y, line, 0, 15, 0});
        y += 16;
    }
    w.controls = {ui::closeBox(),
                  ui::pushButton(300, y + 14, "OK", 0, ui::kActionDone, ui::letterKeys('o'))};
    // Keys typed ahead reach what they were typed for, not this window.
    ui::holdTypedKeys();
    ui::openWindow(w);
    ui::runDialog();
    ui::closeWindow(w);
    ui::releaseTypedKeys();
}

int checkNavDataCommand(session::Session& session) {
    checkNavDataAge(session);
    return 2;
}

void showNavDataEffective(session::Session& session, int x, int y, int fg, int bg) {
    const std::string text = navDataEffectiveText(session.folder());
    if (text.empty()) return;
    ui::tk::hidden([&] { ui::tk::text(ui::FontId::System16, text, fg, bg, x, y); });
}

}  // namespace cw::navdb
