// The hand-overs from end to end: the real program, driven by scripts,
// ends with each hand-over's status; the launcher runs a stand-in for the
// outside program and starts the program again, which brings the session
// back (route and its file name, chart window, aircraft, loading). Also the
// Dial DUAT dialog's refusals, its Esc and its masked password, and the
// refusal of a session file that is old or damaged.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "navdb/cycle.h"
#include "png_image.h"
#include "reports/session.h"
#include "route/route.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string kBin = CIRRO_BINARY_DIR;
const std::string kProgram = kBin + "/src/shell/cirrowend";
const std::string kCirro = kBin + "/src/cli/cirro";

// The winds a briefing gives Seattle, read into the route by a restart.
const std::string kBriefing =
    "Weather briefing\r\n********  FD WINDS\r\nFD1US1\r\nVALID 221800Z\r\n"
    "FT  3000    6000    9000   12000   18000   24000  30000  34000  39000\r\n"
    "SEA 2312 2714-05 2720-09 2830-15\r\nPDX 1810 1815+02 1820-02\r\n\r\n";

void writeExecutable(const fs::path& p, const std::string& text) {
    std::ofstream(p) << text;
    fs::permissions(p, fs::perms::owner_all);
}

// A chart window of the route's own, unlike the whole-route view a start sets.
constexpr cw::route::ChartEdges kTripWindow{140.0f, 133.5f, 305.25f, 296.75f};

// A working directory as the launcher leaves it, with TRIP.RTE: KSEA to
// KPDX for an aircraft other than the default one, with a loading of its own.
// The bundled 2013 data would caution at the first chart of each run; these
// runs are about the session, so their APT.DAT carries today's cycle.
void markDataCurrent(const fs::path& home) {
    const fs::path apt = home / "APT.DAT";
    const fs::path source = fs::read_symlink(apt);
    fs::remove(apt);
    fs::copy_file(source, apt);
    const int today = static_cast<int>(std::time(nullptr) / 86400);
    int cycle = 1;
    for (int c = 1; c <= cw::navdb::lastNavDataCycle(); ++c) {
        auto d = cw::navdb::navDataCycleDate(c);
        if (d && cw::navdb::daysFromCivil(*d) <= today) cycle = c;  // the cycle in force today
    }
    std::fstream f(apt, std::ios::in | std::ios::out | std::ios::binary);
    const char header[2] = {static_cast<char>(cycle & 0xFF), static_cast<char>(cycle >> 8)};
    f.write(header, 2);
}

void prepareHome(const fs::path& home) {
    fs::create_directories(home);
    const fs::path data = CIRRO_SOURCE_DATA_DIR;
    for (const auto& e : fs::directory_iterator(data / "fonts"))
        if (e.path().extension() == ".FNT") fs::copy_file(e.path(), home / e.path().filename());
    fs::copy_file(data / "HELP.TXT", home / "HELP.TXT");
    for (const auto& e : fs::directory_iterator(data / "aircraft")) fs::copy_file(e.path(), home / e.path().filename());
    for (const auto& e : fs::directory_iterator(kBin + "/navdata")) fs::create_symlink(e.path(), home / e.path().filename());
    markDataCurrent(home);
    ASSERT_EQ(cw::test::runCommand(kCirro + " route new KSEA KPDX --aircraft N201MJ -o TRIP.RTE >/dev/null 2>&1",
                                   nullptr, home),
              0);
    cw::route::RouteFileDamage damage;
    auto file = cw::route::readRouteFile(home / "TRIP.RTE", damage);
    ASSERT_TRUE(file && file->has_identity && file->loading_block.size() > 22);
    file->loading_block[2 + 14] = 205;  // the first station's weight
    file->chart = kTripWindow;
    ASSERT_TRUE(cw::route::writeRouteFile(home / "TRIP.RTE", *file, nullptr));
}

cw::route::RouteFile readRoute(const fs::path& p) {
    cw::route::RouteFileDamage damage;
    auto file = cw::route::readRouteFile(p, damage);
    EXPECT_TRUE(file && !damage.damaged) << p;
    return file ? *file : cw::route::RouteFile{};
}

