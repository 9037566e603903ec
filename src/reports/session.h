// The session file TEMP.DAT, written before every hand-over to an outside
// program and read back when the program is started again (modes A and B),
// so that the pilot finds the aircraft, its loading, the route and the
// chart as he left them; and TEMP1.DAT, which names the file to edit.
//
// TEMP.DAT keeps the classic 11 307-byte layout first (what other tools of
// the hand-over know) and then a part of this program's own: a mark with a
// version, the route's file name, the winds file the restart imports, the flight's loading, and a checksum over
// the whole file. A file without that part (an older program's) or whose
// checksum fails is refused as a whole, never half taken.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "aircraft/aircraft.h"
#include "aircraft/weight_balance.h"
#include "platform/result.h"
#include "route/route.h"

namespace cw::reports {

inline constexpr const char* kSessionFileName = "TEMP.DAT";
inline constexpr const char* kEditNameFileName = "TEMP1.DAT";
inline constexpr size_t kClassicSessionBytes = 11307;
inline constexpr size_t kSessionWords = 29;  // the layer colours and the display profile
inline constexpr size_t kUserNameBytes = 25;

struct Session {
    aircraft::AircraftIdentity identity;
    std::string user_name;
    // The chart window in offset degrees (latitude + 90, west longitude + 180).
    float bottom = 0, left = 0, right = 0, top = 0;
    int16_t reserved_word = 0;  // the route's, kept as held
    std::vector<route::RouteWaypoint> waypoints;
    std::array<int16_t, kSessionWords> layer_colours{};  // the chart's seven colours first
    std::array<int16_t, kSessionWords> display_profile{};
    int16_t adapter = -1;
    int16_t caution_shown = 0;
    // This program's own part.
    std::string route_file;
    std::string winds_file;  // the restart imports the winds of this file (custom weather)
    aircraft::FlightLoading loading;
    bool operator==(const Session&) const = default;
};

enum class SessionRead { Read, Missing, Old, Damaged };

[[nodiscard]] std::vector<uint8_t> encodeSession(const Session& s);
// Never reads past `bytes`. Anything but Read leaves `out` untouched.
[[nodiscard]] SessionRead decodeSession(std::span<const uint8_t> bytes, Session& out);

// Written beside and renamed, owner-only (it holds the pilot's route).
Status writeSession(const Session& s, const std::filesystem::path& dir = ".");
[[nodiscard]] SessionRead readSession(Session& out, const std::filesystem::path& dir = ".");

// What the pilot is told when a restart cannot take the session back.
[[nodiscard]] std::string sessionRefusedText(SessionRead why);

// TEMP1.DAT: the name's characters and its NUL, nothing else.
Status writeEditName(std::string_view name, const std::filesystem::path& dir = ".");
// Edit File's rule: a name with no "." anywhere gets ".LOG".
[[nodiscard]] std::string editFileName(std::string_view picked);

}  // namespace cw::reports
