// The User Waypoint list window of the Chart menu, its editor dialog, and
// the Alt+click that opens the editor on a new waypoint at the pointer.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "navdb/magvar.h"
#include "navdb/screens/airport_info_screen.h"
#include "navdb/screens/screen_actions.h"
#include "navdb/user_waypoints.h"
#include "ui/draw.h"
#include "ui/error_message.h"
#include "ui/messages.h"
#include "ui/tk_draw.h"
#include "ui/window.h"

namespace cw::navdb {

namespace {

constexpr ui::MessageId kMsgDeleteQuestion = 66;

// USER.DAT as it stands, the pilot told when it is damaged.
UserWaypointFile loadReporting(const std::filesystem::path& dir) {
    UserWaypointFile f = loadUserWaypoints(dir);
    if (f.damaged()) ui::showProblemText(userFileProblem(f));
    return f;
}

// --- The editor -------------------------------------------------------------

constexpr int kLabelX = 96, kFieldX = 232, kTop = 64, kStep = 30;

enum Field { fName, fLatHemi, fLatDeg, fLatMin, fLonHemi, fLonDeg, fLonMin, fFreq, fElev, fIdent, fRwy, fVar,
             fComments, kFieldCount };

struct FieldSpec {
    int x, row, width;
    std::string UserWaypointForm::*text;
};
constexpr FieldSpec kFields[kFieldCount] = {
    {kFieldX, 0, 19, &UserWaypointForm::name},       {kFieldX, 1, 1, &UserWaypointForm::lat_hemi},
    {kFieldX + 24, 1, 2, &UserWaypointForm::lat_deg}, {kFieldX + 56, 1, 4, &UserWaypointForm::lat_min},
    {kFieldX, 2, 1, &UserWaypointForm::lon_hemi},    {kFieldX + 24, 2, 3, &UserWaypointForm::lon_deg},
    {kFieldX + 64, 2, 4, &UserWaypointForm::lon_min}, {kFieldX, 3, 10, &UserWaypointForm::frequency},
    {kFieldX, 4, 10, &UserWaypointForm::elevation},  {kFieldX, 5, 5, &UserWaypointForm::ident},
    {kFieldX, 6, 10, &UserWaypointForm::runway},     {kFieldX, 7, 5, &UserWaypointForm::variation},
    {kFieldX, 8, 30, &UserWaypointForm::comments},
};
constexpr const char* kLabels[] = {"Name",       "Latitude",      "Longitude",    "Frequency", "Elevation",
                                   "Identifier", "Runway Length", "Magnetic Var", "Comments"};
constexpr const char* kExamples[] = {"Example", "Latitude N 43 21.1  (X DD MM.M)",
                                     "Longitude W 128 45.3 (X DDD MM.M)", "Magnetic Var W19"};

int rowY(int row) { return kTop + kStep * row; }

// Runs the editor on `form`; the record when the pilot confirmed fields
// that read, nothing on Cancel or Esc.
std::optional<UserRecord> editWaypoint(const UserWaypointForm& form) {
    ui::Window w;
    w.left = 120;
    w.top = 60;
    w.right = 880;
    w.bottom = 950;
    w.frameColour = 1;
    w.bodyColour = 7;
    w.title = "User Waypoint";
    for (int i = 0; i < 9; ++i) w.labels.push_back({kLabelX, rowY(i), kLabels[i], 0, 7, 0});
    for (int i = 0; i < 4; ++i) w.labels.push_back({kLabelX, rowY(9) + 6 + 18 * i, kExamples[i], i ? 8 : 1, 7, 0});
    for (const FieldSpec& f : kFields) {
        std::string text = form.*f.text;
        w.controls.push_back(ui::textField(f.x, rowY(f.row), f.width, text.substr(0, f.width), 0));
    }
    w.controls.push_back(ui::pushButton(400, 410, "OK", 0, kActionUserEditor, ui::letterKeys('o')));
    w.controls.push_back(ui::pushButton(460, 410, "Cancel", 0, kActionUserEditor + 1, ui::letterKeys('c')));
    w.controls.push_back(ui::closeBox());
    w.focus = 0;
    std::optional<UserRecord> result;
    ui::registerAction(kActionUserEditor, 2, [&](int offset) -> int {
        if (offset == 1) return ui::kCancelled;
        UserWaypointForm typed;
        for (int i = 0; i < kFieldCount; ++i) typed.*kFields[i].text = w.controls[static_cast<size_t>(i)].text;
        FormReading reading = recordFromForm(typed);
        if (!reading.record) {
            ui::showProblemText(reading.problem);
            return ui::kCarryOn;
        }
        result = reading.record;
        return ui::kDone;
    });
    ui::openWindow(w);
    const int r = ui::runDialog();
    ui::closeWindow(w);
    ui::registerAction(kActionUserEditor, 2, {});
    if (r != ui::kDone) return std::nullopt;
    return result;
}

// A new waypoint, at a chart position when one is given; true when saved.
bool newWaypoint(session::Session& session, const std::optional<GeoPosition>& at) {
    const std::filesystem::path& dir = session.folder();
    UserWaypointForm form = newUserForm(firstFreeUserNumber(session.takeUserWaypointNumber(), loadUserWaypoints(dir).records));
    if (at) setFormPosition(form, *at, magneticVariation(dir, at->lat_code, at->lon_code));
    auto rec = editWaypoint(form);
    if (!rec) return false;
    if (const Status saved = appendUserWaypoint(dir, *rec); !saved) {
        ui::showError(saved.error());
        return false;
    }
    return true;
}

// --- The list window ------------------------------------------------------------

constexpr int kListX = 160, kListY = 104, kRowH = 18, kRows = 12, kRowChars = 26;

struct ListState {
    std::vector<UserRecord> records;
    int first = 0;     // first visible index
    int selected = 0;  // selected row (0..11)
};

int selectedIndex(const ListState& s) { return s.first + s.selected; }

void keepInRange(ListState& s) {
    const int count = static_cast<int>(s.records.size());
    int index = std::clamp(selectedIndex(s), 0, std::max(0, count - 1));
    s.first = std::clamp(s.first, std::max(0, index - kRows + 1), index);
    s.first = std::max(0, std::min(s.first, count - kRows));
    s.selected = index - s.first;
}

// userWaypointRows: the visible rows; rows past the end are blank.
void drawRows(const ListState& s) {
    ui::tk::hidden([&] {
        for (int k = 0; k < kRows; ++k) {
            const size_t i = static_cast<size_t>(s.first + k);
            std::string row = i < s.records.size() ? userWaypointRow(s.records[i]) : std::string();
            row.resize(kRowChars, ' ');
            const bool lit = i < s.records.size() && k == s.selected;
            ui::tk::text(ui::FontId::System16, row, lit ? 15 : 0, lit ? 1 : 15, kListX, kListY + kRowH * k);
        }
    });
}

void refill(const std::filesystem::path& dir, ListState& s) {
    s.records = loadUserWaypoints(dir).records;
    keepInRange(s);
    drawRows(s);
}

void moveSelection(ListState& s, int step) {
    if (s.records.empty()) return;
    const int index = std::clamp(selectedIndex(s) + step, 0, static_cast<int>(s.records.size()) - 1);
    if (index < s.first) s.first = index;
    if (index >= s.first + kRows) s.first = index - kRows + 1;
    s.selected = index - s.first;
    drawRows(s);
}

void editSelected(const std::filesystem::path& dir, ListState& s) {
    if (s.records.empty()) return;
    const size_t index = static_cast<size_t>(selectedIndex(s));
    auto rec = editWaypoint(formFromRecord(s.records[index]));
    const Status saved = rec ? replaceUserWaypoint(dir, index, *rec) : Status{};
    if (!saved) ui::showError(saved.error());
    refill(dir, s);
}

void deleteSelected(const std::filesystem::path& dir, ListState& s) {
    if (s.records.empty()) return;
    if (ui::askYesNo(kMsgDeleteQuestion, ui::kAskWarning) != 1) return;
    if (const Status removed = removeUserWaypoint(dir, static_cast<size_t>(selectedIndex(s))); !removed)
        ui::showError(removed.error());
    refill(dir, s);
}

}  // namespace

int newUserWaypointAt(session::Session& session, double lat_offset_deg, double lon_offset_deg) {
    if (!std::isfinite(lat_offset_deg) || !std::isfinite(lon_offset_deg) || lat_offset_deg < 0 ||
        lat_offset_deg > 180 || lon_offset_deg < 0 || lon_offset_deg > 360)
        return 2;
    const GeoPosition at{static_cast<int32_t>(lat_offset_deg * 1000), static_cast<int32_t>(lon_offset_deg * 1000)};
    (void)loadReporting(session.folder());
    return newWaypoint(session, at) ? 1 : 2;
}

int userWaypointList(session::Session& session) {
    ListState s;
    s.records = loadReporting(session.folder()).records;
    ui::Window w;
    w.left = 200;
    w.top = 120;
    w.right = 800;
    w.bottom = 820;
    w.frameColour = 1;
    w.bodyColour = 15;
    w.title = "User Waypoints";
    w.labels = {{kListX, kListY - 22, "Name", 1, 15, 0}, {kListX + 8 * 21, kListY - 22, "Ident", 1, 15, 0}};
    w.controls = {
        ui::scrollBar(kListX + 8 * kRowChars + 8, kListY - 2, kListY + kRowH * kRows + 1),
        ui::pushButton(kListX, 348, "New", 0, kActionUserListButtons + 0, ui::letterKeys('n')),
        ui::pushButton(kListX + 56, 348, "Edit", 0, kActionUserListButtons + 1, ui::letterKeys('e')),
        ui::pushButton(kListX + 120, 348, "Delete", 0, kActionUserListButtons + 2, ui::letterKeys('d')),
        ui::pushButton(kListX + 200, 348, "Close", 1, kActionUserListButtons + 3, ui::letterKeys('l')),
        ui::keyHandler(kActionUserListKeys),
        ui::pointerHandler(kActionUserListKeys),
        ui::closeBox(),
    };
    ui::registerAction(kActionUserListButtons, 4, [&](int offset) -> int {
        switch (offset) {
            case 0:
                if (newWaypoint(session, std::nullopt)) {
                    refill(session.folder(), s);
                    moveSelection(s, static_cast<int>(s.records.size()));
                }
                break;
            case 1: editSelected(session.folder(), s); break;
            case 2: deleteSelected(session.folder(), s); break;
            default: return ui::kDone;
        }
        return ui::kCarryOn;
    });
    ui::registerKeyAction(kActionUserListKeys, 1, [&](int, int code) -> int {
        const int step = code == ui::kNavLineBack ? -1 : code == ui::kNavLineForward ? 1
                       : code == ui::kNavPageBack ? -kRows : code == ui::kNavPageForward ? kRows : 0;
        if (step) moveSelection(s, step);
        return ui::kCarryOn;
    });
    ui::registerPointerAction(kActionUserListKeys, 1, [&](int, int x, int y) -> int {
        if (x >= kListX && x < kListX + 8 * kRowChars && y >= kListY && y < kListY + kRows * kRowH) {
            const int index = s.first + (y - kListY) / kRowH;
            if (index < static_cast<int>(s.records.size())) moveSelection(s, index - selectedIndex(s));
        }
        return ui::kCarryOn;
    });
    ui::openWindow(w);
    keepInRange(s);
    drawRows(s);
    ui::runDialog();
    ui::closeWindow(w);
    ui::registerAction(kActionUserListButtons, 4, {});
    ui::registerKeyAction(kActionUserListKeys, 1, {});
    ui::registerPointerAction(kActionUserListKeys, 1, {});
    return 1;
}

}  // namespace cw::navdb