// A normal start (the picture skipped, the welcome dialog closed); open the
// route (its chart window with it), save it as BEFORE: the state the
// restart must bring back.
const std::string kPrepare =
    "key Space\nkey Esc\nkey Alt-F\nkey o\ntype TRIP\nkey Enter\nidle 1\n"
    "key Alt-F\nkey v\ntype BEFORE\nkey Enter\nidle 1\n";
// After the restart: Save (to the route's file, BEFORE), Save As AFTER, Exit.
const std::string kAfterRestart =
    "key Alt-F\nkey s\nidle 1\nkey Alt-F\nkey v\ntype AFTER\nkey Enter\nidle 1\nkey Alt-F\nkey x\nkey y\n";

class HandOver : public testing::Test {
protected:
    void SetUp() override {
        const fs::path p = dir.path();
        fs::create_directories(p / "prefix/bin");
        fs::create_directories(p / "prefix/share/cirrowend");
        fs::copy_file(CIRRO_LAUNCHER, p / "prefix/bin/cirrowend-session");
        // The real program, run with the script of its turn.
        writeExecutable(p / "prefix/bin/cirrowend",
                        "#!/bin/sh\n"
                        "n=$(( $(cat " + (p / "runs").string() + " 2>/dev/null || echo 0) + 1 ))\n"
                        "echo $n > " + (p / "runs").string() + "\n"
                        "echo \"run $*\" >> " + (p / "log").string() + "\n"
                        "timeout 60 " + kProgram + " \"$@\" --script " + p.string() + "/run$n.txt\n"
                        "s=$?\necho \"status $s\" >> " + (p / "log").string() + "\nexit $s\n");
        // The outside programs: each logs how it was run and moves BEFORE.RTE
        // away, so that only a restored file name can write it again.
        const std::string body = "echo \"$(basename \"$0\") $*\" >> " + (p / "log").string() +
                                 "\nmv BEFORE.RTE SAVED.RTE\ncp -p TEMP.DAT HANDED.DAT\n";
        writeExecutable(p / "editor",
                        "#!/bin/sh\n" + body + "[ \"$1\" = ./CUSTOM.ASC ] && cp " + (p / "BRIEF").string() + " \"$1\"\nexit 0\n");
        writeExecutable(p / "duat", "#!/bin/sh\n" + body + "cp " + (p / "BRIEF").string() + " DUAT.SES\n");
        writeExecutable(p / "navdata", "#!/bin/sh\n" + body);
        std::ofstream(p / "BRIEF", std::ios::binary) << kBriefing;
        prepareHome(p / "home");
    }

    // The launcher in a terminal, the program answering `first` then the
    // restart's script.
    int runLauncher(const std::string& first) {
        const std::string p = dir.path().string();
        std::ofstream(dir.path() / "run1.txt") << first;
        std::ofstream(dir.path() / "run2.txt") << kAfterRestart;
        const std::string cmd = "CIRROWEND_HOME=" + p + "/home EDITOR=" + p + "/editor CIRROWEND_DUAT_COMMAND='" + p +
                                "/duat --port 1' CIRROWEND_NAVDATA_COMMAND=" + p + "/navdata " + p +
                                "/prefix/bin/cirrowend-session --no-xms";
        return cw::test::runCommand("script -qec \"" + cmd + "\" /dev/null >" + p + "/out 2>&1", nullptr, dir.path());
    }
    std::string log() const { return dir.read("log"); }
    fs::path home() const { return dir.path() / "home"; }

    cw::test::TempDir dir;
};

struct Case {
    const char* name;
    std::string keys;
    int status;
    std::string outside;  // what the launcher ran
    char mode;
    bool winds;  // the restart imported a briefing
};

const Case kCases[] = {
    {"Edit File", "key Alt-F\nkey e\ntype NOTES\nkey Enter\nidle 1\n", 1, "editor ./NOTES.LOG", 'B', false},
    {"Wayfetch", "key Alt-W\nkey a\n", 2, "navdata ", 'B', false},
    {"Contel DUAT", "key Alt-W\nkey c\n", 3, "duat --port 1 contel", 'A', true},
    {"Dial DUAT", "key Alt-W\nkey d\nidle 1\ntype Jane\nkey Alt-C\n", 4, "duat --port 1 dial", 'A', true},
    {"Custom Weather", "key Alt-W\nkey w\n", 5, "editor ./CUSTOM.ASC", 'B', true},
};

}  // namespace

