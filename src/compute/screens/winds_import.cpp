/*
 * Takes a briefing from the picker or a given path through importWinds into the session's route,
 * then turns the outcome into a return code, 1 for changed winds and 2 otherwise.
 */
#include "compute/screens/winds_import.h"

#include "aircraft/widgets/screen_util.h"
#include "compute/winds.h"
#include "route/route.h"
#include "ui/file_picker.h"
#include "ui/messages.h"

namespace cw::compute {

namespace {
constexpr ui::MessageId kMsgNoWinds = 29;
}

int importWindsFrom(session::Session& session, const std::filesystem::path& path) {
    const std::filesystem::path& data_dir = session.folder();
    // Filled locally and moved into the session only on Imported, so a failed import keeps the
    // sources already stored.
    std::vector<WindSource> sources;
    switch (importWinds(session.pathOf(path), session.route(), airportStationLocator(data_dir), &sources)) {
        case WindsImport::Imported: {
            session.windSources() = std::move(sources);
            // A station hundreds of miles away sets a leg's winds only when
            // the pilot has been told.
            const std::string far = farWindStationsWarning(session.route(), session.windSources(),
                                                           session.planningLimits().wind_station_limit_nm);
            if (!far.empty()) aircraft::screens::showText(far);
            return 1;
        }
        case WindsImport::NoWinds: ui::showMessage(kMsgNoWinds); return 2;
        // An unreadable file ends silently, while a readable one without usable stations gets the
        // message.
        case WindsImport::NoFile: return 2;
    }
    return 2;
}

int importWindsCommand(session::Session& session) {
    const std::string path = ui::chooseFile("Import Winds", "*.ASC", {{"Import", 'I'}});
    if (path.empty()) return 2;
    return importWindsFrom(session, path);
}

}  // namespace cw::compute
