// Scale Chart: the window's four edges typed as latitudes and longitudes,
// and the action that saves them as the Big Picture (BIG.DAT).
#include <array>
#include <optional>

#include "chart/profile.h"
#include "chart/screens/chart_commands.h"
#include "ui/actions.h"
#include "ui/error_message.h"
#include "ui/messages.h"
#include "ui/window.h"

namespace cw::chart {

namespace {

constexpr int kActionScaleField = ui::kScaleChartActions.at(0);
constexpr int kActionScaleSave = ui::kScaleChartActions.at(1);
constexpr int kMsgBottomNotSouth = 53, kMsgLeftNotWest = 54;
constexpr int kTop = 0, kBottom = 1, kLeft = 2, kRight = 3;  // field controls

ui::Window& dialog() {
    static ui::Window w = [] {
        ui::Window d;
        d.left = 250;
        d.top = 230;
        d.right = 750;
        d.bottom = 720;
        d.frameColour = 1;
        d.bodyColour = 15;
        d.title = "Scale Chart";
        d.labels = {{185, 150, "   Top Latitude:", 1, 15, 0},
                    {185, 175, "Bottom Latitude:", 1, 15, 0},
                    {185, 200, " Left Longitude:", 1, 15, 0},
                    {185, 225, "Right Longitude:", 1, 15, 0},
                    {185, 255, "Example:", 0, 15, 0},
                    {185, 271, "Lat: N45 21.1   (DD MM.M)", 0, 15, 0},
                    {185, 287, "Long: W128 45.3 (DDD MM.M)", 0, 15, 0}};
        for (int i = 0; i < 4; ++i) d.controls.push_back(ui::textField(325, 150 + 25 * i, 10, "", kActionScaleField));
        d.controls.push_back(ui::pushButton(190, 310, "OK", 0, ui::kActionDone, ui::letterKeys('o')));
        d.controls.push_back(
            ui::pushButton(260, 310, "Save Big Picture", 0, kActionScaleSave, ui::letterKeys('s')));
        d.controls.push_back(ui::closeBox());
        return d;
    }();
    return w;
}

std::string& field(int i) { return dialog().controls[static_cast<size_t>(i)].text; }

struct Parsed {
    std::optional<int32_t> top, bottom, left, right;
    bool ok() const { return top && bottom && left && right; }
    ChartView view() const { return {*top * 0.001f, *bottom * 0.001f, *left * 0.001f, *right * 0.001f}; }
};

Parsed parseFields() {
    return {parseLatitude(field(kTop)), parseLatitude(field(kBottom)), parseLongitude(field(kLeft)),
            parseLongitude(field(kRight))};
}

// A text that is not a latitude or longitude is named, and the dialog stays.
bool reportUnreadable(const Parsed& p) {
    if (!p.top || !p.bottom) {
        ui::showProblemText("Type each latitude as N45 21.1 or S12 05.0 (degrees and minutes).");
        return true;
    }
    if (!p.left || !p.right) {
        ui::showProblemText("Type each longitude as W128 45.3 or E005 30.0 (degrees and minutes).");
        return true;
    }
    return false;
}

void fillFields(const ChartView& v) {
    field(kTop) = formatLatitudeEdge(v.top);
    field(kBottom) = formatLatitudeEdge(v.bottom);
    field(kLeft) = formatLongitudeEdge(v.left);
    field(kRight) = formatLongitudeEdge(v.right);
}

}  // namespace

int scaleChartCommand(session::Session& session) {
    ui::Window& w = dialog();
    const ChartView old = session.view();
    fillFields(old);
    // Enter in a field is OK.
    ui::registerAction(kActionScaleField, 1, [](int) { return int{ui::kDone}; });
    ui::registerAction(kActionScaleSave, 1, [&session](int) {
        const Parsed p = parseFields();
        if (reportUnreadable(p)) return int{ui::kCarryOn};
        if (const Status saved = saveBigPicture(session.folder(), p.view()); !saved) ui::showError(saved.error());
        return int{ui::kCarryOn};
    });
    ui::openWindow(w);
    int result = ui::kCancelled;
    for (;;) {
        result = ui::runDialog();
        if (result != ui::kDone) break;
        const Parsed p = parseFields();
        if (reportUnreadable(p)) continue;
        const ChartView v = p.view();
        if (!(v.top > v.bottom)) {
            ui::showMessage(kMsgBottomNotSouth);
            field(kTop) = formatLatitudeEdge(old.top);
            field(kBottom) = formatLatitudeEdge(old.bottom);
            ui::drawControls(w);
            continue;
        }
        if (!(v.left > v.right)) {
            ui::showMessage(kMsgLeftNotWest);
            field(kLeft) = formatLongitudeEdge(old.left);
            field(kRight) = formatLongitudeEdge(old.right);
            ui::drawControls(w);
            continue;
        }
        session.view() = v;
        break;
    }
    ui::closeWindow(w);
    session.selectDisplayProfile();
    return result == ui::kDone ? 1 : 2;
}

}  // namespace cw::chart