TEST_F(HandOver, EachEndsWithItsStatusAndTheRestartBringsTheSessionBack) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir.path() / "log");
        fs::remove(dir.path() / "runs");
        for (const char* f : {"BEFORE.RTE", "SAVED.RTE", "AFTER.RTE", "DUAT.SES", "CUSTOM.ASC"}) fs::remove(home() / f);
        ASSERT_EQ(runLauncher(kPrepare + c.keys), 0) << dir.read("out");
        EXPECT_EQ(log(), "run --no-xms\nstatus " + std::to_string(c.status) + "\n" + c.outside + "\nrun " +
                             std::string(1, c.mode) + " --no-xms\nstatus 0\n");
        ASSERT_TRUE(fs::exists(home() / "SAVED.RTE"));
        ASSERT_TRUE(fs::exists(home() / "AFTER.RTE"));
        EXPECT_TRUE(fs::exists(home() / "BEFORE.RTE")) << "the route's file name did not come back";
        const auto saved = readRoute(home() / "SAVED.RTE");
        auto after = readRoute(home() / "AFTER.RTE");
        // The session: aircraft, loading, chart window, route.
        EXPECT_EQ(after.identity.registration.substr(0, 6), "N201MJ");
        EXPECT_EQ(after.identity, saved.identity);
        EXPECT_EQ(after.loading_block, saved.loading_block);
        EXPECT_EQ(after.loading_block.at(16), 205);
        EXPECT_EQ(after.chart.top, saved.chart.top);
        EXPECT_EQ(after.chart.left, saved.chart.left);
        EXPECT_EQ(after.chart.right, saved.chart.right);
        EXPECT_EQ(after.chart.bottom, saved.chart.bottom);
        EXPECT_EQ(after.chart.left, kTripWindow.left);
        EXPECT_EQ(after.chart.bottom, kTripWindow.bottom);
        ASSERT_EQ(after.waypoints.size(), 2u);
        if (c.winds) {
            EXPECT_EQ(after.waypoints[1].winds.speed_kt[0], 12);
            EXPECT_EQ(after.waypoints[1].winds.direction_deg[0], 230);
            for (size_t i = 0; i < after.waypoints.size(); ++i) after.waypoints[i].winds = saved.waypoints[i].winds;
        } else {
            EXPECT_EQ(dir.read("home/AFTER.RTE"), dir.read("home/SAVED.RTE"));
        }
        EXPECT_EQ(after.waypoints, saved.waypoints);
    }
    EXPECT_EQ(dir.read("home/TEMP1.DAT"), std::string("C:NOTES.LOG\0", 12));
    EXPECT_EQ(dir.read("home/DUAT.DAT").substr(0, 5), std::string("Jane\0", 5));
    EXPECT_EQ(fs::status(home() / "DUAT.DAT").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // The session as the outside program found it; the restart took it back once.
    EXPECT_EQ(fs::status(home() / "HANDED.DAT").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(home() / "TEMP.DAT"));
}

namespace {

struct ScriptRun {
    int status = -1;
    std::string output;
};

// The program run in `dir` with `script`.
ScriptRun runProgram(const fs::path& dir, const std::string& script, const std::string& args = "B") {
    std::ofstream(dir / "script.txt") << script;
    ScriptRun r;
    r.status = cw::test::runCommand("timeout 60 " + kProgram + " " + args + " --no-xms --script script.txt 2>&1",
                                    &r.output, dir);
    return r;
}

// The problem box (pixels 192-448 x 145-240) and the welcome dialog (96-544 x 72-360).
bool welcomeDialog(const cw::test::Image& img) { return img.pixel(530, 345) == cw::test::kYellow; }
bool problemBox(const cw::test::Image& img) { return img.pixel(200, 200) == cw::test::kYellow && !welcomeDialog(img); }

}  // namespace

