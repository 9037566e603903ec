// Every input that ever made a harness fail, and the seed corpora, go
// through the same entry points as the fuzzers: a regression shows as a
// crash, a sanitizer report or a hang of this test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "navdb_input.h"
#include "targets.h"

namespace cw::fuzz {
namespace {

namespace fs = std::filesystem;

const fs::path kFuzzDir = fs::path(CIRRO_TEST_DATA_DIR) / "fuzz";

std::vector<uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Files of `kind`/<harness>/ in name order.
std::vector<fs::path> inputsOf(const std::string& kind, std::string_view harness) {
    std::vector<fs::path> files;
    fs::path dir = kFuzzDir / kind / std::string(harness);
    if (!fs::is_directory(dir)) return files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

void replay(const std::string& kind) {
    size_t total = 0;
    for (const auto& target : fuzzTargets()) {
        for (const auto& path : inputsOf(kind, target.name)) {
            SCOPED_TRACE(path.string());
            std::vector<uint8_t> bytes = readAll(path);
            EXPECT_EQ(target.run(bytes.data(), bytes.size()), 0);
            ++total;
        }
    }
    testing::Test::RecordProperty("inputs", static_cast<int>(total));
}

TEST(FuzzRegressions, EveryFailedInputRunsCleanly) { replay("regressions"); }

TEST(FuzzRegressions, EverySeedRunsCleanly) { replay("corpus"); }

TEST(FuzzRegressions, EveryFolderNamesAHarnessAndEveryHarnessHasSeeds) {
    for (const std::string kind : {"corpus", "regressions"}) {
        if (!fs::is_directory(kFuzzDir / kind)) continue;
        for (const auto& e : fs::directory_iterator(kFuzzDir / kind))
            EXPECT_NE(findFuzzTarget(e.path().filename().string()), nullptr) << e.path();
    }
    for (const auto& target : fuzzTargets())
        EXPECT_FALSE(inputsOf("corpus", target.name).empty()) << target.name << " has no seeds";
}

TEST(FuzzRegressions, DatabaseInputSplitsAtMarkers) {
    std::vector<uint8_t> input = {'x', 'y'};  // bytes before the first marker belong to no file
    const std::vector<uint8_t> apt = {1, 2, 3}, names = {'C', 'W', 'D'};
    appendDatabaseFile(input, 0, apt);
    appendDatabaseFile(input, 2, names);
    appendDatabaseFile(input, 2 + kDatabaseFileNames.size(), apt);  // the index wraps; the last copy wins
    input.insert(input.end(), {'C', 'W', 'D', 'B'});               // a marker cut before its name byte
    auto files = splitDatabaseInput(input);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].first, "APT.DAT");
    EXPECT_EQ(std::vector<uint8_t>(files[0].second.begin(), files[0].second.end()), apt);
    EXPECT_EQ(files[1].first, "NAMES.DAT");
    EXPECT_EQ(std::vector<uint8_t>(files[1].second.begin(), files[1].second.end()), apt);
}

}  // namespace
}  // namespace cw::fuzz
