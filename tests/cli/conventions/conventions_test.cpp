// What every cirro command shares: positions in decimal degrees, north and
// east positive, or with hemisphere letters; "-o -" for standard output; a
// failed write is an error; -q quiets progress lines; --format json|csv.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "sample_data.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class CirroConventions : public testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so a build without
        // the database reports skips instead of failures.
        if (!cw::test::bundledDatabaseBuilt()) GTEST_SKIP() << "the bundled database is not built";
        cw::test::copySampleAircraft(dir.path());
        // The tests count on this route: four waypoints make three legs, SEA is waypoint 1 and OLM
        // waypoint 2, and 6500 is the altitude read back later. A fatal failure here also keeps
        // the test body from running.
        ASSERT_EQ(run("route new KSEA SEA OLM KPDX -o TRIP --alt 6500"), 0) << out;
    }
    // `cirro ARGS --data BUNDLED` (the aircraft commands take no database):
    // status, and stdout in `out` with stderr, or stderr in the file err.
    int run(const std::string& args, bool withStderr = true) {
        // Every run replaces the previous output, so a test comparing two runs has to copy the
        // first one.
        out.clear();
        // rfind with position 0 matches at the start of the string only, and the space after the
        // name keeps a longer command name from matching.
        const bool aircraftOnly = args.rfind("wb ", 0) == 0 || args.rfind("perf ", 0) == 0;
        return cw::test::runCommand(cw::test::kCirroProgram + " " + args +
                                        (aircraftOnly ? "" : " --data " + cw::test::kBundledNavData.string()) +
                                        (withStderr ? " 2>&1" : " 2>err"),
                                    &out, dir.path());
    }
    // Runs with stderr sent to a file, since a stray message mixed into `out` would break the
    // parse. Uses EXPECT because ASSERT macros cannot be used in a function that returns a value.
    // It overwrites `out` like any other run.
    json runJson(const std::string& args) {
        EXPECT_EQ(run(args + " --format json", false), 0) << args << "\n" << dir.read("err");
        // The last argument turns exceptions off: malformed output comes back as a discarded
        // value, which the next check reports together with the text.
        auto j = json::parse(out, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << args << "\n" << out;
        return j;
    }
    cw::test::TempDir dir;
    std::string out;
};

TEST_F(CirroConventions, OnePositionInEveryFormGivesOneAnswer) {
    struct Case {
        std::string command;
        std::vector<std::string> forms;  // each the same position(s)
    };
    // The forms of a row are compared with one another, not with a known answer. Some rows mix
    // signs and letters within one command, so each coordinate must be read on its own.
    const Case cases[] = {
        {"distance", {"47.45 -122.31 45.59 -122.6", "47.45N 122.31W 45.59N 122.6W", "N47.45 W122.31 n45.59 w122.6",
                      "47.45 122.31W 45.59N -122.6"}},
        {"distance", {"-33.95 151.18 -37.67 144.84", "33.95S 151.18E 37.67S 144.84E"}},
        {"magvar", {"47.45 -122.31", "47.45N 122.31W", "N47.45 W122.31"}},
        {"magvar", {"48.35 11.79", "48.35N 11.79E"}},
        {"chart -o - --window", {"49 45 -125 -119", "49N 45N 125W 119W", "49 45N W125 -119"}},
    };
    for (const auto& c : cases) {
        std::string first;
        for (const auto& f : c.forms) {
            ASSERT_EQ(run(c.command + " " + f, false), 0) << c.command << " " << f << "\n" << dir.read("err");
            ASSERT_FALSE(out.empty());
            // An empty `first` marks the first form of the row; this works because the check above
            // has ruled out empty output.
            if (first.empty()) first = out;
            EXPECT_EQ(out, first) << c.command << " " << f;
        }
    }
    // East and west are told apart: the variation changes sign across the
    // Pacific, and the chart of 119E to 125E is another picture.
    ASSERT_EQ(run("magvar 47.45 -122.31"), 0);
    const std::string west = out;
    ASSERT_EQ(run("magvar 47.45 122.31"), 0);
    EXPECT_NE(out, west);
    ASSERT_EQ(run("chart -o - --window 49 45 -125 -119", false), 0);
    const std::string westChart = out;
    ASSERT_EQ(run("chart -o - --window 49 45 119 125", false), 0);
    EXPECT_NE(out, westChart);
    // `out` is the eastern chart here. These are the first four bytes of the PNG signature; the
    // hex escape ends at P, which is not a hex digit.
    EXPECT_EQ(out.substr(0, 4), "\x89PNG");
}

