// Select Aircraft: the list of aircraft files, where moving the highlight
// loads that aircraft at once, and the buttons that create, delete and edit
// aircraft. Also the new-aircraft sequence, "Which Input Mode" and "New
// Perf Table".
#include <algorithm>
#include <cctype>
#include <functional>

#include "aircraft/aircraft.h"
#include "aircraft/performance.h"
#include "aircraft/screens/aircraft_screens.h"
#include "aircraft/widgets/screen_util.h"
#include "ui/draw.h"
#include "ui/messages.h"
#include "ui/tk_draw.h"

namespace cw::aircraft::screens {

namespace {

using namespace cw::ui;

constexpr int kListX = 80, kListY = 96, kRowH = 16, kRowChars = 41;

std::string rowText(const AircraftIdentity& id) {
    return format("%-14.14s %-10.10s %-12.12s %-2.2s", trimRight(id.make).c_str(), trimRight(id.model).c_str(),
                  trimRight(id.registration).c_str(), trimRight(id.type).c_str());
}

void drawList(const AircraftList& list) {
    for (int r = 0; r < kListVisibleRows; ++r) {
        int i = list.top + r;
        bool has = i < static_cast<int>(list.entries.size());
        drawRow(kListX, kListY + r * kRowH, has ? rowText(list.entries[i]) : "", kRowChars, has && i == list.selected);
    }
}

// Makes `id` current and loads it. When its file cannot be loaded the
// previous aircraft stays, under its own identity: a save must never write
// one aircraft's data under another's registration.
bool loadKeepingPrevious(session::Session& session, const AircraftIdentity& id) {
    AircraftState& st = session.aircraftState();
    const AircraftIdentity previous = st.aircraft.identity;
    st.aircraft.identity = id;
    if (session.loadAircraft() == 0) return true;
    st.aircraft.identity = previous;
    return false;
}

// Puts the highlight on the loaded aircraft, which Open Route or a restart
// may have changed since the list was last positioned; an aircraft file that
// came after the last scan is listed first.
void highlightLoadedAircraft(AircraftState& st) {
    if (findInList(st.list, st.aircraft.identity.registration) < 0) st.list = scanAircraft(st.dir);
    positionList(st.list, st.aircraft.identity.registration);
}

// Makes entry i current and loads it (the highlight follows the list).
void selectEntry(session::Session& session, int i) {
    AircraftState& st = session.aircraftState();
    int count = static_cast<int>(st.list.entries.size());
    if (count == 0) return;
    i = std::clamp(i, 0, count - 1);
    st.list.selected = i;
    if (i < st.list.top) st.list.top = i;
    if (i >= st.list.top + kListVisibleRows) st.list.top = i - kListVisibleRows + 1;
    // An entry whose file cannot be loaded leaves the highlight on the loaded
    // aircraft, which the buttons act on.
    if (!loadKeepingPrevious(session, st.list.entries[i]) && st.loaded) highlightLoadedAircraft(st);
    drawList(st.list);
}

bool requireAircraft(session::Session& session) {
    if (session.aircraftState().loaded || !session.aircraftState().list.entries.empty()) return true;
    showText(ui::messageText(1));
    return false;
}

// The model is upper-cased in the current identity itself, so DEFAULT.DAT
// and the route files record it as the status line shows it.
void showAircraftStatus(session::Session& session) {
    auto& id = session.aircraft().identity;
    for (char& c : id.model) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    showStatus(format("%s %s      ", trimRight(id.make).c_str(), id.model.c_str()));
}

}  // namespace

int whichInputModeDialog(session::Session& session) {
    Window w;
    w.left = 300;
    w.top = 300;
    w.right = 700;
    w.bottom = 640;
    w.frameColour = 1;
    w.bodyColour = 7;
    w.title = "Which Input Mode";
    auto mode = static_cast<int>(session.aircraft().basics.mode);
    if (mode < 0 || mode > 2) mode = 0;
    const int x = px(300) + 30, y0 = py(300) + 40;
    w.controls = {optionButton(x, y0, "ALTITUDE", kActMode + 0, mode == 0),
                  optionButton(x, y0 + 26, "PERCENT POWER", kActMode + 1, mode == 1),
                  optionButton(x, y0 + 52, "QUICK PERFORMANCE", kActMode + 2, mode == 2),
                  pushButton(x, y0 + 86, "OK", 0, kActMode + 3, letterKeys('o')),
                  closeBox()};
    registerAction(kActMode, 4, [&](int off) {
        if (off == 3) return int{kDone};
        mode = off;
        for (int i = 0; i < 3; ++i) {
            w.controls[i].flags = i == off ? (w.controls[i].flags | kPressed) : (w.controls[i].flags & ~kPressed);
            tk::hidden([&] { drawControl(w, i); });
        }
        return int{kCarryOn};
    });
    openWindow(w);
    int r = runDialog();
    closeWindow(w);
    registerAction(kActMode, 4, {});
    if (r != kDone) return kCancelled;
    session.aircraft().basics.mode = static_cast<PerformanceMode>(mode);
    (void)session.saveAircraft();
    return kDone;
}

int newPerformanceTable(session::Session& session) {
    if (!requireAircraft(session)) return kCancelled;
    if (!askText("You will lose all of your current performance data, is this OK?")) return kCancelled;
    Aircraft& ac = session.aircraft();
    ac.points.clear();
    ac.solutions_valid = false;
    // The old fits described the data just discarded: nothing computes with them.
    for (auto& f : ac.fits) f.valid = 0;
    if (whichInputModeDialog(session) != kDone) {
        (void)session.saveAircraft();
        return kCancelled;
    }
    if (ac.basics.mode == PerformanceMode::QuickPerformance) ac.quick = initQuickTable();
    (void)session.saveAircraft();
    return kDone;
}

int deleteSelectedAircraft(session::Session& session) {
    auto& st = session.aircraftState();
    if (st.list.entries.empty()) return kCancelled;
    if (!askText("Do you really want to delete this aircraft?")) return kCancelled;
    if (st.list.entries.size() == 1) {
        showText(kLastAircraftMessage);
        return kCancelled;
    }
    int victim = st.list.selected;
    bool was_loaded = findInList(st.list, st.aircraft.identity.registration) == victim;
    if (deleteListedAircraft(st, victim) != DeleteResult::Deleted) return kCancelled;
    // The deleted aircraft must not stay loaded (a later save would bring it back).
    if (was_loaded) {
        int next = std::min(victim, static_cast<int>(st.list.entries.size()) - 1);
        st.aircraft.identity = st.list.entries[next];
        (void)session.loadAircraft();
        positionList(st.list, st.aircraft.identity.registration);
    }
    return kDone;
}

int newAircraftSequence(session::Session& session) {
    auto& st = session.aircraftState();
    const AircraftList list_before = st.list;
    const AircraftIdentity before = st.aircraft.identity;
    const bool loaded_before = st.loaded;
    st.aircraft = newAircraftRecord();
    st.list.entries.push_back(st.aircraft.identity);
    const std::function<int(session::Session&)> steps[] = {basicDataDialog, costsDialog, checkDataDialog, whichInputModeDialog,
                                          performanceEntryDialog, defaultsDialog};
    for (const auto& step : steps) {
        while (step(session) != kDone) {
            if (!askText("Do you want to abandon the input of this aircraft?")) continue;
            std::string reg = trimRight(st.aircraft.identity.registration);
            if (!reg.empty() && isSafeRegistration(reg) && findInList(list_before, reg) < 0) {
                std::error_code ec;
                std::filesystem::remove(aircraftPath(st.dir, reg), ec);
            }
            st.list = scanAircraft(st.dir);
            st.list.top = list_before.top;
            st.list.selected = std::min<int>(list_before.selected, std::max<int>(0, st.list.entries.size() - 1));
            st.aircraft.identity = before;
            st.loaded = loaded_before && session.loadAircraft() == 0;
            return kCancelled;
        }
    }
    st.list = scanAircraft(st.dir);
    positionList(st.list, st.aircraft.identity.registration);
    return kDone;
}

int selectAircraftCommand(session::Session& session) {
    installAircraftNotices();
    auto& st = session.aircraftState();
    const AircraftIdentity on_entry = st.aircraft.identity;
    if (st.loaded) highlightLoadedAircraft(st);
    Window w;
    w.left = 100;
    w.top = 100;
    w.right = 900;
    w.bottom = 830;
    w.frameColour = 1;
    w.bodyColour = 7;
    w.title = "Select Aircraft";
    w.labels = {label(kListX, 74, format("%-14s %-10s %-12s %-4s", "Make", "Model", "Registration", "Type"))};
    w.controls = {
        placeholder(),
        pushButton(80, 310, "New", 0, kActSelect + 0, letterKeys('n')),
        pushButton(126, 310, "Delete", 0, kActSelect + 1, letterKeys('d')),
        pushButton(196, 310, "Basic Data", 0, kActSelect + 2, letterKeys('b')),
        pushButton(298, 310, "Costs", 4, kActSelect + 3, letterKeys('s')),
        pushButton(360, 310, "W & B", 0, kActSelect + 4, letterKeys('w')),
        pushButton(80, 350, "Perf Data", 0, kActSelect + 5, letterKeys('p')),
        pushButton(174, 350, "New Perf Table", 9, kActSelect + 6, letterKeys('t')),
        pushButton(308, 350, "Defaults", 2, kActSelect + 7, letterKeys('f')),
        pushButton(394, 350, "OK", 0, kActSelect + 8, letterKeys('o')),
        pushButton(432, 350, "Cancel", 0, kActSelect + 9, letterKeys('c')),
        scrollBar(kListX + 8 * kRowChars + 8, kListY - 2, kListY + kListVisibleRows * kRowH + 1),
        keyHandler(kActSelect),
        pointerHandler(kActSelect),
        closeBox(),
    };
    auto redraw = [&] { drawList(st.list); };
    registerAction(kActSelect, 10, [&](int off) -> int {
        switch (off) {
            case 0: newAircraftSequence(session); break;
            case 1: deleteSelectedAircraft(session); break;
            case 2: if (requireAircraft(session)) basicDataDialog(session); break;
            case 3: if (requireAircraft(session)) costsDialog(session); break;
            case 4: if (requireAircraft(session)) checkDataDialog(session); break;
            case 5: if (requireAircraft(session)) performanceEntryDialog(session); break;
            case 6: newPerformanceTable(session); break;
            case 7: if (requireAircraft(session)) defaultsDialog(session); break;
            case 8: return kDone;
            case 9: return kCancelled;
        }
        redraw();
        return kCarryOn;
    });
    registerKeyAction(kActSelect, 1, [&](int, int code) -> int {
        int step = code == kNavLineBack ? -1 : code == kNavLineForward ? 1 : code == kNavPageBack ? -kListVisibleRows
                 : code == kNavPageForward ? kListVisibleRows : 0;
        if (step) selectEntry(session, st.list.selected + step);
        return kCarryOn;
    });
    registerPointerAction(kActSelect, 1, [&](int, int x, int y) -> int {
        if (x >= kListX && x < kListX + 8 * kRowChars && y >= kListY && y < kListY + kListVisibleRows * kRowH) {
            int i = st.list.top + (y - kListY) / kRowH;
            if (i < static_cast<int>(st.list.entries.size())) selectEntry(session, i);
        }
        return kCarryOn;
    });
    openWindow(w);
    redraw();
    int r = runDialog();
    closeWindow(w);
    registerAction(kActSelect, 10, {});
    registerKeyAction(kActSelect, 1, {});
    registerPointerAction(kActSelect, 1, {});
    if (r != kDone) (void)loadKeepingPrevious(session, on_entry);
    if (st.loaded) {
        positionList(st.list, st.aircraft.identity.registration);
        showAircraftStatus(session);
        (void)writeDefaultFile(st.dir, st.aircraft.identity);
    }
    return 1;
}

}  // namespace cw::aircraft::screens
