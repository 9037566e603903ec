#include "compute/flight_figures.h"
#include "compute/screens/altitude_table.h"

#include <algorithm>

#include "aircraft/engineer.h"
#include "aircraft/widgets/engineer_panel.h"
#include "aircraft/widgets/screen_util.h"
#include "aircraft/weight_balance.h"
#include "compute/legs.h"
#include "compute/optimizer/altitude_optimizer.h"
#include "compute/screens/one_moment.h"
#include "reports/navlog.h"
#include "route/route.h"
#include "ui/draw.h"
#include "ui/tk_draw.h"
#include "ui/window.h"

namespace cw::compute {

namespace {

using namespace cw::ui;
using aircraft::screens::showText;

constexpr int kVisibleRows = 12;
constexpr int kLeft = 200, kTop = 150, kRight = 800, kBottom = 850;  // virtual
constexpr int kTextX = 146, kTitleY = 112, kRowsY = 132, kRowStep = 16;
constexpr int kRowChars = 39;

void drawTable(const AltitudeTable& t) {
    tk::hidden([&] {
        tk::text(FontId::System16, kAltitudeTitleLine, 1, 7, kTextX, kTitleY);
        for (int k = 0; k < kVisibleRows; ++k) {
            const int i = t.top + k;
            std::string s = i < static_cast<int>(t.rows.size()) ? altitudeRowText(t.rows[static_cast<size_t>(i)]) : "";
            s.resize(kRowChars, ' ');
            const bool sel = i == t.selected && i < static_cast<int>(t.rows.size());
            tk::text(FontId::System16, s, sel ? 15 : 0, sel ? 1 : 15, kTextX, kRowsY + kRowStep * k);
        }
    });
}

void keepVisible(AltitudeTable& t) {
    const int n = static_cast<int>(t.rows.size());
    t.selected = std::clamp(t.selected, 0, std::max(0, n - 1));
    if (t.selected < t.top) t.top = t.selected;
    if (t.selected >= t.top + kVisibleRows) t.top = t.selected - kVisibleRows + 1;
    t.top = std::clamp(t.top, 0, std::max(0, n - kVisibleRows));
}

}  // namespace

int altitudeOptimizerDialog(session::Session& session) {
    const aircraft::Aircraft& ac = session.aircraft();
    route::Route& route = session.route();
    if (auto why = optimizerRefusal(route, ac)) {
        showText(*why);
        return kCancelled;
    }
    OptimizerInput in;
    in.aircraft = &ac;
    in.fuel_on_board_tenths = compute::fuelOnBoardOf(ac, session.ensureLoading());
    in.mp_tenths = session.engineerCondition().mp_tenths;
    in.mora = session.gridMora();
    AltitudeTable table;
    {
        OneMomentBox moment;
        table = optimizeAltitude(route, in, [&](const std::string& text) { moment.progress(text); });
    }
    if (table.above_ceiling_ft) showText(aboveCeilingProblem(table, ac));
    if (table.left_out > 0) showText(kWindsTooStrongMessage);
    // Airway MEAs always set the floor; a grid MORA off the airways is news.
    if (table.minimum.source == MinimumSource::GridMora) showText(minimumNote(table));

    Window w;
    w.left = kLeft;
    w.top = kTop;
    w.right = kRight;
    w.bottom = kBottom;
    w.frameColour = 1;
    w.bodyColour = 7;
    w.title = "Altitude Optimizer";
    w.labels.push_back(aircraft::screens::label(kTextX, 340, "User Altitude"));
    w.controls.push_back(textField(kTextX + 120, 340, 5, "", kActionOptimizer + 0));
    w.controls.push_back(pushButton(kTextX + 30, 372, "OK", 0, kActionOptimizer + 1, letterKeys('o')));
    w.controls.push_back(pushButton(kTextX + 120, 372, "Cancel", 0, kActionOptimizer + 2, letterKeys('c')));
    w.controls.push_back(closeBox());
    w.controls.push_back(keyHandler(kActionOptimizer + 3));
    w.controls.push_back(pointerHandler(kActionOptimizer + 4));
    // The field is where typing goes; the buttons take the rest.
    registerAction(kActionOptimizer, 3, [&](int off) -> int {
        if (off == 1) return kDone;
        if (off == 2) return kCancelled;
        Control& field = w.controls[0];
        // Enter on an empty field takes the highlighted row.
        if (field.text.find_first_not_of(' ') == std::string::npos) return kDone;
        const auto typed_ft = aircraft::screens::typedNumber(field.text, false);
        const long typed = typed_ft ? static_cast<long>(*typed_ft) : 0;
        if (typed > 0 && typed <= ac.basics.max_altitude_ft) {
            const int left_out = table.left_out;
            (void)addUserAltitude(table, route, in, static_cast<int32_t>(typed));
            if (table.left_out > left_out) showText(kWindsTooStrongMessage);
            keepVisible(table);
        } else {
            showText(userAltitudeProblem(ac));
        }
        field.text.clear();
        tk::hidden([&] { drawControl(w, 0); });
        drawTable(table);
        return kCarryOn;
    });
    registerKeyAction(kActionOptimizer + 3, 1, [&](int, int code) -> int {
        switch (code) {
            case kNavPageBack: table.selected -= kVisibleRows; break;
            case kNavPageForward: table.selected += kVisibleRows; break;
            case kNavLineBack: table.selected -= 1; break;
            case kNavLineForward: table.selected += 1; break;
            default: return kCarryOn;
        }
        keepVisible(table);
        drawTable(table);
        return kCarryOn;
    });
    registerPointerAction(kActionOptimizer + 4, 1, [&](int, int x, int y) -> int {
        if (x < kTextX || x >= kTextX + 8 * kRowChars || y < kRowsY || y >= kRowsY + kRowStep * kVisibleRows)
            return kCarryOn;
        const int i = table.top + (y - kRowsY) / kRowStep;
        if (i < static_cast<int>(table.rows.size())) table.selected = i;
        drawTable(table);
        return kCarryOn;
    });
    openWindow(w);
    drawTable(table);
    const int r = runDialog();
    closeWindow(w);
    registerAction(kActionOptimizer, 3, {});
    registerKeyAction(kActionOptimizer + 3, 1, {});
    registerPointerAction(kActionOptimizer + 4, 1, {});
    if (r != kDone || table.rows.empty()) return kCancelled;
    applyAltitudeRow(route, table.rows[static_cast<size_t>(table.selected)], ac);
    route::prepareRouteForComputation(route);
    computeLegs(route, ac, in.fuel_on_board_tenths, session.legs());
    return kDone;
}

}  // namespace cw::compute
