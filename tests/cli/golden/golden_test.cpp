// Every output of the cirro command line, byte for byte: the examples of the
// README and the manual page that read only the bundled data, and for three
// sample routes (Seattle to Portland along the airways, Seattle to Boise
// direct, Seattle to Denver on the great circle, each with its own sample
// aircraft) the navigation log, costing report, flight-plan forms, Trimble
// file and every export. One working folder runs the whole table in order
// (later rows read what earlier ones wrote); each row is compared with its
// transcript (status, standard output, standard error) and with the files
// it writes, kept under expected/. The navigation database builds of
// `cirro navdata build` (the bundled one, four small ones and one of
// generated sources beyond every 16-bit cap) are compared by the SHA-256 of
// each file.
//
// The date and time of the run are masked in the fields that carry them
// (the costing report's DATE:, the ICAO form's DOF/, the GPX <time>, the
// Garmin flight plan's <created> and the time a database build took): cirro
// has no way to fix its clock. A chart picture is compared by its SHA-256,
// to keep the expected files small.
//
// CIRRO_GOLDEN_UPDATE=1 rewrites the expected files from this build: only
// for an output that is meant to change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "sample_data.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(CIRRO_TEST_DATA_DIR) / "cli" / "golden";
const fs::path kActualDir = fs::path(CIRRO_BINARY_DIR) / "tests" / "cli" / "golden" / "actual";

struct CirroRun {
    const char* name;                // the expected files' prefix
    const char* args;                // after "cirro "
    std::vector<const char*> files;  // files the command writes in the working folder
};

