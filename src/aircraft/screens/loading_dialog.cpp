// Weight & Balance: the flight's weight at each station, the totals and
// both centres of gravity on the envelope chart, with the envelope check
// after every change.
#include "aircraft/aircraft.h"
#include "aircraft/screens/aircraft_screens.h"
#include "aircraft/screens/envelope_chart.h"
#include "aircraft/widgets/screen_util.h"
#include "aircraft/weight_balance.h"
#include "ui/draw.h"
#include "ui/messages.h"
#include "ui/tk_draw.h"

namespace cw::aircraft::screens {

namespace {

using namespace cw::ui;

constexpr ChartArea kChart{400, 65, 200, 295};
constexpr int kRows = 17, kRowX = 16, kFieldX = 140, kRowY = 40, kRowStep = 22;
constexpr int kTotalsX = 204, kTotalsY = 60;

void drawTotals(const Aircraft& a, const FlightLoading& loading) {
    LoadingTotals t = loadingTotals(loading);
    tk::hidden([&] {
        tk::text(FontId::System16, "          Weight  Inches", 0, 7, kTotalsX, kTotalsY);
        tk::text(FontId::System16, format("AS LOADED %-7ld %s", static_cast<long>(t.weight_lb),
                                          t.cg_in ? format("%5.1f", *t.cg_in).c_str() : "     "),
                 0, 7, kTotalsX, kTotalsY + 20);
        tk::text(FontId::System16, format("NO FUEL   %-7ld %s", static_cast<long>(t.no_fuel_weight_lb),
                                          t.no_fuel_cg_in ? format("%5.1f", *t.no_fuel_cg_in).c_str() : "     "),
                 0, 7, kTotalsX, kTotalsY + 40);
    });
    drawEnvelopeChart(a, kChart);
    EnvelopeCheck c = checkEnvelope(a, loading);
    if (c.no_fuel_pixel) {
        ChartPixel p = clampToChart(*c.no_fuel_pixel);
        drawNoFuelMarker(p.x, p.y);
    }
    if (c.loaded_pixel) {
        ChartPixel p = clampToChart(*c.loaded_pixel);
        drawLoadedMarker(p.x, p.y);
    }
    // Legends under the chart.
    drawNoFuelMarker(412, 392);
    drawLoadedMarker(512, 392);
    tk::hidden([&] {
        tk::text(FontId::System08, "NO FUEL", 0, 7, 422, 388);
        tk::text(FontId::System08, "AS LOADED", 0, 7, 522, 388);
    });
}

void warn(const Aircraft& a, const FlightLoading& loading) {
    EnvelopeCheck c = checkEnvelope(a, loading);
    if (c.loaded == EnvelopeVerdict::Outside) showText(kOutsideEnvelopeMessage);
    if (c.no_fuel == EnvelopeVerdict::Outside) showText(kNoFuelOutsideMessage);
}

}  // namespace

int loadingDialog(session::Session& session) {
    installAircraftNotices();
    auto& st = session.aircraftState();
    if (!st.loaded) {
        showText(ui::messageText(1));
        return kCancelled;
    }
    (void)session.loadAircraft();
    const Aircraft& a = st.aircraft;
    FlightLoading& loading = session.ensureLoading();
    const FlightLoading on_entry = loading;
    const int rows = std::min<int>(kRows, static_cast<int>(loading.size()));
    Window w;
    w.left = 0;
    w.top = 0;
    w.right = 1000;
    w.bottom = 999;
    w.frameColour = 1;
    w.bodyColour = 7;
    w.title = format("Weight & Balance - %s", trimRight(a.identity.make).c_str());
    w.controls.push_back(placeholder());
    for (int i = 0; i < rows; ++i) {
        w.labels.push_back(label(kRowX, kRowY + kRowStep * i, loading[i].description.substr(0, 14)));
        w.controls.push_back(
            textField(kFieldX, kRowY + kRowStep * i, 6, format("%6ld", static_cast<long>(loading[i].weight_lb)),
                      kActLoading + 2));
    }
    w.controls.push_back(pushButton(kTotalsX, 420, "OK", 0, kActLoading + 0, letterKeys('o')));
    w.controls.push_back(pushButton(kTotalsX + 40, 420, "Cancel", 0, kActLoading + 1, letterKeys('c')));
    w.controls.push_back(closeBox());
    // Takes every weight field; true when a weight changed.
    auto takeWeights = [&] {
        bool changed = false;
        for (int i = 0; i < rows; ++i) {
            auto v = static_cast<int32_t>(std::clamp<long>(fieldLong(w.controls[1 + i]), INT32_MIN, INT32_MAX));
            if (v != loading[i].weight_lb) changed = true;
            loading[i].weight_lb = v;
        }
        return changed;
    };
    registerAction(kActLoading, 3, [&](int off) -> int {
        if (off == 1) return kCancelled;
        // OK by its hot key leaves the field being typed uncommitted: its weight counts too.
        bool changed = takeWeights();
        if (off == 0) {
            if (changed) warn(a, loading);
            return kDone;
        }
        // A weight field was committed: show and check.
        drawTotals(a, loading);
        if (changed) warn(a, loading);
        return kCarryOn;
    });
    openWindow(w);
    drawTotals(a, loading);
    int r = runDialog();
    closeWindow(w);
    registerAction(kActLoading, 3, {});
    if (r != kDone) {
        loading = on_entry;
        return kCancelled;
    }
    return kDone;
}

int weightBalanceCommand(session::Session& session) {
    loadingDialog(session);
    return 2;
}

}  // namespace cw::aircraft::screens
