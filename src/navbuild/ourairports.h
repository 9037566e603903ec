// Readers for the OurAirports open-data CSV files (airports.csv,
// runways.csv, airport-frequencies.csv, navaids.csv; public domain).
//
// Columns are found by their header names, so columns the site adds later
// do no harm; a file that lacks a column the reader needs stops the build.
// Fields follow RFC 4180: quoted fields may hold commas, line breaks and
// doubled quotes. A damaged row (a number that does not parse, a position
// off the globe) is reported with its file and line and skipped.
//
// The files say nothing of pattern altitudes, fees, fuel, oxygen or repairs,
// and a runway surface they do not name is left unknown.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "navbuild/diagnostics.h"
#include "navbuild/model.h"

namespace cw::navbuild {

struct OurAirportsData {
    std::vector<Airport> airports;
    std::vector<Navaid> navaids;
    // OurAirports' own airport keys (the "id" column and the "ident"), in
    // the order of `airports`, for joining the runway and frequency files.
    std::vector<std::string> airport_ids, airport_source_idents;
};

// Each returns false when the file as a whole is unusable (error reported).
bool parseOurAirportsAirports(std::string_view text, const std::string& file, Diagnostics& diag, OurAirportsData& out);
// Runways and frequencies attach to the airports already read.
bool parseOurAirportsRunways(std::string_view text, const std::string& file, Diagnostics& diag, OurAirportsData& out);
bool parseOurAirportsFrequencies(std::string_view text, const std::string& file, Diagnostics& diag,
                                 OurAirportsData& out);
bool parseOurAirportsNavaids(std::string_view text, const std::string& file, Diagnostics& diag, OurAirportsData& out);

// Calls fn(line, fields) for each CSV record, `line` being where it starts
// (a UTF-8 byte-order mark is ignored; blank lines give no record).
void forEachCsvRecord(std::string_view text,
                      const std::function<void(long line, const std::vector<std::string>& fields)>& fn);

}  // namespace cw::navbuild
