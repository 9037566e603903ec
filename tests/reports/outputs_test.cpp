// The outputs after planning: the costing report's rates, lines and
// refusals, the FAA and ICAO forms and their route texts, the Trimble upload
// file byte for byte, and the GPX, Garmin and X-Plane exports with the GPX
// import.
#include <gtest/gtest.h>

#include <algorithm>

#include "compute_fixtures.h"
#include "aircraft/weight_balance.h"
#include "compute/cost_rates.h"
#include "compute/trip.h"
#include "navdb/cycle.h"
#include "reports/costing.h"
#include "reports/exports.h"
#include "reports/flight_forms.h"
#include "reports/navlog.h"
#include "reports/text_format.h"
#include "reports/trimble.h"
#include "route/gpx.h"

namespace cw::reports {
namespace {

using compute::costRates;
using compute::CostRates;
using compute::TripFigures;
using compute::tripCostCents;
using test::waypoint;

// Rebuilds the third line of the report for a trip time known only at run time. The user part is
// padded to 45 characters, and the minutes take two digits, so 90 gives "1:30" and 65 gives
// "1:05".
std::string fmtHoursLine(int32_t minutes) {
    return fmt("%-45sHOURS: %ld:%02ld", "USER: J. Pilot", static_cast<long>(minutes / 60), static_cast<long>(minutes % 60));
}
// ICAO route lines are blank-padded to 54 characters, so the expected text must be too. The width
// is a minimum and cuts nothing: a longer text would stay long and fail the comparison.
std::string fmtPadded(const std::string& s) { return fmt("%-54s", s.c_str()); }

// Costs are in cents, and the last number is the kind: 1 per hour, 2 per year, 3 per trip, 4 fuel
// price. Insurance of 2400.00 a year over 200 annual hours gives 12.00 an hour. Avgas must stay
// last, because the test without a fuel price removes it with pop_back.
aircraft::Aircraft costedAircraft() {
    aircraft::Aircraft ac = test::roundAircraft();
    ac.basics.annual_hours = 200;
    ac.basics.overhaul_hours = 2000;
    ac.costs = {{"Insurance", 240000, 2}, {"Engine Reserve", 1200, 1}, {"Oil", 150, 1},
                {"Landing Fees", 1500, 3}, {"Avgas", 650, 4}};
    return ac;
}

// Two airports on one meridian, a degree of latitude apart. Tests that need more points insert
// them before the last element, so AAA stays the departure and BBB the destination. The shared
// longitude also lets a test make a leg of no length by copying the latitude alone.
route::Route twoAirports() {
    route::Route r;
    r.waypoints = {waypoint("AAA", route::kAirport, 45, -122, 6500, 0),
                   waypoint("BBB", route::kAirport, 46, -122, 6500, 0)};
    r.waypoints[0].name = "Alpha Field";
    r.waypoints[1].name = "Bravo Intl";
    return r;
}

// --- Costing report ---------------------------------------------------------

TEST(CostRates, EachKindGivesItsPerHourAndPerTripFigures) {
    aircraft::Aircraft ac = costedAircraft();
    CostRates r = costRates(ac);
    // The hourly figure adds the two per-hour lines, 12.00 and 1.50, to the annual line spread
    // over the year's hours, 2400.00 / 200 = 12.00. Landing fees and fuel stay out of it, since
    // they do not grow with hours in the same way.
    EXPECT_DOUBLE_EQ(r.hourly, 12.0 + 1.5 + 2400.0 / 200);
    EXPECT_DOUBLE_EQ(r.other_per_trip, 15.0);
    EXPECT_DOUBLE_EQ(r.fuel_price, 6.5);
    // 90 minutes burning 12.0 gallons: 12 x 6.50 + 1.5 h x 25.50 + 15.
    EXPECT_EQ(tripCostCents(r, 120, 90), 7800 + 3825 + 1500);
    ac.basics.annual_hours = 0;  // annual lines then count for nothing
    // What remains is 12.00 + 1.50. The annual amount has to be left out here, as there are no
    // hours to divide it by.
    EXPECT_DOUBLE_EQ(costRates(ac).hourly, 13.5);
}

TEST(CostRates, AnAbsurdRateGivesTheLargestCostNotAWrappedOne) {
    CostRates r;
    r.fuel_price = 99999.99;  // a fuel price typed in the wrong unit
    // 3000.0 gallons at 99999.99 come to nearly 30,000,000,000 cents, while an int32_t ends at
    // 2,147,483,647. The result must be clamped to the limit on the side of its sign, hence the
    // negative price below.
    EXPECT_EQ(tripCostCents(r, 30000, 600), INT32_MAX);
    r.fuel_price = -99999.99;
    EXPECT_EQ(tripCostCents(r, 30000, 600), INT32_MIN);
}

TEST(CostRates, AnyLetterButAHAndFIsAnOtherCost) {
    EXPECT_EQ(aircraft::costKindFromLetter('x'), 3);
    // The letter does not survive the round trip: 'x' becomes kind 3, and kind 3 is written back
    // as 'O'.
    EXPECT_EQ(aircraft::costKindLetter(aircraft::costKindFromLetter('x')), 'O');
    aircraft::Aircraft ac = costedAircraft();
    ac.costs = {{"Parking", 1234, aircraft::costKindFromLetter('x')}};
    EXPECT_DOUBLE_EQ(costRates(ac).other_per_trip, 12.34);
}

TEST(CostingReport, LinesForANinetyMinuteTrip) {
    const aircraft::Aircraft ac = costedAircraft();
    const route::Route r = twoAirports();
    // The three trip figures are minutes, distance and fuel in tenths: 90 minutes, 150.50 and 12.0
    // gallons. The date is passed in as text, which keeps the expected lines the same on whatever
    // day the test runs.
    CostingInput in{&r, &ac, {90, 150.5, 120}, "J. Pilot", "07/04/26"};
    const auto lines = buildCostingLines(in);
    const std::string dashes(58, '-');
    const std::vector<std::string> expected = {
        "DEPARTURE: Alpha Field (AAA)                  DATE: 07/04/26",
        "DESTINATION: Bravo Intl (BBB)           ANNUAL HRS: 200  ",
        "USER: J. Pilot                               HOURS: 1:30",
        "AIRCRAFT: Trainer T-1                     DISTANCE: 150.50",
        dashes,
        "                        PER HOUR  THIS TRIP",  // over the two columns of figures
        "                    FIXED COSTS",
        "              Insurance:    12.00     18.00",
        dashes,
        "   Fixed Cost Sub Total:    12.00     18.00",
        dashes,
        "                   VARIABLE COSTS",
        "         Engine Reserve:    12.00     18.00",
        "                    Oil:     1.50      2.25",
        dashes,
        "Variable Cost Sub Total:    13.50     20.25",
        dashes,
        "                    OTHER COSTS",
        "           Landing Fees:    15.00     15.00",
        dashes,
        "   Other Cost Sub Total:    15.00     15.00",
        dashes,
        "              Fuel Cost:    52.00     78.00",
        dashes,
        "                  Total:    92.50    131.25",
        dashes,
    };
    // The fuel cost is worked out for the trip and then brought back to an hour: 12.0 x 6.50 =
    // 78.00, and 78.00 / 1.5 h = 52.00. Landing fees show 15.00 in both columns. The totals are
    // 12.00 + 13.50 + 15.00 + 52.00 = 92.50 and 18.00 + 20.25 + 15.00 + 78.00 = 131.25.
    EXPECT_EQ(lines, expected);
    // Both outputs end each line with CR LF, the last one included. The printout differs from the
    // file by its title in front and a form feed behind.
    EXPECT_EQ(costingFileText({"a", "b"}), "a\r\nb\r\n");
    EXPECT_EQ(costingPrintText({"a"}), std::string(kCostingPrintTitle) + "a\r\n\f");
}

TEST(CostingReport, WithoutAFuelPriceTheFuelCostIsZero) {
    aircraft::Aircraft ac = costedAircraft();
    // Takes away Avgas, the last cost and the one line of the fuel kind. The report must still
    // carry its fuel line, with zeros in both columns, although the trip burns 8.0 gallons.
    ac.costs.pop_back();
    const route::Route r = twoAirports();
    const auto lines = buildCostingLines({&r, &ac, {60, 100, 80}, "", "01/01/26"});
    EXPECT_NE(std::find(lines.begin(), lines.end(), "              Fuel Cost:     0.00      0.00"), lines.end());
}

TEST(CostingReport, RefusalsComeInTheirOrder) {
    aircraft::Aircraft ac = costedAircraft();
    route::Route r = twoAirports();
    EXPECT_FALSE(costingRefusal(r, ac));
    struct Case {
        const char* what;
        int16_t annual, overhaul;
        int waypoints;
        bool same_place;
        std::string_view message;
    } cases[] = {
        {"no annual hours", 0, 2000, 2, false, kNoAnnualHoursMessage},
        {"no overhaul hours", 200, 0, 2, false, kNoAnnualHoursMessage},
        {"one waypoint", 200, 2000, 1, false, kNoRouteMessage},
        {"no hours and one waypoint", 0, 0, 1, false, kNoRouteMessage},
        {"a leg of no length", 200, 2000, 2, true, kNoValidSolutionsMessage},
    };
    // The case with neither hours nor a second waypoint fixes the order: the route message wins
    // over the annual hours message. Missing overhaul hours share the message for missing annual
    // hours. Both hour fields are set again on each pass, and the route is built afresh, so no
    // case inherits from the one before.
    for (const auto& c : cases) {
        ac.basics.annual_hours = c.annual;
        ac.basics.overhaul_hours = c.overhaul;
        route::Route rr = twoAirports();
        rr.waypoints.resize(static_cast<size_t>(c.waypoints));
        // The airports share their longitude, so an equal latitude code puts them on one spot and
        // the leg has no length.
        if (c.same_place) rr.waypoints[1].lat_code = rr.waypoints[0].lat_code;
        auto why = costingRefusal(rr, ac);
        ASSERT_TRUE(why) << c.what;
        EXPECT_EQ(*why, c.message) << c.what;
    }
    // A fresh aircraft, since the loop has been changing the other one's hours. With valid hours
    // and a valid route, a maximum altitude of zero is the one thing left to refuse.
    aircraft::Aircraft no_perf = costedAircraft();
    no_perf.basics.max_altitude_ft = 0;
    ASSERT_TRUE(costingRefusal(r, no_perf));
    EXPECT_EQ(*costingRefusal(r, no_perf), kNotEnoughPerformanceMessage);
}

TEST(CostingReport, TotalsAgreeWithTheTripFigures) {
    const aircraft::Aircraft ac = costedAircraft();
    route::Route r = twoAirports();
    std::vector<compute::RouteLeg> legs;
    const auto report = makeCostingReport(r, ac, aircraft::buildLoading(ac), "J. Pilot", "01/02/26", legs);
    ASSERT_FALSE(report.refusal);
    // The legs vector goes through makeCostingReport first and is then handed to tripFigures, so
    // the figures checked here rest on the same legs as the report.
    const TripFigures trip = tripFigures(r, ac, legs);
    ASSERT_GT(trip.time_min, 0);
    // Index 2 is the USER line, and index 24, used below, is the Total line. These positions hold
    // for this aircraft's set of costs; another cost line in costedAircraft would move the total
    // down.
    EXPECT_EQ(report.lines[2], fmtHoursLine(trip.time_min));
    const double H = trip.time_min / 60.0;
    const double fc = trip.fuel_tenths * 0.1 * 6.5;
    // Recomputes the trip total by hand: fuel at 6.50, landing fees of 15 once, the hourly lines
    // at 13.50 and the insurance share at 12.00 an hour. The trip time comes from the planner, so
    // the expected text cannot be a constant.
    const double total = fc + 15 + 13.5 * H + 12 * H;
    char want[64];
    std::snprintf(want, sizeof want, "%6.2f", total);
    // Compares the end of the line, which is the THIS TRIP column; the per-hour total before it is
    // not looked at here.
    EXPECT_TRUE(report.lines[24].ends_with(want)) << report.lines[24] << " vs " << want;
}

// --- Trimble Navigator -------------------------------------------------------

TEST(Trimble, MatchesAFileWrittenByHand) {
    route::Route r;
    auto sea = waypoint("KSEA", route::kAirport, 47.45, -122.31);
    sea.short_code = "WA";
    auto home = waypoint("HOME", route::kUserWaypoint, 43.5, -128.25);
    // The kind carries the kMeaKnown flag beside the VOR type. The flag has to be masked off
    // before the type letter is chosen, or BTG would not get its "v".
    auto btg = waypoint("BTG", static_cast<int16_t>(route::kVor | route::kMeaKnown), 45.75, -122.59);
    auto south = waypoint("SOUTH", route::kUserWaypoint, -12.25, 45.5);
    // A position fix gets neither a WPT line nor a type letter, unlike the user waypoints HOME and
    // SOUTH, which get both.
    auto fix = waypoint("WPT01", route::kPositionFix, 44, -123);
    // An airport whose name has three characters and no leading K. It must come out unchanged,
    // while KSEA loses its K and becomes SEA.
    auto s43 = waypoint("S43", route::kAirport, 47.9, -122.1);
    s43.short_code = "WA";
    r.waypoints = {sea, home, btg, south, fix, s43};
    // User waypoints are defined first, in route order, then the flight plan names them. Degrees
    // take three digits and minutes three decimals, with the sign turned into a letter: -128.25 is
    // 128 15.000 W and -12.25 is 012 15.000 S. An empty short code leaves two blanks before the
    // letter, as in "HOME  u".
    EXPECT_EQ(trimbleFileText(r),
              "WPT HOME 043 30.000 N 128 15.000 W\n"
              "WPT SOUTH 012 15.000 S 045 30.000 E\n"
              "FPL SEA WA a HOME  u BTG  v SOUTH  u WPT01 S43 WA a \n");
}

TEST(Trimble, WithoutUserWaypointsOnlyTheFlightPlan) {
    route::Route r = twoAirports();
    // The airports have no short code, hence the double blank, and their three-letter names are
    // kept whole. The blank before the line feed is part of the format expected here.
    EXPECT_EQ(trimbleFileText(r), "FPL AAA  a BBB  a \n");
}

// --- FAA form ---------------------------------------------------------------

TEST(FaaForm, RouteBreaksAtTheLastBlankBeforeColumnSeventyAndKeepsEveryLine) {
    std::string text;
    // Forty words of five characters, FIX10 to FIX49. Eleven with their blanks take 65 characters
    // and a twelfth would make 71, so a width of 69 gives lines of 11, 11, 11 and 7 words.
    for (int i = 0; i < 40; ++i) text += (i ? " " : "") + std::string("FIX") + std::to_string(10 + i);
    const auto lines = breakAtBlanks(text, 69);
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& l : lines) EXPECT_LE(l.size(), 69u) << l;
    EXPECT_EQ(lines[0], "FIX10 FIX11 FIX12 FIX13 FIX14 FIX15 FIX16 FIX17 FIX18 FIX19 FIX20");
    EXPECT_EQ(lines[1].substr(0, 6), "FIX21 ");
    std::string joined;
    for (const auto& l : lines) joined += (joined.empty() ? "" : " ") + l;
    // The blank at each break is dropped, so joining the lines with one blank must give back the
    // text; a word lost or cut at a break would show here.
    EXPECT_EQ(joined, text);
    EXPECT_EQ(breakAtBlanks("SEA BTG", 69), std::vector<std::string>{"SEA BTG"});
    // With no blank to break at, the text is cut at the width itself, so an overlong word is
    // spread over lines and not lost.
    EXPECT_EQ(breakAtBlanks("ABCDEFGHIJ", 4), (std::vector<std::string>{"ABCD", "EFGH", "IJ"}));
    EXPECT_TRUE(breakAtBlanks("", 69).empty());
}

TEST(Forms, ATwentyNineFixRouteIsFiledWhole) {
    aircraft::Aircraft ac = costedAircraft();
    route::Route r = twoAirports();
    std::vector<std::string> fixes;
    for (int i = 0; i < 29; ++i) {
        fixes.push_back("FX" + std::to_string(100 + i));
        // Inserting before the last element keeps BBB as the destination. The fixes therefore
        // start at index 1: FX100 is waypoint 1, FX102 is waypoint 3.
        r.waypoints.insert(r.waypoints.end() - 1, waypoint(fixes.back(), route::kIntersection, 45.1 + 0.03 * i, -122));
    }
    // Two airway runs among them: the FAA route names them between blanks.
    r.waypoints[3].airway = "V23";
    // An airway is held by the waypoint where its leg begins. Waypoints 3 and 4 are FX102 and
    // FX103, so V23 runs from FX102 by FX103 to FX104 and the filed text names just the two ends.
    r.waypoints[4].airway = "V23";
    std::vector<compute::RouteLeg> legs;
    FormContext ctx;
    ASSERT_FALSE(prepareForms(r, ac, aircraft::buildLoading(ac), "J. Pilot", legs, ctx));
    const FaaForm faa = prefillFaaForm(ctx);
    const std::string text = faaFormText(faa, "J. Pilot", "09/19/13");
    // Cuts out the text between the headings of boxes 8 and 9, so that a fix or a comma printed
    // elsewhere on the form cannot decide the checks below.
    const std::string box8 = text.substr(text.find("|8.ROUTE OF FLIGHT"), text.find("|9.DESTINATION") - text.find("|8.ROUTE OF FLIGHT"));
    EXPECT_EQ(box8.find(','), std::string::npos) << box8;
    EXPECT_NE(box8.find("FX102 V23 FX104"), std::string::npos) << box8;
    for (const auto& fx : fixes) {
        if (fx == "FX103") continue;  // inside the V23 run, as filed
        EXPECT_NE(box8.find(fx), std::string::npos) << fx << "\n" << box8;
    }
    const IcaoForm icao = prefillIcaoForm(ctx);
    for (const auto& fx : fixes)
        if (fx != "FX103") EXPECT_NE(icao.item15.find(" " + fx), std::string::npos) << fx;
    // The route field holds every point, airways or not, or says which it could not.
    std::string field;
    // Puts the lines on the form and the points that did not fit into one string. FX103 is
    // expected here although the filed route text leaves it out, since this field does not fold
    // airways.
    for (const auto& l : icao.route) field += l + " ";
    for (const auto& p : icao.route_more) field += p + " ";
    for (const auto& fx : fixes) EXPECT_NE(field.find(fx + " "), std::string::npos) << fx;
}

TEST(Forms, ALongRouteSaysWhatIsBeyondTheBoxes) {
    aircraft::Aircraft ac = costedAircraft();
    route::Route r = twoAirports();
    for (int i = 0; i < 48; ++i)
        r.waypoints.insert(r.waypoints.end() - 1,
                           waypoint("F" + std::to_string(1000 + i), route::kIntersection, 45.1 + 0.01 * i, -122));
    std::vector<compute::RouteLeg> legs;
    FormContext ctx;
    ASSERT_FALSE(prepareForms(r, ac, aircraft::buildLoading(ac), "J. Pilot", legs, ctx));
    const FaaForm faa = prefillFaaForm(ctx);
    ASSERT_FALSE(faa.route_more.empty());  // 48 fixes of 5 need more than 3 lines of 69
    // F1047 is the last of the 48 fixes. Finding it in both the note and the form text shows that
    // the overflow is carried to its end and not just announced.
    EXPECT_NE(faaRouteOverflowNote(faa).find("F1047"), std::string::npos) << faaRouteOverflowNote(faa);
    EXPECT_NE(faaFormText(faa, "J. Pilot", "09/19/13").find("F1047"), std::string::npos);
    // RNAV fixes take 9 characters on the ICAO route field: five a line.
    route::Route rnav = twoAirports();
    for (int i = 0; i < 48; ++i) {
        auto fix = waypoint("RNV" + std::to_string(10 + i), route::kRnavFix, 45.1 + 0.01 * i, -122);
        fix.name = "BTG";
        // Latitude codes are thousandths of a degree, so 510 puts the reference point 0.51 degrees
        // north of the fix. Each fix is then written as reference, bearing and distance, three
        // characters apiece, which makes the nine.
        fix.ref_lat_code = fix.lat_code + 510;
        fix.ref_lon_code = fix.lon_code;
        rnav.waypoints.insert(rnav.waypoints.end() - 1, fix);
    }
    ASSERT_FALSE(prepareForms(rnav, ac, aircraft::buildLoading(ac), "J. Pilot", legs, ctx));
    // The route field spills over, but item 15 is not bound by its boxes. After the speed and
    // level group it holds 48 points and 47 DCTs, each with one blank before it, which is the
    // count checked below.
    const IcaoForm icao = prefillIcaoForm(ctx);
    ASSERT_EQ(icao.route_more.size(), 8u);  // 40 on the form, 8 beyond
    EXPECT_NE(icaoRouteOverflowNote(icao).find(icao.route_more.back()), std::string::npos);
    // After the speed and level group: 48 points with DCT between them.
    EXPECT_EQ(std::count(icao.item15.begin(), icao.item15.end(), ' '), 48 + 47);
    // A short route fits: nothing to say.
    route::Route shortr = twoAirports();
    // The same context is filled again for the short route. The overflow notes are then empty
    // strings, so nothing of the long routes may linger in it.
    ASSERT_FALSE(prepareForms(shortr, ac, aircraft::buildLoading(ac), "J. Pilot", legs, ctx));
    EXPECT_EQ(faaRouteOverflowNote(prefillFaaForm(ctx)), "");
    EXPECT_EQ(icaoRouteOverflowNote(prefillIcaoForm(ctx)), "");
}

TEST(IcaoForm, TypeEquipmentLevelAndItemEighteenAsFiledToday) {
    struct TypeCase {
        const char* make;
        const char* model;
        const char* designator;  // nullptr: none known
    } types[] = {
        {"Cessna", "172N", "C172"}, {"Cessna", "172RG", "C72R"}, {"Mooney", "M20J", "M20P"},
        {"Piper", "PA-28R-201", "P28R"}, {"Piper", "PA-28-181", "P28A"}, {"Cirrus", "SR22", "SR22"},
        {"Trainer", "T-1", nullptr}, {"Cessna", "Citation", nullptr},
    };
    for (const auto& t : types) {
        // A make and model without a known designator must give an empty result and not a near
        // guess: "Citation" finds nothing although other Cessna models do.
        const auto d = aircraft::icaoTypeDesignator({t.make, t.model, "N1", "P1"});
        if (t.designator) EXPECT_EQ(d, std::optional<std::string>(t.designator)) << t.make << " " << t.model;
        else EXPECT_FALSE(d) << t.make << " " << t.model << " " << *d;
    }
    const std::pair<const char*, const char*> equipment[] = {
        {"/U", "S/C"}, {"/G", "SG/C"}, {"/A", "SD/C"}, {"/X", "S/N"}, {"G", "SG/C"}, {"/g ", "SG/C"}, {"/Q", "S/N"}};
    // The FAA suffix is accepted without its slash, in lower case and with a trailing blank. A
    // letter outside the table, such as /Q, falls back to the same "S/N" as /X.
    for (auto [faa, icao] : equipment) EXPECT_EQ(icaoEquipment(faa), icao) << faa;
    const std::pair<int32_t, const char*> levels[] = {{6000, "A060"}, {6500, "A065"}, {17999, "A180"},
                                                      {18000, "F180"}, {8500 + 18000 - 18000, "A085"}, {25000, "F250"}};
    // The number is hundreds of feet, rounded, but the prefix is chosen from the height before
    // rounding. So 17999 becomes A180, while 18000 becomes F180.
    for (auto [ft, text] : levels) EXPECT_EQ(icaoLevel(ft), text) << ft;

    aircraft::Aircraft ac = costedAircraft();  // the trainer: no designator
    ac.basics.equipment_code = "/U";
    route::Route r = twoAirports();
    std::vector<compute::RouteLeg> legs;
    FormContext ctx;
    ASSERT_FALSE(prepareForms(r, ac, aircraft::buildLoading(ac), "J. Pilot", legs, ctx));
    ASSERT_EQ(ctx.date_of_flight.size(), 6u);
    // The date that prepareForms filled in changes from run to run; once its length is checked, a
    // fixed one replaces it so that item 18 can be compared whole.
    ctx.date_of_flight = "270102";
    IcaoForm f = prefillIcaoForm(ctx);
    EXPECT_EQ(f.aircraft_type, "ZZZZ");
    EXPECT_EQ(f.equipment, "S/C");
    EXPECT_EQ(f.level, "A065");
    // TYP/ goes with the type ZZZZ and spells out make and model, with a hyphen in place of the
    // blank between them. It disappears below, once a designator is known.
    EXPECT_EQ(f.other_info, "DOF/270102 REG/N100RT TYP/Trainer-T-1");
    // The context refers to the aircraft and does not hold a copy: the new make and model reach
    // the form without another prepareForms. The aircraft must therefore outlive the context.
    ac.identity.make = "Cessna";
    ac.identity.model = "172N";
    f = prefillIcaoForm(ctx);
    EXPECT_EQ(f.aircraft_type, "C172");
    EXPECT_EQ(f.other_info, "DOF/270102 REG/N100RT");
    // The designator the pilot keeps with the aircraft wins.
    ac.basics.icao_type = "C72R";
    EXPECT_EQ(prefillIcaoForm(ctx).aircraft_type, "C72R");
}

TEST(FaaForm, PrefillTakesTheAircraftTheRouteAndTheTrip) {
    aircraft::Aircraft ac = costedAircraft();
    // The model is cut to six characters before the equipment suffix is added, which gives
    // "Skyhaw/G" in the box.
    ac.identity.model = "Skyhawk2  ";
    ac.basics.equipment_code = "/G";
    ac.basics.colour = "Blue";
    route::Route r = twoAirports();
    r.waypoints.insert(r.waypoints.begin() + 1, waypoint("RNV01", route::kRnavFix, 45.5, -122));
    r.waypoints[1].name = "BTG";
    // After the insertion, index 2 is BBB. The form must show this 8500 and not the 6500 of the
    // departure.
    r.waypoints[2].altitude_ft = 8500;
    std::vector<compute::RouteLeg> legs;
    FormContext ctx;
    ASSERT_FALSE(prepareForms(r, ac, aircraft::buildLoading(ac), "J. Pilot", legs, ctx));
    // Replaces the planned time with a fixed one, 125 minutes, so the time box can be checked as
    // 02:05 whatever the planner works out.
    ctx.total_minutes = 125;
    const FaaForm f = prefillFaaForm(ctx);
    EXPECT_EQ(f.type, "IFR");
    EXPECT_EQ(f.ident, "N100RT");
    EXPECT_EQ(f.equipment, "Skyhaw/G");
    EXPECT_EQ(f.airspeed, "100");
    EXPECT_EQ(f.departure, "AAA");
    EXPECT_EQ(f.altitude, "8500");
    EXPECT_TRUE(f.route[0].starts_with("RNAV GREAT CIRCLE DIRECT BTG")) << f.route[0];
    EXPECT_EQ(f.destination[0], "BBB");
    EXPECT_EQ(f.ete[0], "02:05");
    EXPECT_EQ(f.fuel[0], "05:00");  // 40 gallons at 8 an hour
    EXPECT_EQ(f.pilot[0], "J. Pilot");
    EXPECT_EQ(f.colour, "Blue");

    const std::string text = faaFormText(f, "J. Pilot", "09/19/13");
    EXPECT_TRUE(text.starts_with("Cirrowend FAA Flight Plan - J. Pilot (09/19/13)\r\n"));
    // Values stand at the right of their boxes, and an empty box keeps its width. The seven boxes
    // take 67 characters and the eight bars make it 75.
    EXPECT_NE(text.find("\r\n| IFR|    N100RT|   Skyhaw/G|         100|       AAA|          |      8500|\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\r\n|     05:00|             |J. Pilot                            |           |\r\n"),
              std::string::npos);
    // Every line of the boxes is 75 characters wide and ends with CR LF.
    size_t pos = text.find("\r\n") + 2;
    // Starts after the title line, which is not part of the boxes, and steps over each CR LF in
    // turn for 22 lines.
    for (int i = 0; i < 22; ++i) {
        const size_t end = text.find("\r\n", pos);
        EXPECT_EQ(end - pos, 75u) << text.substr(pos, end - pos);
        pos = end + 2;
    }
    // The printout is the saved text plus a form feed, so a change to the form's layout reaches
    // both.
    EXPECT_EQ(faaFormPrintText(f, "J. Pilot", "09/19/13"), text + "\f");
}

// --- ICAO form ----------------------------------------------------------------

TEST(IcaoForm, RouteItemsAndTheirLines) {
    route::Route r = twoAirports();
    auto rnav = waypoint("RNV01", route::kRnavFix, 45.5, -122);
    rnav.name = "BTG";
    rnav.ref_lat_code = rnav.lat_code + 510;  // 30.6 NM north of the fix
    rnav.ref_lon_code = rnav.lon_code;
    auto pos = waypoint("WPT01", route::kPositionFix, 45.75, -122.5);
    // Both points go between the airports, which the route field leaves out. The RNAV fix lies
    // south of its reference, hence 180, and the 30.6 miles are written as 030, so the fraction is
    // dropped and not rounded. The position 45.75, -122.5 becomes 4545N12230W.
    r.waypoints.insert(r.waypoints.begin() + 1, {rnav, pos});
    auto lines = icaoRouteLines(r);
    EXPECT_EQ(lines[0], fmtPadded("BTG180030 4545N12230W"));
    // Unused lines hold 54 blanks and are not empty strings.
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], std::string(54, ' '));

    route::Route many = twoAirports();
    // Twenty items of four characters. Ten with their blanks take 49 characters and eleven would
    // take 54, so they fill exactly two lines.
    for (int i = 0; i < 20; ++i) many.waypoints.insert(many.waypoints.end() - 1, waypoint("V" + std::to_string(100 + i), route::kVor, 45.1, -122));
    lines = icaoRouteLines(many);
    // Ten four-letter items fit within 53 characters, an eleventh would not.
    EXPECT_EQ(lines[0], fmtPadded("V100 V101 V102 V103 V104 V105 V106 V107 V108 V109"));
    EXPECT_EQ(lines[1], fmtPadded("V110 V111 V112 V113 V114 V115 V116 V117 V118 V119"));
}

