// NavData cycles and dates: the effective date of each 28-day data cycle
// numbered in the APT.DAT header, and the day difference between two dates.
// Dates are "MM/DD/YY" (years 90-99 are 19xx, 00-89 are 20xx) or
// "MM/DD/YYYY", so that cycles after 1999 compare correctly.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace cw::navdb {

struct CivilDate {
    int year = 0;   // four digits
    int month = 0;  // 1..12
    int day = 0;    // 1..31
};

std::optional<CivilDate> parseDate(std::string_view text);
std::string formatDate(const CivilDate& date);  // "MM/DD/YY"
int daysFromCivil(const CivilDate& date);      // days since 1970-01-01

// Signed whole days from `from` to `to` (negative when `to` is earlier);
// nullopt when either text is not a valid date.
std::optional<int> daysBetween(std::string_view from, std::string_view to);

// Cycles 1..40 keep the supplier's original table (01/01/91 .. 12/09/93);
// later cycles follow every 28 days (cycle 41 is 01/06/94), up to the last
// one whose date the two-digit year form can still hold (2089).
int lastNavDataCycle();
std::optional<CivilDate> navDataCycleDate(int cycle);
// "MM/DD/YY", or nullopt for a cycle number outside 1..lastNavDataCycle().
std::optional<std::string> navDataEffectiveDate(int cycle);

// AIRAC cycles: every 28 days from the effective date of 2001 (2 January
// 2020); the first cycle of a year is the first effective date in it.
struct AiracCycle {
    int year = 0;    // four digits
    int number = 0;  // 1..14 within the year
    CivilDate effective;
};
// The cycle in force on a day (days since 1970-01-01).
AiracCycle airacCycleOn(int days);
// The effective date of cycle `number` of `year`.
CivilDate airacEffectiveDate(int year, int number);
CivilDate civilFromDays(int days);

// The cycle number in the APT.DAT header of a database directory (nullopt
// when APT.DAT is missing or too short).
std::optional<int> navDataCycleNumber(const std::filesystem::path& data_dir);

// What the database was compiled from, as the compiler notes it in
// SOURCE.TXT ("source=…" and "cycle=…" lines). A database compiled before
// the note was written reads "unknown source" without a cycle.
inline constexpr const char* kSourceNoteFile = "SOURCE.TXT";
struct NavDataSource {
    std::string name = "unknown source";
    std::string cycle;  // "AIRAC 1310", empty when unknown
};
NavDataSource navDataSource(const std::filesystem::path& data_dir);
std::string sourceNoteText(const NavDataSource& source);  // the file's text

}  // namespace cw::navdb
