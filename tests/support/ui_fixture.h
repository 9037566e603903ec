// A headless screen for toolkit tests: a fresh working directory with the
// program's fonts, the swap store on disk, a toolkit context of the test's
// own, and the graphics kit fed by a script. A script that runs out fails
// the test instead of hanging it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "memory/swap_store.h"
#include "platform/backend.h"
#include "temp_dir.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/window.h"

namespace cw::test {

struct ScriptUsedUp : std::runtime_error {
    ScriptUsedUp() : std::runtime_error("the script was used up before the screen finished") {}
};

class UiTest : public ::testing::Test {
protected:
    TempDir dir;
    ui::Context context;  // nothing a test leaves in the toolkit reaches the next

    // A fixture whose screens still write beside the working directory
    // passes Cwd::Enter.
    explicit UiTest(TempDir::Cwd cwd = TempDir::Cwd::Keep) : dir(cwd) {
        context.setFolder(dir.path());
        namespace fs = std::filesystem;
        const fs::path fonts = fs::path(CIRRO_SOURCE_DATA_DIR) / "fonts";
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(fonts, ec))
            if (e.path().extension() == ".FNT") fs::copy_file(e.path(), dir.path() / e.path().filename(), ec);
        memory::swapStart(false, dir.path());
        // Nothing reaches a printer from a test.
        ui::setPrintScreenHandler(nullptr);
    }
    ~UiTest() override {
        memory::swapStop();
        keepShots();
    }

    // Screenshots a script took are kept in the build tree (ui-shots/) for
    // a look by eye.
    void keepShots() const {
        namespace fs = std::filesystem;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        if (!info) return;
        std::string test = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : test)
            if (c == '/') c = '_';
        const fs::path out = fs::path(CIRRO_BINARY_DIR) / "ui-shots";
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir.path(), ec)) {
            if (e.path().extension() != ".png") continue;
            fs::create_directories(out, ec);
            fs::copy_file(e.path(), out / (test + "-" + e.path().filename().string()),
                          fs::copy_options::overwrite_existing, ec);
        }
    }

    // Starts the screen with these script lines (one command a line).
    void start(const std::string& script) {
        dir.write("script.txt", script);
        std::string error;
        auto backend = platform::makeHeadlessBackend((dir.path() / "script.txt").string(), error, dir.path());
        ASSERT_TRUE(backend) << error;
        ASSERT_TRUE(ui::startGraphics(std::move(backend), error)) << error;
        ui::startInputDevices();
        ui::kit().setLeaveHandler([] { throw ScriptUsedUp(); });
        ui::kit().penColour(15);
        ui::kit().paintRect({0, 0, 639, 479});
    }

    int px(int x, int y) const { return ui::kit().framebuffer().at(x, y); }
    bool shotExists(const std::string& name) const { return std::filesystem::exists(dir.path() / name); }
};

}  // namespace cw::test