TEST(IcaoForm, ItemFifteenReadsLikeAFiledRoute) {
    route::Route r;
    r.waypoints = {waypoint("KSEA", route::kAirport, 47.45, -122.31), waypoint("SEA", route::kVor, 47.43, -122.31),
                   waypoint("OLM", route::kVor, 46.97, -122.9), waypoint("BTG", route::kVor, 45.75, -122.59),
                   waypoint("UBG", route::kVor, 45.35, -123.0), waypoint("WPT01", route::kPositionFix, 45.5, -122.75),
                   waypoint("KPDX", route::kAirport, 45.59, -122.6)};
    r.waypoints[1].airway = "V23";
    r.waypoints[2].airway = "V23";
    // Speed takes four digits. OLM disappears because V23 runs on through it, and legs without an
    // airway are joined by DCT. The legs from KSEA and to KPDX get no word of their own.
    EXPECT_EQ(icaoItem15(r, 110, 6500), "N0110A065 SEA V23 BTG DCT UBG DCT 4530N12245W");
    // The form's own route field beside it lists every point and no airway.
    EXPECT_EQ(icaoRouteLines(r)[0], fmtPadded("SEA OLM BTG UBG 4530N12245W"));
    // With no point between the airports the route is a bare DCT, so the item is never left with
    // just speed and level.
    EXPECT_EQ(icaoItem15(twoAirports(), 95, 4500), "N0095A045 DCT");
    EXPECT_TRUE(icaoItem15(twoAirports(), 250, 21000).starts_with("N0250F210"));
}

