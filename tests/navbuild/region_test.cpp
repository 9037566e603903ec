// A region that cannot give a database — a number that is not one, or a cut
// with no airport in it — is refused, and the database already in the
// output folder stays byte for byte as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kCirro = std::string(CIRRO_BINARY_DIR) + "/src/cli/cirro";

std::string quote(const fs::path& p) { return "'" + p.string() + "'"; }

std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        files[fs::relative(e.path(), dir).string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

}  // namespace

TEST(NavdataRegion, BadOrEmptyRegionsReplaceNothing) {
    cw::test::TempDir tmp;
    fs::create_directories(tmp.path() / "src");
    std::ofstream(tmp.path() / "src/apt.dat") << "I\n1000 Version\n1 12 0 0 KAAA Alpha\n"
                                                 "100 30 1 0 0 0 0 0 09 40.0 -100.0 0 0 0 0 0 0 27 40.0 -99.98 0 0 0 0 0 0\n"
                                                 "99\n";
    std::ofstream(tmp.path() / "src/nav.dat") << "I\n810 Version\n99\n";
    fs::copy_file(fs::path(CIRRO_SOURCE_DATA_DIR) / "navsrc/wmm-2025.json", tmp.path() / "src/wmm-2025.json");
    const std::string build = kCirro + " navdata build --quiet --src " + quote(tmp.path() / "src") + " --out " +
                              quote(tmp.path() / "db") + " --date 2026-07-01";
    std::string out;
    ASSERT_EQ(cw::test::runCommand(build + " 2>&1", &out, tmp.path()), 0) << out;
    const auto before = snapshot(tmp.path() / "db");
    ASSERT_TRUE(before.count("APT.DAT"));

    struct Case {
        const char* region;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"nan 50 -120 -110", 2, "--region needs four numbers"},
        {"20 NaN -120 -110", 2, "--region needs four numbers"},
        // A word that begins with '-' and is no number is an option.
        {"20 50 -nan -110", 2, "unknown option '-nan'"},
        {"20 50 -120 inf", 2, "--region needs four numbers"},
        {"0 1 -30 -29", 1, "no airport lies in the region"},   // open Atlantic
        {"60 70 -100 -90", 1, "no airport lies in the region"},  // inside the sources' world, but empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        out.clear();
        EXPECT_EQ(cw::test::runCommand(build + " --region " + c.region + " 2>&1", &out, tmp.path()), c.status) << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(snapshot(tmp.path() / "db"), before);
    }
}