TEST(Restart, AnOldOrDamagedSessionIsRefusedWithAMessageAndANormalStart) {
    cw::test::TempDir dir;
    prepareHome(dir.path());
    // A real session to spoil: Contel DUAT with TRIP open.
    ScriptRun r = runProgram(dir.path(), "key Alt-F\nkey o\ntype TRIP\nkey Enter\nidle 1\nkey Alt-W\nkey c\n");
    ASSERT_EQ(r.status, 3) << r.output;
    const std::string good = dir.read("TEMP.DAT");
    std::string spoilt = good;
    spoilt[200] ^= 0x55;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {{"old", good.substr(0, 11307)}, {"damaged", spoilt}, {"not a session", "hello"}};
    for (const auto& c : cases) {
        for (const char* mode : {"A", "B"}) {
            SCOPED_TRACE(std::string(c.what) + " " + mode);
            dir.write("TEMP.DAT", c.bytes);
            fs::remove(dir.path() / "refused.png");
            fs::remove(dir.path() / "welcome.png");
            r = runProgram(dir.path(), "shot refused.png\nkey Enter\nidle 1\nshot welcome.png\nkey Esc\nidle 1\n"
                           "key Alt-F\nkey x\nkey y\n",
                           mode);
            EXPECT_EQ(r.status, 0) << r.output;
            auto refused = cw::test::readPng(dir.path() / "refused.png");
            auto welcome = cw::test::readPng(dir.path() / "welcome.png");
            ASSERT_TRUE(refused.ok() && welcome.ok());
            EXPECT_TRUE(problemBox(refused));
            EXPECT_TRUE(welcomeDialog(welcome));
            EXPECT_EQ(dir.read("TEMP.DAT"), c.bytes);  // left as it was
            EXPECT_EQ(dir.read("TRIP.RTE").size(), fs::file_size(dir.path() / "TRIP.RTE"));
        }
    }
    // The good one is taken without a word: no box, no welcome dialog.
    dir.write("TEMP.DAT", good);
    r = runProgram(dir.path(),
                   "shot resumed.png\nkey Alt-F\nkey v\ntype KEPT\nkey Enter\nidle 1\nkey Alt-F\nkey x\nkey y\n");
    EXPECT_EQ(r.status, 0) << r.output;
    auto resumed = cw::test::readPng(dir.path() / "resumed.png");
    ASSERT_TRUE(resumed.ok());
    EXPECT_FALSE(problemBox(resumed) || welcomeDialog(resumed));
    EXPECT_EQ(dir.read("KEPT.RTE"), dir.read("TRIP.RTE"));
}

// The classic layout's layer-colour block carries the chart's colours in
// use, for the tools that read TEMP.DAT; the words after them go back as
// the last session held them.
TEST(Restart, TheSessionCarriesTheLayerColoursInUse) {
    cw::test::TempDir dir;
    prepareHome(dir.path());
    ScriptRun r = runProgram(dir.path(), "key Alt-F\nkey o\ntype TRIP\nkey Enter\nidle 1\nkey Alt-W\nkey c\n");
    ASSERT_EQ(r.status, 3) << r.output;
    auto word = [](const std::string& f, size_t i) {
        const size_t at = 11187 + 2 * i;
        return static_cast<int16_t>(static_cast<uint8_t>(f[at]) | static_cast<uint8_t>(f[at + 1]) << 8);
    };
    std::string f = dir.read("TEMP.DAT");
    ASSERT_GT(f.size(), 11245u);
    const int16_t colours[] = {4, 5, 1, 9, 2, 14, 6};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(word(f, i), colours[i]) << i;
    for (size_t i = 7; i < 29; ++i) EXPECT_EQ(word(f, i), 0) << i;
    // A word after the colours, set by another tool, comes back at the next
    // hand-over; the colours are the chart's again.
    cw::reports::Session s;
    ASSERT_EQ(cw::reports::readSession(s, dir.path()), cw::reports::SessionRead::Read);
    s.layer_colours[0] = 12;
    s.layer_colours[20] = 77;
    ASSERT_TRUE(cw::reports::writeSession(s, dir.path()));
    r = runProgram(dir.path(), "idle 1\nkey Alt-W\nkey c\n");
    ASSERT_EQ(r.status, 3) << r.output;
    f = dir.read("TEMP.DAT");
    EXPECT_EQ(word(f, 0), 4);
    EXPECT_EQ(word(f, 20), 77);
}

