// Saves through the whole-file helpers on real files: the temporary file
// beside the target, links, and what killed programs left behind.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "temp_dir.h"

namespace cw::platform {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A process number that is certainly not running: a child that has ended.
pid_t deadProcess() {
    const pid_t child = fork();
    // _exit skips the exit handlers and stdio flushing that the child inherited from the test
    // program.
    if (child == 0) _exit(0);
    int status = 0;
    // The child must be reaped: until then it is a zombie and its number still belongs to an
    // existing process.
    waitpid(child, &status, 0);
    return child;
}

TEST(Saves, ALinkIsWrittenThroughToItsTargetAndALinkToNothingIsRefused) {
    test::TempDir dir;
    const fs::path& d = dir.path();
    fs::create_directory(d / "kept");
    std::ofstream(d / "kept/REAL.RTE") << "old";
    // The link text is relative, so it resolves against the directory holding the link, not the
    // working directory.
    fs::create_symlink("kept/REAL.RTE", d / "TRIP.RTE");
    ASSERT_TRUE(writeFileAtomically(d / "TRIP.RTE", std::string("new")));
    EXPECT_TRUE(fs::is_symlink(d / "TRIP.RTE"));
    EXPECT_EQ(slurp(d / "kept/REAL.RTE"), "new");
    fs::create_symlink("kept/GONE.RTE", d / "GONE.RTE");
    // A refused save must neither create the missing target nor replace the link with a file.
    EXPECT_FALSE(writeFileAtomically(d / "GONE.RTE", std::string("x")));
    EXPECT_FALSE(fs::exists(d / "kept/GONE.RTE"));
    EXPECT_TRUE(fs::is_symlink(d / "GONE.RTE"));
}

TEST(Saves, TheTemporaryFileIsMadeAfreshNeverThroughALink) {
    test::TempDir dir;
    const fs::path& d = dir.path();
    std::ofstream(d / "victim") << "mine";
    // This must match the name the helper builds, the target's name plus .tmp- and the process
    // number, or the leftovers would not be in its way.
    const fs::path tmp = d / ("X.DAT.tmp-" + std::to_string(getpid()));
    // Left by an earlier process of this number: a link somewhere else, and a file.
    for (bool link : {true, false}) {
        if (link)
            fs::create_symlink(d / "victim", tmp);
        else
            std::ofstream(tmp) << "half a save";
        ASSERT_TRUE(writeFileAtomically(d / "X.DAT", std::string("saved"))) << link;
        EXPECT_EQ(slurp(d / "X.DAT"), "saved");
        // Had the save opened the temporary name through the link, its text would have landed in
        // this file.
        EXPECT_EQ(slurp(d / "victim"), "mine");
        EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
    }
}

// Only the first case goes: a regular file with a name before .tmp- and a wholly numeric process
// number that is no longer running.
TEST(Saves, TemporariesOfProcessesThatAreGoneAreRemoved) {
    test::TempDir dir;
    const fs::path& d = dir.path();
    const std::string dead = std::to_string(deadProcess());
    const std::string alive = std::to_string(getpid());
    struct Case {
        std::string name;
        bool link, removed;
    } cases[] = {
        {"TRIP.RTE.tmp-" + dead, false, true},   {"USER.DAT.tmp-" + alive, false, false},
        {"NOTES.tmp-12x", false, false},         {"LINK.RTE.tmp-" + dead, true, false},
        {".tmp-" + dead, false, false},          {"TRIP.RTE", false, false},
    };
    std::ofstream(d / "target") << "t";
    for (const auto& c : cases) {
        if (c.link)
            fs::create_symlink("target", d / c.name);
        else
            std::ofstream(d / c.name) << "x";
    }
    EXPECT_EQ(removeStaleTemporaries(d), 1);
    // symlink_status looks at the link itself, so the link case does not depend on its target.
    for (const auto& c : cases) EXPECT_EQ(fs::exists(fs::symlink_status(d / c.name)), !c.removed) << c.name;
    EXPECT_TRUE(fs::exists(d / "target"));
}

}  // namespace
}  // namespace cw::platform
