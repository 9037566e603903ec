// The FAA source: a small NASR subscription (CSV) and CIFP written from the
// published layouts, compiled by `cirro navdata build --source faa`, then
// read back through cirro's own commands, the database readers and the
// chart's layers.
#include <gtest/gtest.h>

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "chart/layers.h"
#include "chart/profile.h"
#include "chart/chart_view.h"
#include "navbuild/cifp.h"
#include "navbuild/faa_nasr.h"
#include "navbuild/faa_source.h"
#include "navbuild/zip_archive.h"
#include "navdb/airway_records.h"
#include "navdb/grid_mora.h"
#include "navdb/reader.h"
#include "navdb/records.h"
#include "sample_data.h"
#include "temp_dir.h"
#include "ui/draw.h"

namespace cw::navbuild {
namespace {

namespace fs = std::filesystem;

// Creates the parent folders first because std::ofstream opens no file in a folder that does not
// exist. Binary mode matters to the fixtures: the text reaches the disk byte for byte, so the
// columns and line ends are the same on each platform. A file already there is overwritten.
void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Reads the whole file as raw bytes, so two results can be compared for byte equality. A file that
// cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One CIFP record: 132 columns, fields placed at their published columns.
struct Rec {
    // Starts as 132 blanks, since a blank field is how a record says that a value is not given; a
    // test sets just the columns it cares about.
    std::string s = std::string(132, ' ');
    // Columns count from 1 as in the layouts, so at(5, "P") writes s[4]. The value overwrites as
    // many columns as it has characters and the record keeps its length, provided the value ends
    // by column 132; a longer one would make the record grow. An empty value changes nothing, and
    // a later call wins over an earlier one. The returned reference may point at a temporary, so
    // keep a copy of the Rec, not the reference.
    Rec& at(size_t column, std::string_view v) {
        s.replace(column - 1, v.size(), v);
        return *this;
    }
    // Adds the line end, so a converted record is 133 characters long and can be appended to the
    // file text directly. Calling a string method such as substr needs the conversion spelled out
    // as std::string(rec).
    operator std::string() const { return s + "\n"; }
};

// A two-letter section fills columns 5 and 6, while "P" leaves column 6 blank. The nine characters
// at 124 end exactly at column 132.
Rec base(const char* section) { return Rec{}.at(1, "SUSA").at(5, section).at(124, "000012601"); }
// Latitude takes nine columns (33-41) and longitude ten (42-51), as longitude has three digits of
// degrees. The name may hold at most 30 characters, 94 to 123, before it runs into the tail that
// base() wrote at 124.
Rec airport(const char* ident, const char* lat, const char* lon, const char* elev, const char* name) {
    return base("P").at(7, ident).at(11, "K1").at(13, "A").at(22, "0").at(31, "Y").at(32, "H").at(33, lat).at(42, lon)
        .at(52, "E0150").at(57, elev).at(94, name);
}
// Each record is one point of the airway, and its minimum altitude belongs to the leg that starts
// there. The last point starts no leg, so callers give it a blank altitude and set `last`, which
// puts the "E" in column 41. With 03500 on XYZ and then SEA as the last point, V4 is a single leg
// XYZ-SEA at 3500 ft.
Rec airway(const char* route, const char* seq, const char* fix, const char* section, const char* mea, bool last = false) {
    Rec r = base("ER").at(14, route).at(26, seq).at(30, fix).at(35, "K1").at(37, section).at(39, "0").at(46, "L").at(84, mea);
    if (last) r.at(41, "E");
    return r;
}
// A point of an airspace outline; `via` as published ("G ", "GE", "CE", "R ").
Rec area(const char* kind, const char* type, const char* name, const char* seq, const char* via, const char* lat,
         const char* lon, const char* centre_lat = "", const char* centre_lon = "", const char* radius = "") {
    // For a circle ("CE") the vertex is passed as empty strings and only the centre and radius are
    // filled; for straight sides it is the other way round, through the default arguments. The
    // radius is in tenths of a nautical mile, so "0050" is 5 NM. All these areas reach from the
    // ground to 4000 ft.
    Rec r = base(kind).at(7, "K1").at(9, type).at(21, seq).at(25, "0").at(31, via).at(33, lat).at(42, lon);
    r.at(52, centre_lat).at(61, centre_lon).at(71, radius).at(82, "GND  ").at(87, "M").at(88, "04000").at(93, "M");
    // The kind is made a std::string because comparing two char pointers would compare addresses.
    // Controlled areas carry their class at column 17, C for type 'A' and D for the others here;
    // restricted areas leave that column blank.
    if (std::string(kind) == "UC") r.at(10, name).at(15, "PA").at(17, type[0] == 'A' ? "C" : "D").at(20, "A").at(94, "PAINE CLASS C");
    else r.at(10, name).at(20, "A").at(94, "RAINIER");
    return r;
}

std::string cifpText() {
    std::string t = "HDR01FAACIFP18      001P013203888000012601  22-JAN-2026\n";
    t += airport("KSEA", "N47265640", "W122182420", "00433", "SEATTLE-TACOMA INTL");
    t += airport("KBFI", "N47314760", "W122180700", "00021", "BOEING FIELD/KING COUNTY INTL");
    t += airport("KXXX", "N47314760", "W1221807XX", "00021", "BAD POSITION");  // line 4: reported
    t += airway("V4", "0010", "XYZ", "DB", "03500");
    t += airway("V4", "0020", "SEA", "D ", "     ", true);
    // Class C: a 5 NM circle about Paine; class D about Boeing Field (drawn as class C).
    t += area("UC", "A", "KPAE", "0010", "CE", "", "", "N47543000", "W122165000", "0050");
    // A radius of "0040" is 4 NM, which is the distance north of KBFI at which the chart test
    // looks for the ring.
    t += area("UC", "Z", "KBFI", "0010", "CE", "", "", "N47314760", "W122180700", "0040");
    // R-6703A: a box west of Mount Rainier.
    t += area("UR", "R", "6703A", "0010", "G ", "N47000000", "W122420000");
    // The corners run clockwise from the north-west: 47.0/-122.7, 47.0/-122.5, 46.9/-122.5,
    // 46.9/-122.7, with W12242 being 122 degrees 42 minutes, or 122.7. The "GE" on the fourth
    // record closes the outline back to the first corner, which gives the west side.
    t += area("UR", "R", "6703A", "0020", "G ", "N47000000", "W122300000");
    t += area("UR", "R", "6703A", "0030", "G ", "N46540000", "W122300000");
    t += area("UR", "R", "6703A", "0040", "GE", "N46540000", "W122420000");
    // The values run east from the corner in one-degree cells: 055 is 5500 ft for W123, 078 is
    // 7800 ft for W122, then UNK for W121 and 090 for W120. That last cell lies east of the
    // build's region, so the MORA test can check that it is left out although it has a value. The
    // loop fills the other 26 of the 30 cells, the last at columns 118-120.
    Rec mora = base("AS").at(14, "N47W123").at(31, "055078UNK090");
    for (int k = 4; k < 30; ++k) mora.at(31 + 3 * k, "UNK");
    t += mora;
    // Cutting at 60 columns also cuts off the line end that the conversion added, so it is put
    // back; otherwise the next record would join this line and shift the numbering.
    t += std::string(base("EA").at(14, "SHORT")).substr(0, 60) + "\n";  // line 14: a truncated record
    // What the subscription also gives, for a build from the CIFP alone.
    t += base("P").at(7, "KSEA").at(11, "K1").at(13, "G").at(14, "RW16L").at(22, "0").at(23, "11901").at(28, "1610")
             .at(33, "N47274968").at(42, "W122182792").at(78, "150");
    // The two ends of a runway are separate records. RW16L and RW34R have the same length, 11901,
    // and bearings of 161.0 and 341.0 degrees, 180 apart; the build from the CIFP alone has to
    // pair them into one runway.
    t += base("P").at(7, "KSEA").at(11, "K1").at(13, "G").at(14, "RW34R").at(22, "0").at(23, "11901").at(28, "3410")
             .at(33, "N47255224").at(42, "W122182894").at(78, "150");
    // The VOR and NDB records repeat the subscription's navaids in other units: 11680 here is
    // 116.8 in NAV_BASE.csv, and 03620 for XYZ is 362. Keep the two in step, because tests query
    // the same idents from either source.
    t += base("D ").at(14, "SEA").at(20, "K1").at(22, "0").at(23, "11680").at(28, "VTH").at(33, "N47260727")
             .at(42, "W122183460").at(75, "E0190").at(80, "00354").at(94, "SEATTLE");
    t += base("D ").at(14, "PAE").at(20, "K1").at(22, "0").at(23, "11060").at(28, "VDL").at(33, "N47551150")
             .at(42, "W122163999").at(75, "E0200").at(80, "00610").at(94, "PAINE");
    t += base("DB").at(14, "XYZ").at(20, "K1").at(22, "0").at(23, "03620").at(28, "H HW ").at(33, "N47300000")
             .at(42, "W122300000").at(75, "E0180").at(94, "XRAY");
    t += base("EA").at(7, "ENRT").at(14, "ACORN").at(20, "K1").at(22, "0").at(33, "N47420000").at(42, "W122180000");
    // These legs have the same minima as V23 in AWY_SEG_ALT.csv: 3000 ft from SEA to ACORN and
    // 4000 ft from ACORN to PAE. That is why the build from the CIFP alone can expect the same
    // MEAS.TXT entries as the full build.
    t += airway("V23", "0010", "SEA", "D ", "03000");
    t += airway("V23", "0020", "ACORN", "EA", "04000");
    t += airway("V23", "0030", "PAE", "D ", "     ", true);
    return t;
}

const char* kAptBase =
    "\"EFF_DATE\",\"SITE_NO\",\"SITE_TYPE_CODE\",\"STATE_CODE\",\"ARPT_ID\",\"CITY\",\"COUNTRY_CODE\",\"ARPT_NAME\","
    "\"FACILITY_USE_CODE\",\"LAT_DECIMAL\",\"LONG_DECIMAL\",\"ELEV\",\"TPA\",\"ARPT_STATUS\",\"FUEL_TYPES\","
    "\"AIRFRAME_REPAIR_SER_CODE\",\"PWR_PLANT_REPAIR_SER\",\"BOTTLED_OXY_TYPE\",\"BULK_OXY_TYPE\",\"TWR_TYPE_CODE\","
    "\"LNDG_FEE_FLAG\",\"ICAO_ID\"\n"
    "\"2026/01/22\",\"26498.*A\",\"A\",\"WA\",\"SEA\",\"SEATTLE\",\"US\",\"SEATTLE-TACOMA INTL\",\"PU\",\"47.4498889\","
    "\"-122.3117778\",\"432.6\",\"1000\",\"O\",\"100LL,A\",\"MAJOR\",\"MAJOR\",\"HIGH\",\"HIGH\",\"ATCT\",\"Y\",\"KSEA\"\n"
    "\"2026/01/22\",\"26520.*A\",\"A\",\"WA\",\"BFI\",\"SEATTLE\",\"US\",\"BOEING FIELD/KING COUNTY INTL\",\"PU\",\"47.5299\","
    "\"-122.3019\",\"21\",\"\",\"O\",\"100LL,A\",\"MAJOR\",\"\",\"\",\"\",\"ATCT\",\"N\",\"KBFI\"\n"
    "\"2026/01/22\",\"26611.*A\",\"A\",\"WA\",\"S43\",\"SNOHOMISH\",\"US\",\"HARVEY FLD\",\"PU\",\"47.9082\",\"-122.1031\","
    "\"22\",\"800\",\"O\",\"\",\"MINOR\",\"MINOR\",\"NONE\",\"NONE\",\"NON-ATCT\",\"N\",\"\"\n"
    "\"2026/01/22\",\"26700.*H\",\"H\",\"WA\",\"0WA1\",\"SEATTLE\",\"US\",\"A HELIPORT\",\"PR\",\"47.6\",\"-122.3\",\"50\","
    "\"\",\"O\",\"\",\"\",\"\",\"\",\"\",\"NON-ATCT\",\"\",\"\"\n"
    "\"2026/01/22\",\"26701.*A\",\"A\",\"WA\",\"W10\",\"X\",\"US\",\"NOT A NUMBER\",\"PU\",\"abc\",\"-122.3\",\"50\",\"\",\"O\","
    "\"\",\"\",\"\",\"\",\"\",\"NON-ATCT\",\"\",\"\"\n"
    "\"2026/01/22\",\"26702.*A\",\"A\",\"WA\",\"W11\",\"X\",\"US\",\"OFF THE GLOBE\",\"PU\",\"95.0\",\"-122.3\",\"50\",\"\","
    "\"O\",\"\",\"\",\"\",\"\",\"\",\"NON-ATCT\",\"\",\"\"\n"
    "\"2026/01/22\",\"26703.*A\",\"A\",\"WA\",\"W12\"\n";
const char* kAptRwy =
    "SITE_NO,ARPT_ID,RWY_ID,RWY_LEN,RWY_WIDTH,SURFACE_TYPE_CODE\n"
    "26498.*A,SEA,16L/34R,11901,150,CONC-GRVD\n"
    "26520.*A,BFI,14R/32L,10007,200,ASPH-GRVD\n"
    "26611.*A,S43,15L/33R,2671,36,ASPH\n"
    "26611.*A,S43,15R/33L,1800,100,TURF\n"
    "26611.*A,S43,9/27,long,100,TURF\n";
// Only 16L/34R has both ends placed. 15L has a true course but no position, which makes the loader
// work out the ends of 15L/33R from the airport's position, the course and the length.
const char* kAptRwyEnd =
    "SITE_NO,ARPT_ID,RWY_ID,RWY_END_ID,TRUE_ALIGNMENT,LAT_DECIMAL,LONG_DECIMAL\n"
    "26498.*A,SEA,16L/34R,16L,180,47.46379733,-122.30775222\n"
    "26498.*A,SEA,16L/34R,34R,0,47.43117533,-122.30804122\n"
    "26611.*A,S43,15L/33R,15L,150,,\n";
const char* kFrq =
    "EFF_DATE,FACILITY,FACILITY_TYPE,SERVICED_FACILITY,SERVICED_SITE_TYPE,TOWER_OR_COMM_CALL,FREQ,FREQ_USE\n"
    "2026/01/22,SEA,ATCT,SEA,AIRPORT,SEATTLE,119.9,LCL/P\n"
    "2026/01/22,SEA,ATCT,SEA,AIRPORT,SEATTLE,121.7,GND/P\n"
    "2026/01/22,SEA,ATCT,SEA,AIRPORT,SEATTLE,269.9,LCL/P\n"
    "2026/01/22,S43,NON-ATCT,S43,AIRPORT,HARVEY,123.0,CTAF\n"
    "2026/01/22,S43,NON-ATCT,S43,AIRPORT,HARVEY,one,CTAF\n";
const char* kNavBase =
    "NAV_ID,NAV_TYPE,NAME,STATE_CODE,NAV_STATUS,LAT_DECIMAL,LONG_DECIMAL,ELEV,MAG_VARN,MAG_VARN_HEMIS,FREQ,ALT_CODE\n"
    "SEA,VORTAC,SEATTLE,WA,OPERATIONAL IFR,47.43536111,-122.30961111,354,19,E,116.8,H\n"
    "PAE,VOR/DME,PAINE,WA,OPERATIONAL IFR,47.91986,-122.27783,610,20,E,110.6,L\n"
    "XYZ,NDB,XRAY,WA,OPERATIONAL IFR,47.5,-122.5,0,,,362,\n"
    "OLD,VOR,SHUT,WA,SHUTDOWN,47.6,-122.6,0,,,113.0,L\n"
    "BAD,VOR,WRONG,WA,OPERATIONAL IFR,47.6,-122.6,0,,,200.0,L\n";
// LONER is on no airway of AWY_SEG_ALT.csv; the test of two airways with one designation uses it
// as the first point of the second V23.
const char* kFixBase =
    "FIX_ID,ICAO_REGION_CODE,STATE_CODE,COUNTRY_CODE,LAT_DECIMAL,LONG_DECIMAL\n"
    "ACORN,K1,WA,US,47.7,-122.3\n"
    "LONER,K1,WA,US,47.2,-122.9\n";
// Each row is a point, and its altitudes are for the leg from FROM_POINT to TO_POINT, so the last
// row of an airway has neither. V4's minimum is blank on the row that does start a leg: the build
// has to take 3500 ft for it from the CIFP.
const char* kAwySegAlt =
    "EFF_DATE,REGULATORY,AWY_LOCATION,AWY_ID,POINT_SEQ,FROM_POINT,FROM_PT_TYPE,TO_POINT,MIN_ENROUTE_ALT,MAX_AUTH_ALT\n"
    "2026/01/22,Y,C,V23,10,SEA,VORTAC,ACORN,3000,17500\n"
    "2026/01/22,Y,C,V23,20,ACORN,REP-PT,PAE,4000,17500\n"
    "2026/01/22,Y,C,V23,30,PAE,VOR/DME,,,\n"
    "2026/01/22,Y,C,V4,10,XYZ,NDB,SEA,,\n"
    "2026/01/22,Y,C,V4,20,SEA,VORTAC,,,\n";
const char* kCities =
    "Seattle\tUS\tWA\t737015\t47.60621\t-122.33207\n"
    "SeaTac\tUS\tWA\t29000\t47.44846\t-122.29217\n"
    "Snohomish\tUS\tWA\t10000\t47.91288\t-122.09818\n"
    "Everett\tUS\tWA\t110629\t47.97898\t-122.20208\n";

// The magnetic model and gazetteer in src; the FAA files unpacked in faa.
void writeSources(const fs::path& src, const fs::path& faa) {
    writeFile(src / "cities.tsv", kCities);
    // copy_file neither creates folders nor, by default, overwrites. It therefore has to follow
    // the writeFile above, which creates src, and it throws if src already holds the model, so
    // writeSources needs a fresh folder.
    fs::copy_file(fs::path(CIRRO_SOURCE_DATA_DIR) / "navsrc/wmm-2025.json", src / "wmm-2025.json");
    writeFile(faa / "APT_BASE.csv", kAptBase);
    writeFile(faa / "APT_RWY.csv", kAptRwy);
    writeFile(faa / "APT_RWY_END.csv", kAptRwyEnd);
    writeFile(faa / "FRQ.csv", kFrq);
    writeFile(faa / "NAV_BASE.csv", kNavBase);
    writeFile(faa / "FIX_BASE.csv", kFixBase);
    writeFile(faa / "AWY_SEG_ALT.csv", kAwySegAlt);
    writeFile(faa / "FAACIFP18", cifpText());
}

// Zips the files of `dir` named in `names` into `archive`.
void zipFiles(const fs::path& dir, const std::vector<std::string>& names, const fs::path& archive) {
    // The ASSERT macros return from this helper only, which is also why it returns void. After a
    // failure here the calling test goes on, with the failure recorded.
    int err = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const std::string& n : names) {
        // libzip only notes the path here and reads the file in zip_close, so the files must stay
        // in place until then. Once zip_file_add succeeds, the archive owns the source and it must
        // not be freed.
        zip_source_t* s = zip_source_file(z, (dir / n).c_str(), 0, -1);
        ASSERT_NE(s, nullptr);
        // The folder prefix becomes part of the entry's name, for FAACIFP18 as well, so the loader
        // has to recognise the files below a folder inside the archive.
        ASSERT_GE(zip_file_add(z, ("CSV_Data/" + n).c_str(), s, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// cirro in `dir`, its output and errors in `out`.
int cirroIn(const fs::path& dir, const std::string& args, std::string* out) {
    // The error stream is merged into the output, so a test finds warnings and results in one
    // string. Relative names such as T.RTE are meant to land in `dir`, away from the source tree.
    return test::runCommand(test::kCirroProgram + " " + args + " 2>&1", out, dir);
}

// The region is 46 to 49 north and 124 to 121 west. Date and region are fixed so that two builds
// from the same data can be compared byte for byte. The paths go in unquoted and so must not
// contain spaces.
std::string buildArgs(const fs::path& src, const fs::path& faa, const fs::path& out) {
    return "navdata build --quiet --date 2026-02-01 --region 46 49 -124 -121 --src " + src.string() + " --source faa " +
           faa.string() + " --out " + out.string();
}

// Builds the database anew in a temporary folder for each test, so a test may cut short or delete
// files under out() without disturbing another.
class FaaBuild : public ::testing::Test {
protected:
    void SetUp() override {
        writeSources(src(), faa());
        // A fatal failure in SetUp keeps the test body from running, so no test reads a half-built
        // database. The build must succeed although the sources contain damaged rows. Its output
        // stays in `log` for the tests of the warnings.
        ASSERT_EQ(cirro(buildArgs(src(), faa(), out()), &log), 0) << log;
    }
    fs::path src() const { return tmp.path() / "src"; }
    fs::path faa() const { return tmp.path() / "faa"; }
    fs::path out() const { return tmp.path() / "out"; }
    // Begins with a blank because callers append it straight to the command's words.
    std::string data() const { return " --data " + out().string(); }
    int cirro(const std::string& args, std::string* text) const { return cirroIn(tmp.path(), args, text); }
    test::TempDir tmp;
    std::string log;
};

// Looks for whole messages, with the path and line number, and does not depend on their order.
// Warnings have to be printed even under --quiet, which buildArgs passes.
TEST_F(FaaBuild, ReportsEachDamagedLineByFileAndLine) {
    const std::string apt = (faa() / "APT_BASE.csv").string(), cifp = (faa() / "FAACIFP18").string();
    for (const std::string& want : {
             apt + ":6: warning: airport W10: position \"abc\", \"-122.3\" is not a number; skipped",
             apt + ":7: warning: airport W11: position 95.0, -122.3 is off the globe; skipped",
             apt + ":8: warning: row has 5 of 22 fields; skipped",
             (faa() / "APT_RWY.csv").string() + ":6: warning: runway 9/27: length \"long\" is not a number of feet; skipped",
             (faa() / "FRQ.csv").string() + ":6: warning: frequency \"one\" is not a number; skipped",
             (faa() / "NAV_BASE.csv").string() + ":6: warning: navaid BAD: frequency \"200.0\" is out of range; skipped",
             cifp + ":4: warning: airport position \"N47314760W1221807XX\" is not a latitude and longitude; record skipped",
             cifp + ":14: warning: record has 60 of 132 columns; record skipped",
         })
        EXPECT_NE(log.find(want), std::string::npos) << want << "\n" << log;
}

TEST_F(FaaBuild, SearchAndAirportFindExactlyTheFixtureRecords) {
    std::string got;
    ASSERT_EQ(cirro("search SEA" + data(), &got), 0) << got;
    EXPECT_NE(got.find("AIRPORT\tKSEA\t"), std::string::npos) << got;
    EXPECT_NE(got.find("VOR\tSEA\t"), std::string::npos) << got;
    got.clear();
    ASSERT_EQ(cirro("search harvey" + data(), &got), 0) << got;
    // rfind with position 0 matches at the very start only, so S43 must be the first hit, not just
    // one of them. The capitals of the source, HARVEY FLD, are expected back as Harvey Fld.
    EXPECT_EQ(got.rfind("AIRPORT\tS43\tHarvey Fld\tSnohomish\tWA\tUSA\t", 0), 0u) << got;
    // The heliport, the closed-down VOR and every damaged row stayed out.
    for (const char* none : {"0WA1", "W10", "W11", "W12", "OLD", "BAD", "KXXX"}) {
        // A search that finds nothing ends with status 1, so the status alone shows that the ident
        // did not get into the database.
        got.clear();
        EXPECT_EQ(cirro(std::string("search ") + none + data(), &got), 1) << none << ": " << got;
    }
    got.clear();
    ASSERT_EQ(cirro("airport KSEA" + data(), &got), 0) << got;
    EXPECT_NE(got.find("119.90"), std::string::npos) << got;
    EXPECT_NE(got.find("121.70"), std::string::npos) << got;
    EXPECT_EQ(got.find("269.90"), std::string::npos) << got;  // UHF: not for the planner's radios
    EXPECT_NE(got.find("Longest         11900'  paved"), std::string::npos) << got;

    // Decodes records until one fails to decode, which is also how the end of the file shows. If
    // the file cannot be opened the list stays empty and the count below fails, with nothing
    // dereferenced.
    auto apts = [&] {
        std::vector<navdb::AptRecord> v;
        auto f = navdb::NavFile::open(out(), navdb::kAptFile);
        while (f)
            if (auto r = navdb::decodeAs(f->next(), navdb::decodeAptRecord)) v.push_back(*r);
            else break;
        return v;
    }();
    // The three are KSEA, KBFI and S43; the ASSERT protects the indexing that follows. The
    // subscription's 432.6 ft must come out as 433, and the 11901 ft runway as 119 hundreds.
    ASSERT_EQ(apts.size(), 3u);
    EXPECT_EQ(apts[0].ident, "KSEA");
    EXPECT_EQ(apts[0].ifr_flag, 'Y');  // the CIFP lists it
    EXPECT_EQ(apts[0].elev_ft, 433);
    EXPECT_EQ(apts[0].longest_rwy_hundreds_ft, 119);
    EXPECT_EQ(apts[2].ident, "S43");
    EXPECT_EQ(apts[2].ifr_flag, 'N');
}


TEST_F(FaaBuild, EveryAirwaySegmentCarriesItsMinimumAltitude) {
    // MEAS.TXT lists each low segment both ways with its MEA: V23's from
    // the subscription, V4's (which the subscription leaves blank) from the CIFP.
    std::vector<std::string> meas;
    {
        // The inner block closes the file before cirro runs again on the same folder. The loop
        // ends at the first entry that does not decode, normally the end of the file.
        auto f = navdb::NavFile::open(out(), navdb::kMeaTableFile);
        ASSERT_TRUE(f);
        while (auto e = navdb::decodeAs(f->next(), navdb::decodeAirwaySegmentEntry))
            meas.push_back(e->from_ident + " " + e->to_ident + " " + e->airway + " " + std::to_string(e->mea_ft));
    }
    // Three legs, each listed both ways, make six entries. Comparing the whole vector checks the
    // order too: by first ident, then by second.
    EXPECT_EQ(meas, (std::vector<std::string>{"ACORN PAE V23 4000", "ACORN SEA V23 3000", "PAE ACORN V23 4000",
                                               "SEA ACORN V23 3000", "SEA XYZ V4 3500", "XYZ SEA V4 3500"}));
    test::copySampleAircraft(tmp.path());
    std::string got;
    // The two V23 legs, 3000 ft to ACORN and 4000 ft on to PAE, are expected as one line from SEA
    // to PAE at 4000 ft, with PAE as point 1 and no line for ACORN between them.
    ASSERT_EQ(cirro("route new SEA PAE --airways -o T.RTE" + data(), &got), 0) << got;
    // The victor builder flies V23 at the higher MEA of its two legs.
    EXPECT_NE(got.find(" 0  SEA    VOR      N47 26.1 W122 18.5  V23     4000"), std::string::npos) << got;
    EXPECT_NE(got.find(" 1  PAE    VOR"), std::string::npos) << got;
}


TEST_F(FaaBuild, ClassCAndRestrictedAreasAreDrawnInTheirColoursWhereTheCifpPutsThem) {
    using namespace cw::chart;
    PreferenceTable table{};
    ChartState chart;
    DisplayProfile& active = chart.profile;
    // Latitude is given as degrees plus 90 and west longitude as degrees plus 180: 48.4 N is 138.4
    // and 123.2 W is 303.2.
    const ChartView view{138.4f, 136.6f, 303.2f, 301.6f};  // 46.6-48.4 N, 121.6-123.2 W
    selectDisplayProfile(view, table, chart);
    // `active` refers to the profile inside `chart`. Clearing it after the selection drops
    // whatever the selection put there, so that just the two airspace switches set next are on.
    active = {};
    active.suaTcaArsa = 1;
    active.suaRestrictedMoa = 1;
    auto& fb = ui::kit().framebuffer();
    // Looks at the 3 by 3 pixels around the projected point, which allows for one pixel of
    // rounding. A negative check is thereby stricter: none of the nine pixels may have the colour.
    auto near = [&](double lat, double lon, int colour) {
        navdb::GeoPosition p = navdb::geoFromDegrees(lat, lon);
        ScreenPoint q = toScreen(windowCodes(view), p.lat_code, p.lon_code);
        int n = 0;
        for (int y = q.y - 1; y <= q.y + 1; ++y)
            for (int x = q.x - 1; x <= q.x + 1; ++x) n += fb.at(x, y) == colour;
        return n > 0;
    };
    fb.clear(15);
    EXPECT_FALSE(drawLayer(Layer::ControlledAirspace, {view, chart, out(), {}}));
    const int ctl = chart.colours[kColourControlledAirspace];
    // A minute of latitude is one nautical mile, so 5.0 / 60 degrees north or south of the centre
    // falls on the 5 NM ring. The fixture's N47543000 is 47 degrees 54 minutes 30 seconds, hence
    // 54.5 / 60.
    const double paine_lat = 47 + 54.5 / 60, paine_lon = -(122 + 16.5 / 60);
    EXPECT_TRUE(near(paine_lat + 5.0 / 60, paine_lon, ctl));   // 5 NM north of Paine: the shell
    EXPECT_TRUE(near(paine_lat - 5.0 / 60, paine_lon, ctl));
    EXPECT_FALSE(near(paine_lat, paine_lon, ctl));             // not filled
    EXPECT_TRUE(near(47.5299 + 4.0 / 60, -122.3019, ctl));     // Boeing Field's class D: its 4 NM ring is drawn
    // The framebuffer is shared and keeps its pixels between layers; without this second clear the
    // rings just drawn could be taken for the restricted area.
    fb.clear(15);
    EXPECT_FALSE(drawLayer(Layer::SpecialUseAirspace, {view, chart, out(), {}}));
    const int sua = chart.colours[kColourSpecialUseAirspace];
    // The points are the north-west corner, the middle of the north side, the south-east corner
    // and the middle of the west side. The last one is coloured only if the outline is closed from
    // its fourth corner back to its first.
    for (auto [lat, lon] : {std::pair{47.0, -122.7}, {47.0, -122.6}, {46.9, -122.5}, {46.95, -122.7}})
        EXPECT_TRUE(near(lat, lon, sua)) << lat << " " << lon;
    EXPECT_FALSE(near(46.95, -122.6, sua));  // the middle of R-6703A
}

TEST_F(FaaBuild, GridMoraAnswersForTheCellsTheCifpGives) {
    struct Case {
        // The cases pin down which cell answers: the south-west corner 47.0/-123.0 belongs to the
        // cell, as does 47.99/-122.01 just inside the opposite corner. At -119.5 the CIFP fixture
        // does give 9000 ft, but the region ends at 121 W and the build must not have written it.
        double lat, lon;
        std::optional<int> ft;
    } cases[] = {
        {47.5, -122.5, 5500}, {47.0, -123.0, 5500}, {47.99, -122.01, 5500},  // N47W123's first cell and its corners
        {47.5, -121.5, 7800},                                                // the next cell east
        {47.5, -120.5, std::nullopt},                                        // "UNK"
        {47.5, -119.5, std::nullopt},                                        // a cell east of the region
        {46.5, -122.5, std::nullopt},                                        // a row the CIFP does not give
        {95.0, -122.5, std::nullopt},                                        // off the globe
    };
    for (const Case& c : cases) EXPECT_EQ(navdb::gridMoraFt(out(), c.lat, c.lon), c.ft) << c.lat << " " << c.lon;
    // A damaged file and no file answer nothing, never a wrong altitude.
    const fs::path mora = out() / navdb::kGridMoraFile;
    // Just one byte is cut, from the end of the file, yet a cell that answered 5500 a moment ago
    // must now give nothing: a file of the wrong size is refused as a whole.
    fs::resize_file(mora, fs::file_size(mora) - 1);
    EXPECT_EQ(navdb::gridMoraFt(out(), 47.5, -122.5), std::nullopt);
    fs::remove(mora);
    EXPECT_EQ(navdb::gridMoraFt(out(), 47.5, -122.5), std::nullopt);
    std::string got;
    EXPECT_EQ(cirro("search SEA" + data(), &got), 0) << got;  // the database works without it
}

// The navigation log takes a direct leg's minimum from the built MORA.DAT:
// KSEA to Harvey Field lies in the N47 W123 cell (5500 ft); without the
// file the leg has no known minimum and nothing is flagged.
TEST_F(FaaBuild, TheNavigationLogFlagsADirectLegBelowTheGridMora) {
    test::copySampleAircraft(tmp.path());
    std::string got;
    ASSERT_EQ(cirro("route new KSEA S43 --alt 3000 -o T.RTE" + data(), &got), 0) << got;
    // The pass with the file has to come first, as the second one deletes it for good. Comparing
    // "found" with `with_file` checks that the warnings appear in the first pass and are gone in
    // the second. The leg is flown at 3000 ft, below the cell's 5500.
    for (bool with_file : {true, false}) {
        if (!with_file) ASSERT_TRUE(fs::remove(out() / navdb::kGridMoraFile));
        got.clear();
        ASSERT_EQ(cirro("navlog T.RTE -o -" + data(), &got), 0) << got;
        EXPECT_EQ(got.find("BELOW MORA 5500") != std::string::npos, with_file) << got;
        EXPECT_EQ(got.find("WARNING: below the minimum altitude: KSEA-S43 3000 (MORA 5500)") != std::string::npos, with_file)
            << got;
    }
}

TEST_F(FaaBuild, ZippedAsPublishedGivesTheSameDatabaseAndADamagedArchiveIsNamed) {
    // The subscription's CSV archive inside the larger one, the CIFP in its own.
    const fs::path zipped = tmp.path() / "zipped";
    fs::create_directories(zipped);
    // The inner archive is made outside `zipped`, so the loader can reach it only through the
    // larger archive and never as a file of its own.
    zipFiles(faa(), {"APT_BASE.csv", "APT_RWY.csv", "APT_RWY_END.csv", "FRQ.csv", "NAV_BASE.csv", "FIX_BASE.csv", "AWY_SEG_ALT.csv"},
             tmp.path() / "csv.zip");
    {
        int err = 0;
        zip_t* z = zip_open((zipped / "28DaySubscription_Effective_2026-01-22.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(z, nullptr);
        ASSERT_GE(zip_file_add(z, "CSV_Data/22_Jan_2026_CSV.zip", zip_source_file(z, (tmp.path() / "csv.zip").c_str(), 0, -1), 0), 0);
        // Both the reading of csv.zip and the writing of the outer archive happen in zip_close, so
        // it has to succeed before the build starts.
        ASSERT_EQ(zip_close(z), 0);
    }
    zipFiles(faa(), {"FAACIFP18"}, zipped / "CIFP_260122.zip");
    // A download cut short beside them is reported and passed over.
    writeFile(zipped / "partial.zip", readFile(zipped / "CIFP_260122.zip").substr(0, 200));
    // A zip archive keeps its directory at the end, so the first 200 bytes alone cannot be opened.
    // The build has to go on past partial.zip, end with status 0 and write the same files as from
    // the unpacked folder.
    const fs::path out2 = tmp.path() / "out2";
    std::string got;
    ASSERT_EQ(cirro(buildArgs(src(), zipped, out2), &got), 0) << got;
    EXPECT_NE(got.find((zipped / "partial.zip").string() + ": warning: not a readable zip archive"), std::string::npos) << got;
    EXPECT_NE(got.find("CSV_Data/22_Jan_2026_CSV.zip:CSV_Data/APT_BASE.csv:6: warning: airport W10"), std::string::npos) << got;
    for (const char* name : {"APT.DAT", "COMM.DAT", "RUNWAY.DAT", "VHF.DAT", "NDB.DAT", "EWP.DAT", "NEW_NAME.DAT", "MEAS.TXT",
                             "HEADER.DAT", "SEGMENT.DAT", "cHEADER.DAT", "cSEGMENT.DAT", "MORA.DAT"})
        EXPECT_EQ(readFile(out2 / name), readFile(out() / name)) << name;
}

// Each failing build is aimed at out(), where SetUp left a good database, and must end with status
// 1 and leave APT.DAT as it was. The heliport of the first case lies inside the region, so that
// case also shows that a heliport does not count as an airport.
TEST_F(FaaBuild, ABuildThatFindsNoAirportReplacesNothing) {
    const std::string before = readFile(out() / "APT.DAT");
    struct Case {
        const char* what;
        std::string apt_base;  // empty: no APT_BASE.csv and no CIFP at all
        const char* message;
    } cases[] = {
        {"only a heliport", std::string(kAptBase).substr(0, std::string(kAptBase).find('\n') + 1) +
                                "\"2026/01/22\",\"1.*H\",\"H\",\"WA\",\"0WA1\",\"X\",\"US\",\"PAD\",\"PR\",\"47.6\",\"-122.3\","
                                "\"50\",\"\",\"O\",\"\",\"\",\"\",\"\",\"\",\"NON-ATCT\",\"\",\"\"\n",
         "no airport lies in the region"},
        {"a table in another layout", "ARPT,NAME\nSEA,SEATTLE\n", "no ARPT_ID column: not the published layout"},
        {"no FAA files", "", "no APT_BASE.csv (the NASR subscription's CSV tables) and no FAACIFP18"},
    };
    for (const Case& c : cases) {
        const fs::path dir = tmp.path() / "bad";
        // Removes the table of the case before. The case without files still gets an empty folder,
        // because a folder that does not exist is a different error with its own message.
        fs::remove_all(dir);
        if (!c.apt_base.empty()) writeFile(dir / "APT_BASE.csv", c.apt_base);
        else fs::create_directories(dir);
        std::string got;
        EXPECT_EQ(cirro(buildArgs(src(), dir, out()), &got), 1) << c.what << got;
        EXPECT_NE(got.find(c.message), std::string::npos) << c.what << ": " << got;
        EXPECT_NE(got.find("no database file was replaced"), std::string::npos) << c.what;
        EXPECT_EQ(readFile(out() / "APT.DAT"), before) << c.what;
    }
}


TEST(FaaFields, ArincPositionsCsvQuotingAndCycleDates) {
    // A latitude is a letter, two digits of degrees, then minutes, seconds and hundredths of a
    // second with two digits each; a longitude has three digits of degrees. N47265640 is thus 47
    // degrees 26 minutes 56.40 seconds. South and west are negative.
    struct Pos {
        const char* text;
        bool latitude;
        std::optional<double> deg;
    } positions[] = {
        {"N47265640", true, 47 + 26 / 60.0 + 56.40 / 3600},
        {"S33565000", true, -(33 + 56 / 60.0 + 50.0 / 3600)},
        {"W122182420", false, -(122 + 18 / 60.0 + 24.20 / 3600)},
        {"E179595999", false, 179 + 59 / 60.0 + 59.99 / 3600},
        {"N47605640", true, std::nullopt},   // 60 minutes
        {"N91000000", true, std::nullopt},   // past the pole
        {"E47265640", true, std::nullopt},   // a longitude's letter
        {"W12218242", false, std::nullopt},  // a column short
        {"W1221824X0", false, std::nullopt},
    };
    for (const Pos& p : positions) {
        auto v = p.latitude ? arincLatitude(p.text) : arincLongitude(p.text);
        // Compares only whether there is a value. Being fatal, it also makes sure that p.deg holds
        // one wherever `v` does, before both are dereferenced.
        ASSERT_EQ(v.has_value(), p.deg.has_value()) << p.text;
        if (v) {
            EXPECT_NEAR(*v, *p.deg, 1e-9) << p.text;
        }
    }

    // Quoted fields keep their commas and doubled quotes and may run over a
    // line; rows are numbered by the line they start on.
    Diagnostics diag;
    CsvTable t("\"A\",\"B\"\r\n\"x, y\",\"say \"\"hi\"\"\"\n\"two\nlines\",2\nshort\n", "T.csv");
    std::vector<std::string> rows;
    t.forEachRow(diag, [&](long line, const std::vector<std::string>& f) { rows.push_back(std::to_string(line) + ":" + f[0] + "|" + f[1]); });
    EXPECT_EQ(rows, (std::vector<std::string>{"2:x, y|say \"hi\"", "3:two\nlines|2"}));
    ASSERT_EQ(diag.all().size(), 1u);
    EXPECT_EQ(Diagnostics::format(diag.all()[0]), "T.csv:5: warning: row has 1 of 2 fields; skipped");

    // Cycles last 28 days: 2026/01/22 plus 28 is 2026/02/19, so 02-18 is still cycle 1. A cycle
    // belongs to the year it starts in. The one that starts on 2020/12/31 is the fourteenth of
    // 2020 and lasts through 2021/01/27. Dates with slashes and with dashes are both accepted.
    struct Cycle {
        const char* date;
        int year, number;
    } cycles[] = {{"2026/01/22", 2026, 1}, {"2026-02-18", 2026, 1}, {"2026/02/19", 2026, 2},
                  {"2020/12/31", 2020, 14}, {"2021/01/27", 2020, 14}, {"2021/01/28", 2021, 1}};
    for (const Cycle& c : cycles) {
        int y = 0, n = 0;
        ASSERT_TRUE(airacCycleOf(c.date, y, n)) << c.date;
        EXPECT_EQ(y * 100 + n, c.year * 100 + c.number) << c.date;
    }
    int y = 0, n = 0;
    EXPECT_FALSE(airacCycleOf("22 JAN 2026", y, n));
}


// Records laid out column by column as the 132-column layouts give them,
// read by the CIFP reader alone.
TEST(FaaFields, CifpFieldsAreReadFromTheirPublishedColumns) {
    // Airspace limits: lower at 82-86 with its unit at 87, upper at 88-92
    // with its unit at 93; feet, flight levels and the named limits.
    struct Limit {
        const char* lower;
        const char* upper;
        // Feet are stored in hundreds, so 01200 becomes 12 and 12500 becomes 125. A flight level
        // is stored as 1000 plus its number, so FL180 becomes 1180. The named limits have
        // constants of their own.
        int16_t lower_code, upper_code;
    } limits[] = {
        {"GND  ", "FL180", navdb::kLimitGround, 1180},
        {"01200", "UNLTD", 12, navdb::kLimitUnlimited},
        {"MSL  ", "12500", navdb::kLimitMsl, 125},
        {"NOTSP", "NOTAM", navdb::kLimitNotSpecified, navdb::kLimitByNotam},
    };
    for (const Limit& l : limits) {
        // A restricted area outlined by a clockwise arc (via "R " at 31-32,
        // centre at 52-70, radius in tenths of a mile at 71-74) back to its
        // start; the limits are on the first record only.
        std::string text = base("UR").at(7, "K1").at(9, "R").at(10, "2508").at(20, "A").at(21, "0010").at(25, "1")
                               .at(31, "R ").at(33, "N35000000").at(42, "W117000000").at(52, "N35300000")
                               .at(61, "W117000000").at(71, "0300").at(82, l.lower).at(87, "M").at(88, l.upper)
                               .at(93, "M").at(94, "R-2508 COMPLEX");
        text += base("UR").at(7, "K1").at(9, "R").at(10, "2508").at(20, "A").at(21, "0020").at(25, "0")
                    .at(31, "GE").at(33, "N36000000").at(42, "W117000000");
        Diagnostics diag;
        CifpData out;
        parseCifp(text, "FAACIFP18", diag, out);
        // The message after << is evaluated only when the check fails, that is, when the list has
        // an entry, so the [0] is never applied to an empty list.
        ASSERT_TRUE(diag.all().empty()) << l.lower << " " << Diagnostics::format(diag.all()[0]);
        ASSERT_EQ(out.airspaces.size(), 1u) << l.lower;
        const OpenAirArea& a = out.airspaces[0];
        EXPECT_EQ(a.lower, l.lower_code) << l.lower;
        EXPECT_EQ(a.upper, l.upper_code) << l.upper;
        EXPECT_EQ(a.type, 'R');
        EXPECT_EQ(a.label, "R-2508");
        ASSERT_EQ(a.segments.size(), 2u);
        EXPECT_EQ(a.segments[0].type, 'A');  // clockwise, from 35 N about 35.5 N
        // The radius "0300" is 30 NM, or half a degree of latitude. The start at 35.0 is that far
        // south of the centre at 35.5, and the northern limit of the arc is 36.0.
        EXPECT_NEAR(a.segments[0].point.lat_deg, 35.0, 1e-9);
        EXPECT_NEAR(a.segments[0].other.lat_deg, 35.5, 1e-9);
        EXPECT_NEAR(a.max.lat_deg, 36.0, 1e-9);  // the arc's 30 NM north of its centre
    }

    // A controlled area's class at 17; left blank, its US type at 9 says it.
    struct Class {
        // A class, when given, decides over the type: 'Z' with class E is not drawn although a
        // bare 'Z' is. No value in `drawn_as` means that no airspace may come out.
        char type, cls;
        std::optional<char> drawn_as;
    } classes[] = {{'T', 'B', 'T'}, {'T', ' ', 'T'}, {'A', ' ', 'C'}, {'A', 'C', 'C'}, {'Z', ' ', 'C'}, {'Z', 'E', std::nullopt}};
    for (const Class& c : classes) {
        std::string text = base("UC").at(7, "K1").at(9, std::string(1, c.type)).at(10, "KSEA ").at(15, "PA")
                               .at(17, std::string(1, c.cls)).at(20, "A").at(21, "0010").at(25, "1").at(31, "CE")
                               .at(52, "N47265640").at(61, "W122182420").at(71, "0100").at(82, "GND  ").at(87, "M")
                               .at(88, "10000").at(93, "M").at(94, "SEATTLE");
        Diagnostics diag;
        CifpData out;
        parseCifp(text, "FAACIFP18", diag, out);
        ASSERT_EQ(out.airspaces.size(), c.drawn_as ? 1u : 0u) << c.type << c.cls;
        if (c.drawn_as) {
            EXPECT_EQ(out.airspaces[0].type, *c.drawn_as) << c.type << c.cls;
            EXPECT_TRUE(out.airspaces[0].controlled);
        } else {
            EXPECT_EQ(out.other_controlled, 1u);  // counted for the build's warning
        }
        // Class D is drawn with the type 'C' but counted on its own. The check runs for each case,
        // so it also shows that the others leave the count at zero.
        EXPECT_EQ(out.class_d, c.type == 'Z' && c.cls == ' ' ? 1u : 0u);
    }

    // An airway's minimum altitudes: the first at 84-88, the second at 89-93,
    // the maximum at 94-98; the higher minimum holds for the leg the record
    // starts.
    struct Leg {
        const char* min1;
        const char* min2;
        const char* max;
        // The higher of the two minima is kept: 05000 and 07000 give 7000. Words such as UNKNN and
        // NESTB count as no value, so UNKNN with 06000 gives 6000. FL180 reads as 18000 ft. Two
        // blanks leave the minimum without a value, not zero.
        std::optional<int> min_ft, max_ft;
    } legs[] = {
        {"05000", "     ", "17999", 5000, 17999}, {"05000", "07000", "     ", 7000, std::nullopt},
        {"UNKNN", "06000", "FL450", 6000, 45000}, {"     ", "     ", "     ", std::nullopt, std::nullopt},
        {"FL180", "NESTB", "FL450", 18000, 45000},
    };
    for (const Leg& g : legs) {
        std::string text = std::string(airway("V27", "0100", "PAE", "D ", g.min1).at(45, "O").at(47, "F")
                                           .at(89, g.min2).at(94, g.max));
        Diagnostics diag;
        CifpData out;
        parseCifp(text, "FAACIFP18", diag, out);
        ASSERT_EQ(out.airway_records.size(), 1u) << g.min1;
        const CifpAirwayRecord& r = out.airway_records[0];
        EXPECT_EQ(r.min_ft, g.min_ft) << g.min1 << "/" << g.min2;
        EXPECT_EQ(r.max_ft, g.max_ft) << g.max;
        EXPECT_EQ(r.seq, 100);
        EXPECT_EQ(r.section, "D ");
        EXPECT_EQ(r.level, 'L');      // 46
        EXPECT_EQ(r.direction, 'F');  // 47: one way, as coded
        EXPECT_FALSE(r.ends_airway);  // 41: "E" ends the airway
    }

    // Navaids: frequency at 23-27 (VOR in 10 kHz, NDB in tenths of a kHz),
    // class at 28-32 (VOR at 28, DME or TACAN at 29, coverage at 30),
    // variation at 75-79, DME elevation at 80-84, name at 94-123.
    std::string text = base("D ").at(14, "SEA").at(20, "K1").at(22, "0").at(23, "11680").at(28, "VTH  ")
                           .at(33, "N47260727").at(42, "W122183460").at(52, "SEA ").at(56, "N47260727")
                           .at(65, "W122183460").at(75, "E0190").at(80, "00354").at(85, "2").at(94, "SEATTLE");
    // A west variation is negative: W0045 must read as -4.5 degrees, and E0190 above as 19.0. The
    // NDB's 03620 is in tenths of a kHz and is kept as whole kHz, 362.
    text += base("DB").at(14, "XYZ").at(20, "K1").at(22, "0").at(23, "03620").at(28, "H HW ").at(33, "N47300000")
                .at(42, "W122300000").at(75, "W0045").at(94, "XRAY");
    // Coverage at 30; where it is undefined ("U"), the figure of merit at 85.
    for (const char* cls_fom : {"VDU  1L", "VDU  2H", "VDU  0T", "VDL  2L"}) {
        // Each string packs three things: five characters of class, the figure of merit, and last
        // the class expected. "VDU  1L" has undefined coverage, so merit 1 must give 'L'; likewise
        // 2 gives 'H' and 0 gives 'T'. In "VDL  2L" the coverage is stated and wins over the
        // merit.
        std::string cls(cls_fom, 5), fom(cls_fom + 5, 1);
        std::string one = base("D ").at(14, "ABC").at(20, "K1").at(22, "0").at(23, "11000").at(28, cls)
                              .at(33, "N40000000").at(42, "W100000000").at(85, fom);
        Diagnostics d;
        CifpData o;
        parseCifp(one, "FAACIFP18", d, o);
        ASSERT_EQ(o.nav.navaids.size(), 1u) << cls_fom;
        EXPECT_EQ(o.nav.navaids[0].vor_class, cls_fom[6]) << cls_fom;
    }
    // Grid MORA: the cell's south-west corner at 14-20, then thirty
    // three-digit values in hundreds of feet running east, "UNK" unknown.
    Rec mora = base("AS").at(14, "S05W180").at(31, "UNK123");
    // Fills the cells from the third on with UNK, after which the line below overwrites the
    // thirtieth, at columns 118-120. Values in the second and last cells test both the step
    // between cells and the end of the row.
    for (int k = 2; k < 30; ++k) mora.at(31 + 3 * k, "UNK");
    mora.at(31 + 3 * 29, "045");
    text += mora;
    Diagnostics diag;
    CifpData out;
    parseCifp(text, "FAACIFP18", diag, out);
    ASSERT_TRUE(diag.all().empty()) << Diagnostics::format(diag.all()[0]);
    ASSERT_EQ(out.nav.navaids.size(), 2u);
    const Navaid& vor = out.nav.navaids[0];
    EXPECT_EQ(vor.kind, NavaidKind::Vor);
    EXPECT_EQ(vor.freq, 11680);
    EXPECT_EQ(vor.vor_class, 'H');
    EXPECT_EQ(vor.elevation_ft, 354);
    EXPECT_NEAR(vor.variation_deg, 19.0, 1e-9);
    EXPECT_EQ(vor.name, "SEATTLE");
    const Navaid& ndb = out.nav.navaids[1];
    EXPECT_EQ(ndb.kind, NavaidKind::Ndb);
    EXPECT_EQ(ndb.freq, 362);
    EXPECT_NEAR(ndb.variation_deg, -4.5, 1e-9);
    // Unknown cells produce no entry, so two of the thirty remain. Their longitudes count up from
    // the corner at -180: the second cell is -179 and the thirtieth -151. Latitude and longitude
    // are joined into one number so that a single comparison checks both.
    ASSERT_EQ(out.mora.size(), 2u);
    EXPECT_EQ(out.mora[0].lat_s * 1000 + out.mora[0].lon_w, -5 * 1000 - 179);
    EXPECT_EQ(out.mora[0].mora_ft, 12300);
    EXPECT_EQ(out.mora[1].lat_s * 1000 + out.mora[1].lon_w, -5 * 1000 - 151);
    EXPECT_EQ(out.mora[1].mora_ft, 4500);
}


// An airway is known by designation, location and whether it is
// regulatory: two airways of one designation stay apart, so the last point
// of one never runs on to a point of the other.
TEST(FaaFields, AirwaysOfOneDesignationAreKeptApartByTheirRegulatoryFlag) {
    // Only the three tables an airway needs are given: the navaids and fixes supply the positions
    // of the points that the airway rows name. parseNasr must succeed without any airport table.
    NasrFiles files;
    files.nav_base = NamedText{"NAV_BASE.csv", kNavBase};
    files.fix_base = NamedText{"FIX_BASE.csv", kFixBase};
    files.awy_seg_alt = NamedText{"AWY_SEG_ALT.csv",
        "EFF_DATE,REGULATORY,AWY_LOCATION,AWY_ID,POINT_SEQ,FROM_POINT,FROM_PT_TYPE,TO_POINT,MIN_ENROUTE_ALT,MAX_AUTH_ALT\n"
        "2026/01/22,Y,C,V23,10,SEA,VORTAC,ACORN,3000,17500\n"
        "2026/01/22,Y,C,V23,20,ACORN,REP-PT,,,\n"
        "2026/01/22,N,C,V23,30,LONER,REP-PT,XYZ,5000,\n"
        "2026/01/22,N,C,V23,40,XYZ,NDB,,,\n"};
    Diagnostics diag;
    NasrData out;
    ASSERT_TRUE(parseNasr(files, diag, out));
    std::vector<std::string> segments;
    for (const AirwaySegment& s : out.awy.segments)
        segments.push_back(s.from.ident + "-" + s.to.ident + " " + std::to_string(s.base_hundreds_ft));
    // Sorted so that the check does not depend on the order in which airways are built. If the two
    // V23s were joined, a third segment from ACORN to LONER would appear.
    std::sort(segments.begin(), segments.end());
    EXPECT_EQ(segments, (std::vector<std::string>{"LONER-XYZ 50", "SEA-ACORN 30"}));
}


// A command line that cannot be understood ends with status 2, a folder that cannot be found with
// status 1.
TEST(FaaCli, TheSourceOptionNeedsAKnownKindAndTheFaaFolder) {
    test::TempDir tmp;
    struct Case {
        std::string source;
        int status;
        std::string message;
    } cases[] = {
        {"--source faa", 2, "cirro: --source faa needs the folder of its files"},
        {"--source nasr x", 2, "cirro: --source needs xplane, ourairports or faa, not \"nasr\""},
        {"--source faa " + (tmp.path() / "nowhere").string(), 1, (tmp.path() / "nowhere").string() + ": error: FAA source directory not found"},
    };
    for (const Case& c : cases) {
        std::string got;
        // The source option comes last on purpose: with "--source faa" nothing may follow that
        // could be taken for the folder.
        EXPECT_EQ(cirroIn(tmp.path(), "navdata build --quiet --src " + tmp.path().string() + " --out " + (tmp.path() / "out").string() + " " + c.source, &got),
                  c.status) << c.source << ": " << got;
        EXPECT_NE(got.find(c.message), std::string::npos) << c.source << ": " << got;
    }
}


TEST_F(FaaBuild, TheSubscriptionsAirportFactsReachTheModelAndBlanksStayUnknown) {
    Diagnostics diag;
    FaaSources faa_set;
    ASSERT_TRUE(loadFaaSources(faa(), diag, faa_set, {}));
    // Returns a reference into faa_set, valid as long as its airport list is not changed. An
    // unknown ident is recorded as a failure, and a static empty Airport is returned so that the
    // reference stays valid while the test goes on.
    auto find = [&](const std::string& ident) -> const Airport& {
        for (const Airport& a : faa_set.apt.airports)
            if (a.ident == ident) return a;
        ADD_FAILURE() << ident;
        static const Airport none;
        return none;
    };
    const Airport& sea = find("KSEA");
    EXPECT_EQ(sea.faa_code, "SEA");
    EXPECT_EQ(sea.pattern_alt_ft, 1000);
    EXPECT_EQ(sea.landing_fee, true);
    EXPECT_EQ(sea.fuel_types, "100LL A");
    EXPECT_EQ(sea.oxygen, true);
    EXPECT_EQ(sea.airframe_repair, "MAJOR");
    EXPECT_TRUE(sea.has_tower);
    EXPECT_TRUE(sea.ifr);  // from the CIFP
    ASSERT_EQ(sea.runways.size(), 1u);
    EXPECT_EQ(sea.runways[0].ident1 + "/" + sea.runways[0].ident2, "16L/34R");
    EXPECT_NEAR(sea.runways[0].end1.lat_deg, 47.46379733, 1e-9);
    // An empty optional is not equal to false, so these checks tell "not stated" from "stated as
    // none". KBFI's blank oxygen fields must have no value, while its landing fee "N" is a known
    // no.
    const Airport& bfi = find("KBFI");  // blanks: the subscription says nothing
    EXPECT_EQ(bfi.pattern_alt_ft, std::nullopt);
    EXPECT_EQ(bfi.oxygen, std::nullopt);
    EXPECT_EQ(bfi.powerplant_repair, std::nullopt);
    EXPECT_EQ(bfi.landing_fee, false);
    const Airport& s43 = find("S43");  // "NONE" and an empty fuel list: it says none
    EXPECT_EQ(s43.oxygen, false);
    EXPECT_EQ(s43.fuel_types, "");
    EXPECT_EQ(s43.airframe_repair, "MINOR");
    EXPECT_FALSE(s43.has_tower);
    EXPECT_FALSE(s43.ifr);
    // The end the subscription does not place lies half the length from
    // the airport along the true course: 15L at 150 degrees true is flown
    // south-east, so its threshold is north-west of the field.
    ASSERT_EQ(s43.runways.size(), 2u);
    // Half of 2671 ft is about 1335 ft. 15L is that far from the field towards 330 degrees, so
    // further north and west, and 33R as far towards 150. The two computed ends must then be the
    // runway's length apart, within 30 ft.
    EXPECT_GT(s43.runways[0].end1.lat_deg, s43.position.lat_deg);
    EXPECT_LT(s43.runways[0].end1.lon_deg, s43.position.lon_deg);
    EXPECT_NEAR(distanceFt(s43.runways[0].end1, s43.runways[0].end2), 2671, 30);
    EXPECT_EQ(s43.runways[1].surface, Surface::Soft);
}


TEST_F(FaaBuild, TheCifpAloneBuildsADatabase) {
    const fs::path only = tmp.path() / "cifp-only", out3 = tmp.path() / "out3";
    fs::create_directories(only);
    fs::copy_file(faa() / "FAACIFP18", only / "FAACIFP18");
    std::string got;
    ASSERT_EQ(cirro(buildArgs(src(), only, out3), &got), 0) << got;
    const std::string data3 = " --data " + out3.string();
    struct Find {
        const char* text;
        const char* line_start;
    } finds[] = {{"KSEA", "AIRPORT\tKSEA\t"}, {"PAE", "VOR\tPAE\t"}, {"XYZ", "NDB\tXYZ\t"}, {"ACORN", "INT\tACORN\t"}};
    for (const Find& f : finds) {
        got.clear();
        ASSERT_EQ(cirro(std::string("search ") + f.text + data3, &got), 0) << got;
        EXPECT_NE(got.find(f.line_start), std::string::npos) << f.text << ": " << got;
    }
    got.clear();
    ASSERT_EQ(cirro("airport KSEA" + data3, &got), 0) << got;
    EXPECT_NE(got.find("Longest         11900'  paved"), std::string::npos) << got;  // 16L and 34R paired
    std::vector<std::string> meas;
    auto f = navdb::NavFile::open(out3, navdb::kMeaTableFile);
    ASSERT_TRUE(f);
    while (auto e = navdb::decodeAs(f->next(), navdb::decodeAirwaySegmentEntry))
        meas.push_back(e->from_ident + " " + e->to_ident + " " + e->airway + " " + std::to_string(e->mea_ft));
    // The same six entries as from the full sources; here V23's minima come from the CIFP's own
    // V23 records.
    EXPECT_EQ(meas, (std::vector<std::string>{"ACORN PAE V23 4000", "ACORN SEA V23 3000", "PAE ACORN V23 4000",
                                               "SEA ACORN V23 3000", "SEA XYZ V4 3500", "XYZ SEA V4 3500"}));
}

}  // namespace
}  // namespace cw::navbuild