// The restart after a critical error takes back only the session saved for
// it; when none could be saved, a TEMP.DAT there is an older one. A session
// taken back is taken once: a later restart in mode B finds none.
TEST(Restart, AfterACriticalErrorOnlyTheSessionSavedForItComesBack) {
    cw::test::TempDir dir;
    prepareHome(dir.path());
    ScriptRun r = runProgram(dir.path(), "key Alt-F\nkey o\ntype TRIP\nkey Enter\nidle 1\nkey Alt-W\nkey c\n");
    ASSERT_EQ(r.status, 3) << r.output;
    const std::string session = dir.read("TEMP.DAT");
    struct Run {
        const char* args;
        bool resumed;
    };
    struct Case {
        const char* what;
        std::vector<Run> runs;  // one after the other, TEMP.DAT written before the first
        bool session_left;
    } cases[] = {
        {"saved for the restart", {{"B --after-critical-error", true}}, false},
        {"none saved: an older hand-over's is there",
         {{"B --after-critical-error --without-session", false}, {"B --after-critical-error --without-session", false}},
         true},
        {"resumed once", {{"B --after-critical-error", true}, {"B --after-critical-error", false}}, false},
        {"resumed once, then a hand-over's restart", {{"B", true}, {"B", false}}, false},
    };
    for (const auto& c : cases) {
        dir.write("TEMP.DAT", session);
        for (const Run& run : c.runs) {
            SCOPED_TRACE(std::string(c.what) + ": " + run.args);
            fs::remove(dir.path() / "KEPT.RTE");
            fs::remove(dir.path() / "first.png");
            const bool said = std::string(run.args).find("--without-session") != std::string::npos;
            r = runProgram(dir.path(), "shot first.png\n" + std::string(said ? "key Enter\nidle 1\n" : "") +
                               "key Alt-F\nkey v\ntype KEPT\nkey Enter\nidle 1\nkey Alt-F\nkey x\nkey y\n",
                           run.args);
            EXPECT_EQ(r.status, 0) << r.output;
            auto first = cw::test::readPng(dir.path() / "first.png");
            ASSERT_TRUE(first.ok());
            EXPECT_EQ(problemBox(first), said);  // the lost session is said
            EXPECT_FALSE(welcomeDialog(first));
            if (run.resumed)
                EXPECT_EQ(dir.read("KEPT.RTE"), dir.read("TRIP.RTE"));
            else
                EXPECT_NE(dir.read("KEPT.RTE").size(), dir.read("TRIP.RTE").size());
        }
        if (c.session_left)
            EXPECT_EQ(dir.read("TEMP.DAT"), session) << c.what;
        else
            EXPECT_FALSE(fs::exists(dir.path() / "TEMP.DAT")) << c.what;
    }
}

// A session file's names stay inside the working directory and the drives:
// Save never writes over a file it names elsewhere, and only the winds file
// Custom Weather hands over is read back.
TEST(Restart, TheSessionsFileNamesStayOnTheDrives) {
    cw::test::TempDir dir;
    prepareHome(dir.path());
    ScriptRun r = runProgram(dir.path(), "key Alt-F\nkey o\ntype TRIP\nkey Enter\nidle 1\nkey Alt-W\nkey c\n");
    ASSERT_EQ(r.status, 3) << r.output;
    cw::reports::Session session;
    ASSERT_EQ(cw::reports::readSession(session, dir.path()), cw::reports::SessionRead::Read);
    const fs::path outside = dir.path().parent_path() / ("victim-" + dir.path().filename().string());
    std::ofstream(outside) << "not a route";
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    struct Case {
        std::string route_file, winds_file;
        int boxes;            // problem boxes shown on the restart
        bool savesOverRoute;  // File/Save writes to route_file without a picker
    } cases[] = {
        {"TRIP.RTE", "", 0, true},
        {outside.string(), "", 1, false},
        {"../" + outside.filename().string(), "", 1, false},
        {"TRIP.RTE", outside.string(), 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route_file + " " + c.winds_file);
        session.route_file = c.route_file;
        session.winds_file = c.winds_file;
        ASSERT_TRUE(cw::reports::writeSession(session, dir.path()));
        fs::remove(dir.path() / "KEPT.RTE");
        std::string script;
        for (int i = 0; i < c.boxes; ++i) script += "key Enter\nidle 1\n";
        // Save: straight to the file, or the picker, which takes a name.
        script += "key Alt-F\nkey s\nidle 1\n" + std::string(c.savesOverRoute ? "" : "type KEPT\nkey Enter\nidle 1\n") +
                  "key Alt-F\nkey x\nkey y\n";
        r = runProgram(dir.path(), script);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(slurp(outside), "not a route");
        EXPECT_EQ(fs::exists(dir.path() / "KEPT.RTE"), !c.savesOverRoute);
    }
    fs::remove(outside);
}

