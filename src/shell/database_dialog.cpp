#include "shell/database_dialog.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "navbuild/update.h"
#include "compute/minimums.h"
#include "navdb/database_folder.h"
#include "ui/actions.h"
#include "ui/draw.h"
#include "ui/error_message.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/tk_draw.h"
#include "ui/window.h"

namespace cw::shell {

namespace {

namespace fs = std::filesystem;

constexpr int kFolderChars = 56;

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

// Which publisher to update from; nullopt when the pilot closed the box.
std::optional<navbuild::SourceKind> askUpdateSource() {
    static ui::Window w = [] {
        ui::Window d;
        d.left = 250;
        d.top = 400;
        d.right = 750;
        d.bottom = 600;
        d.frameColour = 1;
        d.bodyColour = 15;
        d.title = "Update the Database";
        d.labels = {{180, 216, "Download the current data of:", 1, 15, 0}};
        d.controls = {ui::pushButton(180, 244, "FAA (United States)", 0, ui::kActionUpdateSource, ui::letterKeys('f')),
                      ui::pushButton(360, 244, "OurAirports", 0, ui::kActionUpdateSource + 1, ui::letterKeys('o')),
                      ui::closeBox()};
        return d;
    }();
    int chosen = -1;
    ui::registerAction(ui::kActionUpdateSource, 2, [&](int off) {
        chosen = off;
        return int{ui::kDone};
    });
    ui::openWindow(w);
    const int result = ui::runDialog();
    ui::closeWindow(w);
    ui::registerAction(ui::kActionUpdateSource, 2, {});
    if (result != ui::kDone || chosen < 0) return std::nullopt;
    return chosen == 0 ? navbuild::SourceKind::Faa : navbuild::SourceKind::OurAirports;
}

// The update's progress: the step it is at and a gauge of the file coming
// in. Esc or a held button stops the download.
class UpdateGauge {
public:
    UpdateGauge() {
        w_.left = 150;
        w_.top = 420;
        w_.right = 850;
        w_.bottom = 600;
        w_.frameColour = 1;
        w_.bodyColour = 15;
        w_.title = "Updating the Database";
        w_.labels = {{ui::pixelX(w_.left) + 12, ui::pixelY(w_.bottom) - 22, "Esc stops the download", 8, 15, 0}};
        ui::openWindow(w_);
        x0_ = ui::pixelX(w_.left) + 12;
        x1_ = ui::pixelX(w_.right) - 12;
        y_ = ui::pixelY(w_.top) + 26;
    }
    ~UpdateGauge() { ui::closeWindow(w_); }
    UpdateGauge(const UpdateGauge&) = delete;
    UpdateGauge& operator=(const UpdateGauge&) = delete;

    void say(const std::string& line) {
        const size_t fit = static_cast<size_t>((x1_ - x0_) / 8);
        std::string s = line.size() > fit ? "..." + line.substr(line.size() - fit + 3) : line;
        s.resize(fit, ' ');
        ui::tk::hidden([&] { ui::tk::text(ui::FontId::System16, s, 0, 15, x0_, y_); });
        ui::kit().present(false);
    }

    bool transfer(uint64_t done, uint64_t total) {
        const int width = total > 0 ? static_cast<int>(std::min(done, total) * 1000 / total) : 0;
        if (width != shown_) {
            shown_ = width;
            ui::tk::hidden([&] {
                const int top = y_ + 24, bottom = y_ + 40;
                ui::tk::fill(x0_, top, x1_, bottom, 15);
                if (width > 0) ui::tk::fill(x0_, top, x0_ + (x1_ - x0_) * width / 1000, bottom, 4);
                ui::tk::frame(x0_, top, x1_, bottom, 0);
            });
            ui::kit().present(false);
        }
        int x = 0, y = 0;
        return !ui::pollInterrupt(x, y);
    }

private:
    ui::Window w_;
    int x0_ = 0, x1_ = 0, y_ = 0, shown_ = -1;
};

// Downloads and compiles the chosen publisher's current data into the
// folder (the working directory when empty); problems are shown as the
// command line words them, and the database is left as it was then.
void updateDatabase(const std::string& folder) {
    auto kind = askUpdateSource();
    if (!kind) return;
    const fs::path data = folder.empty() ? fs::current_path() : fs::path(folder);
    navbuild::UpdateOptions opt = navbuild::defaultUpdateOptions(*kind, data, CIRRO_DATA_INSTALL_DIR);
    navbuild::Diagnostics diag;
    navbuild::BuildCounts counts;
    std::string error;
    navbuild::UpdateOutcome outcome;
    {
        UpdateGauge gauge;
        opt.say = [&](const std::string& s) { gauge.say(s); };
        opt.progress = [&](const std::string&, uint64_t done, uint64_t total) { return gauge.transfer(done, total); };
        outcome = navbuild::updateNavData(opt, diag, counts, error);
    }
    switch (outcome) {
        case navbuild::UpdateOutcome::DownloadFailed:
            ui::showProblemText(error + ". The database in " + data.string() + " was left as it was.");
            return;
        case navbuild::UpdateOutcome::BuildFailed: {
            std::string why;
            for (const auto& d : diag.all())
                if (d.fatal) why = navbuild::Diagnostics::format(d);
            ui::showProblemText(why + ". The build stopped; no database file was replaced.");
            return;
        }
        case navbuild::UpdateOutcome::Unchanged:
            ui::showStatus("Nothing new: the database was built from these files");
            return;
        case navbuild::UpdateOutcome::Built: break;
    }
    if (std::string problem = applyDatabaseSetting(); !problem.empty()) ui::showProblemText(problem);
    ui::showStatus("Database updated: " + navbuild::describeCounts(counts));
}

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
                      ui::pushButton(380, 245, "Update...", 0, ui::kActionDatabaseUpdate, ui::letterKeys('u')),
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
    ui::registerAction(ui::kActionDatabaseUpdate, 1, [&](int) {
        updateDatabase(trimmed(w.controls[0].text));
        return int{ui::kCarryOn};
    });
    ui::openWindow(w);
    const int result = ui::runDialog();
    std::string typed = trimmed(w.controls[0].text);
    ui::closeWindow(w);
    ui::registerAction(ui::kActionDatabaseUpdate, 1, {});
    if (result != ui::kDone) return 2;
    if (const Status written = navdb::writeDatabaseSetting(work, typed); !written) {
        ui::showError(written.error());
        return 2;
    }
    if (std::string problem = applyDatabaseSetting(); !problem.empty()) ui::showProblemText(problem);
    return 2;
}

}  // namespace cw::shell
