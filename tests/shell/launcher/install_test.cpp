// The install as a pilot gets it: "cmake --install" into a prefix, then the
// launcher starting the real program (headless, on a script that ends at
// once) in a working folder kept apart from the installed resources. A
// reinstall and a second start change nothing of the pilot's, and print
// nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = CIRRO_BINARY_DIR;

class Install : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kBuild / "navdata" / "APT.DAT")) GTEST_SKIP() << "the bundled database is not built";
        std::ofstream(dir.path() / "end.txt") << "idle 1\n";
        fs::create_directories(dir.path() / "home");
        ASSERT_EQ(install(), 0);
    }
    int install() {
        return cw::test::runCommand("cmake --install " + kBuild.string() + " --prefix " + prefix().string() +
                                    " --strip >/dev/null 2>&1",
                                    nullptr, dir.path());
    }
    fs::path prefix() const { return dir.path() / "prefix"; }
    fs::path share() const { return prefix() / "share" / "cirrowend"; }
    // With the default prefix ~/.local the data home holds the install's
    // resources: the XDG data home here is the prefix's share folder.
    fs::path work() const { return prefix() / "share" / "cirrowend" / "work"; }
    std::string env() const {
        return "env -u CIRROWEND_HOME HOME=" + (dir.path() / "home").string() +
               " XDG_DATA_HOME=" + (prefix() / "share").string() + " ";
    }
    // The launcher in a fresh shell, its errors kept in `errors`.
    int session() {
        errors.clear();
        const int rc = cw::test::runCommand(env() + (prefix() / "bin" / "cirrowend-session").string() + " --script " +
                                            (dir.path() / "end.txt").string() + " 2>&1 >/dev/null",
                                            &errors, dir.path());
        return rc;
    }
    // Every entry of the working folder but the program's own session
    // files: its link target, or a digest of its bytes and its time.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> s;
        for (const auto& e : fs::directory_iterator(work())) {
            const std::string name = e.path().filename().string();
            if (name == "SETUP.DAT" || name == "CIRROWEND.LCK") continue;
            if (e.is_symlink()) {
                s[name] = "-> " + fs::read_symlink(e.path()).string();
            } else if (e.is_regular_file()) {
                s[name] = std::to_string(std::hash<std::string>{}(read(e.path()))) + "@" +
                          std::to_string(fs::last_write_time(e.path()).time_since_epoch().count());
            }
        }
        return s;
    }
    std::string read(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    cw::test::TempDir dir;
    std::string errors;
};

TEST_F(Install, ProgramsAreStrippedWithManualPagesAndCompletion) {
    for (const char* program : {"cirro", "cirrowend"}) {
        std::string sections;
        ASSERT_EQ(cw::test::runCommand("readelf -S " + (prefix() / "bin" / program).string(), &sections), 0);
        EXPECT_EQ(sections.find(".debug_info"), std::string::npos) << program << " is not stripped";
    }
    for (const char* page : {"cirro.1", "cirrowend.1", "cirrowend-session.1"}) {
        const std::string text = read(prefix() / "share" / "man" / "man1" / page);
        EXPECT_TRUE(text.starts_with(".TH ")) << page;
        std::string out;
        if (cw::test::runCommand("command -v groff >/dev/null") == 0) {
            EXPECT_EQ(cw::test::runCommand("groff -man -ww -z " + (prefix() / "share/man/man1" / page).string() + " 2>&1",
                                           &out),
                      0);
            EXPECT_EQ(out, "") << page;
        }
    }
    // The completion knows the commands, subcommands, options and formats.
    const fs::path completion = prefix() / "share" / "bash-completion" / "completions" / "cirro";
    ASSERT_TRUE(fs::exists(completion));
    struct Case {
        std::string words;  // the line typed so far, the last word being completed
        std::string expected;
    };
    const Case cases[] = {
        {"cirro sea", "search"},
        {"cirro route n", "new"},
        {"cirro route show --fo", "--format"},
        {"cirro navlog TRIP.RTE --format j", "json"},
        {"cirro chart --w", "--window"},
        {"cirro navdata build --air", "--airspace --airac"},
        {"cirro wb N5172T --fo", "--format"},
    };
    for (const auto& c : cases) {
        std::string out;
        ASSERT_EQ(cw::test::runCommand("bash -c 'source " + completion.string() + "; COMP_WORDS=(" + c.words +
                                           "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _cirro; echo ${COMPREPLY[*]}'",
                                       &out),
                  0);
        EXPECT_EQ(out, c.expected + "\n") << c.words;
    }
}

