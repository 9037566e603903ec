// The X-Plane format readers: every supported version, the frequency and
// metadata rules, and how damaged lines are reported.
#include <gtest/gtest.h>

#include "navbuild/xplane.h"

namespace cw::navbuild {
namespace {

struct AptVersionCase {
    const char* text;
    int version;
    int cycle_year, cycle_number;
};

TEST(AptDat, ReadsEachVersionsAirportRunwayAndFrequencies) {
    const AptVersionCase cases[] = {
        {"I\n1000 Version - data cycle 2013.10, build 20131335\n\n"
         "1    433 1 0 KSEA Seattle Tacoma Intl\n"
         "100 46.02 2 1 0.00 1 3 0 16L 47.46379733 -122.30775222 0.00 46.02 3 2 1 1 34R 47.43117533 -122.30804122 0.00 121.92 3 8 1 0\n"
         "54 11990 SEA TWR\n99\n",
         1000, 2013, 10},
        {"A\n1100 Version - data cycle 1802, build 20180218\n\n"
         "1    433 1 0 KSEA Seattle Tacoma Intl\n"
         "1302 city Seattle\n"
         "100 46.02 1 1 0.00 1 3 0 16L 47.46379733 -122.30775222 0.00 46.02 3 2 1 1 34R 47.43117533 -122.30804122 0.00 121.92 3 8 1 0\n"
         "54 11990 SEA TWR\n99\n",
         1100, 2018, 2},
        {"I\n1200 Version - data cycle 2303\n"
         "1    433 1 0 KSEA Seattle Tacoma Intl\n"
         "100 46.02 20 1 0.00 1 3 0 16L 47.46379733 -122.30775222 0.00 46.02 3 2 1 1 34R 47.43117533 -122.30804122 0.00 121.92 3 8 1 0\n"
         "1054 119900 SEA TWR\n99\n",
         1200, 2023, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        Diagnostics diag;
        AptData out;
        ASSERT_TRUE(parseAptDat(c.text, "apt.dat", diag, out));
        EXPECT_TRUE(diag.all().empty()) << Diagnostics::format(diag.all().front());
        EXPECT_EQ(out.header.version, c.version);
        EXPECT_EQ(out.header.cycle_year, c.cycle_year);
        EXPECT_EQ(out.header.cycle_number, c.cycle_number);
        ASSERT_EQ(out.airports.size(), 1u);
        const Airport& a = out.airports[0];
        EXPECT_EQ(a.ident, "KSEA");
        EXPECT_EQ(a.name, "Seattle Tacoma Intl");
        EXPECT_EQ(a.elevation_ft, 433);
        EXPECT_TRUE(a.has_tower);
        ASSERT_EQ(a.runways.size(), 1u);
        EXPECT_NEAR(a.runways[0].length_ft, 11901, 30);  // 16L/34R is 11 901 ft
        EXPECT_EQ(a.runways[0].surface, Surface::Paved);
        EXPECT_NEAR(a.position.lat_deg, 47.4475, 0.001);
        ASSERT_EQ(a.comms.size(), 1u);
        EXPECT_EQ(a.comms[0].type, "TWR");
        EXPECT_EQ(a.comms[0].freq_khz, 119900);
    }
}

TEST(AptDat, KhzFrequencyRowsReplaceTenKhzRowsWhateverTheOrder) {
    const char* text =
        "I\n1200 Version\n"
        "1 100 1 0 KAAA Alpha\n"
        "100 30 1 0 0 0 0 0 09 40.0 -100.0 0 0 0 0 0 0 27 40.0 -99.98 0 0 0 0 0 0\n"
        "54 11830 ALPHA TWR\n"
        "1054 118325 ALPHA TWR\n"
        "51 12270 ALPHA UNICOM\n"
        "1 100 0 0 KBBB Bravo\n"
        "100 30 3 0 0 0 0 0 09 41.0 -100.0 0 0 0 0 0 0 27 41.0 -99.98 0 0 0 0 0 0\n"
        "1053 121725 BRAVO GND\n"
        "53 12170 BRAVO GND\n"
        "1 100 0 0 KCCC Charlie\n"
        "100 30 3 0 0 0 0 0 09 42.0 -100.0 0 0 0 0 0 0 27 42.0 -99.98 0 0 0 0 0 0\n"
        "50 12805 CHARLIE AWOS-3\n"
        "99\n";
    Diagnostics diag;
    AptData out;
    ASSERT_TRUE(parseAptDat(text, "apt.dat", diag, out));
    ASSERT_EQ(out.airports.size(), 3u);
    ASSERT_EQ(out.airports[0].comms.size(), 1u);
    EXPECT_EQ(out.airports[0].comms[0].freq_khz, 118325);
    ASSERT_EQ(out.airports[1].comms.size(), 1u);
    EXPECT_EQ(out.airports[1].comms[0].freq_khz, 121725);
    EXPECT_EQ(out.airports[1].runways[0].surface, Surface::Soft);
    // Without kHz rows the 10 kHz rows stand, converted.
    ASSERT_EQ(out.airports[2].comms.size(), 1u);
    EXPECT_EQ(out.airports[2].comms[0].freq_khz, 128050);
    EXPECT_EQ(out.airports[2].comms[0].type, "AWO");
}

TEST(AptDat, MetadataRowsGiveCityStateCountryAndDatum) {
    const char* text =
        "I\n1100 Version\n"
        "1 21 0 0 CYVR Vancouver Intl\n"
        "1302 city Richmond Hill\n"
        "1302 state British Columbia\n"
        "1302 country Canada\n"
        "1302 datum_lat 49.193889\n"
        "1302 datum_lon -123.184444\n"
        "1302 faa_code\n"
        "100 60 1 0 0 0 0 0 08L 49.2 -123.2 0 0 0 0 0 0 26R 49.2 -123.15 0 0 0 0 0 0\n"
        "99\n";
    Diagnostics diag;
    AptData out;
    ASSERT_TRUE(parseAptDat(text, "apt.dat", diag, out));
    ASSERT_EQ(out.airports.size(), 1u);
    const Airport& a = out.airports[0];
    EXPECT_EQ(a.city, "Richmond Hill");
    EXPECT_EQ(a.state, "British Columbia");
    EXPECT_EQ(a.country, "Canada");
    EXPECT_DOUBLE_EQ(a.position.lat_deg, 49.193889);  // the datum, not the runways' middle
    EXPECT_DOUBLE_EQ(a.position.lon_deg, -123.184444);
    EXPECT_TRUE(diag.all().empty());
}

TEST(AptDat, HalfADatumLeavesTheRunwaysMiddle) {
    for (const char* row : {"1302 datum_lat 49.193889\n", "1302 datum_lon -123.184444\n"}) {
        std::string text = std::string("I\n1100 Version\n1 21 0 0 CYVR Vancouver Intl\n") + row +
                           "100 60 1 0 0 0 0 0 08L 49.2 -123.2 0 0 0 0 0 0 26R 49.2 -123.15 0 0 0 0 0 0\n99\n";
        Diagnostics diag;
        AptData out;
        ASSERT_TRUE(parseAptDat(text, "apt.dat", diag, out));
        ASSERT_EQ(out.airports.size(), 1u) << row;
        EXPECT_DOUBLE_EQ(out.airports[0].position.lat_deg, 49.2) << row;
        EXPECT_DOUBLE_EQ(out.airports[0].position.lon_deg, -123.175) << row;
    }
}

TEST(AptDat, DamagedLinesAreReportedWithFileAndLineAndSkipped) {
    const char* text =
        "I\n1000 Version\n"
        "1 abc 0 0 KBAD Bad Elevation\n"                                             // 3: airport skipped
        "100 30 1 0 0 0 0 0 09 40.0 -100.0 0 0 0 0 0 0 27 40.0 -99.98 0 0 0 0 0 0\n"  // 4: belongs to it
        "1 500 0 0 KOK Good Field\n"                                                 // 5
        "100 30 1 0 0 0 0 0 09 95.0 -100.0 0 0 0 0 0 0 27 40.0 -99.98 0 0 0 0 0 0\n"  // 6: latitude off the globe
        "100 30 1 0 0 0 0 0 09 40.0 -100.0\n"                                         // 7: too few fields
        "101 30 0 18 40.1 -100.0 36 40.12 -100.0\n"                                   // 8: water runway
        "54 12x45 TWR\n"                                                              // 9: bad frequency
        "54 922337203685477580 TWR\n"                                                 // 10: no radio has it
        "1 15 0 0 KHLP [X] Closed Field\n"                                            // 11: closed, left out
        "17 15 0 0 H01 Some Heliport\n"                                               // 12: heliport, left out
        "99\n";
    Diagnostics diag;
    AptData out;
    ASSERT_TRUE(parseAptDat(text, "src/apt.dat", diag, out));
    ASSERT_EQ(out.airports.size(), 1u);
    EXPECT_EQ(out.airports[0].ident, "KOK");
    ASSERT_EQ(out.airports[0].runways.size(), 1u);
    EXPECT_EQ(out.airports[0].runways[0].surface, Surface::Water);
    std::vector<long> lines;
    for (const auto& d : diag.all()) {
        EXPECT_FALSE(d.fatal);
        EXPECT_EQ(d.file, "src/apt.dat");
        lines.push_back(d.line);
    }
    EXPECT_EQ(lines, (std::vector<long>{3, 6, 7, 9, 10}));
    EXPECT_EQ(Diagnostics::format(diag.all()[0]).rfind("src/apt.dat:3: warning: ", 0), 0u);
    EXPECT_FALSE(diag.failed());
}

TEST(AptDat, FilesWithoutHeaderOrWithUnknownVersionStopTheBuild) {
    const struct {
        const char* text;
        long line;
    } cases[] = {
        {"1 433 1 0 KSEA Seattle\n", 0},
        {"I\n900 Version\n1 433 1 0 KSEA Seattle\n", 2},
        {"", 0},
    };
    for (const auto& c : cases) {
        Diagnostics diag;
        AptData out;
        EXPECT_FALSE(parseAptDat(c.text, "apt.dat", diag, out));
        ASSERT_TRUE(diag.failed());
        EXPECT_TRUE(diag.all().back().fatal);
        EXPECT_EQ(diag.all().back().line, c.line);
    }
}

TEST(NavDat, ReadsVorsNdbsAndLocalizersInEachVersion) {
    const struct {
        const char* text;
        int version;
    } cases[] = {
        {"\r\n810 Version - data cycle 2013.10\r\n"
         "2  38.08777778 -077.32491667      0   396  50    0.0 APH  A P HILL NDB\r\n"
         "3  47.43536111 -122.30961111    354 11680 130   19.0 SEA  SEATTLE VORTAC\r\n"
         "3  47.0 -122.0 100 11000 25 18.0 TTT  TERMINAL VOR\r\n"
         "4  47.43577800 -122.31123100    355 11170  18     180.337 ISZI KSEA 16C ILS-cat-III\r\n99\r\n",
         810},
        {"I\n1100 Version - data cycle 1802\n"
         "2  38.08777778 -077.32491667      0   396  50    0.0 APH  ENRT K6 A P HILL NDB\n"
         "3  47.43536111 -122.30961111    354 11680 130   19.0 SEA  ENRT K1 SEATTLE VORTAC\n"
         "3  47.0 -122.0 100 11000 25 18.0 TTT  ENRT K1 TERMINAL VOR\n"
         "4  47.43577800 -122.31123100    355 11170  18     180.337 ISZI KSEA K1 16C ILS-cat-III\n99\n",
         1100},
        {"I\n1200 Version - data cycle 2303\n"
         "2  38.08777778 -077.32491667      0   396  50    0.0 APH  ENRT K6 A P HILL NDB\n"
         "3  47.43536111 -122.30961111    354 11680 125   19.0 SEA  ENRT K1 SEATTLE VORTAC\n"
         "3  47.0 -122.0 100 11000 25 18.0 TTT  ENRT K1 TERMINAL VOR\n"
         "4  47.43577800 -122.31123100    355 11170  18     180.337 ISZI KSEA K1 16C ILS-cat-III\n99\n",
         1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        Diagnostics diag;
        NavData out;
        ASSERT_TRUE(parseNavDat(c.text, "nav.dat", diag, out));
        EXPECT_TRUE(diag.all().empty());
        ASSERT_EQ(out.navaids.size(), 4u);
        EXPECT_EQ(out.navaids[0].kind, NavaidKind::Ndb);
        EXPECT_EQ(out.navaids[0].freq, 396);
        EXPECT_EQ(out.navaids[0].name, "A P HILL NDB");
        const Navaid& sea = out.navaids[1];
        EXPECT_EQ(sea.kind, NavaidKind::Vor);
        EXPECT_EQ(sea.ident, "SEA");
        EXPECT_EQ(sea.freq, 11680);
        EXPECT_EQ(sea.vor_class, 'H');
        EXPECT_DOUBLE_EQ(sea.variation_deg, 19.0);
        EXPECT_EQ(sea.name, "SEATTLE VORTAC");
        EXPECT_EQ(out.navaids[2].vor_class, 'T');
        EXPECT_EQ(out.navaids[3].kind, NavaidKind::Localizer);
        EXPECT_EQ(out.navaids[3].airport, "KSEA");
    }
}

TEST(FixDat, ReadsOldAndNewVersions) {
    const char* old_text = "I\n600 Version\n 47.551111 -122.353056 ACORN\n bad -122.0 BROKE\n99\n";
    const char* new_text = "I\n1101 Version\n 47.551111 -122.353056 ACORN ENRT K1 2138112\n99\n";
    for (const char* text : {old_text, new_text}) {
        Diagnostics diag;
        FixData out;
        ASSERT_TRUE(parseFixDat(text, "fix.dat", diag, out));
        ASSERT_EQ(out.fixes.size(), 1u);
        EXPECT_EQ(out.fixes[0].ident, "ACORN");
        EXPECT_DOUBLE_EQ(out.fixes[0].position.lat_deg, 47.551111);
    }
    Diagnostics diag;
    FixData out;
    ASSERT_TRUE(parseFixDat(old_text, "fix.dat", diag, out));
    ASSERT_EQ(diag.all().size(), 1u);
    EXPECT_EQ(diag.all()[0].line, 4);
    FixData modern;
    ASSERT_TRUE(parseFixDat(new_text, "fix.dat", diag, modern));
    EXPECT_EQ(modern.fixes[0].region, "K1");
}

TEST(AwyDat, OldVersionCarriesPositionsAndJoinedNames) {
    const char* text =
        "I\n640 Version\n"
        "SEA  47.435361 -122.309611 ACORN 47.551111 -122.353056 1 020 180 V23-V495\n"
        "SEA  47.435361 -122.309611 ZZZZZ 48.0 -121.0 2 180 450 J70\n"
        "SEA  47.435361 -122.309611 YYYYY 48.0 -121.0 3 180 450 J70\n"
        "99\n";
    Diagnostics diag;
    AwyData out;
    ASSERT_TRUE(parseAwyDat(text, "awy.dat", diag, {}, {}, out));
    ASSERT_EQ(out.segments.size(), 2u);
    EXPECT_EQ(out.segments[0].names, (std::vector<std::string>{"V23", "V495"}));
    EXPECT_FALSE(out.segments[0].high);
    EXPECT_EQ(out.segments[0].base_hundreds_ft, 20);
    EXPECT_EQ(out.segments[0].top_hundreds_ft, 180);
    EXPECT_DOUBLE_EQ(out.segments[0].to.position.lat_deg, 47.551111);
    EXPECT_TRUE(out.segments[1].high);
    ASSERT_EQ(diag.all().size(), 1u);  // class 3 does not exist
    EXPECT_EQ(diag.all()[0].line, 5);
}

TEST(AwyDat, NewVersionFindsPointsByIdentRegionAndType) {
    std::vector<Navaid> navaids(1);
    navaids[0].kind = NavaidKind::Vor;
    navaids[0].ident = "SEA";
    navaids[0].region = "K1";
    navaids[0].position = {47.435361, -122.309611};
    std::vector<Fix> fixes = {{"ACORN", {47.551111, -122.353056}, "K1"}, {"ACORN", {10.0, 10.0}, "FA"}};
    const char* text =
        "I\n1100 Version\n"
        "SEA K1 3 ACORN K1 11 F 1 020 180 V23-T257\n"
        "SEA K1 3 NOWHR K1 11 N 1 020 180 V4\n"
        "SEA K1 3 ACORN K1 11 X 1 020 180 V4\n"
        "99\n";
    Diagnostics diag;
    AwyData out;
    ASSERT_TRUE(parseAwyDat(text, "awy.dat", diag, navaids, fixes, out));
    ASSERT_EQ(out.segments.size(), 1u);
    const AirwaySegment& s = out.segments[0];
    EXPECT_EQ(s.direction, 'F');
    EXPECT_EQ(s.from.type, AirwayPointType::Vhf);
    EXPECT_EQ(s.to.type, AirwayPointType::Fix);
    EXPECT_DOUBLE_EQ(s.to.position.lat_deg, 47.551111);  // the K1 fix, not the other ACORN
    EXPECT_EQ(s.names, (std::vector<std::string>{"V23", "T257"}));
    ASSERT_EQ(diag.all().size(), 2u);
    EXPECT_EQ(diag.all()[0].line, 4);  // unknown point
    EXPECT_EQ(diag.all()[1].line, 5);  // bad direction
}

// X-Plane 12's files: fixes with their ARINC type and spoken name, the
// navaid rows it adds (FPAP, GLS, threshold points) and its airport rows.
TEST(XPlane12, ItsFixNavaidAndAirportFilesAreRead) {
    Diagnostics diag;
    FixData fixes;
    ASSERT_TRUE(parseFixDat("I\n1200 Version - data cycle 2401, build 20240105, metadata FixXP1200.\n"
                            " 47.551111 -122.353056 ACORN ENRT K1 2138112 ACORN\n"
                            " 47.460000 -122.300000 SEA06 KSEA K1 4195396\n99\n",
                            "earth_fix.dat", diag, fixes));
    ASSERT_EQ(fixes.fixes.size(), 2u);
    EXPECT_EQ(fixes.fixes[0].ident, "ACORN");
    EXPECT_EQ(fixes.fixes[1].region, "K1");
    EXPECT_EQ(fixes.header.cycle_year, 2024);
    EXPECT_EQ(fixes.header.cycle_number, 1);

    NavData nav;
    ASSERT_TRUE(parseNavDat("I\n1200 Version - data cycle 2401, build 20240105, metadata NavXP1200.\n"
                            "3  47.43536111 -122.30961111    354 11680 130   19.0 SEA  ENRT K1 SEATTLE VORTAC\n"
                            "12 47.43536111 -122.30961111    354 11680 130   0.000 SEA  ENRT K1 SEATTLE VORTAC DME\n"
                            "14 47.4380 -122.3110 0 61010 0.0 180.1 R16CX KSEA K1 16C LPV 3.000 15.24\n"
                            "16 47.4380 -122.3110 0 61010 0.0 180.1 R16CX KSEA K1 16C LPV 3.000 15.24\n"
                            "99\n",
                            "earth_nav.dat", diag, nav));
    ASSERT_EQ(nav.navaids.size(), 2u);  // the VOR and its DME; the approach points are no navaids
    EXPECT_EQ(nav.navaids[0].kind, NavaidKind::Vor);
    EXPECT_EQ(nav.navaids[0].region, "K1");

    AptData apt;
    ASSERT_TRUE(parseAptDat("I\n1200 Version - data cycle 2401, build 20240105, metadata AptXP1200.\n"
                            "1    433 1 0 KSEA Seattle Tacoma Intl\n"
                            "1302 icao_code KSEA\n1302 city Seattle\n"
                            "100 46.02 2 1 0.00 1 3 0 16L 47.46379733 -122.30775222 0.00 46.02 3 2 1 1 34R 47.43117533 "
                            "-122.30804122 0.00 121.92 3 8 1 0\n"
                            "1300 47.44 -122.30 180.0 gate jets|turboprops S1\n"
                            "1301 E airline\n"
                            "1052 121700 SEA GND\n99\n",
                            "apt.dat", diag, apt));
    ASSERT_EQ(apt.airports.size(), 1u);
    EXPECT_EQ(apt.airports[0].city, "Seattle");
    ASSERT_EQ(apt.airports[0].comms.size(), 1u);
    EXPECT_TRUE(diag.all().empty());
}

}  // namespace
}  // namespace cw::navbuild
