// Facts only some sources give (pattern altitude, fee, fuel, oxygen,
// repairs): what a source says reaches the airport information, and what it
// does not say reads "unknown", never a default.
#include <gtest/gtest.h>

#include "navdb_fixture.h"
#include "navbuild/airport_facts.h"
#include "navdb/airport_info.h"
#include "temp_dir.h"

namespace cw::navbuild {
namespace {

// Takes the facts the whole way: encoded into a record, written as a one-airport file, found again
// by identifier and turned into text. If the airport is not found, the result is empty and the
// line checks of the caller fail as well.
std::string infoOf(const Airport& a) {
    test::TempDir dir;
    navdb::AptRecord r = navdb::test::apt(137450, 302300, "KTST");
    // Pattern altitude is shown above sea level too: 433 + 1000 gives 1433'.
    r.elev_ft = 433;
    encodeAirportFacts(a, r);
    navdb::test::writeNav(dir.path(), navdb::kAptFile, std::vector<navdb::AptRecord>{r}, navdb::encodeAptRecord, 41);
    auto back = navdb::findAirport(dir.path(), "KTST");
    EXPECT_TRUE(back);
    return back ? navdb::airportInfoText(navdb::airportInfoLines(dir.path(), *back), "\n") : std::string();
}

TEST(AirportFacts, WhatTheSourceGivesIsShownAndTheRestIsUnknown) {
    Airport given;
    given.pattern_alt_ft = 1000;
    given.landing_fee = true;
    given.fuel_types = "100LL A MOGAS";
    // The source says yes or no without naming a kind, so a yes reads "unspecified".
    given.oxygen = true;
    given.airframe_repair = "MAJOR";
    given.powerplant_repair = "MINOR";
    // Here the source answers and the answer is no, which must read differently from Airport{},
    // where it says nothing. Pattern altitude has no such answer, so it is "unknown" in both.
    Airport none = given;
    none.pattern_alt_ft.reset();
    none.landing_fee = false;
    none.fuel_types = "";
    none.oxygen = false;
    none.airframe_repair = "NONE";
    none.powerplant_repair = "NONE";
    struct Case {
        const char* what;
        Airport airport;
        std::vector<std::string> lines;
    } cases[] = {
        {"given", given,
         {"Landing Fee", "Pattern Alt     1433' (1000' AGL)", "Fuels           100LL  mogas  Jet A",
          "Oxygen          unspecified", "Repairs         minor engine  major airframe"}},
        {"said to be none", none,
         {"No Fee", "Pattern Alt     unknown", "Fuels           none", "Oxygen          none", "Repairs         none"}},
        {"not said", Airport{},
         {"Fee unknown", "Pattern Alt     unknown", "Fuels           unknown", "Oxygen          unknown",
          "Repairs         unknown"}},
    };
    for (const Case& c : cases) {
        const std::string info = infoOf(c.airport);
        // The added newline ties the match to the end of a line, so "Fuels none" cannot match a
        // longer entry.
        for (const std::string& line : c.lines) EXPECT_NE(info.find(line + "\n"), std::string::npos) << c.what << ": " << line << "\n" << info;
    }
}

TEST(AirportFacts, FuelGradesByTheirSourceNames) {
    struct Case {
        const char* list;
        uint16_t bits;
    } cases[] = {
        {"100LL", 1 << 3},
        {"80 100 A1+ B J5", (1 << 2) | (1 << 4) | (1 << 9) | (1 << 11) | (1 << 13)},
        {"a+, mogas", (1 << 10) | (1 << 6)},
        {"UL94", 1 << 0},  // a grade the set has no name for: "unspecified"
        {"", navdb::kFacilityNone},
    };
    // Names may be separated by spaces or commas and written in either case; each known one adds
    // its own bit, so five names give five bits.
    for (const Case& c : cases) EXPECT_EQ(fuelBits(c.list), c.bits) << c.list;
}

}  // namespace
}  // namespace cw::navbuild
