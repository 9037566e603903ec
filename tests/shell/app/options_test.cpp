// How the command line chooses the start mode and the program's options.
#include <gtest/gtest.h>

#include "shell/options.h"

using cw::shell::parseOptions;

// A mode letter other than A or B is no error, just a normal start. An option's value is skipped
// along with it, so the 3 after --scale is not taken for the first argument.
TEST(StartMode, FirstCharacterOfFirstArgument) {
    struct Case {
        std::vector<std::string> args;
        char mode;
    } cases[] = {
        {{}, ' '},
        {{"A"}, 'A'},
        {{"B"}, 'B'},
        {{"Bravo"}, 'B'},           // only the first character counts
        {{"a"}, ' '},               // lower case is a normal start
        {{"b"}, ' '},
        {{"C"}, ' '},
        {{"--scale", "3", "A"}, 'A'},  // options do not count as the first argument
        {{"--headless", "B"}, 'B'},
    };
    for (const auto& c : cases) {
        auto o = parseOptions(c.args);
        EXPECT_TRUE(o.error.empty()) << o.error;
        EXPECT_EQ(o.startMode, c.mode) << (c.args.empty() ? "" : c.args.back());
    }
}

// parseOptions reports a problem through the error text of its result, so callers have to look
// there before using the other fields. A missing value, an unknown option and a second plain
// argument all count as errors.
TEST(Options, ScriptImpliesHeadlessAndScaleIsChecked) {
    auto o = parseOptions({"--script", "run.txt", "--no-xms"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scriptPath, "run.txt");
    EXPECT_FALSE(o.useExtendedMemory);
    EXPECT_EQ(parseOptions({"--scale", "3"}).scale, 3);
    for (auto bad : {"0", "9", "x", ""})
        EXPECT_FALSE(parseOptions({"--scale", bad}).error.empty()) << bad;
    EXPECT_FALSE(parseOptions({"--script"}).error.empty());
    EXPECT_FALSE(parseOptions({"--frobnicate"}).error.empty());
    EXPECT_FALSE(parseOptions({"A", "B"}).error.empty());
}

// --headless is absent from the first result although the script had turned it on: what the script
// implied goes with the script, while a --headless given by itself is kept. The new mode replaces
// the old A, and a scale that was not given is not passed on.
TEST(Options, RestartKeepsDisplayOptionsButNotTheScript) {
    auto o = parseOptions({"A", "--scale", "3", "--script", "s.txt", "--no-xms"});
    auto r = cw::shell::restartArguments(o, 'B');
    EXPECT_EQ(r, (std::vector<std::string>{"B", "--scale", "3", "--no-xms"}));
    auto h = cw::shell::restartArguments(parseOptions({"--headless"}), 'B');
    EXPECT_EQ(h, (std::vector<std::string>{"B", "--headless"}));
}

TEST(Options, TheSoftwareRendererIsTheDefaultAndTheChoiceSurvivesARestart) {
    EXPECT_FALSE(parseOptions({}).accelerated);
    auto o = parseOptions({"--accelerated", "--scale", "2"});
    EXPECT_TRUE(o.error.empty()) << o.error;
    EXPECT_TRUE(o.accelerated);
    EXPECT_EQ(cw::shell::restartArguments(o, 'B'), (std::vector<std::string>{"B", "--accelerated", "--scale", "2"}));
}
