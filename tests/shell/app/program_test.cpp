// Whole runs of the program under the headless backend with scripted input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "http_server.h"
#include "png_image.h"
#include "route/route.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string kProgram = std::string(CIRRO_BINARY_DIR) + "/src/shell/cirrowend";

// The resources a user's working directory holds after the launcher set it up.
void installResources(const fs::path& dir) {
    const fs::path data = CIRRO_SOURCE_DATA_DIR;
    for (const auto& e : fs::directory_iterator(data / "fonts"))
        if (e.path().extension() == ".FNT") fs::copy_file(e.path(), dir / e.path().filename());
    for (const char* f : {"LOGO.PCX", "HELP.TXT"})
        if (fs::exists(data / f)) fs::copy_file(data / f, dir / f);
}

struct ScriptRun {
    int status = -1;
    std::string output;
};

ScriptRun runScript(const std::string& script, const std::string& args = "", const std::string& env = "") {
    std::ofstream("script.txt") << script;
    ScriptRun r;
    r.status = cw::test::runCommand(env + "timeout 60 " + kProgram + " " + args +
                                        " --script script.txt 2>&1",
                                    &r.output);
    return r;
}

bool looksLikeSky(unsigned rgb) {
    // The start-up picture's sky is blue; without the picture the first
    // wait shows the white chart area there.
    return (rgb & 0xFF) > ((rgb >> 16) & 0xFF) && rgb != cw::test::kWhite;
}

}  // namespace

TEST(Program, StartupPictureOnlyInANormalStart) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    installResources(dir.path());
    struct Case {
        const char* mode;
        bool picture;
    } cases[] = {{"", true}, {"a", true}, {"A", false}, {"B", false}};
    for (const auto& c : cases) {
        fs::remove("first.png");
        ScriptRun r = runScript("shot first.png\n", c.mode);
        ASSERT_EQ(r.status, 0) << c.mode << ": " << r.output;
        auto img = cw::test::readPng("first.png");
        ASSERT_TRUE(img.ok()) << c.mode;
        EXPECT_EQ(img.width, 640);
        EXPECT_EQ(img.height, 480);
        EXPECT_EQ(looksLikeSky(img.pixel(300, 60)), c.picture)
            << "mode '" << c.mode << "' pixel " << std::hex << img.pixel(300, 60);
    }
}

TEST(Program, RunsInAnEmptyDirectoryAndWritesItsSettings) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};  // no fonts, no logo, no data
    ScriptRun r = runScript("idle 3\nshot s.png\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(cw::test::readPng("s.png").ok());
    EXPECT_TRUE(fs::exists("SETUP.DAT"));  // always exists after start-up
}

TEST(Program, BadScriptLineIsReportedWithItsNumber) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    ScriptRun r = runScript("idle 1\n# fine\nkey NoSuchKey\n");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("line 3"), std::string::npos) << r.output;
}

TEST(Program, BadCommandLineIsRefused) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    std::string out;
    // Its own status: 1-5 would ask the launcher to run something.
    EXPECT_EQ(cw::test::runCommand(kProgram + " --scale 0 2>&1", &out), 64);
    EXPECT_NE(out.find("--scale"), std::string::npos);
}

TEST(Program, ExitAsksAndEndsOnlyOnYes) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    installResources(dir.path());
    // "n" answers no: the program goes on and takes the next shot.
    ScriptRun r = runScript("key Alt-F\nkey x\nshot question.png\nkey n\nshot after-no.png\n"
                            "key Alt-F\nkey x\nkey y\nshot after-yes.png\n",
                            "B");
    EXPECT_EQ(r.status, 0) << r.output;
    auto q = cw::test::readPng("question.png");
    ASSERT_TRUE(q.ok());
    // The WARNING box (300,300 to 700,700 virtual): yellow body at its centre.
    EXPECT_EQ(q.pixel(320, 260), cw::test::kYellow);
    auto no = cw::test::readPng("after-no.png");
    ASSERT_TRUE(no.ok());
    EXPECT_EQ(no.pixel(320, 260), cw::test::kWhite);  // box gone, chart area back
    EXPECT_FALSE(fs::exists("after-yes.png"));         // yes ended the run there
}

TEST(Program, WelcomeDialogOnlyInANormalStart) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    installResources(dir.path());
    for (const char* mode : {"", "B"}) {
        fs::remove("second.png");
        // First wait: the start-up picture (normal start) or the main loop.
        ScriptRun r = runScript("idle 1\nshot second.png\n", mode);
        ASSERT_EQ(r.status, 0) << r.output;
        auto img = cw::test::readPng("second.png");
        ASSERT_TRUE(img.ok());
        const bool welcome = img.pixel(320, 200) == cw::test::kYellow;
        EXPECT_EQ(welcome, std::string(mode).empty()) << "mode '" << mode << "'";
    }
}

