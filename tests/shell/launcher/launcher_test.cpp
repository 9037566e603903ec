// The launcher acts on the program's exit statuses: it runs the editor, the
// data update or the DUAT program, and restarts the program in mode A or B.
// The program is stood in for by a script that answers with given statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

class Launcher : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.path() / "prefix/bin");
        fs::create_directories(dir.path() / "prefix/share/cirrowend/aircraft");
        fs::copy_file(CIRRO_LAUNCHER, dir.path() / "prefix/bin/cirrowend-session");
        // The stand-in program: logs its arguments, ends with the next status.
        writeExecutable("prefix/bin/cirrowend",
                        "#!/bin/sh\n"
                        "echo \"run $*\" >> \"$LOG\"\n"
                        "s=$(head -n 1 \"$STATUSES\"); sed -i 1d \"$STATUSES\"\n"
                        "[ -n \"$s\" ] || s=0\n"
                        "case $s in\n"
                        "  1) printf '%s\\0' \"${TEMP1:-C:NOTES.LOG}\" > TEMP1.DAT ;;\n"
                        "  stale) s=1 ;;\n"  // a status 1 that did not come from Edit File
                        "  0|2|3|4|5) ;;\n"
                        "  *) echo \"cirrowend: failure $s\" >&2 ;;\n"
                        "esac\n"
                        "exit $s\n");
        writeExecutable("editor", "#!/bin/sh\necho \"edit $1\" >> \"$LOG\"\n");
        // Logs each argument in brackets, so that their split shows.
        const std::string args = "for a in \"$@\"; do printf ' [%s]' \"$a\"; done >> \"$LOG\"; echo >> \"$LOG\"\n";
        writeExecutable("duat", "#!/bin/sh\nprintf duat >> \"$LOG\"\n" + args);
        // The desktop's terminal window and file opener.
        fs::create_directories(dir.path() / "desktop");
        writeExecutable("desktop/x-terminal-emulator",
                        "#!/bin/sh\nprintf terminal >> \"$LOG\"\n" + args + "shift\nexec \"$@\"\n");
        writeExecutable("desktop/xdg-open", "#!/bin/sh\nprintf xdg-open >> \"$LOG\"\n" + args);
        std::ofstream(dir.path() / "prefix/share/cirrowend/aircraft/N1.AIR") << "plane";
        std::ofstream(dir.path() / "prefix/share/cirrowend/aircraft/N1.txt") << "notes";
    }

    void writeExecutable(const std::string& name, const std::string& text) {
        std::ofstream(dir.path() / name) << text;
        fs::permissions(dir.path() / name, fs::perms::owner_all);
    }

    // Runs the launcher with the program answering `statuses` in turn, in a
    // terminal, or as the desktop starts it (no terminal) with `path` first
    // on PATH.
    int run(const std::string& statuses, const std::string& env = "", bool terminal = true,
            const std::string& path = "") {
        std::ofstream(dir.path() / "statuses") << statuses;
        const std::string p = dir.path().string();
        const std::string cmd = "LOG=" + p + "/log STATUSES=" + p + "/statuses CIRROWEND_HOME=" + p +
                                "/home EDITOR=" + p + "/editor " + (path.empty() ? "" : "PATH=" + path + ":$PATH ") +
                                env + " " + p + "/prefix/bin/cirrowend-session --scale 3 2>" + p + "/stderr";
        // The desktop gives a display but no terminal.
        if (!terminal) return cw::test::runCommand("DISPLAY=:0 " + cmd + " </dev/null", nullptr, dir.path());
        return cw::test::runCommand("script -qec \"" + cmd + "\" /dev/null >/dev/null", nullptr, dir.path());
    }
    std::string log() const { return dir.read("log"); }

    cw::test::TempDir dir;
};

TEST_F(Launcher, EditorThenRestartInModeB) {
    EXPECT_EQ(run("1\n0\n"), 0);
    EXPECT_EQ(log(), "run --scale 3\nedit ./NOTES.LOG\nrun B --scale 3\n");
    // A new working directory gets the sample aircraft, not their notes.
    EXPECT_TRUE(fs::exists(dir.path() / "home/N1.AIR"));
    EXPECT_FALSE(fs::exists(dir.path() / "home/N1.txt"));
}

TEST_F(Launcher, DuatWithoutAProgramSaysSoAndRestartsInModeA) {
    EXPECT_EQ(run("3\n0\n"), 0);
    EXPECT_EQ(log(), "run --scale 3\nrun A --scale 3\n");
    EXPECT_NE(dir.read("stderr").find("no DUAT program is configured"), std::string::npos);
}