TEST(FlippedRoute, FormsAndLogKeepTheAirways) {
    // KPDX BTG V495 OLM V23 SEA KSEA, made by flipping the route north.
    route::Route r;
    r.waypoints = {waypoint("KSEA", route::kAirport, 47.45, -122.31), waypoint("SEA", route::kVor, 47.43, -122.31),
                   waypoint("OLM", route::kVor, 46.97, -122.9), waypoint("BTG", route::kVor, 45.75, -122.59),
                   waypoint("KPDX", route::kAirport, 45.59, -122.6)};
    // Before the flip each airway stands on the southbound start of its leg: V23 on SEA for SEA to
    // OLM, V495 on OLM for OLM to BTG.
    r.waypoints[1].airway = "V23";
    r.waypoints[1].mea_ft = 4000;
    r.waypoints[2].airway = "V495";
    r.waypoints[2].mea_ft = 9000;
    for (size_t i : {1, 2}) r.waypoints[i].kind |= route::kMeaKnown;
    const aircraft::Aircraft ac = test::roundAircraft();
    // Reversing the waypoints is not enough, because the start of each leg changes too. V495 must
    // move from OLM to BTG and V23 from SEA to OLM, each together with its MEA and the flag that
    // says the MEA is known.
    route::flipRoute(r, ac);
    EXPECT_EQ(faaRouteDescription(r), "BTG V495 OLM V23 SEA");
    EXPECT_EQ(icaoItem15(r, 110, 9500), "N0110A095 BTG V495 OLM V23 SEA");
    // Puts the whole route at 9500 feet, above the higher of the two MEAs, 9000.
    for (auto& wp : r.waypoints) wp.altitude_ft = 9500;
    std::vector<compute::RouteLeg> legs;
    const NavLogResult log = makeNavigationLog(r, ac, aircraft::buildLoading(ac), legs);
    ASSERT_FALSE(log.refusal);
    const auto has = [&](const std::string& text) {
        return std::any_of(log.lines.begin(), log.lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    // Each airway must still be paired with its own MEA. The absence of "N/A" from the log shows
    // that no known value was lost in the flip.
    EXPECT_TRUE(has("V495 MEA: 9000"));
    EXPECT_TRUE(has("V23 MEA: 4000"));
    EXPECT_FALSE(has("N/A"));
}

TEST(IcaoForm, PositionsAreWrittenToTheNearestWholeMinute) {
    // 46 deg 21 min is held as 46.350 degrees, whose minutes come out a hair
    // under 21 in floating point.
    const struct {
        double lat, lon;
        const char* text;
    } cases[] = {
        {46.35, -122.85, "4621N12251W"},
        {-33.85, 151.35, "3351S15121E"},
        {47.9999, -122.0, "4800N12200W"},  // rounds up into the next degree
        {45.75, -122.5, "4545N12230W"},
    };
    for (const auto& c : cases) {
        route::Route r = twoAirports();
        r.waypoints.insert(r.waypoints.begin() + 1, waypoint("WPT01", route::kPositionFix, c.lat, c.lon));
        // The minutes are rounded before degrees and minutes are split, or the carry is made
        // afterwards: 47.9999 has 59.994 minutes, which must give 4800N and not 4760N.
        EXPECT_EQ(icaoRouteLines(r)[0], fmtPadded(c.text)) << c.lat << " " << c.lon;
        // The position is the last point before the destination, so item 15 must end with the same
        // text as the route field.
        EXPECT_TRUE(icaoItem15(r, 110, 6500).ends_with(c.text)) << c.lat << " " << c.lon;
    }
}

TEST(IcaoForm, PrefillFormats) {
    const aircraft::Aircraft ac = costedAircraft();
    route::Route r = twoAirports();
    std::vector<compute::RouteLeg> legs;
    FormContext ctx;
    ASSERT_FALSE(prepareForms(r, ac, aircraft::buildLoading(ac), "J. Pilot", legs, ctx));
    const IcaoForm f = prefillIcaoForm(ctx);
    // The identification is blank-padded to 11 characters, unlike the FAA form's "N100RT".
    EXPECT_EQ(f.ident, "N100RT     ");
    EXPECT_EQ(f.aircraft_type, "ZZZZ");  // no designator for the trainer: TYP/ in item 18
    EXPECT_EQ(f.time, "0000");
    // The speed box pads with a blank, while item 15 below writes the same 100 knots with zeros as
    // N0100.
    EXPECT_EQ(f.speed, "N 100");
    EXPECT_EQ(f.level, "A065");
    EXPECT_EQ(f.endurance, "0500");
    // Hours and minutes as four digits without a colon. The time depends on the planned legs, so
    // the expected text is built from the context and not written out.
    EXPECT_EQ(f.eet, fmt("%02d%02d", ctx.total_minutes / 60, ctx.total_minutes % 60));
    EXPECT_EQ(f.item15, "N0100A065 DCT");
    EXPECT_EQ(f.pilot, "J. Pilot");
}

TEST(Forms, RefuseWithoutPerformanceOrRoute) {
    aircraft::Aircraft ac = costedAircraft();
    route::Route one = twoAirports();
    one.waypoints.pop_back();
    std::vector<compute::RouteLeg> legs;
    FormContext ctx;
    // The return value is the refusal itself: the message when the forms cannot be made, empty
    // when the context is ready for the prefill functions.
    EXPECT_EQ(prepareForms(one, ac, aircraft::buildLoading(ac), "", legs, ctx), kNoRouteMessage);
    ac.basics.max_altitude_ft = 0;
    route::Route r = twoAirports();
    EXPECT_EQ(prepareForms(r, ac, aircraft::buildLoading(ac), "", legs, ctx), kNotEnoughPerformanceMessage);
}

// --- Exports ------------------------------------------------------------------

TEST(Exports, XmlTextIsEscapedAndUtf8) {
    EXPECT_EQ(xmlText("A&B <C> \"D\" 'E'"), "A&amp;B &lt;C&gt; &quot;D&quot; &apos;E&apos;");
    // A lone 0xFC is not valid UTF-8, so it is taken as Latin-1 and becomes two bytes. The next
    // check makes sure that text already in UTF-8 is not converted a second time.
    EXPECT_EQ(xmlText("Z\xfcrich"), "Z\xc3\xbcrich");  // Latin-1 becomes UTF-8
    EXPECT_EQ(xmlText("Z\xc3\xbcrich"), "Z\xc3\xbcrich");
    // Control characters are dropped, not replaced by a blank, and the line feed goes with them.
    EXPECT_EQ(xmlText("a\x01\nb"), "ab");
}

TEST(Exports, GpxReadsBackToTheSamePoints) {
    route::Route r = twoAirports();
    r.waypoints[0].name = "Alpha & Sons <Field>";
    // GPX holds elevations in metres. 433 feet go out as metres and are turned back below, with
    // half a foot allowed for rounding in the text.
    r.waypoints[0].elevation_ft = 433;
    r.waypoints.insert(r.waypoints.begin() + 1, waypoint("SEA", route::kVor, 45.5, -122.25));
    std::string error;
    auto data = route::parseGpx(gpxText(r, "2026-01-01T00:00:00Z"), error);
    ASSERT_TRUE(data) << error;
    ASSERT_EQ(data->routes.size(), 1u);
    const auto& pts = data->routes[0];
    ASSERT_EQ(pts.size(), 3u);
    for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_EQ(pts[i].name, r.waypoints[i].ident);
        // Codes are thousandths of a degree counted from the south pole, and from 180 degrees east
        // going west. So 45.5 is held as 135500 and -122.25 as 302250.
        EXPECT_NEAR(pts[i].lat_deg, r.waypoints[i].lat_code * 0.001 - 90, 1e-9);
        EXPECT_NEAR(pts[i].lon_deg, 180 - r.waypoints[i].lon_code * 0.001, 1e-9);
    }
    EXPECT_EQ(pts[0].desc, "Alpha & Sons <Field>");
    ASSERT_TRUE(pts[0].ele_m);
    EXPECT_NEAR(*pts[0].ele_m * 3.28084, 433, 0.5);
    EXPECT_FALSE(pts[1].ele_m);  // a VOR's elevation is not known
}

TEST(Exports, FmsHasTheXPlaneElevenLayout) {
    route::Route r = twoAirports();
    r.waypoints[0].elevation_ft = 433;
    r.waypoints.insert(r.waypoints.begin() + 1, {waypoint("SEA", route::kVor, 45.5, -122.25),
                                                 waypoint("NDBX", route::kNdb, 45.6, -122.2),
                                                 waypoint("FIXXY", route::kIntersection, 45.7, -122.1),
                                                 waypoint("WPT01", route::kPositionFix, 45.8, -122.0, 8500)});
    // The airway is held by SEA, where its leg starts, but the X-Plane file names the airway on
    // the line of the point it leads to. V23 must therefore appear on the NDBX line, and SEA
    // itself gets DRCT.
    r.waypoints[1].airway = "V23";
    // The first number on a line is the point's type: 1 airport, 2 NDB, 3 VOR, 11 fix, 28 plain
    // position. Airports show their elevation, 433 and 0, while the points between show the
    // planned altitude. NUMENR counts both airports.
    EXPECT_EQ(xplaneFmsText(r, "1310"),
              "I\n1100 Version\nCYCLE 1310\nADEP AAA\nADES BBB\nNUMENR 6\n"
              "1 AAA ADEP 433.000000 45.000000 -122.000000\n"
              "3 SEA DRCT 6500.000000 45.500000 -122.250000\n"
              "2 NDBX V23 6500.000000 45.600000 -122.200000\n"
              "11 FIXXY DRCT 6500.000000 45.700000 -122.100000\n"
              "28 WPT01 DRCT 8500.000000 45.800000 -122.000000\n"
              "1 BBB ADES 0.000000 46.000000 -122.000000\n");
}

TEST(Exports, GarminFlightPlanListsEachWaypointOnce) {
    route::Route r = twoAirports();
    // The same VOR twice in a row: the waypoint table must list it once, but the route must keep
    // both passes, which gives 3 table entries and 4 route points.
    r.waypoints.insert(r.waypoints.begin() + 1, {waypoint("SEA", route::kVor, 45.5, -122.25),
                                                 waypoint("SEA", route::kVor, 45.5, -122.25)});
    const std::string s = garminFplText(r, "2026-01-01T00:00:00Z");
    EXPECT_NE(s.find("<flight-plan xmlns=\"http://www8.garmin.com/xmlschemas/FlightPlan/v1\">"), std::string::npos);
    // Counts by searching again one character past each hit. The closing bracket in "<waypoint>"
    // keeps "<waypoint-table>" out of that count.
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("<waypoint>"), 3u);
    EXPECT_EQ(count("<route-point>"), 4u);
    EXPECT_EQ(count("<waypoint-table>"), 1u);
    EXPECT_NE(s.find("<route-name>AAA BBB</route-name>"), std::string::npos);
}