TEST(Program, NoDisplayIsSaidPlainly) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    std::string out;
    int status = cw::test::runCommand(
        "env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 " + kProgram + " B 2>&1", &out);
    EXPECT_EQ(status, 69) << "no display is no hand-over (1-5) and no timeout (124)";
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
    EXPECT_EQ(out.find("Not Enough Memory"), std::string::npos) << out;
}

namespace {

// The last identifier and the count of a route file, as cirro shows them.
std::pair<std::string, int> lastAndCount(const std::string& file) {
    std::string shown;
    EXPECT_EQ(cw::test::runCommand(std::string(CIRRO_BINARY_DIR) + "/src/cli/cirro route show " + file, &shown), 0)
        << file << ": " << shown;
    std::string last;
    int count = 0;
    std::istringstream in(shown);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        int index = -1;
        std::string ident;
        if (words >> index >> ident && index == count) {
            ++count;
            last = ident;
        }
    }
    return {last, count};
}

}  // namespace

// Every producer of a 50-waypoint route writes what the program opens and
// saves whole; a build that would pass 50 is refused with the spacing that fits.
TEST(Program, RoutesOfFiftyWaypointsFromEveryProducerOpenAndSaveWhole) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    installResources(dir.path());
    const std::string bin = CIRRO_BINARY_DIR;
    const std::string cirro = bin + "/src/cli/cirro";
    for (const auto& e : fs::directory_iterator(bin + "/navdata")) fs::create_symlink(e.path(), e.path().filename());
    for (const auto& e : fs::directory_iterator(fs::path(CIRRO_SOURCE_DATA_DIR) / "aircraft"))
        fs::copy_file(e.path(), e.path().filename());
    std::string ids, half;
    for (int i = 0; i < 25; ++i) ids += " KSEA KPDX";
    for (int i = 0; i < 12; ++i) half += " KSEA KPDX";
    ASSERT_EQ(cw::test::runCommand(cirro + " route new" + ids + " -o NEW.RTE 2>&1"), 0);
    ASSERT_EQ(cw::test::runCommand(cirro + " route new" + half + " KBFI -o HALF.RTE 2>&1"), 0);
    ASSERT_EQ(cw::test::runCommand(cirro + " route new KSEA KJFK -o DIRECT.RTE 2>&1"), 0);
    {
        std::ofstream gpx("FIFTY.GPX");
        gpx << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\"><rte>\n";
        for (int i = 0; i < 50; ++i)
            gpx << "<rtept lat=\"" << 40 + i * 0.1 << "\" lon=\"" << -100 - (i % 2) * 0.5 << "\"><name>P" << i
                << "</name></rtept>\n";
        gpx << "</rte></gpx>\n";
    }
    ASSERT_EQ(cw::test::runCommand(cirro + " import gpx FIFTY.GPX -o GPX.RTE 2>&1"), 0);

    // Seattle to New York at 25 NM is refused, nothing written, with the
    // spacing that fits; at that spacing the route fills up to 50.
    std::string out;
    EXPECT_EQ(cw::test::runCommand(cirro + " route gc DIRECT.RTE --spacing 25 --fixes -o GC25.RTE 2>&1", &out), 1);
    EXPECT_FALSE(fs::exists("GC25.RTE"));
    EXPECT_NE(out.find("needs 82 more waypoints and the route has room for 48"), std::string::npos) << out;
    const size_t at = out.find("a spacing of ");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string fits = std::to_string(std::stoi(out.substr(at + 13)));
    ASSERT_EQ(cw::test::runCommand(cirro + " route gc DIRECT.RTE --spacing " + fits + " --fixes -o GC.RTE 2>&1", &out),
              0)
        << out;
    EXPECT_EQ(lastAndCount("GC.RTE"), (std::pair<std::string, int>{"KJFK", 50})) << "at " << fits << " NM";

    // The window's own producers: Append, and Great Circle at that spacing
    // after a refusal at 25 NM that leaves the route as it was.
    const std::string spacing = "key Delete\nkey Delete\ntype ";
    ScriptRun r = runScript("key Esc\nkey Alt-F\nkey o\ntype HALF\nkey Enter\nidle 1\n"
                            "key Alt-F\nkey a\ntype HALF\nkey Enter\nidle 1\n"
                            "key Alt-F\nkey v\ntype APPENDED\nkey Enter\nidle 1\n"
                            "key Alt-F\nkey n\nkey y\nkey Alt-F\nkey o\ntype DIRECT\nkey Enter\nidle 1\n"
                            "key F5\n" + spacing + "25\nkey Enter\nidle 1\nshot refused.png\nkey Enter\n"
                            "key Alt-F\nkey v\ntype REFUSED\nkey Enter\nidle 1\n"
                            "key F5\n" + spacing + fits + "\nkey Enter\nidle 1\n"
                            "key Alt-F\nkey v\ntype WINDOWGC\nkey Enter\nidle 1\n",
                            "B");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(cw::test::readPng("refused.png").pixel(320, 200), cw::test::kYellow);  // the message is up
    EXPECT_EQ(lastAndCount("REFUSED.RTE"), (std::pair<std::string, int>{"KJFK", 2}));
    EXPECT_EQ(lastAndCount("APPENDED.RTE"), (std::pair<std::string, int>{"KBFI", 50}));
    EXPECT_EQ(lastAndCount("WINDOWGC.RTE"), lastAndCount("GC.RTE"));

    // Each opened in the program and saved over itself by File/Save.
    for (const char* file : {"NEW", "GPX", "GC", "APPENDED", "WINDOWGC"}) {
        const auto before = lastAndCount(std::string(file) + ".RTE");
        EXPECT_EQ(before.second, 50) << file;
        fs::remove("opened.png");
        ScriptRun run = runScript("key Esc\nkey Alt-F\nkey o\ntype " + std::string(file) +
                                      "\nkey Enter\nidle 1\nshot opened.png\nkey Alt-F\nkey s\nidle 1\n",
                                  "B");
        ASSERT_EQ(run.status, 0) << file << ": " << run.output;
        EXPECT_NE(cw::test::readPng("opened.png").pixel(320, 200), cw::test::kYellow) << file << ": a message came up";
        EXPECT_EQ(lastAndCount(std::string(file) + ".RTE"), before) << file;
    }
}

