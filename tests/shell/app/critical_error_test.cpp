// A disk or printer failure: the problem is shown, the program shuts down,
// and it starts again in mode B with the same display options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/critical_error.h"
#include "shell/options.h"

namespace {

std::vector<std::string> steps;
std::vector<std::string> restartedWith;

void show(int code) { steps.push_back("show " + std::to_string(code)); }
void stop() { steps.push_back("shutdown"); }
int restart(const std::vector<std::string>& args) {
    steps.push_back("restart");
    restartedWith = args;
    return 7;  // pretend the restart failed, so the handler returns
}

}  // namespace

TEST(CriticalError, ShowsThenShutsDownThenRestartsInModeB) {
    steps.clear();
    auto o = cw::shell::parseOptions({"--scale", "3", "--no-xms"});
    int status = cw::shell::runCriticalError(11, show, stop, restart,
                                             cw::shell::restartArguments(o, 'B'));
    EXPECT_EQ(steps, (std::vector<std::string>{"show 11", "shutdown", "restart"}));
    EXPECT_EQ(restartedWith, (std::vector<std::string>{"B", "--scale", "3", "--no-xms"}));
    EXPECT_EQ(status, 7);  // a restart that could not be made ends with its failure
}

TEST(CriticalError, TheRestartCarriesItsMarkAndCannotLoop) {
    auto o = cw::shell::parseOptions({"B", "--scale", "2", cw::shell::kAfterCriticalErrorOption});
    EXPECT_TRUE(o.error.empty()) << o.error;
    EXPECT_TRUE(o.afterCriticalError);
    EXPECT_FALSE(cw::shell::parseOptions({"B"}).afterCriticalError);
    struct Case {
        bool headless, after, done, restarts;
    } cases[] = {
        {false, false, false, true},  // a window restarts, even during its start
        {false, true, false, false},  // the same failure again right after a restart ends it
        {false, true, true, true},    // once started, a later failure restarts again
        {true, false, true, false},   // a scripted run never restarts
        {true, true, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cw::shell::criticalErrorRestarts(c.headless, c.after, c.done), c.restarts)
            << c.headless << c.after << c.done;
}