TEST(Exports, AiracCycleOfADate) {
    struct Case {
        navdb::CivilDate date;
        const char* cycle;
    } cases[] = {{{2013, 9, 19}, "1310"}, {{2013, 10, 16}, "1310"}, {{2024, 1, 25}, "2401"},
                 {{2024, 1, 24}, "2313"}, {{2020, 12, 31}, "2014"}, {{2026, 1, 22}, "2601"}};
    // Cycles last 28 days and are numbered by the year in which they begin. 1310 runs from 19
    // September to 16 October 2013, and the day before 2401 still belongs to 2313. A cycle that
    // begins on 31 December 2020 is that year's fourteenth.
    for (const auto& c : cases) EXPECT_EQ(airacCycle(navdb::daysFromCivil(c.date)), c.cycle) << c.cycle;
}

// --- GPX import -----------------------------------------------------------------

TEST(GpxImport, PointsBecomeMatchesOrPositionFixes) {
    const aircraft::Aircraft ac = test::roundAircraft();
    std::vector<route::GpxPoint> pts = {{45, -122, 40.0, "HOME", "My strip"}, {45.5, -122.2, {}, "SEA", ""},
                                        {45.7, -122.3, {}, "a long name", ""}, {46, -122, {}, "", ""}};
    // Stands in for the database search: it knows SEA alone and puts it 0.001 degrees north of the
    // GPX point. That small offset lets the test see whose position ends up in the route.
    auto match = [](const route::GpxPoint& p, bool) -> std::optional<route::WaypointSource> {
        if (p.name != "SEA") return std::nullopt;
        route::WaypointSource s;
        s.record = navdb::makeNavRecord(navdb::geoFromDegrees(45.501, -122.2), navdb::kKindVor, "SEA", "", "WA", "", "");
        return s;
    };
    const route::Route r = routeFromGpxPoints(pts, match, ac, ".");
    ASSERT_EQ(r.count(), 4);
    EXPECT_EQ(r.waypoints[0].ident, "HOME");
    EXPECT_EQ(r.waypoints[0].kind, route::kUserWaypoint);
    EXPECT_EQ(r.waypoints[0].second_name, "My strip");
    // The file's 40.0 metres become 131.2 feet, held as 131.
    EXPECT_EQ(r.waypoints[0].elevation_ft, 131);
    EXPECT_EQ(r.waypoints[1].kind, route::kVor);
    // For a matched point the database position wins over the one in the file.
    EXPECT_EQ(r.waypoints[1].lat_code, navdb::geoFromDegrees(45.501, -122.2).lat_code);
    EXPECT_EQ(r.waypoints[2].kind, route::kPositionFix);
    // "a long name" cannot serve as an identifier, so the point is named after its index in the
    // route, counted from zero. An unmatched point in the middle becomes a position fix, whereas
    // those at the two ends become user waypoints.
    EXPECT_EQ(r.waypoints[2].ident, "WPT02");
    EXPECT_EQ(r.waypoints[3].kind, route::kUserWaypoint);
    EXPECT_EQ(r.waypoints[3].ident, "WPT03");
}