TEST(DialDuat, NeedsARouteBetweenAirportsOrUserWaypoints) {
    cw::test::TempDir dir;
    prepareHome(dir.path());
    const std::string setup = std::string("Kept\0", 5) + std::string(132, '\0');
    dir.write("DUAT.DAT", setup);
    for (const char* route : {"KSEA", "KSEA BTG"}) {
        SCOPED_TRACE(route);
        if (std::string(route) == "KSEA") {
            // One waypoint: TRIP without its destination.
            auto one = readRoute(dir.path() / "TRIP.RTE");
            one.waypoints.resize(1);
            ASSERT_TRUE(cw::route::writeRouteFile(dir.path() / "R.RTE", one, nullptr));
        } else {
            ASSERT_EQ(cw::test::runCommand(kCirro + " route new " + route + " -o R.RTE >/dev/null 2>&1", nullptr, dir.path()),
                      0);
        }
        fs::remove(dir.path() / "refused.png");
        ScriptRun r = runProgram(dir.path(), "key Alt-F\nkey o\ntype R\nkey Enter\nidle 1\nkey Alt-W\nkey d\nidle 1\n"
                                 "shot refused.png\nkey Enter\nidle 1\nkey Alt-F\nkey x\nkey y\n");
        EXPECT_EQ(r.status, 0) << r.output;
        auto refused = cw::test::readPng(dir.path() / "refused.png");
        ASSERT_TRUE(refused.ok());
        EXPECT_TRUE(problemBox(refused));
        EXPECT_EQ(dir.read("DUAT.DAT"), setup);
        EXPECT_FALSE(fs::exists(dir.path() / "TEMP.DAT"));
    }
}

