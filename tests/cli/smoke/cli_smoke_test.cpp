// The command-line companion starts and answers its basic questions.
#include <gtest/gtest.h>

#include "temp_dir.h"

namespace {
// Starts the built cirro without preparing any data and checks its exit status and a fragment of
// its text.
const std::string kCirro = std::string(CIRRO_BINARY_DIR) + "/src/cli/cirro";
}

TEST(CirroCli, VersionAndHelp) {
    std::string out;
    EXPECT_EQ(cw::test::runCommand(kCirro + " --version", &out), 0);
    EXPECT_NE(out.find("3.04"), std::string::npos);
    // Emptied so that the usage text can only come from the second command.
    out.clear();
    EXPECT_EQ(cw::test::runCommand(kCirro + " --help", &out), 0);
    EXPECT_NE(out.find("usage: cirro"), std::string::npos);
}

TEST(CirroCli, UnknownCommandFails) {
    EXPECT_EQ(cw::test::runCommand(kCirro + " frobnicate 2>/dev/null"), 2);
}