TEST_F(CirroConventions, BadPositionsAreRefusedByName) {
    struct Case {
        std::string args, message;
    };
    // Latitudes stop at 90 and longitudes at 180, so 91 and W181 fail by one. 119E5 must not pass
    // as a number with an exponent, 119 times 100000. In the 125 119 window the left edge lies
    // east of the right one.
    const Case cases[] = {
        {"distance 47.45E 122.31W 45 -122", "bad latitude '47.45E'"},       // the other axis's letter
        {"distance 47.45 122.31N 45 -122", "bad longitude '122.31N'"},
        {"magvar -47.45S -122.31", "bad latitude '-47.45S'"},               // a sign and a letter
        {"magvar 91 0", "bad latitude '91'"},
        {"magvar 45 W181", "bad longitude 'W181'"},
        {"magvar N47N -122", "bad latitude 'N47N'"},
        {"chart -o x.png --window 49 45 125 119", "the left longitude must be west of the right longitude"},
        {"chart -o x.png --window 49 45 -125 119E5", "--window: bad longitude '119E5'"},
        {"userwpt add HOME HOM 47.45X -122.31", "bad latitude '47.45X'"},
    };
    for (const auto& c : cases) {
        // Status 2 is for arguments that are refused; a route file that cannot be found gives 1,
        // as the quiet test checks.
        EXPECT_EQ(run(c.args), 2) << c.args;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << "\n" << out;
    }
    // Both chart rows name x.png, so the refusal has to come before the output file is created.
    EXPECT_FALSE(fs::exists(dir.path() / "x.png"));
}

TEST_F(CirroConventions, DashWritesToStandardOutputAndAFailedWriteIsAnError) {
    // The same bytes as the file the command writes.
    struct Case {
        // `args` ends in -o, so the same command can be completed first with the file name and
        // then with a dash.
        std::string args, file;
    };
    const Case cases[] = {
        {"navlog TRIP.RTE -o", "T.LOG"},
        {"export gpx TRIP.RTE -o", "T.gpx"},
        {"export fms TRIP.RTE -o", "T.fms"},
        {"cost TRIP.RTE -o", "T.CST"},
        {"route new KSEA KPDX --alt 4500 -o", "T.RTE"},
    };
    // A GPX file carries the second it was written; two runs may straddle one.
    auto timeless = [](const std::string& s) { return std::regex_replace(s, std::regex("<time>[^<]*</time>"), "<time/>"); };
    for (const auto& c : cases) {
        ASSERT_EQ(run(c.args + " " + c.file, false), 0) << c.args << "\n" << out << dir.read("err");
        // This run comes second so that `out` holds the dash output when it is compared with the
        // file written just before.
        ASSERT_EQ(run(c.args + " -", false), 0) << c.args << "\n" << dir.read("err");
        EXPECT_EQ(timeless(out), timeless(dir.read(c.file))) << c.args;
        // A command that took the dash for a file name would leave "-" behind, or "-.RTE" once an
        // extension was added.
        EXPECT_FALSE(fs::exists(dir.path() / "-")) << c.args;
        EXPECT_FALSE(fs::exists(dir.path() / "-.RTE")) << c.args;
    }
    // A full disk on standard output: a message and a failure, for results
    // written with -o - and for listings alike.
    for (const std::string args : {"navlog TRIP.RTE -o -", "navlog TRIP.RTE", "search SEA", "route show TRIP.RTE",
                                    "search SEA --format json", "chart -o - --window 49 45 -125 -119"}) {
        out.clear();
        // Calls runCommand directly because run() adds redirections of its own. The order matters:
        // 2>&1 first points stderr at the captured stream, then >/dev/full moves stdout alone to
        // the Linux device whose writes fail for lack of space. Reversed, the message would be
        // lost there too.
        EXPECT_EQ(cw::test::runCommand(cw::test::kCirroProgram + " " + args + " --data " +
                                           cw::test::kBundledNavData.string() + " 2>&1 >/dev/full",
                                       &out, dir.path()),
                  1)
            << args;
        EXPECT_NE(out.find("cannot write to standard output"), std::string::npos) << args << "\n" << out;
    }
}

