// The bodies of the fuzz harnesses: each feeds one input to a reader of
// outside input through its public interface. The libFuzzer programs call
// them, and so does the regression test of the normal suite, which replays
// every input that ever failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace cw::fuzz {

using FuzzEntry = int (*)(const uint8_t* data, size_t size);

struct FuzzTarget {
    std::string_view name;  // the harness: its corpus and regression folder names
    FuzzEntry run;
};

// Every harness, in a fixed order.
std::span<const FuzzTarget> fuzzTargets();
// nullptr for an unknown name.
const FuzzTarget* findFuzzTarget(std::string_view name);

// Program files (routes, aircraft, settings, printer, script, help, fonts,
// pictures, user files, winds briefings).
int fuzzRoute(const uint8_t* data, size_t size);
int fuzzAircraft(const uint8_t* data, size_t size);
int fuzzAircraftText(const uint8_t* data, size_t size);
int fuzzWinds(const uint8_t* data, size_t size);
int fuzzPcx(const uint8_t* data, size_t size);
int fuzzBdf(const uint8_t* data, size_t size);
int fuzzSetup(const uint8_t* data, size_t size);
int fuzzPrefs(const uint8_t* data, size_t size);
int fuzzPrintersCfg(const uint8_t* data, size_t size);
int fuzzPrinterTable(const uint8_t* data, size_t size);
int fuzzScript(const uint8_t* data, size_t size);
int fuzzHelp(const uint8_t* data, size_t size);
int fuzzUserDat(const uint8_t* data, size_t size);
int fuzzGpx(const uint8_t* data, size_t size);

// The navigation database: the input holds several database files (see
// splitDatabaseInput), written into a scratch folder, then searched.
int fuzzNavdb(const uint8_t* data, size_t size);

// The compiler's source readers.
int fuzzXplaneApt(const uint8_t* data, size_t size);
int fuzzXplaneNav(const uint8_t* data, size_t size);
int fuzzXplaneFix(const uint8_t* data, size_t size);
int fuzzXplaneAwy(const uint8_t* data, size_t size);
int fuzzOpenAir(const uint8_t* data, size_t size);
int fuzzOurAirports(const uint8_t* data, size_t size);
int fuzzTopoJson(const uint8_t* data, size_t size);
int fuzzJson(const uint8_t* data, size_t size);
int fuzzCitiesTsv(const uint8_t* data, size_t size);
int fuzzCitiesPbf(const uint8_t* data, size_t size);

}  // namespace cw::fuzz