TEST(Program, PilotNameIsSetFromChartPreferences) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    installResources(dir.path());
    ScriptRun r = runScript("key Alt-C\nkey p\nkey Alt-P\ntype Jane Doe\nkey Enter\nidle 1\nkey Esc\n", "B");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(dir.read("USER.NAM").substr(0, 8), "Jane Doe");
}

namespace {

// Runs the program with `args` in `work` made read-only for it alone (a
// bind mount in a mount namespace of its own); the script and its shots
// stay in the writable directory above. Empty when this machine cannot.
std::optional<ScriptRun> runReadOnly(const fs::path& work, const std::string& script, const std::string& args) {
    if (cw::test::runCommand("unshare -m true >/dev/null 2>&1") != 0) return std::nullopt;
    std::ofstream(work.parent_path() / "script.txt") << script;
    const std::string w = work.string();
    ScriptRun r;
    r.status = cw::test::runCommand("timeout 60 unshare -m sh -c 'mount --bind " + w + " " + w +
                                        " && mount -o remount,bind,ro " + w + " && cd " + w + " && exec " +
                                        kProgram + " " + args + " --script ../script.txt' 2>&1",
                                    &r.output);
    if (r.output.find("mount:") != std::string::npos) return std::nullopt;
    return r;
}

std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(Program, ARunInAReadOnlyDirectoryKeepsItsSettingsInMemory) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    const fs::path work = dir.path() / "work";
    fs::create_directory(work);
    installResources(work);
    const auto before = filesIn(work);
    // The notice, the main screen, then File/Exit.
    auto r = runReadOnly(work, "shot ../notice.png\nkey Enter\nshot ../main.png\nkey Alt-F\nkey x\ntype y\n",
                         "B --no-xms");
    if (!r) GTEST_SKIP() << "no mount namespaces here";
    EXPECT_EQ(r->status, 0) << r->output;
    EXPECT_EQ(r->output.find("write-protected"), std::string::npos) << r->output;
    auto notice = cw::test::readPng("notice.png");
    auto main = cw::test::readPng("main.png");
    ASSERT_TRUE(notice.ok() && main.ok());
    EXPECT_EQ(notice.pixel(320, 200), cw::test::kYellow);  // the notice box
    EXPECT_EQ(main.pixel(300, 8), cw::test::kWhite);       // the menu bar
    EXPECT_NE(main.pixel(320, 200), cw::test::kYellow);
    EXPECT_EQ(filesIn(work), before);
}