TEST_F(Install, AReinstallAndASecondStartChangeNothingOfThePilots) {
    ASSERT_EQ(session(), 0) << errors;
    EXPECT_EQ(errors, "");
    // The resources are copied, the database linked, apart from the install.
    EXPECT_EQ(read(work() / "PRINTERS.CFG"), read(share() / "PRINTERS.CFG"));
    EXPECT_TRUE(fs::exists(work() / "SYSTEM08.FNT"));
    EXPECT_TRUE(fs::is_symlink(work() / "APT.DAT"));
    EXPECT_TRUE(fs::exists(work() / "APT.DAT"));
    const std::string shipped = read(share() / "PRINTERS.CFG");

    // The pilot sets a printer up; a second start and a reinstall keep it.
    const std::string mine = "LPT1 = queue office\r\n";
    std::ofstream(work() / "PRINTERS.CFG", std::ios::binary) << mine;
    const auto before = snapshot();
    ASSERT_EQ(session(), 0) << errors;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(install(), 0);
    ASSERT_EQ(session(), 0) << errors;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(read(work() / "PRINTERS.CFG"), mine);
    EXPECT_EQ(read(share() / "PRINTERS.CFG"), shipped);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Install, ANewerInstallReplacesOnlyTheResourcesThePilotLeftAlone) {
    ASSERT_EQ(session(), 0) << errors;
    std::ofstream(work() / "PRINTERS.CFG", std::ios::binary) << "LPT2 = folder /tmp/out\n";
    // The next release ships other help and printer files.
    std::ofstream(share() / "HELP.TXT", std::ios::binary) << "newer help";
    std::ofstream(share() / "PRINTERS.CFG", std::ios::binary) << "# newer printers\n";
    ASSERT_EQ(session(), 0) << errors;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(read(work() / "HELP.TXT"), "newer help");
    EXPECT_EQ(read(work() / "PRINTERS.CFG"), "LPT2 = folder /tmp/out\n");
    // A resource the pilot deleted comes back.
    fs::remove(work() / "LOGO.PCX");
    ASSERT_EQ(session(), 0) << errors;
    EXPECT_EQ(read(work() / "LOGO.PCX"), read(share() / "LOGO.PCX"));
}

TEST_F(Install, TheOldWorkingFolderIsCarriedOverOnce) {
    // The working folder used to be the data home, where the install's
    // resources lie: the pilot's route and printer set-up come along.
    std::ofstream(share() / "TRIP.RTE", std::ios::binary) << "route bytes";
    fs::copy_file(fs::path(CIRRO_SOURCE_DATA_DIR) / "aircraft" / "DEFAULT.DAT", share() / "DEFAULT.DAT");
    std::ofstream(share() / "PRINTERS.CFG", std::ios::binary) << "LPT1 = queue old\n";
    ASSERT_EQ(session(), 0) << errors;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(read(work() / "TRIP.RTE"), "route bytes");
    EXPECT_EQ(read(work() / "PRINTERS.CFG"), "LPT1 = queue old\n");
    fs::remove(work() / "TRIP.RTE");
    ASSERT_EQ(session(), 0);
    EXPECT_FALSE(fs::exists(work() / "TRIP.RTE"));
}

TEST_F(Install, AFreshInstallHasNothingToCarryOver) {
    std::ofstream(share() / "NOTES.TXT") << "the install's own";
    ASSERT_EQ(session(), 0) << errors;
    EXPECT_FALSE(fs::exists(work() / "NOTES.TXT"));
    EXPECT_TRUE(fs::exists(work() / "PRINTERS.CFG"));
}

TEST_F(Install, CirroFindsTheDatabaseAsTheProgramDoes) {
    const std::string cirro = env() + (prefix() / "bin" / "cirro").string();
    const fs::path elsewhere = dir.path() / "elsewhere";
    fs::create_directories(elsewhere);
    std::string out;
    // No database anywhere yet: each command that needs one says where it looked.
    const std::string looked = "no navigation database found (looked in " + (dir.path() / "elsewhere").string() +
                               ", " + work().string() + "); give --data DIR";
    for (const char* args : {"search KSEA", "airport KSEA", "magvar 47 -122"}) {
        out.clear();
        EXPECT_EQ(cw::test::runCommand(cirro + " " + args + " 2>&1", &out, elsewhere), 1) << args;
        EXPECT_NE(out.find(looked), std::string::npos) << args << "\n" << out;
    }
    // The launcher's working folder, once it has been set up.
    ASSERT_EQ(session(), 0) << errors;
    ASSERT_EQ(cw::test::runCommand(cirro + " search KSEA 2>&1", &out, elsewhere), 0) << out;
    EXPECT_NE(out.find("AIRPORT\tKSEA\t"), std::string::npos) << out;
    // NAVDATA.CFG of the working directory comes first.
    fs::create_directories(dir.path() / "region");
    std::ofstream(dir.path() / "elsewhere" / "NAVDATA.CFG") << "folder = " << (dir.path() / "region").string() << "\n";
    for (const auto& e : fs::directory_iterator(kBuild / "navdata"))
        if (e.path().filename() != "APT.DAT") fs::create_symlink(e.path(), dir.path() / "region" / e.path().filename());
    out.clear();
    EXPECT_EQ(cw::test::runCommand(cirro + " search KSEA 2>&1", &out, elsewhere), 0) << out;  // no APT.DAT there
    fs::create_symlink(kBuild / "navdata" / "APT.DAT", dir.path() / "region" / "APT.DAT");
    out.clear();
    ASSERT_EQ(cw::test::runCommand(cirro + " airport KSEA 2>&1", &out, elsewhere), 0) << out;
    EXPECT_NE(out.find("Seattle"), std::string::npos) << out;
}

}  // namespace
