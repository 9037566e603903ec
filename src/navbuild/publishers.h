// The publishers' download addresses: the one place in the program that
// names them (DATA.md lists them too). `cirro navdata update --base URL`
// or CIRRO_DOWNLOAD_BASE replaces their scheme and host, keeping the paths.
#pragma once

namespace cw::navbuild {

// The FAA's 28-day NASR subscription in CSV form, named by the cycle's
// effective date: day, English month abbreviation, year ("05_Sep_2024").
inline constexpr const char* kFaaNasrCsvUrl = "https://nfdc.faa.gov/webContent/28DaySub/extra/%02d_%s_%04d_CSV.zip";
// The FAA's Coded Instrument Flight Procedures (FAACIFP18), named by the
// effective date as YYMMDD.
inline constexpr const char* kFaaCifpUrl = "https://aeronav.faa.gov/Upload_313-d/cifp/CIFP_%02d%02d%02d.zip";

// OurAirports' open data, refreshed nightly; the four files the reader needs.
inline constexpr const char* kOurAirportsUrl = "https://davidmegginson.github.io/ourairports-data/";
inline constexpr const char* kOurAirportsFiles[] = {"airports.csv", "runways.csv", "airport-frequencies.csv",
                                                    "navaids.csv"};

// The npm registry: a package version's metadata (its tarball's address
// and SHA-512) is REGISTRY/NAME/VERSION.
inline constexpr const char* kNpmRegistryUrl = "https://registry.npmjs.org/";

// The environment variable that points every download at another server.
inline constexpr const char* kDownloadBaseVariable = "CIRRO_DOWNLOAD_BASE";

}  // namespace cw::navbuild
