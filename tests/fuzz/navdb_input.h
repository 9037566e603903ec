// How one fuzz input carries several database files: each file starts with
// the marker "CWDB" and one byte naming the file (an index into
// kDatabaseFileNames, taken modulo its size); its bytes run to the next
// marker. Mutations that insert or drop bytes keep the other files whole.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace cw::fuzz {

inline constexpr std::string_view kDatabaseMarker = "CWDB";
inline constexpr std::array<std::string_view, 22> kDatabaseFileNames = {
    "APT.DAT",     "APT1.DAT",   "NAMES.DAT",  "VHF.DAT",      "NAMEVHF.DAT",  "NAMEINT.DAT",
    "NDB.DAT",     "EWP.DAT",    "city.dat",   "RUNWAY.DAT",   "COMM.DAT",     "USER.DAT",
    "MAGVAR.DAT",  "NEW_W.DAT",  "NEW_PT.DAT", "NEW_NAME.DAT", "MEAS.TXT",     "HEADER.DAT",
    "SEGMENT.DAT", "WORLD1.DAT", "WORLD3.DAT", "WORLD4.DAT"};

// (file name, bytes) pairs; a later file of the same name replaces an earlier one.
std::vector<std::pair<std::string_view, std::span<const uint8_t>>> splitDatabaseInput(std::span<const uint8_t> input);
// The inverse, for making seeds from a database folder.
void appendDatabaseFile(std::vector<uint8_t>& input, size_t name_index, std::span<const uint8_t> bytes);

}  // namespace cw::fuzz