TEST_F(CirroConventions, QuietLeavesOutProgressLinesOnly) {
    ASSERT_EQ(run("route new KSEA KPDX -o A"), 0);
    EXPECT_NE(out.find("wrote A.RTE"), std::string::npos) << out;
    ASSERT_EQ(run("route new KSEA KPDX -o B -q"), 0);
    // stderr is merged into `out` here, so this shows that both streams stay silent.
    EXPECT_EQ(out, "");
    // -q must change only what is printed, never the route file.
    EXPECT_EQ(dir.read("A.RTE"), dir.read("B.RTE"));
    // The result itself is not quieted; errors are not either.
    ASSERT_EQ(run("navlog TRIP.RTE -q"), 0);
    EXPECT_NE(out.find("KPDX"), std::string::npos);
    EXPECT_EQ(run("navlog NONE.RTE -q"), 1);
    EXPECT_NE(out.find("NONE.RTE"), std::string::npos);
    // With the result on standard output the progress line goes to stderr.
    ASSERT_EQ(run("route new KSEA KPDX -o -", false), 0);
    // A progress line on stdout would end up inside the route itself for whoever reads the stream.
    EXPECT_EQ(out.find("wrote"), std::string::npos);
    EXPECT_NE(dir.read("err").find("wrote standard output"), std::string::npos);
}

TEST_F(CirroConventions, SearchPrintsDegreesNotPositionCodes) {
    ASSERT_EQ(run("search KSEA"), 0);
    // Comparing the whole output also proves that there is one match, no header and nothing on
    // stderr. The text form ends its line with a bare newline, the CSV form with a carriage return
    // and newline.
    EXPECT_EQ(out, "AIRPORT\tKSEA\tSeattle Tacoma Intl\tSeattle\tWA\tUSA\t47.447\t-122.312\n");
    ASSERT_EQ(run("search KSEA --format csv"), 0);
    EXPECT_EQ(out, "kind,ident,name,city,state,country,lat_deg,lon_deg\r\n"
                   "AIRPORT,KSEA,Seattle Tacoma Intl,Seattle,WA,USA,47.447,-122.312\r\n");
}