TEST_F(Launcher, ConfiguredCommandsRun) {
    const std::string p = dir.path().string();
    EXPECT_EQ(run("4\n2\n0\n", "CIRROWEND_DUAT_COMMAND='" + p + "/duat' CIRROWEND_NAVDATA_COMMAND='echo navdata >> " +
                                   p + "/log'"),
              0);
    EXPECT_EQ(log(), "run --scale 3\nduat [dial]\nrun A --scale 3\nnavdata\nrun B --scale 3\n");
}

TEST_F(Launcher, TheDuatCommandIsAnArgumentVectorNeverAShellString) {
    const std::string p = dir.path().string();
    // Quotes, a separator and a substitution reach the program as they stand.
    EXPECT_EQ(run("3\n0\n", "CIRROWEND_DUAT_COMMAND='" + p + "/duat --port \\\"COM2\\\" ;touch " + p +
                                   "/hacked \\$(touch " + p + "/hacked2)'"),
              0);
    EXPECT_EQ(log(), "run --scale 3\nduat [--port] [\"COM2\"] [;touch] [" + p + "/hacked] [$(touch] [" + p +
                         "/hacked2)] [contel]\nrun A --scale 3\n");
    EXPECT_FALSE(fs::exists(dir.path() / "hacked"));
    EXPECT_FALSE(fs::exists(dir.path() / "hacked2"));
    // A blank setting configures nothing.
    fs::remove(dir.path() / "log");
    EXPECT_EQ(run("3\n0\n", "CIRROWEND_DUAT_COMMAND='   '"), 0);
    EXPECT_EQ(log(), "run --scale 3\nrun A --scale 3\n");
    EXPECT_NE(dir.read("stderr").find("no DUAT program is configured"), std::string::npos);
    // A DUAT program that fails is said, and the program comes back.
    writeExecutable("duat", "#!/bin/sh\nexit 7\n");
    EXPECT_EQ(run("4\n0\n", "CIRROWEND_DUAT_COMMAND='" + p + "/duat'"), 0);
    EXPECT_NE(dir.read("stderr").find("status 7"), std::string::npos) << dir.read("stderr");
}

TEST_F(Launcher, FromTheDesktopTheEditorOpensInATerminalWindow) {
    const std::string p = dir.path().string();
    EXPECT_EQ(run("1\n5\n0\n", "", false, p + "/desktop"), 0);
    EXPECT_EQ(log(), "run --scale 3\nterminal [-e] [" + p + "/editor] [./NOTES.LOG]\nedit ./NOTES.LOG\nrun B --scale 3\n"
                     "terminal [-e] [" + p + "/editor] [./CUSTOM.ASC]\nedit ./CUSTOM.ASC\nrun B --scale 3\n");
    // In a terminal the editor runs there, terminal window or not; so it
    // does without a display (a job started from cron or ssh).
    for (bool terminal : {true, false}) {
        fs::remove(dir.path() / "log");
        EXPECT_EQ(run("1\n0\n", terminal ? "" : "DISPLAY= WAYLAND_DISPLAY=", terminal, p + "/desktop"), 0);
        EXPECT_EQ(log(), "run --scale 3\nedit ./NOTES.LOG\nrun B --scale 3\n") << terminal;
    }
}

TEST_F(Launcher, FromTheDesktopWithoutATerminalTheDesktopsEditorOpensTheFile) {
    if (cw::test::runCommand("command -v x-terminal-emulator >/dev/null") == 0)
        GTEST_SKIP() << "this machine has a terminal emulator of its own";
    const std::string p = dir.path().string();
    fs::remove(dir.path() / "desktop/x-terminal-emulator");
    EXPECT_EQ(run("5\n0\n", "", false, p + "/desktop"), 0);
    EXPECT_EQ(log(), "run --scale 3\nxdg-open [./CUSTOM.ASC]\nrun B --scale 3\n");
}

