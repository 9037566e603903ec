#include "shell/database_dialog.h"

#include <filesystem>

#include "compute/minimums.h"
#include "navdb/database_folder.h"
#include "ui/actions.h"
#include "ui/messages.h"
#include "ui/window.h"

namespace cw::shell {

namespace {

constexpr int kFolderChars = 56;

}  // namespace

std::string applyDatabaseSetting() {
    const std::string problem = navdb::databaseProblemText(navdb::useDatabaseSetting(std::filesystem::current_path()));
    // Another database has other grid MORA cells: forget those read so far.
    compute::setProgramGridMora(compute::databaseGridMora("."));
    return problem;
}

int databaseFolderCommand() {
    static ui::Window w = [] {
        ui::Window d;
        d.left = 60;
        d.top = 350;
        d.right = 940;
        d.bottom = 620;
        d.frameColour = 1;
        d.bodyColour = 15;
        d.title = "Navigation Database";
        d.labels = {{60, 184, "Database folder (empty: the files of the working directory):", 1, 15, 0}};
        d.controls = {ui::textField(60, 207, kFolderChars, "", ui::kActionDatabaseField),
                      ui::pushButton(520, 245, "OK", 0, ui::kActionDone, ui::letterKeys('o')), ui::closeBox()};
        return d;
    }();
    const std::filesystem::path work = std::filesystem::current_path();
    auto folder = navdb::readDatabaseSetting(work);
    std::string shown = folder ? folder->lexically_proximate(work).string() : "";
    if (shown == ".") shown.clear();
    w.controls[0].text = shown.size() <= kFolderChars ? shown : folder->string().substr(0, kFolderChars);
    // Enter in the field accepts the folder.
    ui::registerAction(ui::kActionDatabaseField, 1, [](int) { return int{ui::kDone}; });
    ui::openWindow(w);
    const int result = ui::runDialog();
    std::string typed = w.controls[0].text;
    ui::closeWindow(w);
    if (result != ui::kDone) return 2;
    while (!typed.empty() && typed.back() == ' ') typed.pop_back();
    while (!typed.empty() && typed.front() == ' ') typed.erase(typed.begin());
    if (!navdb::writeDatabaseSetting(work, typed)) {
        ui::showProblemText("The database setting could not be saved in NAVDATA.CFG.");
        return 2;
    }
    if (std::string problem = applyDatabaseSetting(); !problem.empty()) ui::showProblemText(problem);
    return 2;
}

}  // namespace cw::shell