TEST_F(CirroConventions, JsonForEveryListedCommand) {
    const json search = runJson("search SEA");
    ASSERT_TRUE(search.is_array());
    // SEA can match more than one record, so the airport is looked for by ident and no order is
    // assumed.
    bool found = false;
    for (const auto& r : search)
        if (r["ident"] == "KSEA") {
            found = true;
            EXPECT_NEAR(r["lat_deg"].get<double>(), 47.449, 0.01);
            EXPECT_NEAR(r["lon_deg"].get<double>(), -122.309, 0.01);
        }
    EXPECT_TRUE(found);

    const json apt = runJson("airport KSEA");
    EXPECT_EQ(apt["ident"], "KSEA");
    EXPECT_NEAR(apt["lon_deg"].get<double>(), -122.31, 0.01);
    EXPECT_EQ(apt["elevation_ft"], 433);
    EXPECT_FALSE(apt["info"].empty());

    const json route = runJson("route show TRIP.RTE");
    // Fatal, because the lines below index up to waypoint 3 and nlohmann does not bounds-check []
    // on a const array.
    ASSERT_EQ(route["waypoints"].size(), 4u);
    EXPECT_EQ(route["waypoints"][0]["ident"], "KSEA");
    EXPECT_EQ(route["waypoints"][1]["kind"], "VOR");
    EXPECT_EQ(route["waypoints"][3]["ident"], "KPDX");
    EXPECT_NEAR(route["waypoints"][3]["lat_deg"].get<double>(), 45.59, 0.01);
    EXPECT_EQ(route["waypoints"][1]["altitude_ft"], 6500);

    const json log = runJson("navlog TRIP.RTE");
    ASSERT_EQ(log["legs"].size(), 3u);
    double dist = 0;
    for (const auto& l : log["legs"]) dist += l["distance_nm"].get<double>();
    // The tolerance leaves room for rounding: were every figure rounded to a tenth, three legs
    // could be off by 0.15 and the total by 0.05, 0.2 together.
    EXPECT_NEAR(log["totals"]["distance_nm"].get<double>(), dist, 0.2);
    EXPECT_NEAR(dist, 130, 15);  // KSEA - SEA - OLM - KPDX
    EXPECT_EQ(log["legs"][1]["from"], "SEA");
    EXPECT_EQ(log["legs"][1]["to"], "OLM");
    EXPECT_TRUE(log["fuel_unit"] == "gal" || log["fuel_unit"] == "lb");

    const json opt = runJson("optimize TRIP.RTE");
    ASSERT_FALSE(opt["rows"].empty());
    // Altitudes must rise strictly, so a repeated row fails too. The loop starts at 1 because each
    // row is compared with the one before it.
    for (size_t i = 1; i < opt["rows"].size(); ++i)
        EXPECT_LT(opt["rows"][i - 1]["altitude_ft"].get<int>(), opt["rows"][i]["altitude_ft"].get<int>());

    const json wb = runJson("wb N5172T");
    int sum = 0;
    for (const auto& s : wb["stations"]) sum += s["weight_lb"].get<int>();
    // The total is checked against its own stations and then against a fixed figure, so an error
    // that shifted both alike would still show.
    EXPECT_EQ(wb["weight_lb"], sum);
    EXPECT_EQ(wb["weight_lb"], 2050);
    EXPECT_EQ(wb["envelope"], "inside");

    const json perf = runJson("perf N5172T 6000 0 2400 0");
    ASSERT_EQ(run("perf N5172T 6000 0 2400 0"), 0);
    EXPECT_NE(out.find("TAS:       " + std::to_string(perf["tas_kt"].get<int>()) + " kt"), std::string::npos) << out;
    EXPECT_EQ(perf["altitude_ft"], 6000);

    // The tables also as CSV: a header and one line per row.
    struct Csv {
        std::string args;
        // Header included: four waypoints give 5 lines, three legs give 4, and the single perf row
        // gives 2.
        size_t lines;
        // Matched as a prefix of the output, so it may stop partway through the columns or run on
        // into the first data row, as it does for wb and perf.
        std::string header;
    } tables[] = {
        {"route show TRIP.RTE", 5, "index,ident,kind,lat_deg,lon_deg"},
        {"navlog TRIP.RTE", 4, "from,to,airway,true_course_deg,distance_nm"},
        {"optimize TRIP.RTE", opt["rows"].size() + 1, "altitude_ft,time_min,fuel"},
        {"wb N5172T", wb["stations"].size() + 1, "description,weight_lb,arm_in,fuel\r\nEmpty Weight,"},
        {"perf N5172T 6000 0 2400 0", 2,
         "registration,altitude_ft,isa_dev_c,power_setting,mp_inhg,power_percent,tas_kt,fuel_flow_per_h,fuel_unit\r\n"
         "N5172T,6000,0,2400,0," + std::to_string(perf["power_percent"].get<int>()) + "," +
             std::to_string(perf["tas_kt"].get<int>()) + ","},
    };
    for (const auto& t : tables) {
        ASSERT_EQ(run(t.args + " --format csv", false), 0) << t.args;
        EXPECT_EQ(out.rfind(t.header, 0), 0u) << t.args << "\n" << out;
        // Counts newline characters, so the last row must end in one as well.
        EXPECT_EQ(static_cast<size_t>(std::count(out.begin(), out.end(), '\n')), t.lines) << t.args << "\n" << out;
    }
    // A format a command does not have is refused by name.
    EXPECT_EQ(run("airport KSEA --format csv"), 2);
    EXPECT_NE(out.find("--format is one of text|json, not 'csv'"), std::string::npos) << out;
    // The stations' weights as CSV sum to the loading's weight.
    ASSERT_EQ(run("wb N5172T 170 150 --format csv", false), 0);
    // The stream keeps its own copy of the CSV text, so later runs can replace `out`.
    std::istringstream rows(out);
    std::string row;
    int csv_sum = 0;
    // Drops the header. In the rows that follow, atoi starts just after the first comma, at
    // weight_lb, and stops at the next comma.
    std::getline(rows, row);
    while (std::getline(rows, row)) csv_sum += std::atoi(row.c_str() + row.find(',') + 1);
    EXPECT_EQ(csv_sum, runJson("wb N5172T 170 150")["weight_lb"].get<int>()) << out;
}

}  // namespace