TEST(Program, SaveOnAWriteProtectedMediumSaysSoAndKeepsTheRoute) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    const fs::path work = dir.path() / "work";
    fs::create_directory(work);
    installResources(work);
    cw::route::Route route;
    for (int i = 0; i < 3; ++i) {
        cw::route::RouteWaypoint wp;
        wp.ident = "WP" + std::to_string(i);
        wp.kind = cw::route::kVor;
        wp.lat_code = 137000 + 300 * i;
        wp.lon_code = 302000 - 300 * i;
        route.waypoints.push_back(wp);
    }
    ASSERT_TRUE(cw::route::writeRouteFile(work / "TRIP.RTE", cw::route::routeFileFrom(route, {}, {}), nullptr));
    const std::string saved = dir.read("work/TRIP.RTE");
    // The read-only notice, the route opened (its aircraft is not on file),
    // File/Save, its message.
    auto r = runReadOnly(work,
                         "key Enter\nkey Alt-F\nkey o\ntype TRIP\nkey Enter\nidle 1\nkey Enter\nidle 1\n"
                         "shot ../opened.png\n"
                         "key Alt-F\nkey s\nidle 1\nshot ../said.png\nkey Enter\nidle 1\nshot ../after.png\n",
                         "B --no-xms");
    if (!r) GTEST_SKIP() << "no mount namespaces here";
    EXPECT_EQ(r->status, 0) << "no critical error: " << r->output;
    auto opened = cw::test::readPng("opened.png"), said = cw::test::readPng("said.png"),
         after = cw::test::readPng("after.png");
    ASSERT_TRUE(opened.ok() && said.ok() && after.ok());
    EXPECT_EQ(said.pixel(320, 200), cw::test::kYellow);  // the failed save is said
    int differing = 0, routeInk = 0;
    for (int y = 20; y < 400; ++y)
        for (int x = 0; x < 70; ++x) {
            differing += opened.pixel(x, y) != after.pixel(x, y);
            routeInk += opened.pixel(x, y) == 0;
        }
    EXPECT_GT(routeInk, 50) << "the route list shows the route";
    EXPECT_EQ(differing, 0) << "the route stays on the screen";
    EXPECT_EQ(dir.read("work/TRIP.RTE"), saved);
}

TEST(Program, ChartPreferencesOnAFullDiskSayTheyWereNotSaved) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    fs::create_directory(dir.path() / "resources");
    fs::create_directory(dir.path() / "full");
    installResources(dir.path() / "resources");
    std::ofstream("script.txt") << "key Enter\nkey Alt-C\nkey p\nkey Alt-O\nidle 1\nshot ../said.png\nkey Enter\n";
    // A small disk of its own, filled up once the program's files are on it.
    ScriptRun r;
    r.status = cw::test::runCommand("timeout 60 unshare -m sh -c 'mount -t tmpfs -o size=1m tmpfs full && "
                                    "cp resources/* full && cd full && (head -c 2000000 /dev/zero > filler; true) && "
                                    "exec " + kProgram + " B --no-xms --script ../script.txt' 2>&1",
                                    &r.output);
    if (r.output.find("mount:") != std::string::npos || r.output.find("unshare:") != std::string::npos)
        GTEST_SKIP() << "no mount namespaces here";
    EXPECT_EQ(r.status, 0) << r.output;
    auto said = cw::test::readPng("said.png");
    ASSERT_TRUE(said.ok()) << r.output;
    EXPECT_EQ(said.pixel(320, 200), cw::test::kYellow);  // the failed save is said
}

// Listing aircraft only reads: a renamed aircraft file on a read-only
// medium is listed under its name and the start goes on.
TEST(Program, AStartOnAReadOnlyMediumWithARenamedAircraftFileReachesTheMainScreen) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    const fs::path work = dir.path() / "work";
    fs::create_directory(work);
    installResources(work);
    for (const auto& e : fs::directory_iterator(fs::path(CIRRO_SOURCE_DATA_DIR) / "aircraft"))
        if (e.path().extension() == ".AIR") fs::copy_file(e.path(), work / e.path().filename());
    fs::path renamed;
    for (const auto& e : fs::directory_iterator(work))
        if (e.path().extension() == ".AIR" && renamed.empty()) {
            renamed = work / "N999XY.AIR";
            fs::rename(e.path(), renamed);
        }
    ASSERT_FALSE(renamed.empty());
    const std::string bytes = dir.read("work/N999XY.AIR");
    auto r = runReadOnly(work, "shot ../notice.png\nkey Enter\nshot ../main.png\n", "B --no-xms");
    if (!r) GTEST_SKIP() << "no mount namespaces here";
    EXPECT_EQ(r->status, 0) << r->output;
    auto main = cw::test::readPng("main.png");
    ASSERT_TRUE(main.ok());
    EXPECT_EQ(main.pixel(300, 8), cw::test::kWhite);  // the menu bar
    EXPECT_NE(main.pixel(320, 200), cw::test::kYellow);
    EXPECT_EQ(dir.read("work/N999XY.AIR"), bytes);
}

