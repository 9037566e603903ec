// The Printer Setup dialog: the printer model from the device table, the
// orientation, the port and the two printing scales.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "chart/screens/print_commands.h"
#include "platform/printer.h"
#include "ui/context.h"
#include "ui/messages.h"
#include "ui/tk_draw.h"
#include "ui/window.h"

namespace cw::chart {

namespace tk = cw::ui::tk;
using ui::FontId;

namespace {

// Action numbers of this dialog.
constexpr int kActOptions = ui::kPrinterSetupActions.at(0);  // five: PORTRAIT, LANDSCAPE, LPT1-LPT3
constexpr int kActListKeys = ui::kPrinterSetupActions.at(5);
constexpr int kActListClick = ui::kPrinterSetupActions.at(6);
constexpr int kActOk = ui::kPrinterSetupActions.at(7);
// The option buttons answer Enter while focused through hot keys of their
// own that no keyboard produces.
constexpr int kOptionKeyBase = 0x0E00;

// The device list: 14 rows of 24 characters.
constexpr int kRows = 14, kChars = 24;
constexpr int kListX = 92, kListY = 104, kRowH = 16;
constexpr int kListRight = kListX + 8 * kChars - 1, kListBottom = kListY + kRows * kRowH - 1;

// Control order (OK first, so Enter confirms and the arrows move the list).
enum Ctl { kOkCtl, kScaleHCtl, kScaleVCtl, kPortraitCtl, kLandscapeCtl, kLpt1Ctl, kLpt2Ctl, kLpt3Ctl };

struct SetupState {
    ui::Window window;
    std::vector<std::string> names;
    int first = 0, selected = 0;
    int orientation = 0, port = 0;
    double scaleH = 1, scaleV = 1;
};

SetupState& st() {
    static SetupState s;
    return s;
}

ui::Window buildWindow() {
    ui::Window w;
    w.left = 120;
    w.top = 150;
    w.right = 880;
    w.bottom = 820;
    w.frameColour = 1;
    w.bodyColour = 15;
    w.title = "Printer Setup";
    w.labels = {{330, 104, "SCALE", 1, 15, 0},
                {330, 128, "HORIZONTAL", 1, 15, 0},
                {330, 156, " VERTICAL", 1, 15, 0},
                {330, 244, "   PORT  ", 1, 15, 0}};
    w.controls.push_back(ui::pushButton(470, 350, "OK", 0, kActOk, ui::letterKeys('o')));
    w.controls.push_back(ui::textField(430, 128, 6, "", ui::kActionNothing));
    w.controls.push_back(ui::textField(430, 156, 6, "", ui::kActionNothing));
    const struct {
        int x, y;
        const char* text;
    } options[] = {{330, 196, "PORTRAIT"}, {330, 216, "LANDSCAPE"},
                   {330, 268, "LPT1"},     {400, 268, "LPT2"},     {470, 268, "LPT3"}};
    for (int i = 0; i < 5; ++i) {
        ui::Control c = ui::optionButton(options[i].x, options[i].y, options[i].text, kActOptions + i);
        c.hotKeys = {kOptionKeyBase + i};
        w.controls.push_back(std::move(c));
    }
    w.controls.push_back(ui::closeBox());
    w.controls.push_back(ui::scrollBar(kListRight + 4, kListY - 2, kListBottom + 2));
    w.controls.push_back(ui::keyHandler(kActListKeys));
    w.controls.push_back(ui::pointerHandler(kActListClick));
    return w;
}

void drawList() {
    SetupState& s = st();
    tk::hidden([&] {
        for (int r = 0; r < kRows; ++r) {
            const int i = s.first + r;
            std::string text;
            if (i < static_cast<int>(s.names.size())) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%-24.24s", s.names[static_cast<size_t>(i)].c_str());
                text = buf;
            }
            text.resize(kChars, ' ');
            const bool sel = i == s.selected;
            tk::text(FontId::System16, text, sel ? 15 : 1, sel ? 1 : 15, kListX, kListY + kRowH * r);
        }
    });
}

void select(int i) {
    SetupState& s = st();
    const int n = static_cast<int>(s.names.size());
    if (n == 0) return;
    s.selected = std::clamp(i, 0, n - 1);
    if (s.selected < s.first) s.first = s.selected;
    if (s.selected >= s.first + kRows) s.first = s.selected - kRows + 1;
    drawList();
}

int listKey(int code) {
    const int sel = st().selected;
    switch (code) {
        case ui::kNavLineBack: select(sel - 1); break;
        case ui::kNavLineForward: select(sel + 1); break;
        case ui::kNavPageBack: select(sel - kRows); break;
        case ui::kNavPageForward: select(sel + kRows); break;
        default: break;
    }
    return ui::kCarryOn;
}

int listClick(int x, int y) {
    if (x >= kListX && x <= kListRight && y >= kListY && y <= kListBottom) {
        const int i = st().first + (y - kListY) / kRowH;
        if (i < static_cast<int>(st().names.size())) select(i);
    }
    return ui::kCarryOn;
}

void showOptions() {
    SetupState& s = st();
    std::vector<ui::Control>& c = s.window.controls;
    for (int i = 0; i < 2; ++i) c[kPortraitCtl + i].flags = i == s.orientation ? ui::kPressed : 0;
    for (int i = 0; i < 3; ++i) c[kLpt1Ctl + i].flags = i == s.port ? ui::kPressed : 0;
    if (s.window.open)
        for (int i = kPortraitCtl; i <= kLpt3Ctl; ++i) ui::drawControl(s.window, i);
}

int chooseOption(int offset) {
    SetupState& s = st();
    if (offset < 2) s.orientation = offset;
    else s.port = offset - 2;
    showOptions();
    return ui::kCarryOn;
}

int confirm() {
    SetupState& s = st();
    double h = 0, v = 0;
    if (!parseScale(s.window.controls[kScaleHCtl].text, h) || !parseScale(s.window.controls[kScaleVCtl].text, v)) {
        char text[96];
        std::snprintf(text, sizeof text, "The scales must lie between %.3f and %.3f.", kMinPrintScale,
                      kMaxPrintScale);
        ui::showProblemText(text);
        return ui::kCarryOn;
    }
    s.scaleH = h;
    s.scaleV = v;
    return ui::kDone;
}

}  // namespace