TEST(DialDuat, EscKeepsTheValuesShownWithoutAHandOver) {
    cw::test::TempDir dir;
    prepareHome(dir.path());
    // No DUAT.DAT: the defaults; a name typed, COM2 chosen, then Esc.
    ScriptRun r = runProgram(dir.path(), "key Alt-F\nkey o\ntype TRIP\nkey Enter\nidle 1\nkey Alt-W\nkey d\nidle 1\n"
                             "type John\nkey Tab\nclick 530 140\nidle 1\nkey Esc\nidle 1\nkey Alt-F\nkey x\nkey y\n");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string f = dir.read("DUAT.DAT");
    ASSERT_EQ(f.size(), 137u);
    EXPECT_EQ(f.substr(0, 5), std::string("John\0", 5));
    EXPECT_EQ(f.substr(65, 10), std::string(9, ' ') + '\0');  // pilot number: 9 blanks
    EXPECT_EQ(f.substr(107, 15), std::string("1-800-555-0100\0", 15));
    EXPECT_EQ(f.substr(127, 10), std::string("\0\0\1\0\0\0\0\0\1\0", 10));  // 1200, COM2, Automatic, Eastern, ON
    EXPECT_EQ(fs::status(dir.path() / "DUAT.DAT").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(dir.path() / "TEMP.DAT"));
    // The keyboard alone: back from the first name over the close box and
    // Call to "9600", Enter chooses it.
    r = runProgram(dir.path(), "key Alt-F\nkey o\ntype TRIP\nkey Enter\nidle 1\nkey Alt-W\nkey d\nidle 1\n"
                   "key Shift-Tab\nkey Shift-Tab\nkey Shift-Tab\nkey Enter\nidle 1\nkey Esc\nidle 1\n"
                   "key Alt-F\nkey x\nkey y\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(dir.read("DUAT.DAT").substr(127, 4), std::string("\2\0\1\0", 4));  // 9600, COM2 kept
}

TEST(DialDuat, ThePasswordAndAccessCodeNeverShow) {
    cw::test::TempDir dir;
    prepareHome(dir.path());
    // Shots while typing and after; only the first name differs visibly.
    auto shots = [&](const std::string& first, const std::string& secret) {
        for (const char* f : {"typing.png", "typed.png", "DUAT.DAT"}) fs::remove(dir.path() / f);
        ScriptRun r = runProgram(dir.path(), "key Alt-F\nkey o\ntype TRIP\nkey Enter\nidle 1\nkey Alt-W\nkey d\nidle 1\n"
                                 "type " + first + "\nkey Tab\nkey Tab\nkey Tab\nkey Tab\ntype " + secret +
                                 "\nshot typing.png\nkey Tab\ntype " + secret + "\nkey Tab\nshot typed.png\n"
                                 "key Esc\nidle 1\nkey Alt-F\nkey x\nkey y\n");
        EXPECT_EQ(r.status, 0) << r.output;
        return std::make_pair(cw::test::readPng(dir.path() / "typing.png"),
                              cw::test::readPng(dir.path() / "typed.png"));
    };
    auto a = shots("Ann", "alpha1");
    auto b = shots("Ann", "zulu99");
    auto c = shots("Bob", "alpha1");
    ASSERT_TRUE(a.first.ok() && a.second.ok() && b.first.ok() && b.second.ok() && c.second.ok());
    EXPECT_TRUE(a.first.rgb == b.first.rgb);
    EXPECT_TRUE(a.second.rgb == b.second.rgb);
    EXPECT_TRUE(a.second.rgb != c.second.rgb);
    const std::string f = dir.read("DUAT.DAT");
    EXPECT_EQ(f.substr(77, 7), std::string("alpha1\0", 7));  // stored as typed for the DUAT program
    EXPECT_EQ(f.substr(92, 7), std::string("alpha1\0", 7));
}

TEST(Restart, AnAircraftNoLongerOnFileIsSaidAndTheRestComesBack) {
    cw::test::TempDir dir;
    prepareHome(dir.path());
    ScriptRun r = runProgram(dir.path(), "key Alt-F\nkey o\ntype TRIP\nkey Enter\nidle 1\nkey Alt-W\nkey a\n");
    ASSERT_EQ(r.status, 2) << r.output;
    fs::remove(dir.path() / "N201MJ.AIR");
    r = runProgram(dir.path(), "shot said.png\nkey Enter\nidle 1\nkey Alt-F\nkey v\ntype KEPT\nkey Enter\nidle 1\n"
                   "key Alt-F\nkey x\nkey y\n");
    EXPECT_EQ(r.status, 0) << r.output;
    auto said = cw::test::readPng(dir.path() / "said.png");
    ASSERT_TRUE(said.ok());
    EXPECT_TRUE(problemBox(said));
    const auto trip = readRoute(dir.path() / "TRIP.RTE");
    const auto kept = readRoute(dir.path() / "KEPT.RTE");
    EXPECT_EQ(kept.waypoints, trip.waypoints);
    EXPECT_EQ(kept.chart.top, kTripWindow.top);
    EXPECT_EQ(kept.identity.registration.substr(0, 6), "N5172T");  // the default aircraft stays
}

TEST(EditFile, CancelledHandsNothingOver) {
    cw::test::TempDir dir;
    prepareHome(dir.path());
    ScriptRun r = runProgram(dir.path(), "key Alt-F\nkey e\nidle 1\nkey Esc\nidle 1\nkey Alt-F\nkey x\nkey y\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(fs::exists(dir.path() / "TEMP1.DAT"));
    EXPECT_FALSE(fs::exists(dir.path() / "TEMP.DAT"));
    // A drive that is not set up is said, and nothing is handed over.
    r = runProgram(dir.path(), "key Alt-F\nkey e\nidle 1\ntype B:NOTES\nkey Enter\nidle 1\nshot drive.png\nkey Enter\nidle 1\n"
                   "key Esc\nidle 1\nkey Alt-F\nkey x\nkey y\nshot never.png\n");
    EXPECT_EQ(r.status, 0) << r.output;
    auto drive = cw::test::readPng(dir.path() / "drive.png");
    ASSERT_TRUE(drive.ok());
    EXPECT_TRUE(problemBox(drive));
    EXPECT_FALSE(fs::exists(dir.path() / "TEMP1.DAT"));
    EXPECT_FALSE(fs::exists(dir.path() / "never.png"));  // Exit ended the run
    // A name with its own extension keeps it.
    r = runProgram(dir.path(), "key Alt-F\nkey e\nidle 1\ntype BRIEF.SES\nkey Enter\nidle 1\n");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(dir.read("TEMP1.DAT"), std::string("C:BRIEF.SES\0", 12));
}