TEST(Program, ACriticalErrorEndsAScriptedRunInsteadOfRestartingIt) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    const fs::path work = dir.path() / "work";
    fs::create_directory(work);
    installResources(work);
    // Cancelling Chart Preferences rewrites PREFS.DAT: a write-protected disk.
    auto r = runReadOnly(work, "key Enter\nkey Alt-C\nkey p\nkey Esc\nshot ../error.png\nkey Enter\nshot ../never.png\n",
                         "B --no-xms");
    if (!r) GTEST_SKIP() << "no mount namespaces here";
    EXPECT_EQ(r->status, 6) << r->output;
    EXPECT_NE(r->output.find("write-protected diskette"), std::string::npos) << r->output;
    EXPECT_TRUE(cw::test::readPng("error.png").ok());
    EXPECT_FALSE(fs::exists("never.png"));  // no second run took the rest of the script
    // The script used up while the problem is shown fails the run the same way.
    r = runReadOnly(work, "key Enter\nkey Alt-C\nkey p\nkey Esc\n", "B --no-xms");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 6) << r->output;
}

TEST(Program, ASecondProgramInTheDirectoryWarnsFirst) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    installResources(dir.path());
    // Another program holds the lock.
    const int fd = ::open("CIRROWEND.LCK", O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    ASSERT_EQ(::write(fd, "4242\n", 5), 5);
    ScriptRun r = runScript("shot ask.png\ntype n\nshot never.png\n", "B");
    EXPECT_EQ(r.status, 0) << r.output;
    auto ask = cw::test::readPng("ask.png");
    ASSERT_TRUE(ask.ok());
    EXPECT_EQ(ask.pixel(320, 240), cw::test::kYellow);
    EXPECT_FALSE(fs::exists("never.png"));
    // Told to carry on, it runs as usual.
    r = runScript("type y\nshot main.png\n", "B");
    EXPECT_EQ(r.status, 0) << r.output;
    auto main = cw::test::readPng("main.png");
    ASSERT_TRUE(main.ok());
    EXPECT_NE(main.pixel(320, 240), cw::test::kYellow);
    ::close(fd);
    // Alone again, it asks nothing: the lock names this run while it lasts.
    r = runScript("shot alone.png\n", "B");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(cw::test::readPng("alone.png").pixel(320, 240), cw::test::kYellow);
}

TEST(Program, SwapFilesLiveInAFolderOfTheProcessOwn) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    installResources(dir.path());
    // Menus and help save what they cover in swap blocks.
    ScriptRun r = runScript("key Alt-F\nkey Esc\nkey F1\nkey Esc\n", "B --no-xms");
    EXPECT_EQ(r.status, 0) << r.output;
    for (const auto& name : filesIn(dir.path())) EXPECT_FALSE(name.ends_with(".SWP")) << name;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
        EXPECT_FALSE(e.path().filename().string().starts_with("cirrowend-swap-") &&
                     cw::test::runCommand("test -d /proc/" + e.path().filename().string().substr(15)) != 0)
            << "left behind: " << e.path();
}

