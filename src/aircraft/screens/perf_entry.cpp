// The performance entry screens: constant-altitude and constant-power
// tables (one page per altitude or per power, a row per engine setting with
// three temperature columns) and the quick-performance grid.
#include <cmath>
#include <functional>

#include "aircraft/aircraft.h"
#include "aircraft/engineer.h"
#include "aircraft/performance.h"
#include "aircraft/screens/aircraft_screens.h"
#include "aircraft/widgets/screen_util.h"
#include "aircraft/weight_balance.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/messages.h"
#include "ui/tk_draw.h"

namespace cw::aircraft::screens {

namespace {

using namespace cw::ui;

constexpr int kRowsPerPage = 15;
constexpr int kTableX = 40, kTableY = 104, kRowH = 16, kTableChars = 64;
constexpr int16_t kDevs[3] = {-20, 0, 20};

// One table row: the points of one engine setting on the page, by column.
struct Row {
    std::array<int, 3> point{-1, -1, -1};  // index into the points per temperature column
    int first() const {
        for (int p : point)
            if (p >= 0) return p;
        return -1;
    }
};

// Rows of the page: consecutive points (in the mode's order) on the page
// that share the row key.
std::vector<Row> pageRows(const Aircraft& a, bool altitude_mode, long page) {
    std::vector<Row> rows;
    auto onPage = [&](const PerformancePoint& p) { return altitude_mode ? p.altitude_ft == page : p.power_pct == page; };
    auto sameRow = [&](const PerformancePoint& p, const PerformancePoint& q) {
        return altitude_mode ? (p.rpm == q.rpm && p.mp_tenths == q.mp_tenths) : (p.altitude_ft == q.altitude_ft && p.rpm == q.rpm);
    };
    for (int i = 0; i < static_cast<int>(a.points.size()); ++i) {
        const auto& p = a.points[i];
        if (!onPage(p)) continue;
        int col = p.isa_dev_c < 0 ? 0 : p.isa_dev_c == 0 ? 1 : 2;
        if (rows.empty() || !sameRow(a.points[rows.back().first()], p) || rows.back().point[col] >= 0) rows.emplace_back();
        rows.back().point[col] = i;
    }
    return rows;
}

std::string rowText(const Aircraft& a, bool altitude_mode, const Row& r) {
    const bool p1 = isFixedPitch(a.identity);
    const auto& f = a.points[r.first()];
    std::string s;
    if (altitude_mode) {
        s = p1 ? format("%4d      ", f.rpm) : format("%4d %2d.%1d ", f.rpm, f.mp_tenths / 10, std::abs(f.mp_tenths % 10));
        for (int c = 0; c < 3; ++c) {
            if (r.point[c] < 0) {
                s += std::string(18, ' ');
                continue;
            }
            const auto& p = a.points[r.point[c]];
            s += format("%4d %4d  %4.1f   ", p.power_pct, p.tas_kt, p.fuel_flow_tenths / 10.0);
        }
    } else {
        s = format("%5ld %4d ", static_cast<long>(f.altitude_ft), f.rpm);
        for (int c = 0; c < 3; ++c) {
            if (r.point[c] < 0) {
                s += std::string(17, ' ');
                continue;
            }
            const auto& p = a.points[r.point[c]];
            std::string mp = p1 ? "    " : format("%2d.%1d", p.mp_tenths / 10, std::abs(p.mp_tenths % 10));
            std::string ff = p.fuel_flow_tenths >= 1000 ? format("%4d", p.fuel_flow_tenths / 10)
                                                        : format("%4.1f", p.fuel_flow_tenths / 10.0);
            s += format("%s %5s %4d  ", mp.c_str(), ff.c_str(), p.tas_kt);
        }
    }
    return s;
}

// Asks for a number in a small box; none when cancelled.
std::optional<long> askNumber(const std::string& prompt, const std::string& initial) {
    Window w;
    w.left = 300;
    w.top = 380;
    w.right = 700;
    w.bottom = 600;
    w.frameColour = 1;
    w.bodyColour = 7;
    const int x = px(300) + 20, y = py(380) + 30;
    w.labels = {label(x, y, prompt)};
    const int fx = x + 8 * static_cast<int>(prompt.size()) + 8;
    w.controls = {textField(fx, y, 6, initial, kActPerf + 19), pushButton(x, y + 34, "OK", 0, kActionDone, letterKeys('o')),
                  closeBox()};
    registerAction(kActPerf + 19, 1, [](int) { return int{kDone}; });  // Enter in the field confirms
    openWindow(w);
    int r = runDialog();
    closeWindow(w);
    registerAction(kActPerf + 19, 1, {});
    if (r != kDone) return std::nullopt;
    return parseLeadingInt(w.controls[0].text);
}

// Edits a sequence of fields along one table row; false when abandoned.
bool editSequence(int y, std::vector<std::pair<int, int>> xw, std::vector<std::string>& texts) {
    tk::hidden([&] { tk::fill(kTableX, y, kTableX + 8 * kTableChars - 1, y + 15, 15); });
    for (size_t i = 0; i < texts.size(); ++i)
        tk::hidden([&] { tk::text(FontId::System16, texts[i], 0, 15, xw[i].first, y); });
    for (size_t f = 0; f < texts.size();) {
        int code = editField(xw[f].first, y, xw[f].second, texts[f], 0);
        tk::hidden([&] { tk::text(FontId::System16, texts[f], 0, 15, xw[f].first, y); });
        if (code == key::Esc) return false;
        if ((code == key::ShiftTab || code == 1) && f > 0) --f;
        else if (code != key::ShiftTab && code != 1) ++f;
    }
    return true;
}

int16_t typedInt16(const std::string& s) { return static_cast<int16_t>(std::clamp<long>(parseLeadingInt(s), -32768, 32767)); }
int16_t typedFuelTenths(const std::string& s) {
    return static_cast<int16_t>(std::clamp(std::trunc(parseLeadingDouble(s) * 10 + 0.5), -32768.0, 32767.0));
}

void recalculate(Aircraft& a) {
    Window w;
    w.left = 330;
    w.top = 420;
    w.right = 670;
    w.bottom = 580;
    w.frameColour = 1;
    w.bodyColour = 7;
    w.labels = {label(px(330) + 40, py(420) + 24, "RECALCULATING PERFORMANCE"), label(px(330) + 136, py(420) + 44, "DATA")};
    openWindow(w);
    fitPerformance(a);
    closeWindow(w);
}

int tableScreen(session::Session& session, bool altitude_mode) {
    auto& st = session.aircraftState();
    Aircraft& a = st.aircraft;
    const bool p1 = isFixedPitch(a.identity);
    long page = altitude_mode ? 2000 : 100;
    for (const auto& p : a.points) {
        long v = altitude_mode ? p.altitude_ft : p.power_pct;
        if (&p == &a.points.front() || v < page) page = v;
    }
    if (!altitude_mode) page = std::min(page, 100L);
    if (altitude_mode && a.points.empty()) page = 2000;
    int selected = 0;

    Window w;
    w.left = 0;
    w.top = 0;
    w.right = 1000;
    w.bottom = 999;
    w.frameColour = 1;
    w.bodyColour = 7;
    w.title = format(altitude_mode ? "CONSTANT ALTITUDE DATA - %s" : "CONSTANT POWER DATA - %s",
                     trimRight(a.identity.make).c_str());
    const std::string prev = altitude_mode ? "Prev Altitude" : "Prev % Power";
    const std::string next = altitude_mode ? "Next Altitude" : "Next % Power";
    w.controls = {placeholder(),
                  pushButton(40, 380, prev, 0, kActPerf + 0, letterKeys('p')),
                  pushButton(164, 380, next, 0, kActPerf + 1, letterKeys('n')),
                  pushButton(288, 380, "Add", 0, kActPerf + 2, letterKeys('a')),
                  pushButton(334, 380, "Edit", 0, kActPerf + 3, letterKeys('e')),
                  pushButton(388, 380, "Delete", 0, kActPerf + 4, letterKeys('d')),
                  pushButton(458, 380, "Done", 1, kActPerf + 5, letterKeys('o')),
                  keyHandler(kActPerf),
                  pointerHandler(kActPerf),
                  closeBox()};

    auto drawPage = [&] {
        auto rows = pageRows(a, altitude_mode, page);
        selected = std::clamp(selected, 0, std::max(0, static_cast<int>(rows.size()) - 1));
        tk::hidden([&] {
            tk::fill(20, 30, 620, kTableY + kRowsPerPage * kRowH + 2, 7);
            if (altitude_mode) {
                double t = isaTemperature(static_cast<int32_t>(page));
                tk::text(FontId::System16, format("Altitude: %-6ld", page), 0, 7, kTableX, 34);
                tk::text(FontId::System16, format("          20 C Below(%3.0f)  Standard ISA(%3.0f)  20 C Above(%3.0f)", t - 20, t, t + 20),
                         0, 7, kTableX, 58);
                tk::text(FontId::System16,
                         p1 ? "RPM       %Pwr  TAS  Fuel   %Pwr  TAS  Fuel   %Pwr  TAS  Fuel"
                            : "RPM  MP   %Pwr  TAS  Fuel   %Pwr  TAS  Fuel   %Pwr  TAS  Fuel",
                         0, 7, kTableX, 80);
            } else {
                tk::text(FontId::System16, format("%% Power: %-6ld", page), 0, 7, kTableX, 34);
                tk::text(FontId::System16, "           20 C Below       Standard ISA     20 C Above   ", 0, 7, kTableX, 58);
                tk::text(FontId::System16,
                         p1 ? "ALT.  RPM       FUEL  TAS        FUEL  TAS         FUEL  TAS  "
                            : "ALT.  RPM  MP   FUEL  TAS   MP   FUEL  TAS    MP   FUEL  TAS  ",
                         0, 7, kTableX, 80);
            }
        });
        for (int r = 0; r < kRowsPerPage; ++r) {
            bool has = r < static_cast<int>(rows.size());
            drawRow(kTableX, kTableY + r * kRowH, has ? rowText(a, altitude_mode, rows[r]) : "", kTableChars,
                    has && r == selected);
        }
    };

    // Enters one row (a new one, or over `replace`); false when abandoned.
    auto enterRow = [&](int screen_row, const Row* replace) -> bool {
        std::vector<std::string> texts;
        std::vector<std::pair<int, int>> xw;
        auto add = [&](int col, int width, std::string initial) {
            xw.emplace_back(kTableX + 8 * col, width);
            texts.push_back(std::move(initial));
        };
        const PerformancePoint* old = replace ? &a.points[replace->first()] : nullptr;
        auto oldAt = [&](int c) -> const PerformancePoint* {
            return replace && replace->point[c] >= 0 ? &a.points[replace->point[c]] : nullptr;
        };
        if (altitude_mode) {
            add(0, 4, old ? format("%d", old->rpm) : "");
            if (!p1) add(5, 4, old ? format("%.1f", old->mp_tenths / 10.0) : "");
            for (int c = 0; c < 3; ++c) {
                const auto* o = oldAt(c);
                add(10 + 18 * c, 4, o ? format("%d", o->power_pct) : "");
                add(15 + 18 * c, 4, o ? format("%d", o->tas_kt) : "");
                add(21 + 18 * c, 4, o ? format("%.1f", o->fuel_flow_tenths / 10.0) : "");
            }
        } else {
            add(0, 5, old ? format("%ld", static_cast<long>(old->altitude_ft)) : "");
            add(6, 4, old ? format("%d", old->rpm) : "");
            for (int c = 0; c < 3; ++c) {
                const auto* o = oldAt(c);
                if (!p1) add(11 + 17 * c, 4, o ? format("%.1f", o->mp_tenths / 10.0) : "");
                add(16 + 17 * c, 5, o ? format("%.1f", o->fuel_flow_tenths / 10.0) : "");
                add(22 + 17 * c, 4, o ? format("%d", o->tas_kt) : "");
            }
        }
        if (!editSequence(kTableY + screen_row * kRowH, xw, texts)) return false;
        std::vector<PerformancePoint> fresh;
        size_t k = 0;
        if (altitude_mode) {
            int16_t rpm = typedInt16(texts[k++]);
            int16_t mp = p1 ? fixedPitchManifoldPressure(static_cast<int32_t>(page))
                            : typedTenths(parseLeadingDouble(texts[k++]));
            for (int c = 0; c < 3; ++c) {
                PerformancePoint p;
                p.altitude_ft = static_cast<int32_t>(page);
                p.rpm = rpm;
                p.mp_tenths = mp;
                p.isa_dev_c = kDevs[c];
                p.power_pct = typedInt16(texts[k++]);
                p.tas_kt = typedInt16(texts[k++]);
                p.fuel_flow_tenths = typedFuelTenths(texts[k++]);
                fresh.push_back(p);
            }
        } else {
            auto alt = static_cast<int32_t>(std::clamp<long>(parseLeadingInt(texts[k++]), INT32_MIN, INT32_MAX));
            int16_t rpm = typedInt16(texts[k++]);
            for (int c = 0; c < 3; ++c) {
                PerformancePoint p;
                p.altitude_ft = alt;
                p.rpm = rpm;
                p.power_pct = static_cast<int16_t>(page);
                p.isa_dev_c = kDevs[c];
                p.mp_tenths = p1 ? 0 : typedTenths(parseLeadingDouble(texts[k++]));
                p.fuel_flow_tenths = typedFuelTenths(texts[k++]);
                p.tas_kt = typedInt16(texts[k++]);
                fresh.push_back(p);
            }
        }
        std::vector<int> gone;
        if (replace)
            for (int p : replace->point)
                if (p >= 0) gone.push_back(p);
        // Checked before anything is removed, so a refused edit keeps the row.
        if (a.points.size() - gone.size() + fresh.size() > kMaxPerformancePoints) {
            showText("You may not add any more lines to this screen.");
            return false;
        }
        std::sort(gone.rbegin(), gone.rend());
        for (int p : gone) a.points.erase(a.points.begin() + p);
        a.points.insert(a.points.end(), fresh.begin(), fresh.end());
        sortPoints(a.points, a.basics.mode);
        // The sort may move the row: the highlight goes where it now stands.
        auto now = pageRows(a, altitude_mode, page);
        for (int r = 0; r < static_cast<int>(now.size()); ++r)
            for (int p : now[r].point)
                if (p >= 0 && a.points[p] == fresh[1]) {
                    selected = r;
                    return true;
                }
        return true;
    };

    auto movePage = [&](int direction) {
        std::optional<long> target;
        for (const auto& p : a.points) {
            long v = altitude_mode ? p.altitude_ft : p.power_pct;
            if (direction > 0 ? v > page : v < page)
                if (!target || (direction > 0 ? v < *target : v > *target)) target = v;
        }
        if (!target) {
            // Past either end: a new page of the pilot's choosing.
            target = askNumber(altitude_mode ? "New Altitude:" : "New % Power:", format("%-6ld", page));
            if (!target) return;
            if (!altitude_mode) target = std::clamp<long>(*target, 0, 32767);
        }
        page = *target;
        selected = 0;
        drawPage();
    };

    registerAction(kActPerf, 6, [&](int off) -> int {
        auto rows = pageRows(a, altitude_mode, page);
        switch (off) {
            case 0: movePage(-1); break;
            case 1: movePage(1); break;
            case 2:
                if (rows.size() >= kRowsPerPage) {
                    showText("You may not add any more lines to this screen.");
                    break;
                }
                enterRow(static_cast<int>(rows.size()), nullptr);
                drawPage();
                break;
            case 3:
                if (selected < static_cast<int>(rows.size())) enterRow(selected, &rows[selected]);
                drawPage();
                break;
            case 4:
                if (selected < static_cast<int>(rows.size())) {
                    std::vector<int> gone;
                    for (int p : rows[selected].point)
                        if (p >= 0) gone.push_back(p);
                    std::sort(gone.rbegin(), gone.rend());
                    for (int p : gone) a.points.erase(a.points.begin() + p);
                    drawPage();
                }
                break;
            case 5: return kDone;
        }
        return kCarryOn;
    });
    registerKeyAction(kActPerf, 1, [&](int, int code) -> int {
        if (code == kNavLineBack) --selected;
        else if (code == kNavLineForward) ++selected;
        else if (code == kNavPageBack) movePage(-1);
        else if (code == kNavPageForward) movePage(1);
        drawPage();
        return kCarryOn;
    });
    registerPointerAction(kActPerf, 1, [&](int, int x, int y) -> int {
        if (x >= kTableX && x < kTableX + 8 * kTableChars && y >= kTableY && y < kTableY + kRowsPerPage * kRowH) {
            selected = (y - kTableY) / kRowH;
            drawPage();
        }
        return kCarryOn;
    });
    openWindow(w);
    drawPage();
    const int result = runDialog();
    registerAction(kActPerf, 6, {});
    registerKeyAction(kActPerf, 1, {});
    registerPointerAction(kActPerf, 1, {});
    if (result != kDone) {
        // Abandoned: the rows added, edited or deleted here are dropped and
        // the file stays as it was.
        closeWindow(w);
        (void)session.loadAircraft();
        return kCancelled;
    }
    recalculate(a);
    closeWindow(w);
    (void)session.saveAircraft();
    return kDone;
}

int quickScreen(session::Session& session) {
    auto& st = session.aircraftState();
    Aircraft& a = st.aircraft;
    QuickPerformanceTable& q = a.quick;
    Window w;
    w.left = 0;
    w.top = 0;
    w.right = 1000;
    w.bottom = 999;
    w.frameColour = 1;
    w.bodyColour = 7;
    w.title = format("QUICK PERFORMANCE DATA - %s", trimRight(a.identity.make).c_str());
    const int gx = 120, gstep = 64;
    w.labels = {label(40, 36, "ALTITUDE"), label(40, 76, "TRUE AIRSPEED"), label(40, 180, "FUEL FLOW"),
                label(40, 284, "TEMPERATURE EFFECT"), label(200, 306, "-20 C"), label(280, 306, "+20 C"),
                label(40, 330, " % FUEL CHANGE"), label(40, 356, "% SPEED CHANGE")};
    auto fuelText = [](double v) { return v >= 1000 ? format("%5.0f", v) : format("%5.1f", v); };
    auto powerText = [&](int j) { return q.show_labels == 1 ? format("%4s", q.labels[j].c_str()) : format("%4.0f", q.power_pct[j]); };
    w.controls.push_back(placeholder());
    const int kAlt = 1;
    for (int i = 0; i < 5; ++i) w.controls.push_back(textField(gx + gstep * i, 36, 5, format("%5.0f", q.altitude_ft[i]), 0));
    const int kPower = static_cast<int>(w.controls.size());
    for (int j = 0; j < 3; ++j) w.controls.push_back(textField(40, 100 + 24 * j, 4, powerText(j), 0));
    const int kTas = static_cast<int>(w.controls.size());
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 5; ++i)
            w.controls.push_back(textField(gx + gstep * i, 100 + 24 * j, 4, format("%4.0f", q.tas_kt[j][i]), 0));
    const int kFuel = static_cast<int>(w.controls.size());
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 5; ++i)
            w.controls.push_back(textField(gx + gstep * i, 204 + 24 * j, 5, fuelText(q.fuel_flow[j][i]), 0));
    const int kTemp = static_cast<int>(w.controls.size());
    w.controls.push_back(textField(200, 330, 5, format("%5.1f", q.fuel_change_below_pct), 0));
    w.controls.push_back(textField(280, 330, 5, format("%5.1f", q.fuel_change_above_pct), 0));
    w.controls.push_back(textField(200, 356, 5, format("%5.1f", q.tas_change_below_pct), 0));
    w.controls.push_back(textField(280, 356, 5, format("%5.1f", q.tas_change_above_pct), 0));
    w.controls.push_back(pushButton(40, 380, "DISPLAY POWER", 0, kActPerf + 10, letterKeys('d')));
    w.controls.push_back(pushButton(200, 380, "OK", 0, kActPerf + 11, letterKeys('o')));
    w.controls.push_back(pushButton(240, 380, "Cancel", 0, kActPerf + 12, letterKeys('c')));
    w.controls.push_back(closeBox());

