// The Chart Preferences dialog: what the chart shows at the current scale
// level, as check boxes and three numbers in feet over the active profile.
#include <array>
#include <utility>
#include <vector>

#include "shell/database_dialog.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "shell/shell_commands.h"
#include "ui/draw.h"
#include "ui/messages.h"
#include "ui/tk_draw.h"
#include "ui/window.h"

namespace cw::shell {

namespace tk = cw::ui::tk;
using chart::formatHundreds;
using chart::kVorHigh;
using chart::kVorLow;
using chart::parseHundreds;

namespace {

struct Box {
    int x, y;
    const char* text;
    int16_t DisplayProfile::*field;
    int16_t bit;  // 0: the field is a flag; else a bit of it
};

// The first row sits 17 pixels under its caption like the other groups,
// so that the boxes clear the "VOR" and "NDB" captions.
constexpr std::array<Box, 21> kBoxes = {{
    {122, 109, "DISPLAY", &DisplayProfile::vorDisplay, 0},
    {202, 109, "IDENTIFIER", &DisplayProfile::vorIdent, 0},
    {122, 144, "HIGH", &DisplayProfile::vorClasses, kVorHigh},
    {202, 144, "LOW", &DisplayProfile::vorClasses, kVorLow},
    {122, 187, "DISPLAY", &DisplayProfile::intDisplay, 0},
    {202, 187, "IDENTIFIER", &DisplayProfile::intIdent, 0},
    {122, 238, "LOW", &DisplayProfile::lowAirways, 0},
    {202, 238, "HIGH", &DisplayProfile::highAirways, 0},
    {122, 277, "IDENTIFIER", &DisplayProfile::airwayIdent, 0},
    {122, 320, "DISPLAY", &DisplayProfile::geography, 0},
    {122, 361, "DISPLAY", &DisplayProfile::cityDisplay, 0},
    {202, 361, "NAME", &DisplayProfile::cityName, 0},
    {362, 109, "DISPLAY", &DisplayProfile::ndbDisplay, 0},
    {442, 109, "IDENTIFIER", &DisplayProfile::ndbIdent, 0},
    {362, 158, "DISPLAY", &DisplayProfile::aptDisplay, 0},
    {442, 158, "IDENTIFIER", &DisplayProfile::aptIdent, 0},
    {362, 228, "TCA/ARSA", &DisplayProfile::suaTcaArsa, 0},
    {362, 250, "RESTRICTED/MOA", &DisplayProfile::suaRestrictedMoa, 0},
    {502, 250, "LABEL", &DisplayProfile::suaLabels, 0},
    {362, 290, "LAT / LON GRIDS", &DisplayProfile::grid, 0},
    {362, 330, "USER WAYPOINTS", &DisplayProfile::userWaypoints, 0},
}};

bool isSet(const DisplayProfile& p, const Box& b) {
    const int16_t v = p.*(b.field);
    return b.bit ? (v & b.bit) != 0 : v != 0;
}

void toggle(DisplayProfile& p, const Box& b) {
    int16_t& v = p.*(b.field);
    if (b.bit) v = static_cast<int16_t>(v ^ b.bit);
    else v = v ? 0 : 1;
}

// Control order: the check boxes in table order with the three fields
// placed as the table lists them, then OK and the close box.
constexpr int kMeaLowerIndex = 8, kMeaUpperIndex = 9, kRunwayIndex = 18;
constexpr int kRunwayBeforeBox = 16;
// Each box answers Enter while it has the focus through a hot key of its
// own that no keyboard produces (the key reader gives at most 0x4FF), so
// typed letters never toggle one.
constexpr int kBoxKeyBase = 0x0F00;

ui::Window buildDialog() {
    ui::Window w;
    w.left = 140;
    w.top = 145;
    w.right = 900;
    w.bottom = 850;
    w.frameColour = 1;
    w.bodyColour = 15;
    w.title = "Chart Preferences";
    w.labels = {{100, 92, "VOR", 1, 15, 0},
                {340, 92, "NDB", 1, 15, 0},
                {340, 140, "Airports", 1, 15, 0},
                {100, 170, "Intersections", 1, 15, 0},
                {100, 220, "Airways", 1, 15, 0},
                {340, 211, "Special Use Airspace", 1, 15, 0},
                {100, 302, "Geography", 1, 15, 0},
                {100, 344, "Cities", 1, 15, 0},
                {140, 125, "Altitude", 1, 15, 0},
                {362, 185, "RUNWAY LENGTH", 1, 15, 0},
                {100, 255, "MEA: Above", 1, 15, 0},
                {235, 255, "Below", 1, 15, 0}};
    for (int i = 0; i < static_cast<int>(kBoxes.size()); ++i) {
        if (i == kMeaLowerIndex) {
            w.controls.push_back(ui::textField(187, 255, 5, "", ui::kActionPrefsField));
            w.controls.push_back(ui::textField(282, 255, 5, "", ui::kActionPrefsField));
        }
        if (i == kRunwayBeforeBox) w.controls.push_back(ui::textField(470, 183, 5, "", ui::kActionPrefsField));
        const Box& b = kBoxes[static_cast<size_t>(i)];
        ui::Control box = ui::checkBox(b.x, b.y, b.text, ui::kActionPrefsFirst + i);
        box.hotKeys = {kBoxKeyBase + i};
        w.controls.push_back(std::move(box));
    }
    // The menu calls this dialog the chart and program preferences; the
    // program preference a pilot sets here is the name printed on his logs.
    // Alt-P only: a plain letter typed while a check box has the focus must
    // not open it.
    w.controls.push_back(ui::pushButton(365, 379, "Pilot Name", 0, ui::kActionPrefsPilotName, {ui::key::altLetter('p')}));
    // And the navigation database the chart and searches read (Alt-D only:
    // letters typed in the dialog must not open it).
    w.controls.push_back(ui::pushButton(122, 379, "Database", 0, ui::kActionPrefsDatabase, {ui::key::altLetter('d')}));
    // Alt-O only, for the same reason: a slip must not close the dialog.
    w.controls.push_back(ui::pushButton(525, 379, "OK", 0, ui::kActionDone, {ui::key::altLetter('o')}));
    w.controls.push_back(ui::closeBox());
    // The units of the logs and printouts (Alt-U only, as Database).
    w.controls.push_back(ui::pushButton(250, 379, "Units", 0, ui::kActionPrefsUnits, {ui::key::altLetter('u')}));
    return w;
}

// The units dialog: fuel unit, paper size and date order, each chosen or
// taken from the locale; OK keeps them in SETUP.DAT.
struct UnitRow {
    const char* caption;
    int y;
    std::vector<const char*> options;  // in the order of the setting's values, "Locale" first
};

const std::array<UnitRow, 3> kUnitRows = {{
    {"Fuel:", 176, {"Locale", "US gal", "Litres", "kg"}},
    {"Paper:", 202, {"Locale", "Letter", "A4"}},
    {"Dates:", 228, {"Locale", "MM/DD", "DD/MM"}},
}};
constexpr int kUnitOptionX = 200, kUnitOptionStep = 76;

void unitsDialog(session::Session& session) {
    Settings& s = session.settings();
    std::array<int, 3> chosen = {static_cast<int>(s.fuelUnit), static_cast<int>(s.paperSize),
                                 static_cast<int>(s.dateOrder)};
    ui::Window w;
    w.left = 200;
    w.top = 300;
    w.right = 800;
    w.bottom = 600;
    w.frameColour = 1;
    w.bodyColour = 15;
    w.title = "Units";
    std::vector<std::pair<int, int>> option_of;  // control index -> (row, value)
    w.controls.push_back(ui::closeBox());
    int action = ui::kActionUnitsFirst;
    for (int row = 0; row < 3; ++row) {
        const UnitRow& r = kUnitRows[static_cast<size_t>(row)];
        w.labels.push_back({140, r.y, r.caption, 0, 15, 0});
        for (int v = 0; v < static_cast<int>(r.options.size()); ++v) {
            w.controls.push_back(
                ui::optionButton(kUnitOptionX + kUnitOptionStep * v, r.y + 4, r.options[static_cast<size_t>(v)], action++,
                                 chosen[static_cast<size_t>(row)] == v));
            option_of.emplace_back(row, v);
        }
    }
    w.controls.push_back(ui::pushButton(440, 254, "OK", 0, ui::kActionDone, ui::letterKeys('o')));
    auto show = [&] {
        for (size_t i = 0; i < option_of.size(); ++i) {
            ui::Control& c = w.controls[i + 1];
            const bool on = chosen[static_cast<size_t>(option_of[i].first)] == option_of[i].second;
            c.flags = on ? (c.flags | ui::kPressed) : (c.flags & ~ui::kPressed);
            ui::drawControl(w, static_cast<int>(i + 1));
        }
    };
    ui::registerAction(ui::kActionUnitsFirst, static_cast<int>(option_of.size()), [&](int offset) {
        chosen[static_cast<size_t>(option_of[static_cast<size_t>(offset)].first)] =
            option_of[static_cast<size_t>(offset)].second;
        show();
        return int{ui::kCarryOn};
    });
    ui::openWindow(w);
    const int result = ui::runDialog();
    ui::closeWindow(w);
    ui::registerAction(ui::kActionUnitsFirst, static_cast<int>(option_of.size()), {});
    if (result != ui::kDone) return;
    s.fuelUnit = static_cast<platform::FuelUnit>(chosen[0]);
    s.paperSize = static_cast<platform::PaperSize>(chosen[1]);
    s.dateOrder = static_cast<platform::DateOrder>(chosen[2]);
    session.applyPlanningSettings();
    if (!session.saveSetup())
        ui::showProblemText("The units could not be saved in SETUP.DAT (is the disk full?); they are used for this "
                            "run only.");
}

int boxControl(int box) {
    // Control index of check box `box`: fields sit before boxes 8 (two) and 16 (one).
    return box + (box >= kMeaLowerIndex ? 2 : 0) + (box >= kRunwayBeforeBox ? 1 : 0);
}

void drawSeparators() {
    tk::hidden([] {
        tk::dottedFrame(330, 90, 330, 390, 8);
        for (int y : {165, 215, 297, 339}) tk::dottedFrame(95, y, 325, y, 8);
        for (int y : {135, 206, 285, 325}) tk::dottedFrame(335, y, 570, y, 8);
    });
}

}  // namespace

int chartPreferencesDialog(session::Session& session, double span_deg) {
    static ui::Window w = buildDialog();
    PreferencesEdit edit(session);
    DisplayProfile& p = session.activeProfile();
    w.controls[kMeaLowerIndex].text = formatHundreds(p.meaLower_100ft);
    w.controls[kMeaUpperIndex].text = formatHundreds(p.meaUpper_100ft);
    w.controls[kRunwayIndex].text = formatHundreds(p.aptMinRunway_100ft);
    for (int i = 0; i < static_cast<int>(kBoxes.size()); ++i) {
        ui::Control& c = w.controls[static_cast<size_t>(boxControl(i))];
        c.flags = isSet(p, kBoxes[static_cast<size_t>(i)]) ? ui::kPressed : 0;
    }
    ui::registerAction(ui::kActionPrefsFirst, static_cast<int>(kBoxes.size()), [&p](int box) {
        const Box& b = kBoxes[static_cast<size_t>(box)];
        toggle(p, b);
        ui::Control& c = w.controls[static_cast<size_t>(boxControl(box))];
        c.flags = isSet(p, b) ? ui::kPressed : 0;
        return int{ui::kCarryOn};
    });
    ui::registerAction(ui::kActionPrefsPilotName, 1, [&session](int) {
        userNameCommand(session);
        return int{ui::kCarryOn};
    });
    ui::registerAction(ui::kActionPrefsDatabase, 1, [&session](int) {
        databaseFolderCommand(session);
        return int{ui::kCarryOn};
    });
    ui::registerAction(ui::kActionPrefsUnits, 1, [&session](int) {
        unitsDialog(session);
        return int{ui::kCarryOn};
    });
    ui::openWindow(w);
    drawSeparators();
    const int result = ui::runDialog();
    p.aptMinRunway_100ft = parseHundreds(w.controls[kRunwayIndex].text);
    p.meaLower_100ft = parseHundreds(w.controls[kMeaLowerIndex].text);
    p.meaUpper_100ft = parseHundreds(w.controls[kMeaUpperIndex].text);
    ui::closeWindow(w);
    bool saved = true;
    const int done = edit.finish(result == ui::kDone, span_deg, &saved);
    if (!saved && result == ui::kDone)
        ui::showProblemText("The chart preferences could not be saved in PREFS.DAT (is the disk full?); they are "
                            "used for this run only.");
    return done;
}

int chartPreferencesCommand(session::Session& session) {
    const chart::ChartView& v = session.view();
    return chartPreferencesDialog(session, static_cast<double>(v.top) - static_cast<double>(v.bottom));
}

}  // namespace cw::shell
