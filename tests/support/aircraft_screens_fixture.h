// The aircraft screens on a headless screen: a fresh working directory
// with the fonts and the sample aircraft, the swap store, the trainer
// loaded, and every message box the screens show recorded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "aircraft/screens/aircraft_screens.h"
#include "memory/swap_store.h"
#include "platform/backend.h"
#include "session/session.h"
#include "temp_dir.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/window.h"

namespace cw::test {

struct ScriptEnded : std::runtime_error {
    ScriptEnded() : std::runtime_error("the script ended before the screen closed") {}
};

inline std::vector<std::string>& shownMessages() {
    static std::vector<std::string> shown;
    return shown;
}

class AircraftScreenTest : public ::testing::Test {
protected:
    TempDir dir;
    ui::Context context;  // the toolkit's state is the test's own
    session::Session session{dir.path()};

    // A fixture whose screens still write beside the working directory
    // passes Cwd::Enter.
    explicit AircraftScreenTest(TempDir::Cwd cwd = TempDir::Cwd::Keep) : dir(cwd) {
        context.setFolder(dir.path());
        namespace fs = std::filesystem;
        std::error_code ec;
        for (const char* sub : {"fonts", "aircraft"})
            for (const auto& e : fs::directory_iterator(fs::path(CIRRO_SOURCE_DATA_DIR) / sub, ec))
                if (e.path().extension() == ".FNT" || e.path().extension() == ".AIR" || e.path().filename() == "DEFAULT.DAT")
                    fs::copy_file(e.path(), dir.path() / e.path().filename(), ec);
        memory::swapStart(false, dir.path());
        shownMessages().clear();
        aircraft::screens::setShownMessageObserver([](const char* t) { shownMessages().emplace_back(t); });
    }
    ~AircraftScreenTest() override {
        // Screenshots a script took stay in the build tree for a look by eye.
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path out = fs::path(CIRRO_BINARY_DIR) / "aircraft-shots";
        for (const auto& e : fs::directory_iterator(dir.path(), ec))
            if (e.path().extension() == ".png") {
                fs::create_directories(out, ec);
                fs::copy_file(e.path(), out / e.path().filename(), fs::copy_options::overwrite_existing, ec);
            }
        aircraft::screens::setShownMessageObserver(nullptr);
        aircraft::setNoticeHandler({});
        memory::swapStop();
    }

    // Starts the screen with these script lines and selects the aircraft
    // as the program's start-up does.
    void start(const std::string& script) {
        dir.write("script.txt", script);
        std::string error;
        auto backend = platform::makeHeadlessBackend((dir.path() / "script.txt").string(), error, dir.path());
        ASSERT_TRUE(backend) << error;
        ASSERT_TRUE(ui::startGraphics(std::move(backend), error)) << error;
        ui::startInputDevices();
        ui::kit().setLeaveHandler([] { throw ScriptEnded(); });
        ASSERT_TRUE(session.startupSelectAircraft());
    }

    bool fileExists(const std::string& name) const { return std::filesystem::exists(dir.path() / name); }
};

}  // namespace cw::test
