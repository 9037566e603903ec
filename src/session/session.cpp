/*
 * Sets up the session on one folder and carries out its aircraft loading, its data made on first
 * use and its command table. The identity in aircraft_ picks the file: startupSelectAircraft()
 * puts a registration there, and loadAircraft() reads that file and resets the engineer's
 * condition from it. A change of aircraft only empties the flight loading; ensureLoading()
 * rebuilds it when next called.
 */
#include "session/session.h"

#include <algorithm>
#include <utility>

#include "platform/files.h"

namespace cw::session {

int noCommand(Session&) { return 2; }

std::filesystem::path Session::pathOf(const std::filesystem::path& name) const {
    return platform::pathIn(folder_, name);
}

Session::Session(std::filesystem::path folder) : folder_(std::move(folder)) {
    aircraft_.dir = folder_;
    chart_.profile = chart::defaultPreferences()[0];
    commands_.fill(noCommand);
}

aircraft::FlightLoading& Session::ensureLoading() {
    if (loading_.empty()) loading_ = aircraft::buildLoading(aircraft_.aircraft);
    return loading_;
}

int Session::loadAircraft() {
    using namespace aircraft;
    AircraftState& st = aircraft_;
    FileDamage damage;
    std::string reg = trimRight(st.aircraft.identity.registration);
    // Reading goes into a separate object, so a failed load returns -1 with the current aircraft
    // and loading untouched.
    Aircraft fresh;
    if (loadAircraftFile(st.dir, reg, fresh, &damage) != 0) return -1;
    // The file's own name is its registration, as the list shows it: a
    // renamed file keeps its old one inside until the pilot saves the
    // aircraft, which then goes back into the same file.
    const std::string name = aircraftPath(st.dir, reg).filename().string();
    // "N123.AIR" gives "N123"; without a dot find returns npos, and the minimum then caps the
    // length.
    fresh.identity.registration = name.substr(0, std::min(name.find('.'), kRegistrationBytes - 1));
    // A different aircraft brings its own stations: the flight loading is rebuilt.
    if (!st.loaded || reg != loading_for_ || loading_.size() != fresh.stations.size()) loading_.clear();
    // Kept for the next call: the same registration with the same station count leaves the loading
    // as it is.
    loading_for_ = reg;
    st.aircraft = std::move(fresh);
    st.loaded = true;
    if (damage.damaged) notify("The aircraft file " + reg + ".AIR is damaged (" + damage.what + "); the rest was loaded.");
    resetCondition();
    return 0;
}

int Session::saveAircraft() { return aircraft::saveAircraftFile(aircraft_.dir, aircraft_.aircraft); }

bool Session::startupSelectAircraft() {
    using namespace aircraft;
    AircraftState& st = aircraft_;
    st.list = scanAircraft(st.dir);
    st.loaded = false;
    if (st.list.entries.empty()) return false;
    if (auto d = readDefaultFile(st.dir)) {
        st.aircraft.identity = d->identity;
    } else {
        st.aircraft.identity = st.list.entries.front();
    }
    bool ok = loadAircraft() == 0;
    for (size_t i = 0; !ok && i < st.list.entries.size(); ++i) {
        // loadAircraft() takes the registration from here, so entries are tried in list order
        // until one loads.
        st.aircraft.identity = st.list.entries[i];
        ok = loadAircraft() == 0;
    }
    if (ok) positionList(st.list, st.aircraft.identity.registration);
    return ok;
}

const compute::GridMoraLookup& Session::gridMora() {
    if (!grid_mora_) grid_mora_ = compute::databaseGridMora(folder_);
    return *grid_mora_;
}

void Session::resetCondition() { aircraft::resetCondition(aircraft_.aircraft, condition_, ranges_); }

void Session::bind(CommandId id, Command command) {
    const auto i = static_cast<size_t>(id);
    // A null command is stored as noCommand, so run() can call what it finds without a check.
    if (i < commands_.size()) commands_[i] = command ? command : noCommand;
}

Command Session::command(CommandId id) const {
    const auto i = static_cast<size_t>(id);
    return i < commands_.size() ? commands_[i] : noCommand;
}

}  // namespace cw::session