// Also when the system's temporary directory cannot be used: the swap
// files then go into a folder of the process's own in the working directory.
TEST(Program, TwoProgramsInOneDirectoryKeepTheirOwnScreens) {
    for (const std::string env : {"", "TMPDIR=/nonexistent/tmp "}) {
        SCOPED_TRACE(env);
        cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
        installResources(dir.path());
        auto bytes = [](const char* name) {
            std::ifstream in(name, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        // Alone: the File menu's save-under goes to a swap file and comes back.
        ASSERT_EQ(runScript("key Alt-F\nkey Esc\nshot alone.png\n", "B --no-xms", env).status, 0);
        // The first program holds its menu open while a second one, in the same
        // directory, covers the screen with menus and help.
        // (Waits in an open menu are quick: many of them keep it open for seconds.)
        std::ofstream("first.txt") << "key Alt-F\nidle 10000000\nidle 10000000\nkey Esc\nshot first.png\n";
        ASSERT_EQ(cw::test::runCommand("(" + env + "timeout 120 " + kProgram +
                                       " B --no-xms --script first.txt >first.log 2>&1; echo $? >first.rc) >/dev/null 2>&1 &"),
                  0);
        // Its lock shows that it runs; the menu opens at its first wait.
        for (int i = 0; i < 2000; ++i) {
            const int fd = ::open("CIRROWEND.LCK", O_RDWR);
            const bool held = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0;
            if (fd >= 0) ::close(fd);
            if (held) break;
            usleep(5000);
        }
        ScriptRun second =
            runScript("type y\nkey Alt-R\nkey Esc\nkey F1\nkey PgDn\nkey Esc\nkey Alt-F\nkey Esc\n", "B --no-xms", env);
        EXPECT_EQ(second.status, 0) << second.output;
        EXPECT_FALSE(fs::exists("first.rc")) << "the first program ended before the second ran; the test proves nothing";
        for (int i = 0; i < 1200 && !fs::exists("first.rc"); ++i) usleep(100000);
        ASSERT_TRUE(fs::exists("first.rc"));
        EXPECT_EQ(bytes("first.rc"), "0\n") << bytes("first.log");
        EXPECT_TRUE(bytes("first.png") == bytes("alone.png")) << "the first program's screen is not the one it shows alone";
        // Nothing of the swap store stays behind.
        for (const auto& name : filesIn(dir.path()))
            EXPECT_FALSE(name.ends_with(".SWP") || name.starts_with("cirrowend-swap-")) << name;
    }
}

TEST(Program, TheDatabaseFolderIsChosenInChartPreferencesAndAMissingOneIsReported) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    installResources(dir.path());
    const fs::path bundled = fs::path(CIRRO_BINARY_DIR) / "navdata";
    // Chosen in Chart Preferences: the folder's files are linked in at once.
    ScriptRun r = runScript("key Alt-C\nkey p\nkey Alt-D\ntype " + bundled.string() + "\nkey Enter\nidle 1\nkey Esc\n", "B");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(dir.read("NAVDATA.CFG").find("folder = " + bundled.string()), std::string::npos);
    ASSERT_TRUE(fs::is_symlink(dir.path() / "APT.DAT"));
    EXPECT_EQ(fs::read_symlink(dir.path() / "APT.DAT"), bundled / "APT.DAT");

    // The same start without the setting, for comparison.
    fs::rename(dir.path() / "NAVDATA.CFG", dir.path() / "NAVDATA.OFF");
    r = runScript("shot plain.png\n", "B");
    ASSERT_EQ(r.status, 0) << r.output;
    // A folder that is gone: a message at start, no database left linked,
    // and the program runs on.
    std::ofstream("NAVDATA.CFG") << "folder = " << (dir.path() / "gone").string() << "\n";
    r = runScript("shot message.png\nkey Enter\nshot after.png\n", "B");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "APT.DAT")));
    auto plain = cw::test::readPng("plain.png"), message = cw::test::readPng("message.png"),
         after = cw::test::readPng("after.png");
    ASSERT_TRUE(plain.ok() && message.ok() && after.ok());
    EXPECT_NE(message.rgb, plain.rgb);  // the message box is up
    EXPECT_NE(after.rgb, message.rgb);  // and goes with a key
}

// Chart Preferences / Database / Update... against a server on 127.0.0.1:
// the working directory with the bundled magnetic model and outlines, and
// the server holding those of the four OurAirports files named.
namespace {

struct DialogUpdate {
    std::vector<cw::test::HttpServer::Request> requests;
    bool message_shown = false;
};

DialogUpdate updateFromTheDialog(const cw::test::TempDir& dir, const std::vector<std::string>& served) {
    installResources(dir.path());
    fs::create_directories("navsrc");
    for (const char* f : {"wmm-2025.json", "geo", "cities.tsv.gz"})
        fs::create_symlink(fs::path(CIRRO_SOURCE_DATA_DIR) / "navsrc" / f, dir.path() / "navsrc" / f);
    cw::test::HttpServer server;
    for (const auto& f : served) {
        std::ifstream in(fs::path(CIRRO_TEST_DATA_DIR) / "navbuild/ourairports" / f, std::ios::binary);
        cw::test::HttpServer::File file;
        file.body.assign(std::istreambuf_iterator<char>(in), {});
        server.put("/ourairports-data/" + f, file);
    }
    std::ofstream("script.txt") << "key Alt-C\nkey p\nkey Alt-D\nkey Alt-U\nkey o\nshot after.png\n"
                                   "key Enter\nshot closed.png\nkey Esc\nkey Esc\n";
    std::string out;
    int rc = cw::test::runCommand("CIRRO_DOWNLOAD_BASE=" + server.base() + " timeout 60 " + kProgram +
                                      " B --script script.txt 2>&1",
                                  &out);
    EXPECT_EQ(rc, 0) << out;
    DialogUpdate u;
    u.requests = server.requests();
    auto after = cw::test::readPng("after.png"), closed = cw::test::readPng("closed.png");
    EXPECT_TRUE(after.ok() && closed.ok());
    u.message_shown = after.ok() && closed.ok() && after.rgb != closed.rgb;
    return u;
}

}  // namespace