    // The three power fields edit the power axis, or the row labels while those are shown.
    auto takePowerFields = [&] {
        for (int j = 0; j < 3; ++j) {
            const std::string& t = w.controls[kPower + j].text;
            if (q.show_labels == 1) {
                size_t b = t.find_first_not_of(' ');
                std::string l = b == std::string::npos ? "" : t.substr(b);
                q.labels[j] = l.substr(0, std::min<size_t>(l.size(), 4));
            } else {
                q.power_pct[j] = parseLeadingDouble(t);
            }
        }
    };
    auto drawFuelPowers = [&] {
        tk::hidden([&] {
            for (int j = 0; j < 3; ++j) tk::text(FontId::System16, powerText(j), 0, 7, 40, 204 + 24 * j);
        });
    };
    registerAction(kActPerf + 10, 3, [&](int off) -> int {
        if (off == 0) {
            takePowerFields();
            q.show_labels = q.show_labels == 1 ? 0 : 1;
            for (int j = 0; j < 3; ++j) w.controls[kPower + j].text = powerText(j);
            tk::hidden([&] { for (int j = 0; j < 3; ++j) drawControl(w, kPower + j); });
            drawFuelPowers();
            return kCarryOn;
        }
        return off == 1 ? int{kDone} : int{kCancelled};
    });
    openWindow(w);
    drawFuelPowers();
    int r = runDialog();
    closeWindow(w);
    registerAction(kActPerf + 10, 3, {});
    if (r == kDone) {
        for (int i = 0; i < 5; ++i) q.altitude_ft[i] = fieldDouble(w.controls[kAlt + i]);
        takePowerFields();
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 5; ++i) {
                q.tas_kt[j][i] = fieldDouble(w.controls[kTas + 5 * j + i]);
                q.fuel_flow[j][i] = fieldDouble(w.controls[kFuel + 5 * j + i]);
            }
        q.fuel_change_below_pct = fieldDouble(w.controls[kTemp + 0]);
        q.fuel_change_above_pct = fieldDouble(w.controls[kTemp + 1]);
        q.tas_change_below_pct = fieldDouble(w.controls[kTemp + 2]);
        q.tas_change_above_pct = fieldDouble(w.controls[kTemp + 3]);
    } else {
        (void)session.loadAircraft();
    }
    (void)session.saveAircraft();
    return r == kDone ? kDone : kCancelled;
}

}  // namespace

int performanceEntryDialog(session::Session& session) {
    installAircraftNotices();
    switch (session.aircraft().basics.mode) {
        case PerformanceMode::PercentPower: return tableScreen(session, false);
        case PerformanceMode::QuickPerformance: return quickScreen(session);
        default: return tableScreen(session, true);
    }
}

}  // namespace cw::aircraft::screens