// In order: the routes are made first, and some rows change files later rows read.
const CirroRun kRuns[] = {
    {"version", "--version", {}},
    {"help", "--help", {}},
    {"help-route-new", "route new --help", {}},
    {"completion", "completion bash", {}},
    // The database.
    {"search", "search SEATTLE", {}},
    {"search-json", "search BOEING --format json", {}},
    {"search-csv", "search PORTLAND --format csv", {}},
    {"airport", "airport KSEA", {}},
    {"airport-json", "airport KPDX --format json", {}},
    {"magvar", "magvar 47.45 -122.31", {}},
    {"magvar-letters", "magvar 47.45N 122.31W", {}},
    {"distance", "distance 47.45 -122.31 45.59 -122.60", {}},
    {"regions", "navdata regions", {}},
    {"userwpt-add", "userwpt add \"Home strip\" HOMEX 47.10 -122.90 --freq 122.8 --elev 300 --runway 2000 --comment \"grass\"", {"USER.DAT"}},
    {"userwpt-list", "userwpt list", {}},
    {"search-user", "search HOMEX", {}},
    // Aircraft.
    {"aircraft-list", "aircraft list", {}},
    {"aircraft-build", "aircraft build N201MJ.txt", {"N201MJ.AIR"}},
    {"aircraft-default", "aircraft default N2847R", {"DEFAULT.DAT"}},
    {"aircraft-default-back", "aircraft default N5172T", {"DEFAULT.DAT"}},
    {"perf", "perf N5172T 6500 0 2400 0", {}},
    {"perf-csv", "perf N201MJ 8500 5 65 0 --format csv", {}},
    {"perf-json", "perf N2847R 7500 -5 2400 220 --format json", {}},
    {"wb", "wb N5172T 1450 340 170 240 40", {}},
    {"wb-csv", "wb N5172T --format csv", {}},
    // The manual page's examples.
    {"trip-new", "route new KSEA SEA BTG KPDX -o TRIP --alt 6500", {"TRIP.RTE"}},
    {"trip-cost", "cost TRIP.RTE -o TRIP", {"TRIP.CST"}},
    {"trip-gpx", "export gpx TRIP.RTE -o TRIP", {"TRIP.gpx"}},
    {"track-import", "import gpx TRACK.GPX -o LOGGED", {"LOGGED.RTE"}},
    {"trip-show", "route show TRIP.RTE", {}},
    {"trip-show-json", "route show TRIP.RTE --format json", {}},
    {"trip-winds", "winds TRIP.RTE WINDS.ASC", {"TRIP.RTE"}},
    {"trip-navlog", "navlog TRIP.RTE", {}},
    {"trip-navlog-json", "navlog TRIP.RTE --format json", {}},
    {"trip-navlog-csv", "navlog TRIP.RTE --format csv", {}},
    {"trip-kml-track", "export kml TRIP.RTE -o TRACKED --track TRACK.GPX", {"TRACKED.kml"}},
    {"trip-chart", "chart --route TRIP.RTE -o TRIP.png", {"TRIP.png"}},
    {"filed-new", "route new --string \"KSEA SEA V23 BTG KPDX\" -o FILED", {"FILED.RTE"}},
    {"icao-new", "route new --string \"KSEA N0110A065 SEA V23 BTG DCT 4530N12245W KPDX\" -o ITEM15", {"ITEM15.RTE"}},
    // The route builders on a two-waypoint route.
    {"pair-new", "route new KSEA KPDX -o PAIR", {"PAIR.RTE"}},
    {"pair-airways", "route airways PAIR.RTE --width 10 -o PAIRAWY", {"PAIRAWY.RTE"}},
    {"pair-airways-nearest", "route airways PAIR.RTE --nearest -o PAIRNEAR", {"PAIRNEAR.RTE"}},
    {"pair-gc", "route gc PAIR.RTE --spacing 30 --fixes -o PAIRGC", {"PAIRGC.RTE"}},
    {"pair-p2p", "route p2p PAIR.RTE --spacing 40 -o PAIRP2P", {"PAIRP2P.RTE"}},
    // Route 1: Seattle to Portland along the victor airways, the trainer.
    {"awy-new", "route new KSEA KPDX -o AWY --airways", {"AWY.RTE"}},
    {"awy-navlog", "navlog AWY.RTE -o AWY", {"AWY.LOG"}},
    {"awy-cost", "cost AWY.RTE -o AWY --user \"J. Pilot\"", {"AWY.CST"}},
    {"awy-faa", "faa AWY.RTE -o AWY --user \"J. Pilot\"", {"AWY.FAA"}},
    {"awy-icao", "icao AWY.RTE --user \"J. Pilot\"", {}},
    {"awy-trimble", "export trimble AWY.RTE -o AWY", {"AWY.TRB"}},
    {"awy-gpx", "export gpx AWY.RTE -o AWY", {"AWY.gpx"}},
    {"awy-fpl", "export fpl AWY.RTE -o AWY", {"AWY.fpl"}},
    {"awy-fms", "export fms AWY.RTE -o AWY", {"AWY.fms"}},
    {"awy-kml", "export kml AWY.RTE -o AWY", {"AWY.kml"}},
    {"awy-optimize", "optimize AWY.RTE", {}},
    // Route 2: Seattle to Boise direct, the Mooney.
    {"direct-new", "route new KSEA KBOI -o DIRECT --aircraft N201MJ --alt 9500", {"DIRECT.RTE"}},
    {"direct-winds", "winds DIRECT.RTE WINDS.ASC --limit 300", {"DIRECT.RTE"}},
    {"direct-navlog", "navlog DIRECT.RTE -o DIRECT", {"DIRECT.LOG"}},
    {"direct-cost", "cost DIRECT.RTE -o DIRECT", {"DIRECT.CST"}},
    {"direct-faa", "faa DIRECT.RTE -o DIRECT", {"DIRECT.FAA"}},
    {"direct-icao", "icao DIRECT.RTE", {}},
    {"direct-trimble", "export trimble DIRECT.RTE -o DIRECT", {"DIRECT.TRB"}},
    {"direct-gpx", "export gpx DIRECT.RTE -o DIRECT", {"DIRECT.gpx"}},
    {"direct-fpl", "export fpl DIRECT.RTE -o DIRECT", {"DIRECT.fpl"}},
    {"direct-fms", "export fms DIRECT.RTE -o DIRECT", {"DIRECT.fms"}},
    {"direct-kml", "export kml DIRECT.RTE -o DIRECT", {"DIRECT.kml"}},
    {"direct-optimize-csv", "optimize DIRECT.RTE --add 10500 --format csv", {}},
    // Route 3: Seattle to Denver on the great circle with RNAV fixes, the Arrow.
    {"gc-new", "route new KSEA KDEN -o GC --aircraft N2847R", {"GC.RTE"}},
    {"gc-points", "route gc GC.RTE --spacing 100", {"GC.RTE"}},
    {"gc-navlog", "navlog GC.RTE -o GC", {"GC.LOG"}},
    {"gc-cost", "cost GC.RTE -o GC", {"GC.CST"}},
    {"gc-faa", "faa GC.RTE -o GC", {"GC.FAA"}},
    {"gc-icao", "icao GC.RTE", {}},
    {"gc-trimble", "export trimble GC.RTE -o GC", {"GC.TRB"}},
    {"gc-gpx", "export gpx GC.RTE -o GC", {"GC.gpx"}},
    {"gc-fpl", "export fpl GC.RTE -o GC", {"GC.fpl"}},
    {"gc-fms", "export fms GC.RTE -o GC", {"GC.fms"}},
    {"gc-kml", "export kml GC.RTE -o GC", {"GC.kml"}},
    {"gc-fuel", "route fuel GC.RTE -o GCFUEL", {"GCFUEL.RTE"}},
    {"gc-fuel-navlog", "navlog GCFUEL.RTE", {}},
    {"gc-optimize-json", "optimize GC.RTE --format json", {}},
    // The exports read back.
    {"import-fpl", "import fpl AWY.fpl -o BACKFPL", {"BACKFPL.RTE"}},
    {"import-fms", "import fms GC.fms -o BACKFMS", {"BACKFMS.RTE"}},
    {"import-gpx", "import gpx DIRECT.gpx -o BACKGPX", {"BACKGPX.RTE"}},
    // Settings, and a log under them.
    {"settings", "settings", {}},
    {"settings-set", "settings --reserve 45 --wind-limit 200 --fuel l --dates dd/mm", {"SETUP.DAT"}},
    {"settings-navlog", "navlog DIRECT.RTE", {}},
    {"settings-cost", "cost DIRECT.RTE", {}},
    {"userwpt-delete", "userwpt delete HOMEX", {"USER.DAT", "USER.BAK"}},
    // Refusals.
    {"unknown-ident", "route new KSEA XQXQX -o BAD", {}},
    {"unplaced-word", "route new --string \"KSEA V999 KPDX\" -o BAD", {}},
    {"missing-route", "navlog MISSING.RTE", {}},
    {"bad-option", "magvar 47 -122 --frobnicate", {}},
};

