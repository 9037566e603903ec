#include "shell/shell_commands.h"

#include "navdb/airport_info.h"
#include "navdb/screens/airport_info_screen.h"
#include "shell/user_name.h"
#include "ui/draw.h"
#include "ui/messages.h"
#include "ui/tk_draw.h"
#include "ui/window.h"

namespace cw::shell {

namespace tk = cw::ui::tk;
using ui::FontId;

namespace {

constexpr const char* kCredits[] = {
    "Cirrowend Flight Planner",
    "Copyright Tarnwick Inc.",
    "Flight planning for pilots",
    "of general aviation aircraft",
};

// Centred on the box as the version line is: x = 4 * (72 - length); the
// credit lines are 15 to 35 characters long so that they start at 148..228.
int centredX(size_t length) { return 4 * (72 - static_cast<int>(length)); }

}  // namespace

std::string aboutVersionLine() { return std::string("Version ") + kVersionText; }

std::string aboutDataLine(const session::Session& session) { return navdb::navDataEffectiveText(session.folder()); }

int aboutCommand(session::Session& session) {
    static ui::Window w = [] {
        ui::Window a;
        a.left = 200;
        a.top = 195;
        a.right = 700;
        a.bottom = 500;
        a.frameColour = 1;
        a.bodyColour = 15;
        a.title = "About Cirrowend";
        a.controls = {ui::closeBox()};
        return a;
    }();
    w.labels.clear();
    int y = 120;
    for (const char* line : kCredits) {
        w.labels.push_back({centredX(std::string_view(line).size()), y, line, 1, 15, 0});
        y += 16;
    }
    const std::string version = aboutVersionLine();
    w.labels.push_back({centredX(version.size()), 200, version, 1, 15, 0});
    ui::openWindow(w);
    navdb::showNavDataEffective(session, centredX(aboutDataLine(session).size()), 216, 1, 15);
    ui::runDialog();
    ui::closeWindow(w);
    return 2;
}

int exitCommand(session::Session& session) { return ui::askYesNo(ui::kMsgExit, ui::kAskWarning) == 1 ? 0 : 2; }

int userNameCommand(session::Session& session) {
    static ui::Window w = [] {
        ui::Window d;
        d.left = 250;
        d.top = 350;
        d.right = 750;
        d.bottom = 600;
        d.frameColour = 1;
        d.bodyColour = 15;
        d.title = "Pilot Name";
        d.labels = {{180, 192, "Name on logs and forms:", 1, 15, 0}};
        d.controls = {ui::textField(180, 215, static_cast<int>(kUserNameMax), "", ui::kActionUserNameField),
                      ui::pushButton(400, 248, "OK", 0, ui::kActionDone, ui::letterKeys('o')), ui::closeBox()};
        return d;
    }();
    w.controls[0].text = session.userName();
    // Enter in the field accepts the name.
    ui::registerAction(ui::kActionUserNameField, 1, [](int) { return int{ui::kDone}; });
    ui::openWindow(w);
    const int result = ui::runDialog();
    const std::string typed = w.controls[0].text;
    ui::closeWindow(w);
    if (result == ui::kDone && !saveUserName(session, typed))
        ui::showProblemText("Your name could not be saved in USER.NAM; it is kept until you leave.");
    return 2;
}

}  // namespace cw::shell