TEST_F(Launcher, TheFileToEditIsFoundByItsDosName) {
    const std::string p = dir.path().string();
    fs::create_directories(dir.path() / "floppy");
    fs::create_directories(dir.path() / "home");
    std::ofstream(dir.path() / "home/DRIVES.TXT") << "# drives\r\nA=" << p << "/floppy\r\n";
    std::ofstream(dir.path() / "home/Notes.log") << "mine";
    struct Case {
        std::string temp1, edited;
    } cases[] = {
        {"A:\\BRIEF.SES", p + "/floppy/BRIEF.SES"},  // a mapped drive, a DOS backslash
        {"C:NOTES.LOG", "./Notes.log"},                // the file as it is spelt here
        {"NEW.LOG", "./NEW.LOG"},                      // no drive: this directory
        {"C:\\ROOT.LOG", "./ROOT.LOG"},                // the drive's root, not the machine's
        {"C:-rf.LOG", "./-rf.LOG"},                    // never taken for an option
    };
    for (const auto& c : cases) {
        fs::remove(dir.path() / "log");
        EXPECT_EQ(run("1\n0\n", "TEMP1='" + c.temp1 + "'"), 0) << c.temp1;
        EXPECT_EQ(log(), "run --scale 3\nedit " + c.edited + "\nrun B --scale 3\n") << c.temp1;
    }
    // A drive that is not set up, or a name that climbs off its drive, is
    // said; nothing is edited.
    struct Refused {
        std::string temp1, said;
    } refused[] = {{"B:X.LOG", "drive B: is not set up"},
                   {"..\\..\\X.LOG", "off its drive"},
                   {"A:..\\..\\X.LOG", "off its drive"},
                   {"C:/sub/../../X.LOG", "off its drive"}};
    for (const auto& c : refused) {
        fs::remove(dir.path() / "log");
        EXPECT_EQ(run("1\n0\n", "TEMP1='" + c.temp1 + "'"), 0) << c.temp1;
        EXPECT_EQ(log(), "run --scale 3\nrun B --scale 3\n") << c.temp1;
        EXPECT_NE(dir.read("stderr").find(c.said), std::string::npos) << c.temp1 << ": " << dir.read("stderr");
    }
}

TEST_F(Launcher, CustomWeatherEditsTheWindsFile) {
    EXPECT_EQ(run("5\n0\n"), 0);
    EXPECT_EQ(log(), "run --scale 3\nedit ./CUSTOM.ASC\nrun B --scale 3\n");
    EXPECT_TRUE(fs::exists(dir.path() / "home/CUSTOM.ASC"));
}

// The program's failures are no requests: the launcher starts it once, runs
// nothing, and ends with the status and the program's message.
TEST_F(Launcher, StartsAgainOnlyAfterAHandOverItCarriedOut) {
    const std::string p = dir.path().string();
    struct Case {
        const char* what;
        std::string statuses;
        bool staleTemp1;
        int status, starts, edits, updates;
    } cases[] = {
        {"no display", "69\n0\n", false, 69, 1, 0, 0},
        {"usage error", "64\n0\n", false, 64, 1, 0, 0},
        {"stale TEMP1.DAT, failing start", "69\n0\n", true, 69, 1, 0, 0},
        {"stale TEMP1.DAT, status 1 without Edit File", "stale\nstale\n0\n", true, 1, 1, 0, 0},
        {"critical error", "6\n0\n", false, 6, 1, 0, 0},
        {"real hand-overs", "1\n2\n1\n0\n", true, 0, 4, 2, 1},
    };
    for (const auto& c : cases) {
        fs::remove(dir.path() / "log");
        fs::create_directories(dir.path() / "home");
        fs::remove(dir.path() / "home/TEMP1.DAT");
        if (c.staleTemp1) std::ofstream(dir.path() / "home/TEMP1.DAT") << "OLD.LOG" << '\0';
        EXPECT_EQ(run(c.statuses, "CIRROWEND_NAVDATA_COMMAND='echo update >> " + p + "/log'"), c.status) << c.what;
        const std::string l = log();
        auto lines = [&](const std::string& word) {
            int n = 0;
            for (size_t at = 0; (at = l.find(word, at)) != std::string::npos; ++at)
                if (at == 0 || l[at - 1] == '\n') ++n;
            return n;
        };
        EXPECT_EQ(lines("run "), c.starts) << c.what << "\n" << l;
        EXPECT_EQ(lines("edit "), c.edits) << c.what << "\n" << l;
        EXPECT_EQ(lines("update"), c.updates) << c.what << "\n" << l;
        if (c.status != 0) {
            const std::string err = dir.read("stderr");
            EXPECT_NE(err.find("not started again"), std::string::npos) << c.what << ": " << err;
            if (c.status > 1) EXPECT_NE(err.find("cirrowend: failure"), std::string::npos) << c.what << ": " << err;
        }
    }
}

TEST_F(Launcher, AnUnknownStatusEndsTheSessionWithIt) {
    EXPECT_EQ(run("9\n"), 9);
    EXPECT_EQ(log(), "run --scale 3\n");
}

}  // namespace

TEST_F(Launcher, DatabaseOptionSetsTheFolderAndIsNotPassedOn) {
    std::ofstream(dir.path() / "statuses") << "0\n";
    const std::string p = dir.path().string();
    ASSERT_EQ(cw::test::runCommand("LOG=" + p + "/log STATUSES=" + p + "/statuses CIRROWEND_HOME=" + p + "/home " + p +
                                   "/prefix/bin/cirrowend-session --database " + p + "/regions/europe --scale 3",
                                   nullptr, dir.path()),
              0);
    EXPECT_EQ(log(), "run --scale 3\n");
    EXPECT_NE(dir.read("home/NAVDATA.CFG").find("folder = " + p + "/regions/europe\n"), std::string::npos);
}