// A file the server lacks: the files before it are downloaded and kept, the
// 404 is shown in a message box, and no database is written.
TEST(Program, TheDatabaseDialogsUpdateShowsAFailedDownloadAndWritesNoDatabase) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    DialogUpdate u = updateFromTheDialog(dir, {"airports.csv", "runways.csv", "airport-frequencies.csv"});
    ASSERT_FALSE(u.requests.empty()) << "the program never asked the server";
    EXPECT_EQ(u.requests.back().path, "/ourairports-data/navaids.csv");
    EXPECT_EQ(u.requests.back().status, 404);
    for (const char* f : {"airports.csv", "runways.csv", "airport-frequencies.csv"})
        EXPECT_TRUE(fs::exists(fs::path("navsrc/ourairports") / f)) << f;
    EXPECT_TRUE(fs::exists("navsrc/ourairports/MANIFEST.TXT"));
    EXPECT_FALSE(fs::exists("navsrc/ourairports/navaids.csv"));
    EXPECT_FALSE(fs::exists("navsrc/ourairports/navaids.csv.part"));
    EXPECT_FALSE(fs::exists("APT.DAT"));
    EXPECT_TRUE(u.message_shown) << "a message box was up and went with Enter";
}

// Needs the OurAirports reader: all four files give a database in the
// working directory.
TEST(Program, TheDatabaseDialogsUpdateBuildsTheDatabase) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    updateFromTheDialog(dir, {"airports.csv", "runways.csv", "airport-frequencies.csv", "navaids.csv"});
    EXPECT_TRUE(fs::exists("navsrc/ourairports/navaids.csv"));
    EXPECT_TRUE(fs::exists("APT.DAT"));
    EXPECT_TRUE(fs::exists("navsrc/ourairports/BUILT.TXT"));
}

namespace {

// What may stand where a reader expects a file: a FIFO (nobody writes to
// it), a link to a device that never ends, a socket, and a file far larger
// than any of its kind (sparse: it takes no room).
enum class Oddity { Fifo, ZeroDevice, Socket, Huge };

void makeOddity(const fs::path& at, Oddity kind) {
    std::error_code ec;
    fs::remove(at, ec);
    switch (kind) {
        case Oddity::Fifo: ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); break;
        case Oddity::ZeroDevice: fs::create_symlink("/dev/zero", at); break;
        case Oddity::Socket: {
            const int s = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", at.c_str());
            ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << at;
            close(s);
            break;
        }
        case Oddity::Huge: {
            std::ofstream(at) << "x";
            fs::resize_file(at, std::uintmax_t{1} << 30);
            break;
        }
    }
}

}  // namespace

