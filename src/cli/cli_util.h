// The cirro command registry and small argument helpers. Each cmd_*.cpp
// registers its subcommands with a static CommandRegistration, so adding a
// command never touches another area's file.
#pragma once

#include "compute/planning_limits.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "aircraft/weight_balance.h"
#include "platform/files.h"
#include "route/route.h"

namespace cw::cli {

using Args = std::vector<std::string>;

struct CommandInfo {
    std::string name;     // first word after "cirro", e.g. "search" or "navdata"
    std::string usage;    // one line for cirro --help, e.g. "search TEXT [--data DIR]"
    std::string summary;  // what it does, one line
    int (*run)(const Args& args);  // args after the command word; returns the exit status
};

struct CommandRegistration {
    explicit CommandRegistration(CommandInfo info);
};

const std::vector<CommandInfo>& registeredCommands();

// Strict number parsing: the whole text must be the number.
std::optional<double> parseDouble(const std::string& text);
std::optional<long> parseLong(const std::string& text);

// One coordinate of a position, as every command takes it: decimal degrees
// with north and east positive ("47.45", "-122.31"), or unsigned with a
// hemisphere letter before or after ("47.45N", "W122.31"). nullopt for
// anything else, the other axis's letters or beyond 90 / 180 degrees.
std::optional<double> parseCoordinate(const std::string& text, bool latitude);
// The message for a coordinate parseCoordinate refused.
std::string coordinateProblem(const std::string& text, bool latitude);

// Database texts go out one record per line, so control characters in a
// damaged file become '?' rather than break the line apart.
std::string printable(const std::string& s);

// Prints "cirro: MESSAGE" on stderr and returns 2 (bad usage) or the given status.
int fail(const std::string& message, int status = 2);

// --- Route and aircraft arguments shared by the route commands ---------------

// The planning limits of SETUP.DAT in the working directory (the defaults
// where it has none), as the program plans with them.
[[nodiscard]] compute::PlanningLimits planningLimitsHere();

// The database (--data DIR) and aircraft (--dir DIR) directories, taken by
// CommandLine::dirs.
struct Dirs {
    std::filesystem::path data = ".";
    std::filesystem::path aircraft = ".";
};
// The aircraft named on the command line, else `fallback`, else DEFAULT.DAT's;
// false after reporting why none could be loaded.
bool loadAircraftFor(const Dirs& dirs, const std::optional<std::string>& reg, const std::string& fallback,
                     aircraft::Aircraft& out);
// Before cirro writes in `dir`: says on stderr when Cirrowend runs there (it
// holds the instance lock), since the file `shared` is then shared with it,
// and removes the temporaries of saves killed half-way, as the program does
// at its start.
void startWritingIn(const std::filesystem::path& dir, const std::string& shared);
// A route file changed where it lies (no -o, or -o naming the file itself) is
// read and written back under its directory's lock, after the note above.
void lockWhenChangedInPlace(std::optional<platform::UpdateLock>& lock, const std::string& in,
                            const std::optional<std::string>& out);

// Reads a route file (".RTE" added when the name has no "."), reporting
// damage on stderr; nullopt after reporting a missing file.
std::optional<route::RouteFile> readRoute(const std::string& name, bool* damaged = nullptr);
// The loading saved with the route, or the aircraft's default loading when
// it has none or it does not fit the aircraft (with a warning).
aircraft::FlightLoading loadingOf(const route::RouteFile& file, const aircraft::Aircraft& ac);

}  // namespace cw::cli