std::string scaleText(double scale) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%6.3f", std::isfinite(scale) ? scale : 1.0);
    std::string t = buf;
    // A stored scale too wide for the field shows as far as it fits.
    if (t.size() > 6) t.resize(6);
    return t;
}

bool parseScale(const std::string& text, double& scale) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(v) || v < kMinPrintScale || v > kMaxPrintScale) return false;
    scale = v;
    return true;
}

bool printerSetupDialog(ui::PrinterSettings& settings) {
    SetupState& s = st();
    if (s.window.controls.empty()) s.window = buildWindow();
    s.names.clear();
    for (const platform::PrinterDevice& d : platform::loadDeviceTable(ui::Context::current().folder()))
        s.names.push_back(d.name);
    const int n = static_cast<int>(s.names.size());
    s.selected = settings.model >= 0 && settings.model < n ? settings.model : 0;
    s.first = std::clamp(s.selected - kRows / 2, 0, std::max(0, n - kRows));
    s.orientation = settings.mode == 1 ? 1 : 0;
    s.port = settings.port >= 0 && settings.port <= 2 ? settings.port : 0;
    s.window.controls[kScaleHCtl].text = scaleText(settings.scaleH);
    s.window.controls[kScaleVCtl].text = scaleText(settings.scaleV);
    showOptions();

    ui::registerAction(kActOptions, 5, chooseOption);
    ui::registerKeyAction(kActListKeys, 1, [](int, int code) { return listKey(code); });
    ui::registerPointerAction(kActListClick, 1, [](int, int x, int y) { return listClick(x, y); });
    ui::registerAction(kActOk, 1, [](int) { return confirm(); });

    ui::openWindow(s.window);
    tk::hidden([] { tk::frame(kListX - 2, kListY - 2, kListRight + 2, kListBottom + 2, 1); });
    drawList();
    const int result = ui::runDialog();
    ui::closeWindow(s.window);

    ui::registerAction(kActOptions, 5, {});
    ui::registerKeyAction(kActListKeys, 1, {});
    ui::registerPointerAction(kActListClick, 1, {});
    ui::registerAction(kActOk, 1, {});
    if (result != ui::kDone) return false;
    settings.model = s.selected;
    settings.mode = s.orientation;
    settings.port = s.port;
    settings.scaleH = s.scaleH;
    settings.scaleV = s.scaleV;
    return true;
}

}  // namespace cw::chart