// Every reader of outside input opens regular files only, without waiting,
// and no more of one than a real file of its kind: each returns at once with
// a message naming the file, and no run grows past 100 MB.
TEST(Program, ReadersRefuseWhatIsNoFileOrTooLargeForOne) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    installResources(dir.path());
    const std::string bin = CIRRO_BINARY_DIR;
    const std::string cirro = "timeout 20 " + bin + "/src/cli/cirro";
    for (const auto& e : fs::directory_iterator(fs::path(CIRRO_SOURCE_DATA_DIR) / "aircraft"))
        fs::copy_file(e.path(), e.path().filename());
    fs::create_directory("data");
    for (const auto& e : fs::directory_iterator(bin + "/navdata"))
        fs::create_symlink(e.path(), fs::path("data") / e.path().filename());
    ASSERT_EQ(cw::test::runCommand(cirro + " route new KSEA KPDX --data data -o TRIP.RTE 2>&1"), 0);
    // Source folders holding nothing but the odd file (OurAirports' other
    // three files as bare headers).
    fs::create_directory("oa");
    fs::create_directory("faa");
    for (const char* name : {"runways.csv", "airport-frequencies.csv", "navaids.csv"})
        std::ofstream(fs::path("oa") / name) << "id\n";
    const std::string build = cirro + " navdata build --quiet --src " +
                              (fs::path(CIRRO_SOURCE_DATA_DIR) / "navsrc").string() + " --out out --source ";
    std::ofstream("quit.txt") << "idle 1\nkey F1\nidle 1\nkey Esc\nkey Alt-F\nkey o\ntype A:X\nkey Enter\nidle 1\n";
    struct Reader {
        const char* what;
        const char* file;    // the file that is made odd
        std::string command;  // run in the directory
        int status;           // its exit status
        bool named;           // its output names the file
    } readers[] = {
        {"cost: the pilot's name", "USER.NAM", cirro + " cost TRIP.RTE --data data -o T.CST", 0, true},
        {"route show: a route file", "ODD.RTE", cirro + " route show ODD.RTE", 1, true},
        {"a script", "ODD.TXT", "timeout 20 " + kProgram + " B --script ODD.TXT", 69, true},
        {"the database setting", "NAVDATA.CFG", "timeout 20 " + kProgram + " B --script quit.txt", 0, false},
        {"the help text", "HELP.TXT", "timeout 20 " + kProgram + " B --script quit.txt", 0, false},
        {"the drives", "DRIVES.TXT", "timeout 20 " + kProgram + " B --script quit.txt", 0, false},
        {"a chart layer", "data/HEADER.DAT", "timeout 20 " + kProgram + " B --script quit.txt", 0, false},
        {"import: a Garmin flight plan", "ODD.FPL", cirro + " import fpl ODD.FPL -o X.RTE --data data", 1, true},
        {"import: an X-Plane flight plan", "ODD.FMS", cirro + " import fms ODD.FMS -o X.RTE --data data", 1, true},
        {"import: a GPX file", "ODD.GPX", cirro + " import gpx ODD.GPX -o X.RTE --data data", 1, true},
        {"navlog: the grid MORA", "data/MORA.DAT", cirro + " navlog TRIP.RTE --data data", 0, false},
        {"airport: the database's source note", "data/SOURCE.TXT", cirro + " airport KSEA --data data", 0, false},
        {"navdata build: an OurAirports file", "oa/airports.csv", build + "ourairports oa", 1, true},
        {"navdata build: an FAA table", "faa/APT_BASE.csv", build + "faa faa", 1, true},
        {"navdata build: an FAA archive", "faa/NASR.zip", build + "faa faa", 1, true},
    };
    for (const auto& r : readers) {
        for (Oddity kind : {Oddity::Fifo, Oddity::ZeroDevice, Oddity::Socket, Oddity::Huge}) {
            SCOPED_TRACE(std::string(r.what) + " " + std::to_string(static_cast<int>(kind)));
            // The chart reads its layers from the working directory.
            const bool layer = std::string(r.file) == "data/HEADER.DAT";
            if (layer) fs::copy_symlink(fs::path("data") / "APT.DAT", "APT.DAT");
            makeOddity(r.file, kind);
            if (layer) fs::create_symlink(fs::absolute(r.file), "HEADER.DAT");
            std::string out;
            EXPECT_EQ(cw::test::runCommand(r.command + " 2>&1", &out), r.status) << out;
            if (r.named) EXPECT_NE(out.find(r.file), std::string::npos) << out;
            fs::remove(r.file);
            std::error_code ec;
            if (layer) fs::remove("HEADER.DAT", ec), fs::remove("APT.DAT", ec);
            // The database file as it was, for the readers after this one.
            if (std::string(r.file).starts_with("data/"))
                fs::create_symlink(fs::path(bin) / "navdata" / fs::path(r.file).filename(), r.file);
        }
    }
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, 100 * 1024) << "kB at most of any run";
}

// A database file rewritten in place (cut short, then written again) under
// a search never ends it with a signal: what it read is then said to be
// incomplete at most.
TEST(Program, ARewriteInPlaceUnderASearchIsNoSignalDeath) {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    const std::string bin = CIRRO_BINARY_DIR;
    fs::create_directory("db");
    for (const auto& e : fs::directory_iterator(bin + "/navdata")) fs::copy_file(e.path(), fs::path("db") / e.path().filename());
    fs::copy_file("db/APT.DAT", "APT.ORIG");
    std::ofstream("rewriting") << "";
    std::string out;
    ASSERT_EQ(cw::test::runCommand(
                  "sh -c '(n=0; while [ -e rewriting ] && [ $n -lt 100000 ]; do truncate -s 4096 db/APT.DAT; "
                  "cat APT.ORIG > db/APT.DAT; n=$((n+1)); done) & i=0; deaths=0; said=0; while [ $i -lt 1000 ]; do " +
                      bin + "/src/cli/cirro search SAN --data db >/dev/null 2>err; s=$?; "
                      "[ $s -ge 128 ] && deaths=$((deaths+1)); grep -q \"changed while\" err && said=$((said+1)); "
                      "i=$((i+1)); done; rm rewriting; wait; echo $deaths $said'",
                  &out),
              0);
    int deaths = -1, said = -1;
    std::istringstream(out) >> deaths >> said;
    EXPECT_EQ(deaths, 0) << out;
    RecordProperty("incomplete_said", said);
}
