// The Trimble Navigator window and the Export Route command: the route
// written for a GPS receiver or another program, each through its picker.
#include <ctime>

#include "navdb/cycle.h"
#include "platform/files.h"
#include "reports/exports.h"
#include "reports/navlog.h"
#include "reports/screens/output_commands.h"
#include "reports/screens/report_window.h"
#include "reports/trimble.h"
#include "route/route.h"
#include "ui/draw.h"
#include "ui/messages.h"
#include "ui/window.h"

namespace cw::reports {

namespace {

bool haveRoute(session::Session& session) {
    if (!session.route().waypoints.empty()) return true;
    ui::showProblemText(kNoRouteMessage);
    return false;
}

// The AIRAC cycle of the database in the session's folder, else of today.
std::string dataCycle(const std::filesystem::path& dir) {
    auto cycle = navdb::navDataCycleNumber(dir);
    auto date = cycle ? navdb::navDataCycleDate(*cycle) : std::nullopt;
    return airacCycle(date ? navdb::daysFromCivil(*date) : static_cast<int>(std::time(nullptr) / 86400));
}

}  // namespace

int trimbleNavigatorCommand(session::Session& session) {
    if (!haveRoute(session)) return 2;
    // The receiver's file is replaced without asking, as the receiver's
    // loader expects one file per flight.
    const std::string path = ui::chooseFile("Trimble Navigator", "*.TRB", {{"Save", 'S'}}, ui::FileKind::GpsUpload);
    if (path.empty() || !usableReportName(path)) return 2;
    if (!platform::writeFileAtomically(session.pathOf(path), trimbleFileText(session.route())))
        ui::showProblemText("The file " + path + " could not be written.");
    return 2;
}

int exportRouteCommand(session::Session& session) {
    if (!haveRoute(session)) return 2;
    const auto& formats = exportFormats();
    ui::Window w;
    w.left = 280;
    w.top = 330;
    w.right = 720;
    w.bottom = 720;  // room for each format's button
    w.title = "Export Route";
    w.controls = {ui::closeBox()};
    const int x = ui::pixelX(w.left) + 24, y = ui::pixelY(w.top) + 30;
    for (size_t i = 0; i < formats.size(); ++i) {
        const std::string text = std::string(formats[i].title) + " (" + std::string(formats[i].extension) + ")";
        const char hot = static_cast<char>(formats[i].title[0]);  // G, F, X, K
        w.controls.push_back(ui::pushButton(x, y + 34 * static_cast<int>(i), text, 0,
                                            kActionExportFirst + static_cast<int>(i), ui::letterKeys(hot)));
    }
    int chosen = -1;
    ui::registerAction(kActionExportFirst, static_cast<int>(formats.size()), [&](int offset) {
        chosen = offset;
        return ui::kDone;
    });
    ui::openWindow(w);
    ui::kit().showCursor();
    ui::runDialog();
    ui::kit().hideCursor();
    ui::registerAction(kActionExportFirst, static_cast<int>(formats.size()), {});
    ui::closeWindow(w);
    if (chosen < 0) return 2;
    const ExportFormatInfo& f = formats[static_cast<size_t>(chosen)];
    const std::string pattern = "*" + std::string(f.extension);
    saveReportText("Export Route", pattern, f.extension,
                   exportText(f.format, session.route(), utcNowText(), dataCycle(session.folder())));
    return 2;
}

}  // namespace cw::reports
