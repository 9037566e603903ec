// Airport information as text: the identity, position, facility, fuel,
// oxygen, repair and radio lines of one airport, the frequency a route
// waypoint carries for it, and the NavData cycle's effective date and age.
// The window, the saved ".APT" file, the printer and `cirro airport` all
// take their text from here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "navdb/cycle.h"
#include "navdb/records.h"

namespace cw::navdb {

// One line of the information: the window shows the label (empty for the
// identity lines) in a column of its own left of the text.
struct AirportInfoLine {
    std::string label;
    std::string text;
};

// "100LL  Jet A  " style lists of the set bits' names, each followed by two
// blanks, or "unknown" when no bit is set.
std::string fuelText(uint16_t bits);
std::string oxygenText(uint16_t bits);
std::string repairsText(uint16_t bits);

// The text a communication type adds to its description ("Tower" for TWR);
// empty for an abbreviation the table does not hold.
std::string_view commTypeText(std::string_view abbreviation);

// The airport's communication lines from COMM.DAT: per record the
// frequency with the description and its type on its line ("118.30
// Seattle Tower", the descriptions in a column of their own), and for a
// sectorized frequency a line of the bearings. None when COMM.DAT is missing
// or the airport has no entry.
std::vector<std::string> commLines(const std::filesystem::path& data_dir, const AptRecord& apt);

// Every line of the information window; the communication lines come last
// (the first of them labelled "Communications").
std::vector<AirportInfoLine> airportInfoLines(const std::filesystem::path& data_dir, const AptRecord& apt);

// The lines as a text file or print job: the identity lines at the margin,
// the others after a label column of 16 characters, CR LF line ends, the
// font's degree sign as UTF-8.
inline constexpr size_t kAirportInfoLabelChars = 16;
std::string airportInfoText(const std::vector<AirportInfoLine>& lines, std::string_view line_end = "\r\n");

// The airport's last tower frequency, else its last ATIS, unicom or
// multicom one, else 122.95 MHz, as a radio frequency code (below).
int16_t airportRadioFrequency(const std::filesystem::path& data_dir, const AptRecord& apt);
inline constexpr int16_t kDefaultAirportFrequency = 12295;

// The 16-bit radio frequency of route waypoints and user waypoints:
// hundredths of a megahertz (12295 for 122.95 MHz), as older files hold it;
// an 8.33 kHz channel with a third decimal is minus its kHz / 5 (118.805 MHz
// → -23761), a value no older file holds. Nullopt when the frequency fits
// neither form.
std::optional<int16_t> radioFrequencyCode(int khz);
int radioFrequencyKhz(int16_t code);
// "122.95", "118.805", right-aligned in `width` characters.
std::string radioFrequencyText(int16_t code, int width = 0);

// The first APT.DAT record with this identifier (letter case ignored).
std::optional<AptRecord> findAirport(const std::filesystem::path& data_dir, std::string_view ident);

// "NavData Effective: 12/12/13" for the database's cycle; empty when
// APT.DAT is missing or its cycle number is outside the known cycles.
std::string navDataEffectiveText(const std::filesystem::path& data_dir);

// Days from `today` to the cycle's effective date (negative for a past
// cycle); nullopt without APT.DAT.
std::optional<int> navDataAgeDays(const std::filesystem::path& data_dir, const CivilDate& today);
// Obsolete: more than four 28-day cycles old, or a cycle number that names
// no known cycle (its age cannot be told, so it is not trusted).
bool navDataObsolete(const std::filesystem::path& data_dir, const CivilDate& today);
inline constexpr int kObsoleteAfterDays = 112;

// The caution's lines: that the data is obsolete, what it was compiled from
// and its cycle, and how to update it.
std::vector<std::string> navDataCautionLines(const NavDataSource& source);

// Today's local date.
CivilDate today();

}  // namespace cw::navdb
