// Finding database entries from typed text: the five kind searches that the
// waypoint entry runs (airports by name, VORs by identifier, NDBs by
// identifier prefix, intersections by identifier, user waypoints) and the
// Locate command's name/VOR lookup. Results are plain vectors; showing a
// pick list or "nothing found" is the caller's business.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "navdb/nav_record.h"

namespace cw::navdb {

// The result list holds 380 records: the 381st match is written to a slot
// that later matches overwrite and is never shown, and the airport, VOR and
// intersection searches stop there.
inline constexpr size_t kMaxSearchResults = 380;
// Locate keeps 49 positions on the same rule.
inline constexpr size_t kMaxLocated = 49;

class SearchResults {
public:
    // false when the list was already full (the record is dropped).
    bool append(NavRecord rec);
    bool full() const { return full_; }
    const std::vector<NavRecord>& records() const { return records_; }
    std::vector<NavRecord>& records() { return records_; }

private:
    std::vector<NavRecord> records_;
    bool full_ = false;
};

// Each appends its matches for `key` (upper case, trailing blanks removed).
void searchAirportsByName(const std::filesystem::path& data_dir, std::string_view key, SearchResults& out);
void searchVorsByIdent(const std::filesystem::path& data_dir, std::string_view key, SearchResults& out);
void searchNdbsByIdent(const std::filesystem::path& data_dir, std::string_view key, SearchResults& out);
void searchIntersectionsByIdent(const std::filesystem::path& data_dir, std::string_view key, SearchResults& out);
void searchUserWaypoints(const std::filesystem::path& data_dir, std::string_view key, SearchResults& out);

// The five searches in that order over the typed text (trailing blanks
// removed, upper-cased); empty text finds nothing.
std::vector<NavRecord> searchWaypoints(const std::filesystem::path& data_dir, std::string_view text);

// Positions for the Locate command: airports whose NAMES.DAT name (airport
// or city) contains the text, once per airport, and for a three-letter text
// the VOR (facility type V) with that identifier. At most kMaxLocated.
std::vector<GeoPosition> locateMatches(const std::filesystem::path& data_dir, std::string_view text);

}  // namespace cw::navdb
