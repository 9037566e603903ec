// Small navigation databases written by the tests through the program's own
// encoders, in the test's temporary working directory.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "navdb/records.h"

namespace cw::navdb::test {

// Turns lists of records into database files: writeNav encodes them with fileImage and hands the
// bytes to writeBytes, which replaces whatever the file held. The apt and vor helpers fill in the
// fields that a test does not choose itself.
inline void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

template <class Record>
void writeNav(const std::filesystem::path& dir, const FileLayout& layout, const std::vector<Record>& records,
              void (*encode)(ByteWriter&, const Record&), uint16_t header = 0) {
    writeBytes(dir / std::string(layout.name), fileImage(layout, header, records, encode));
}

// Positions are in thousandths of a degree, latitude counted from the south pole and longitude
// westwards from 180 east: 37.624, -122.373 becomes {127624, 302373}.
inline AptRecord apt(int32_t lat, int32_t lon, std::string ident, uint16_t name_entry = 0, uint16_t city_entry = 0) {
    AptRecord a;
    a.position = {lat, lon};
    a.ident = std::move(ident);
    a.name_entry = name_entry;
    a.city_entry = city_entry;
    a.state = "CA";
    a.country = "USA";
    a.var_text = "E17";
    a.longest_rwy_hundreds_ft = 50;
    a.elev_ft = 13;
    return a;
}

inline VhfRecord vor(int32_t lat, int32_t lon, std::string ident, char facility = 'V') {
    // The frequency is stored without its point: 11580 is 115.80.
    return VhfRecord{{lat, lon}, std::move(ident), "11580", facility, 'H', "E17", "CA", "USA"};
}

}  // namespace cw::navdb::test
