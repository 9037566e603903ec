#include "shell/handover.h"

#include <cstdlib>

#include "aircraft/aircraft.h"
#include "aircraft/weight_balance.h"
#include "chart/profile.h"
#include "navdb/screens/airport_info_screen.h"
#include "platform/bytes.h"
#include "reports/duat.h"
#include "reports/screens/duat_screens.h"
#include "route/route.h"
#include "compute/screens/winds_import.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "shell/user_name.h"
#include "ui/error_message.h"
#include "ui/file_picker.h"
#include "ui/messages.h"

namespace cw::shell {

namespace {

constexpr ui::MessageId kMsgDuatRoute = 56;
constexpr const char* kCustomWindsFile = "CUSTOM.ASC";

// What the hand-overs keep in the session: what the session file carries
// for parts this program keeps no state of its own for (the layer-colour
// words after the colours, the adapter choice), written back as read, and
// the winds file the next restart imports (set by Custom Weather only).
struct HeldWords {
    std::array<int16_t, reports::kSessionWords> layer_colours{};
    int16_t adapter = -1;
    std::string winds_after_restart;
};
HeldWords& held(session::Session& session) { return session.screenState<HeldWords>(); }

std::array<int16_t, reports::kSessionWords> profileWords(const DisplayProfile& p) {
    platform::ByteWriter w;
    writeProfile(w, p);
    platform::ByteReader r(w.data());
    std::array<int16_t, reports::kSessionWords> words{};
    for (int16_t& v : words) v = r.i16();
    return words;
}

DisplayProfile profileFrom(const std::array<int16_t, reports::kSessionWords>& words) {
    platform::ByteWriter w;
    for (int16_t v : words) w.i16(v);
    platform::ByteReader r(w.data());
    return chart::readProfile(r);
}

// The layer-colour block as the classic layout has it: the chart's colours
// in use in its first words (in the order of chart::LayerColour), the rest
// as the last session read held them.
std::array<int16_t, reports::kSessionWords> layerColourWords(session::Session& session) {
    const chart::LayerColours& in_use = session.chart().colours;
    std::array<int16_t, reports::kSessionWords> words = held(session).layer_colours;
    for (size_t i = 0; i < in_use.size(); ++i) words[i] = static_cast<int16_t>(in_use[i]);
    return words;
}

}  // namespace

reports::Session captureSession(session::Session& session) {
    reports::Session s;
    s.identity = session.aircraft().identity;
    s.user_name = session.userName();
    const chart::ChartView& v = session.view();
    s.bottom = v.bottom;
    s.left = v.left;
    s.right = v.right;
    s.top = v.top;
    const route::Route& r = session.route();
    s.reserved_word = r.reserved_word;
    s.waypoints = r.waypoints;
    s.layer_colours = layerColourWords(session);
    s.display_profile = profileWords(session.activeProfile());
    s.adapter = held(session).adapter;
    s.caution_shown = navdb::navDataCautionShown(session) ? 1 : 0;
    s.route_file = r.file_name;
    s.winds_file = held(session).winds_after_restart;
    s.loading = session.ensureLoading();
    return s;
}

void applySession(session::Session& session, const reports::Session& s) {
    aircraft::Aircraft& ac = session.aircraft();
    if (!aircraft::trimRight(s.identity.registration).empty()) {
        const aircraft::AircraftIdentity before = ac.identity;
        ac.identity = s.identity;
        if (session.loadAircraft() != 0) {
            ac.identity = before;
            ui::showProblemText("The aircraft " + aircraft::trimRight(s.identity.registration) +
                                " of the last session is not on file; the current aircraft stays loaded.");
        }
    }
    // The loading belongs to the aircraft it was made for: taken only when
    // the stations still match.
    aircraft::FlightLoading& loading = session.ensureLoading();
    if (aircraft::trimRight(ac.identity.registration) == aircraft::trimRight(s.identity.registration) &&
        loading.size() == s.loading.size())
        loading = s.loading;

    route::Route& r = session.route();
    r.waypoints = s.waypoints;
    // Save writes over the route's file without asking: only a name the
    // picker could have given is taken.
    r.file_name = s.route_file.empty() || ui::onADrive(s.route_file) ? s.route_file : std::string();
    if (r.file_name != s.route_file)
        ui::showProblemText("The session names the route file " + s.route_file +
                            ", which is on no drive of the program; Save will ask for a name.");
    r.reserved_word = s.reserved_word;

    session.view() = chart::ChartView{s.top, s.bottom, s.left, s.right};
    session.activeProfile() = profileFrom(s.display_profile);
    held(session).layer_colours = s.layer_colours;
    held(session).adapter = s.adapter;
    navdb::setNavDataCautionShown(session, s.caution_shown != 0);
}

bool resumeSession(session::Session& session) {
    reports::Session s;
    const reports::SessionRead read = reports::readSession(s);
    if (read == reports::SessionRead::Missing) return true;
    if (read != reports::SessionRead::Read) {
        ui::showProblemText(reports::sessionRefusedText(read));
        return false;
    }
    applySession(session, s);
    // Taken once: a later restart that finds no session of its own (or the
    // launcher starting again in mode B) must not bring this older one back.
    std::error_code ec;
    std::filesystem::remove(reports::kSessionFileName, ec);
    // Only the winds file Custom Weather hands over is read back.
    if (s.winds_file == kCustomWindsFile)
        (void)compute::importWindsFrom(session, s.winds_file);
    else if (!s.winds_file.empty())
        ui::showProblemText("The session names the winds file " + s.winds_file + ", which is not read.");
    return true;
}

int handOver(session::Session& session, int status) {
    if (!reports::writeSession(captureSession(session))) {
        // A failed write leaves an earlier session behind, which the restart
        // would take for this one.
        std::error_code ec;
        std::filesystem::remove(reports::kSessionFileName, ec);
        if (!ui::askYesNoText("The session cannot be saved in TEMP.DAT, so the route and chart will not come "
                              "back after the hand-over. Save your route first. Go on anyway?",
                              ui::kAskWarning))
            return 2;
    }
    shutdown();
    std::exit(status);
}

int editFileCommand(session::Session& session) {
    const std::string name = reports::pickFileToEdit();
    if (name.empty()) return 2;
    if (const Status written = reports::writeEditName(name); !written) {
        ui::showError(written.error());
        return 2;
    }
    return handOver(session, kEditFileStatus);
}

int wayfetchCommand(session::Session& session) { return handOver(session, kWayfetchStatus); }

int contelDuatCommand(session::Session& session) { return handOver(session, kContelDuatStatus); }

int dialDuatCommand(session::Session& session) {
    if (!reports::duatRouteUsable(session.route())) {
        ui::showMessage(kMsgDuatRoute);
        return 2;
    }
    reports::DuatSetup setup = reports::readDuatSetup();
    const bool call = reports::runDialDuatDialog(setup);
    // Written however the dialog ended, so the values shown are kept.
    if (const Status written = reports::writeDuatSetup(setup); !written) {
        ui::showError(written.error());
        return 2;
    }
    return call ? handOver(session, kDialDuatStatus) : 2;
}

int customWeatherCommand(session::Session& session) {
    held(session).winds_after_restart = kCustomWindsFile;
    const int result = handOver(session, kCustomWeatherStatus);
    held(session).winds_after_restart.clear();
    return result;
}

}  // namespace cw::shell