TEST(GpxImport, TracksAreThinnedAndOtherFilesRefused) {
    route::GpxData data;
    std::vector<route::GpxPoint> seg;
    for (int i = 0; i <= 1000; ++i) seg.push_back({45 + i * 0.001, -122.0, {}, "", ""});  // north 1 degree
    // Starts at 1 so that the corner, already added as the last point of the northward run, is not
    // repeated. The track then has 2001 points.
    for (int i = 1; i <= 1000; ++i) seg.push_back({46.0, -122.0 + i * 0.001, {}, "", ""});  // then east
    data.track_segments.push_back(seg);
    std::string error;
    auto pts = gpxRoutePoints(data, error);
    // Points on a straight run add nothing and are dropped, so thinning must find the one turn
    // among the 2001 points.
    ASSERT_EQ(pts.size(), 3u) << error;  // both ends and the corner
    EXPECT_NEAR(pts[1].lat_deg, 46.0, 1e-9);
    EXPECT_NEAR(pts[1].lon_deg, -122.0, 1e-9);

    route::GpxData none;
    none.waypoints.push_back({45, -122, {}, "X", ""});
    // A single waypoint cannot make a route, and the refusal is an empty list plus the message in
    // error.
    EXPECT_TRUE(gpxRoutePoints(none, error).empty());
    EXPECT_EQ(error, kGpxNoRouteMessage);
    // A route longer than the program holds is thinned as the track is.
    route::GpxData long_route;
    // Uses the same 2001 points as a route, so the result must again be the two ends and the
    // corner.
    long_route.routes.push_back(seg);
    const auto thinned = gpxRoutePoints(long_route, error);
    ASSERT_EQ(thinned.size(), 3u) << error;
    EXPECT_NEAR(thinned[1].lat_deg, 46.0, 1e-9);
    // Two waypoints and more, without a route or a track, are one.
    none.waypoints.push_back({46, -122, {}, "Y", ""});
    const auto wpts = gpxRoutePoints(none, error);
    ASSERT_EQ(wpts.size(), 2u);
    EXPECT_EQ(wpts[1].name, "Y");
}

}  // namespace
}  // namespace cw::reports