// Builds of the navigation database by `cirro navdata build ARGS --out DB`,
// each compared by the SHA-256 of every file it writes; "bundled" is the
// database of this build, compiled from data/navsrc for the bundled region.
struct NavDataBuild {
    const char* name;
    const char* args;
};

const NavDataBuild kNavDataBuilds[] = {
    {"navdata-bundled", nullptr},
    {"navdata-alaska", "--src $DATA/navsrc --region alaska --date 2026-07-01"},
    {"navdata-airspace", "--src $DATA/navsrc --region 46 49 -124 -121 --airspace AIRSPACE.TXT --date 2026-07-01"},
    {"navdata-ourairports",
     "--source ourairports $TESTS/navbuild/ourairports --src $DATA/navsrc --region 40 55 -130 -110 --date 2026-07-01"},
    {"navdata-no-airport", "--src $DATA/navsrc --region 30 31 -140 -139 --date 2026-07-01"},
    {"navdata-over-the-caps", "--src OVERFULL --region 25 55 -125 -70 --date 2026-07-01"},
};

// Sources beyond every 16-bit cap in OVERFULL: 66 000 airports (17 576 of
// them with a K identifier), 67 000 fixes and 33 500 airway segments
// between them, so that each cap leaves some out.
void writeOverfullSources(const fs::path& dir) {
    fs::create_directories(dir);
    fs::copy_file(fs::path(CIRRO_SOURCE_DATA_DIR) / "navsrc" / "wmm-2025.json", dir / "wmm-2025.json");
    std::ofstream(dir / "nav.dat") << "I\n810 Version\n99\n";
    auto letters = [](int i, int n, const char* alphabet, int base) {
        std::string s;
        for (int k = 0; k < n; ++k, i /= base) s.insert(s.begin(), alphabet[i % base]);
        return s;
    };
    const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const char* kAlnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    char line[160];
    std::ofstream apt(dir / "apt.dat");
    apt << "I\n1000 Version\n";
    for (int i = 0; i < 66000; ++i) {
        const std::string ident = i < 17576 ? "K" + letters(i, 3, kLetters, 26)
                                            : std::string(1, i < 17576 + 46656 ? 'Z' : 'Y') + letters(i - 17576, 3, kAlnum, 36);
        const double lat = 30 + (i / 400) * 0.12, lon = -120 + (i % 400) * 0.1;
        std::snprintf(line, sizeof line, "1 100 0 0 %s FIELD %d MUNI\n100 30 1 0 0 0 0 0 09 %.4f %.4f 0 0 0 0 0 0 27 %.4f %.4f 0 0 0 0 0 0\n",
                      ident.c_str(), i, lat, lon, lat, lon + 0.01);
        apt << line;
    }
    apt << "99\n";
    std::ofstream fix(dir / "fix.dat"), awy(dir / "awy.dat");
    fix << "I\n600 Version\n";
    awy << "I\n640 Version\n";
    auto at = [](int i) { return std::pair(30 + i * 3e-4, -110.0 + (i % 7) * 0.01); };
    for (int i = 0; i < 67000; ++i) {
        std::snprintf(line, sizeof line, " %.6f %.6f %s\n", at(i).first, at(i).second, letters(i, 5, kLetters, 26).c_str());
        fix << line;
    }
    for (int i = 0; i + 1 < 67000; i += 2) {
        std::snprintf(line, sizeof line, "%s %.6f %.6f %s %.6f %.6f 1 030 180 V%d\n", letters(i, 5, kLetters, 26).c_str(),
                      at(i).first, at(i).second, letters(i + 1, 5, kLetters, 26).c_str(), at(i + 1).first,
                      at(i + 1).second, i % 900);
        awy << line;
    }
    fix << "99\n";
    awy << "99\n";
}

