#include "reports/screens/duat_screens.h"

#include <array>

#include "reports/session.h"
#include "ui/actions.h"
#include "ui/draw.h"
#include "ui/file_picker.h"
#include "ui/messages.h"
#include "ui/tk_draw.h"
#include "ui/window.h"

namespace cw::reports {

namespace tk = cw::ui::tk;

namespace {

struct OptionButton {
    int x, y;
    const char* text;
    DuatOption group;
    int16_t value;
};

// In control order, after the close box and the eight fields.
constexpr std::array<OptionButton, kActionDuatOptionCount> kOptions = {{
    {220, 290, "Automatic", kMode, 0},
    {320, 290, "Manual", kMode, 1},
    {220, 310, "Eastern", kTimeZone, 0},
    {300, 310, "Central", kTimeZone, 1},
    {380, 310, "Mountain", kTimeZone, 2},
    {470, 310, "Pacific", kTimeZone, 3},
    {220, 330, "ON", kPlainLanguage, 1},
    {260, 330, "OFF", kPlainLanguage, 0},
    {525, 120, "COM1", kPort, 0},
    {525, 140, "COM2", kPort, 1},
    {525, 160, "COM3", kPort, 2},
    {525, 180, "COM4", kPort, 3},
    {525, 210, "1200", kSpeed, 0},
    {525, 230, "2400", kSpeed, 1},
    {525, 250, "9600", kSpeed, 2},
}};
static_assert(kOptions.size() == kActionDuatOptionCount);

constexpr int kFirstField = 1, kFirstOption = kFirstField + kDuatTextCount;
constexpr int kOptionKeyBase = 0x0F00;

constexpr const char* kFieldLabels[] = {"      First Name", "  Middle Initial", "       Last Name",
                                        "    Pilot Number", "        Password", "     Access Code",
                                        "Depart Time(UTC)", "    Duat Phone #"};

ui::Window buildDialog() {
    ui::Window w;
    w.left = 150;
    w.top = 200;
    w.right = 900;
    w.bottom = 750;
    w.frameColour = 1;
    w.bodyColour = 15;
    w.title = "Dial Duat";
    for (int i = 0; i < kDuatTextCount; ++i)
        w.labels.push_back({100, 120 + 20 * i, kFieldLabels[i], 1, 15, 0});
    w.labels.push_back({100, 288, "     Duat Mode", 1, 15, 0});
    w.labels.push_back({100, 308, "     Time Zone", 1, 15, 0});
    w.labels.push_back({100, 328, "Plain Language", 1, 15, 0});
    w.controls.push_back(ui::closeBox());
    for (int i = 0; i < kDuatTextCount; ++i) {
        ui::Control f = ui::textField(236, 120 + 20 * i, kDuatTextWidths[i], "", kActionDuatField);
        // The password and access code never show on the screen.
        if (i == kPassword || i == kAccessCode) f.flags |= ui::kMasked;
        w.controls.push_back(std::move(f));
    }
    for (size_t i = 0; i < kOptions.size(); ++i) {
        ui::Control b = ui::optionButton(kOptions[i].x, kOptions[i].y, kOptions[i].text,
                                         kActionDuatOptionFirst + static_cast<int>(i));
        // Enter chooses the focused button through a hot key of its own that
        // no keyboard produces (the key reader gives at most 0x4FF).
        b.hotKeys = {kOptionKeyBase + static_cast<int>(i)};
        w.controls.push_back(std::move(b));
    }
    w.controls.push_back(ui::pushButton(525, 330, "Call", 0, ui::kActionDone, ui::letterKeys('c')));
    return w;
}

// Exactly one button of each group is selected: a value the group does not
// offer (a damaged file) shows, and is kept, as the group's default.
void normaliseOptions(DuatSetup& s) {
    static const DuatSetup defaults = defaultDuatSetup();
    for (int g = 0; g < kDuatOptionCount; ++g)
        if (s.options[g] < 0 || s.options[g] >= kDuatOptionChoices[g]) s.options[g] = defaults.options[g];
}

void showSelection(ui::Window& w, const DuatSetup& s) {
    for (size_t i = 0; i < kOptions.size(); ++i) {
        ui::Control& c = w.controls[kFirstOption + i];
        c.flags = s.options[kOptions[i].group] == kOptions[i].value ? (c.flags | ui::kPressed)
                                                                     : (c.flags & ~ui::kPressed);
    }
}

}  // namespace

bool duatRouteUsable(const route::Route& route) {
    return route.count() >= 2 && route.waypoints.front().isAirportOrUser() && route.waypoints.back().isAirportOrUser();
}

bool runDialDuatDialog(DuatSetup& setup) {
    static ui::Window w = buildDialog();
    static DuatSetup* editing = nullptr;
    editing = &setup;
    normaliseOptions(setup);
    for (int i = 0; i < kDuatTextCount; ++i) w.controls[kFirstField + i].text = setup.texts[i];
    showSelection(w, setup);
    ui::registerAction(kActionDuatOptionFirst, static_cast<int>(kOptions.size()), [](int i) {
        const OptionButton& b = kOptions[static_cast<size_t>(i)];
        editing->options[b.group] = b.value;
        showSelection(w, *editing);
        ui::drawControls(w);
        return int{ui::kCarryOn};
    });
    ui::openWindow(w);
    ui::moveFocus(+1);  // typing starts in the first name, not on the close box
    const int result = ui::runDialog();
    for (int i = 0; i < kDuatTextCount; ++i) setup.texts[i] = w.controls[kFirstField + i].text;
    // The typed secrets are not kept in the dialog once it is closed.
    for (int i : {kPassword, kAccessCode}) w.controls[kFirstField + i].text.clear();
    ui::closeWindow(w);
    ui::registerAction(kActionDuatOptionFirst, static_cast<int>(kOptions.size()), {});
    return result == ui::kDone;
}

std::string pickFileToEdit() {
    char pattern[32];
    std::snprintf(pattern, sizeof pattern, "%-20s", "*.LOG");
    ui::Window w = ui::fileDialog("Edit File", pattern, {{"Edit", 'E'}}, true);
    ui::openWindow(w);
    static constexpr const char* kHelp[] = {"*.SES - Duat Session", "*.LOG - Flight Plan", "*.FAA - FAA Flight Plan",
                                            "*.CST - Costing Report", "*.APT - Airport Info"};
    tk::hidden([] {
        for (int i = 0; i < 5; ++i) ui::drawText(ui::FontId::System16, kHelp[i], 1, 15, 230, 320 + 19 * i);
    });
    const std::string picked = ui::pickFile();
    ui::closeWindow(w);
    // The picker gives the drive and the name: nothing typed means cancelled.
    if (picked.size() <= 2) return {};
    // A drive this machine has no folder for is said here, before the
    // program hands over for nothing.
    std::string problem;
    (void)ui::filePath(picked, &problem);
    if (!problem.empty()) {
        ui::showProblemText(problem);
        return {};
    }
    return editFileName(picked);
}

}  // namespace cw::reports
