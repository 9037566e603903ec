// Check Data: the envelope chart's limits, the default loading stations
// with their arms, and the envelope, whose points can be typed or clicked
// into the chart.
#include "aircraft/aircraft.h"
#include "aircraft/screens/aircraft_screens.h"
#include "aircraft/screens/envelope_chart.h"
#include "aircraft/widgets/screen_util.h"
#include "aircraft/weight_balance.h"
#include "ui/draw.h"
#include "ui/tk_draw.h"

namespace cw::aircraft::screens {

namespace {

using namespace cw::ui;

// The click area and its mapping (x 371-564, y 65-334) are part of the
// screen's contract; the chart is drawn over the same pixels.
constexpr ChartArea kChart{371, 65, 200, 269};
constexpr int kStationX = 16, kStationY = 168, kStationRows = 7, kStationChars = 25;
constexpr int kEnvX = 244, kEnvY = 52, kEnvRows = 15;

enum { cMax = 1, cMin, cFwd, cAft, cDesc, cWeight, cArm };

}  // namespace

int checkDataDialog(session::Session& session) {
    installAircraftNotices();
    auto& st = session.aircraftState();
    (void)session.loadAircraft();
    Aircraft& a = st.aircraft;
    int selected = 0, top = 0, editing = -1;
    Window w;
    w.left = 0;
    w.top = 0;
    w.right = 1000;
    w.bottom = 999;
    w.frameColour = 1;
    w.bodyColour = 7;
    w.title = format("Check Data - %s", trimRight(a.identity.make).c_str());
    w.labels = {label(16, 30, "Max Weight"),       label(16, 54, "Min Weight"),
                label(16, 78, "Forward Arm"),      label(16, 102, "Aft Arm"),
                label(16, 130, "Default Moment Arms"), label(kStationX, 148, "Desc        Weight  Arm  "),
                label(kEnvX, 30, "Envelope")};
    w.controls = {placeholder(),
                  textField(120, 30, 6, format("%-6ld", static_cast<long>(a.chart_max_weight_lb)), 0),
                  textField(120, 54, 6, format("%-6ld", static_cast<long>(a.chart_min_weight_lb)), 0),
                  textField(120, 78, 5, format("%5.1f", a.basics.chart_forward_arm_tenths / 10.0), 0),
                  textField(120, 102, 5, format("%5.1f", a.basics.chart_aft_arm_tenths / 10.0), 0),
                  textField(kStationX, 300, 13, "", 0),
                  textField(kStationX + 8 * 13 + 8, 300, 6, "", 0),
                  textField(kStationX + 8 * 19 + 16, 300, 5, "", 0),
                  pushButton(16, 330, "Insert", 0, kActCheck + 0, letterKeys('i')),
                  pushButton(86, 330, "Edit", 0, kActCheck + 1, letterKeys('e')),
                  pushButton(140, 330, "Delete", 0, kActCheck + 2, letterKeys('d')),
                  pushButton(371, 356, "Remove Env", 0, kActCheck + 3, letterKeys('r')),
                  pushButton(475, 356, "New Env", 0, kActCheck + 4, letterKeys('n')),
                  pushButton(371, 410, "OK", 0, kActCheck + 5, letterKeys('o')),
                  pushButton(409, 410, "Cancel", 0, kActCheck + 6, letterKeys('c')),
                  keyHandler(kActCheck),
                  pointerHandler(kActCheck),
                  closeBox()};
    // The limits as typed so far, so the chart follows them.
    auto takeLimits = [&] {
        a.chart_max_weight_lb = static_cast<int32_t>(fieldLong(w.controls[cMax]));
        a.chart_min_weight_lb = static_cast<int32_t>(fieldLong(w.controls[cMin]));
        a.basics.chart_forward_arm_tenths = typedTenths(fieldDouble(w.controls[cFwd]));
        a.basics.chart_aft_arm_tenths = typedTenths(fieldDouble(w.controls[cAft]));
    };
    auto drawStations = [&] {
        for (int r = 0; r < kStationRows; ++r) {
            int i = top + r;
            bool has = i < static_cast<int>(a.stations.size());
            std::string t;
            if (has) {
                const auto& s = a.stations[i];
                t = format("%-13.13s%6ld %5.1f", s.description.c_str(), static_cast<long>(s.weight_lb), s.arm_tenths / 10.0);
            }
            drawRow(kStationX, kStationY + 16 * r, t, kStationChars, has && i == selected);
        }
    };
    auto drawEnvelope = [&] {
        int n = static_cast<int>(a.envelope.size());
        int first = std::max(0, n - kEnvRows);  // the latest points stay in view
        for (int r = 0; r < kEnvRows; ++r) {
            int i = first + r;
            std::string t = i < n ? format("(%5.1f,%5ld)", a.envelope[i].arm_tenths / 10.0,
                                           static_cast<long>(a.envelope[i].weight_lb))
                                  : "";
            drawRow(kEnvX, kEnvY + 16 * r, t, 13, false);
        }
        drawEnvelopeChart(a, kChart);
    };
    registerAction(kActCheck, 7, [&](int off) -> int {
        switch (off) {
            case 0: {  // Insert (or store the station being edited)
                LoadingStation s{w.controls[cDesc].text.substr(0, std::min<size_t>(w.controls[cDesc].text.size(), 13)),
                                 typedTenths(fieldDouble(w.controls[cArm])),
                                 static_cast<int32_t>(fieldLong(w.controls[cWeight]))};
                if (editing >= 0 && editing < static_cast<int>(a.stations.size())) {
                    a.stations[editing] = s;
                } else if (a.stations.size() >= kMaxLoadingStations) {
                    showText("You may not add any more lines to this screen.");
                    break;
                } else {
                    a.stations.push_back(s);
                    selected = static_cast<int>(a.stations.size()) - 1;
                    if (selected >= top + kStationRows) top = selected - kStationRows + 1;
                }
                editing = -1;
                for (int c : {cDesc, cWeight, cArm}) w.controls[c].text.clear();
                tk::hidden([&] { for (int c : {cDesc, cWeight, cArm}) drawControl(w, c); });
                drawStations();
                break;
            }
            case 1:  // Edit: the highlighted station into the entry fields
                if (selected < static_cast<int>(a.stations.size())) {
                    const auto& s = a.stations[selected];
                    editing = selected;
                    w.controls[cDesc].text = s.description;
                    w.controls[cWeight].text = format("%ld", static_cast<long>(s.weight_lb));
                    w.controls[cArm].text = format("%.1f", s.arm_tenths / 10.0);
                    tk::hidden([&] { for (int c : {cDesc, cWeight, cArm}) drawControl(w, c); });
                }
                break;
            case 2:
                if (selected < static_cast<int>(a.stations.size())) {
                    a.stations.erase(a.stations.begin() + selected);
                    selected = std::max(0, std::min(selected, static_cast<int>(a.stations.size()) - 1));
                    top = std::min(top, selected);
                    editing = -1;
                    drawStations();
                }
                break;
            case 3:  // Remove Env
                a.envelope.clear();
                drawEnvelope();
                break;
            case 4:  // New Env: redraw for entering points with the limits as typed
                takeLimits();
                drawEnvelope();
                break;
            case 5: return kDone;
            case 6: return kCancelled;
        }
        return kCarryOn;
    });
    registerKeyAction(kActCheck, 1, [&](int, int code) -> int {
        int n = static_cast<int>(a.stations.size());
        if (n == 0) return kCarryOn;
        int step = code == kNavLineBack ? -1 : code == kNavLineForward ? 1 : code == kNavPageBack ? -kStationRows
                 : code == kNavPageForward ? kStationRows : 0;
        selected = std::clamp(selected + step, 0, n - 1);
        if (selected < top) top = selected;
        if (selected >= top + kStationRows) top = selected - kStationRows + 1;
        drawStations();
        return kCarryOn;
    });
    registerPointerAction(kActCheck, 1, [&](int, int x, int y) -> int {
        if (x >= 371 && x <= 564 && y >= 65 && y <= 334) {
            takeLimits();
            if (a.envelope.size() >= kMaxEnvelopePoints) {
                showText("You may not add any more lines to this screen.");
            } else if (auto p = envelopePointFromClick(a, x, y)) {
                a.envelope.push_back(*p);
                drawEnvelope();
            }
        } else if (x >= kStationX && x < kStationX + 8 * kStationChars && y >= kStationY &&
                   y < kStationY + 16 * kStationRows) {
            int i = top + (y - kStationY) / 16;
            if (i < static_cast<int>(a.stations.size())) {
                selected = i;
                drawStations();
            }
        }
        return kCarryOn;
    });
    openWindow(w);
    drawStations();
    drawEnvelope();
    int r = runDialog();
    closeWindow(w);
    registerAction(kActCheck, 7, {});
    registerKeyAction(kActCheck, 1, {});
    registerPointerAction(kActCheck, 1, {});
    if (r == kDone) {
        takeLimits();
        (void)session.saveAircraft();
        return kDone;
    }
    (void)session.loadAircraft();
    return kCancelled;
}

}  // namespace cw::aircraft::screens
