// The pilot's own waypoints in USER.DAT: reading the file (whole records
// only, a damaged tail reported), rewriting it beside and renaming (never a
// half-written file; the file before kept in USER.BAK), the editor's text
// fields and their conversion to and from the 72-byte record, and the list
// rows. The screens and `cirro
// userwpt` share all of it; the searches and the chart read USER.DAT
// through the plain readers of reader.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "navdb/records.h"
#include "platform/result.h"

namespace cw::navdb {

struct UserWaypointFile {
    bool exists = false;
    uint16_t header = 0;           // copied unchanged on every rewrite
    std::vector<UserRecord> records;
    size_t stray_bytes = 0;        // bytes after the last whole record (or a cut header)
    bool damaged() const { return stray_bytes > 0; }
};

UserWaypointFile loadUserWaypoints(const std::filesystem::path& dir);

// What the pilot is told about a damaged file (empty for a sound one).
std::string userFileProblem(const UserWaypointFile& file);

// Rewrites USER.DAT with the header and the records, the file as it was
// kept in USER.BAK (for a damaged file that copy must succeed first, so
// that its broken tail is not lost unseen).
Status saveUserWaypoints(const std::filesystem::path& dir, const UserWaypointFile& file);

// Each reads USER.DAT afresh, changes it and rewrites it; an error when the
// index is outside the file or it cannot be written (the old file stays):
// Failed for a waypoint not saved, UserWaypointNotDeleted for one not removed.
Status appendUserWaypoint(const std::filesystem::path& dir, const UserRecord& rec);
Status replaceUserWaypoint(const std::filesystem::path& dir, size_t index, const UserRecord& rec);
Status removeUserWaypoint(const std::filesystem::path& dir, size_t index);
inline constexpr std::string_view kUserWaypointNotSavedMessage =
    "The user waypoint could not be saved in USER.DAT; the file is as it was.";

// A list row: the name as "%-21s" and the identifier as "%-5s".
std::string userWaypointRow(const UserRecord& rec);

// The editor's fields as texts, in the widths of its input fields.
struct UserWaypointForm {
    std::string name;        // 19
    std::string lat_hemi;    // 1
    std::string lat_deg;     // 2
    std::string lat_min;     // 4
    std::string lon_hemi;    // 1
    std::string lon_deg;     // 3
    std::string lon_min;     // 4
    std::string frequency;   // 10
    std::string elevation;   // 10
    std::string ident;       // 5
    std::string runway;      // 10
    std::string variation;   // 5
    std::string comments;    // 30
};

// "E05" for -5, "W19" for 19.
std::string userVariationText(int16_t var_deg_west);

UserWaypointForm formFromRecord(const UserRecord& rec);
// The position and variation fields of a new waypoint at a chart position
// (codes), with the grid's variation there.
void setFormPosition(UserWaypointForm& form, const GeoPosition& at, int16_t var_deg_west);
// A new waypoint's form: "User-%d" with the counter and its identifier
// (below), the rest empty.
UserWaypointForm newUserForm(int32_t counter);

// The identifier of new waypoint `number`: "U0" to "U9999", then "U" and
// four base-36 characters led by a letter ("UA000" to "UZZZZ"), which no
// decimal one spells; the five characters of the file's field hold
// kUserIdentNumbers of them, and numbers beyond (or below 0) wrap round.
inline constexpr int32_t kUserIdentNumbers = 10000 + 26 * 36 * 36 * 36;
std::string userWaypointIdent(int32_t number);
// The first number from `counter` on whose identifier none of `records`
// holds (letter case and trailing blanks ignored): a waypoint typed or kept
// under such a name is never given a twin.
int32_t firstFreeUserNumber(int32_t counter, const std::vector<UserRecord>& records);

// The record the fields describe, or the problem to show the pilot (the
// first field that does not read).
struct FormReading {
    std::optional<UserRecord> record;
    std::string problem;
};
FormReading recordFromForm(const UserWaypointForm& form);

// The packed form of a position in codes, to a hundredth of a minute.
PackedPosition packGeo(const GeoPosition& at);

}  // namespace cw::navdb
