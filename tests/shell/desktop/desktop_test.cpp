// What the install gives the desktop: the entry that starts the launcher,
// the icon at each size (drawn from the logo: a disc on a transparent
// ground), and a manual page for cirro that names every command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using cw::test::runCommand;

const fs::path kBuild = CIRRO_BINARY_DIR;
const fs::path kSource = fs::path(CIRRO_SOURCE_DATA_DIR).parent_path();

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

uint32_t be32(const std::string& s, size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        // Only this folder's install rules: the entry, the icons, the page.
        std::string out;
        ASSERT_EQ(runCommand("cmake -DCMAKE_INSTALL_PREFIX=" + dir.path().string() + " -P " +
                                 (kBuild / "tools" / "desktop" / "cmake_install.cmake").string() + " 2>&1",
                             &out),
                  0)
            << out;
    }
    cw::test::TempDir dir;
};

TEST_F(Desktop, EntryStartsTheLauncherWithTheIcon) {
    const fs::path entry = dir.path() / "share" / "applications" / "cirrowend.desktop";
    const std::string text = readFile(entry);
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(text.starts_with("[Desktop Entry]\n"));
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(text.find("\nIcon=cirrowend\n"), std::string::npos);
    EXPECT_NE(text.find("\nTerminal=false\n"), std::string::npos);
    // The installed launcher by its full path, taken when installing.
    const size_t exec = text.find("\nExec=");
    ASSERT_NE(exec, std::string::npos);
    const std::string line = text.substr(exec + 6, text.find('\n', exec + 1) - exec - 6);
    // Quoted, so that a prefix with blanks still names one program.
    EXPECT_EQ(line, "\"" + (dir.path() / "bin" / "cirrowend-session").string() + "\"");
    std::string out;
    if (runCommand("command -v desktop-file-validate >/dev/null") == 0) {
        EXPECT_EQ(runCommand("desktop-file-validate " + entry.string() + " 2>&1", &out), 0) << out;
        EXPECT_EQ(out, "");
    }
}

TEST_F(Desktop, IconAtEachSizeIsATransparentDisc) {
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string s = std::to_string(size);
        const fs::path icon = dir.path() / "share" / "icons" / "hicolor" / (s + "x" + s) / "apps" / "cirrowend.png";
        const std::string png = readFile(icon);
        ASSERT_GT(png.size(), 33u) << icon;
        EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
        EXPECT_EQ(png.substr(12, 4), "IHDR");
        EXPECT_EQ(be32(png, 16), static_cast<uint32_t>(size));
        EXPECT_EQ(be32(png, 20), static_cast<uint32_t>(size));
        EXPECT_EQ(png[25], 6) << "RGBA";
    }
    // The corners lie outside the disc, the centre is the compass rose's
    // orange hub; ImageMagick reads the pixels back where it is installed.
    std::string out;
    const fs::path big = dir.path() / "share/icons/hicolor/256x256/apps/cirrowend.png";
    if (runCommand("convert -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick is not installed";
    ASSERT_EQ(runCommand("convert " + big.string() + " -format '%[pixel:p{0,0}] %[fx:p{128,128}.a]' info: 2>&1", &out), 0);
    EXPECT_NE(out.find("rgba(0,0,0,0)"), std::string::npos) << out;
    EXPECT_TRUE(out.ends_with(" 1")) << out;
}

TEST_F(Desktop, ManualPageNamesEveryCommand) {
    const std::string page = readFile(dir.path() / "share" / "man" / "man1" / "cirro.1");
    ASSERT_TRUE(page.starts_with(".TH CIRRO 1 "));
    std::string help;
    ASSERT_EQ(runCommand((kBuild / "src" / "cli" / "cirro").string() + " --help", &help), 0);
    std::istringstream lines(help);
    std::string line;
    int commands = 0;
    while (std::getline(lines, line)) {
        if (!line.starts_with("  cirro ")) continue;
        const std::string name = line.substr(8, line.find(' ', 8) - 8);
        ++commands;
        EXPECT_NE(page.find(".B cirro " + name), std::string::npos) << "the page lacks cirro " << name;
    }
    EXPECT_GT(commands, 10);
    std::string out;
    if (runCommand("command -v groff >/dev/null") == 0) {
        EXPECT_EQ(runCommand("groff -man -ww -z " + (kSource / "docs" / "cirro.1").string() + " 2>&1", &out), 0);
        EXPECT_EQ(out, "");
    }
}

}  // namespace
