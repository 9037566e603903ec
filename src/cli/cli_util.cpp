#include "cli/cli_util.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "platform/bytes.h"
#include "shell/instance_lock.h"

namespace cw::cli {

namespace {
std::vector<CommandInfo>& registry() {
    static std::vector<CommandInfo> commands;
    return commands;
}
}  // namespace

CommandRegistration::CommandRegistration(CommandInfo info) { registry().push_back(std::move(info)); }

const std::vector<CommandInfo>& registeredCommands() {
    auto& r = registry();
    std::stable_sort(r.begin(), r.end(),
                     [](const CommandInfo& a, const CommandInfo& b) { return a.name < b.name; });
    return r;
}

std::string printable(const std::string& s) {
    std::string out = s;
    for (auto& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

std::optional<double> parseDouble(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
    return v;
}

std::optional<long> parseLong(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
    return v;
}

std::optional<double> parseCoordinate(const std::string& text, bool latitude) {
    std::string t = text;
    double sign = 1;
    bool lettered = false;
    const std::string letters = latitude ? "NS" : "EW";
    for (bool front : {true, false}) {
        if (t.empty()) break;
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(front ? t.front() : t.back())));
        const size_t at = letters.find(c);
        if (at == std::string::npos) continue;
        if (lettered) return std::nullopt;  // "N47N"
        lettered = true;
        sign = at == 0 ? 1 : -1;
        if (front) t.erase(0, 1); else t.pop_back();
    }
    if (t.empty() || (lettered && (t[0] == '-' || t[0] == '+'))) return std::nullopt;
    auto v = parseDouble(t);
    if (!v || !std::isfinite(*v) || std::fabs(*v) > (latitude ? 90 : 180)) return std::nullopt;
    return sign * *v;
}

std::string coordinateProblem(const std::string& text, bool latitude) {
    return std::string("bad ") + (latitude ? "latitude" : "longitude") + " '" + text + "' (decimal degrees, " +
           (latitude ? "-90 to 90, north" : "-180 to 180, east") + " positive, or with a letter: " +
           (latitude ? "47.45N, S33.9" : "122.31W, E151.2") + ")";
}

int fail(const std::string& message, int status) {
    std::cerr << "cirro: " << message << "\n";
    return status;
}

bool loadAircraftFor(const Dirs& dirs, const std::optional<std::string>& reg, const std::string& fallback,
                     aircraft::Aircraft& out) {
    std::string name = reg ? *reg : aircraft::trimRight(fallback);
    if (name.empty()) {
        if (auto def = aircraft::readDefaultFile(dirs.aircraft)) name = aircraft::trimRight(def->identity.registration);
    }
    if (name.empty()) {
        fail("no aircraft: give --aircraft REG (no DEFAULT.DAT in " + dirs.aircraft.string() + ")", 1);
        return false;
    }
    aircraft::FileDamage damage;
    if (aircraft::loadAircraftFile(dirs.aircraft, name, out, &damage) != 0) {
        fail("no aircraft file for " + name + " in " + dirs.aircraft.string(), 1);
        return false;
    }
    if (damage.damaged) std::cerr << "cirro: warning: the file of " << name << " is damaged (" << damage.what << ")\n";
    return true;
}

void startWritingIn(const std::filesystem::path& dir, const std::string& shared) {
    (void)platform::removeStaleTemporaries(dir);
    if (auto pid = shell::instanceRunning(dir))
        std::cerr << "cirro: note: Cirrowend is running in " << dir.string()
                  << (*pid > 0 ? " (process " + std::to_string(*pid) + ")" : std::string()) << "; it shares "
                  << shared << "\n";
}

void lockWhenChangedInPlace(std::optional<platform::UpdateLock>& lock, const std::string& in,
                            const std::optional<std::string>& out) {
    const std::filesystem::path path = route::withDefaultExtension(in);
    std::error_code ec;
    if (out && !std::filesystem::equivalent(path, route::withDefaultExtension(*out), ec)) return;
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    startWritingIn(dir, path.filename().string());
    lock.emplace(dir);
}

std::optional<route::RouteFile> readRoute(const std::string& name, bool* damaged) {
    const std::filesystem::path path = route::withDefaultExtension(name);
    route::RouteFileDamage damage;
    auto file = route::readRouteFile(path, damage);
    if (damaged) *damaged = damage.damaged;
    if (!file) {
        fail(std::string(route::kRouteMissingMessage) + " (" + path.string() + ")", 1);
        return std::nullopt;
    }
    if (damage.damaged)
        std::cerr << "cirro: warning: " << path.string() << " is damaged (" << damage.what << "); "
                  << file->waypoints.size() << " whole waypoints read\n";
    return std::move(*file);
}

aircraft::FlightLoading loadingOf(const route::RouteFile& file, const aircraft::Aircraft& ac) {
    aircraft::FlightLoading loading = aircraft::buildLoading(ac);
    if (!file.loading_block.empty()) {
        platform::ByteReader r(file.loading_block);
        if (aircraft::readLoadingBlock(r, loading) != aircraft::LoadingBlockRead::Taken) {
            std::cerr << "cirro: warning: the route's loading does not fit this aircraft; its default loading is used\n";
            loading = aircraft::buildLoading(ac);
        }
    }
    return loading;
}

}  // namespace cw::cli