bool isBinary(const fs::path& p) {
    std::string ext = p.extension().string();
    return ext == ".RTE" || ext == ".AIR" || ext == ".DAT" || ext == ".BAK" || ext == ".png";
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The run's date and time, the working folder and the source folders as fixed text.
std::string masked(std::string text, const fs::path& dir) {
    static const std::pair<std::regex, const char*> kMasks[] = {
        {std::regex(R"(DATE: \d\d/\d\d/\d\d)"), "DATE: MM/DD/YY"},
        {std::regex(R"(DOF/\d{6})"), "DOF/YYMMDD"},
        {std::regex(R"(Built in [0-9.]+ s)"), "Built in X s"},
        {std::regex(R"(<(time|created)>\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ</)"), "<$1>YYYY-MM-DDThh:mm:ssZ</"},
    };
    for (const auto& [pattern, mask] : kMasks) text = std::regex_replace(text, pattern, mask);
    replaceAll(text, dir.string(), "$WORK");
    replaceAll(text, CIRRO_SOURCE_DATA_DIR, "$DATA");
    replaceAll(text, CIRRO_TEST_DATA_DIR, "$TESTS");
    return text;
}

std::string sha256Of(const fs::path& p) {
    std::string out;
    cw::test::runCommand("sha256sum < '" + p.string() + "'", &out);
    return out.substr(0, out.find(' ')) + "\n";
}

// "HASH  NAME" of every file in `dir`, by name.
std::string sha256Listing(const fs::path& dir) {
    std::vector<fs::path> files;
    if (fs::is_directory(dir))
        for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::string listing;
    for (const fs::path& f : files) listing += sha256Of(f).substr(0, 64) + "  " + f.filename().string() + "\n";
    return listing;
}

class CirroGolden : public ::testing::Test {
protected:
    void SetUp() override {
        if (!cw::test::bundledDatabaseBuilt() || !fs::exists(cw::test::kCirroProgram))
            GTEST_SKIP() << "bundled database not built";
        cw::test::installProgramFiles(dir.path());
        cw::test::copySourceData("aircraft", dir.path(), [](const fs::path& p) { return p.extension() == ".txt"; });
        for (const auto& e : fs::directory_iterator(kGoldenDir / "input"))
            fs::copy_file(e.path(), dir.path() / e.path().filename());
        update = std::getenv("CIRRO_GOLDEN_UPDATE") != nullptr;
    }

    // Compares `actual` with the expected file `name` (or writes it when updating).
    void expectSame(const std::string& name, const std::string& actual) {
        writeFile(kActualDir / name, actual);
        const fs::path expected = kGoldenDir / "expected" / name;
        if (update) {
            writeFile(expected, actual);
            return;
        }
        ASSERT_TRUE(fs::exists(expected)) << expected << " is missing";
        EXPECT_TRUE(readFile(expected) == actual)
            << name << " differs from before: diff " << expected << " " << kActualDir / name;
    }

    // The command's status, standard output and standard error, masked.
    std::string transcriptOf(const std::string& args) {
        const int status = cw::test::runCommand(cw::test::kCirroProgram + " " + args + " >stdout.txt 2>stderr.txt",
                                                nullptr, dir.path());
        const std::string transcript = "$ cirro " + args + "\nstatus " + std::to_string(status) + "\n--- stdout\n" +
                                       readFile(dir.path() / "stdout.txt") + "--- stderr\n" +
                                       readFile(dir.path() / "stderr.txt");
        return masked(transcript, dir.path());
    }

    cw::test::TempDir dir;
    bool update = false;
};

TEST_F(CirroGolden, EveryOutputIsAsBefore) {
    for (const CirroRun& run : kRuns) {
        SCOPED_TRACE(run.name);
        expectSame(std::string(run.name) + ".txt", transcriptOf(run.args));
        for (const char* file : run.files) {
            const fs::path written = dir.path() / file;
            const std::string name = std::string(run.name) + "." + file;
            if (!fs::exists(written)) {
                ADD_FAILURE() << file << " was not written";
                continue;
            }
            if (written.extension() == ".png") expectSame(name + ".sha256", sha256Of(written));
            else expectSame(name, isBinary(written) ? readFile(written) : masked(readFile(written), dir.path()));
        }
    }
}

TEST_F(CirroGolden, NavigationDataBuildsAreAsBefore) {
    writeOverfullSources(dir.path() / "OVERFULL");
    for (const NavDataBuild& build : kNavDataBuilds) {
        SCOPED_TRACE(build.name);
        const fs::path db = dir.path() / build.name;
        if (build.args) {
            std::string args = build.args;
            replaceAll(args, "$DATA", CIRRO_SOURCE_DATA_DIR);
            replaceAll(args, "$TESTS", CIRRO_TEST_DATA_DIR);
            expectSame(std::string(build.name) + ".txt", transcriptOf("navdata build " + args + " --out " + db.string()));
        }
        expectSame(std::string(build.name) + ".sha256", sha256Listing(build.args ? db : cw::test::kBundledNavData));
    }
}

}  // namespace
