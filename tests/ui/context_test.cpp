// The toolkit's context: what one context holds stays in it, nested
// contexts hand the toolkit back in order, and the program's context lives
// from startGraphics to stopGraphics.
#include "ui/context.h"

#include "ui_fixture.h"

namespace cw::test {
namespace {

using namespace cw::ui;

int g_outerHelpKeys = 0, g_innerHelpKeys = 0;

class ContextTest : public UiTest {};

TEST_F(ContextTest, InnerContextLeavesTheOuterAsItWas) {
    start("key a\nkey F1\n");
    registerAction(400, 1, [](int) { return 7; });
    setPrinterSettings({.port = 2});
    setDefaultTextColours(4, 9);
    setHelpKeyHandler([] { ++g_outerHelpKeys; });
    g_outerHelpKeys = g_innerHelpKeys = 0;
    waitForInput(10);  // "a" is queued in the test's context
    {
        Context inner;
        EXPECT_EQ(&Context::current(), &inner);
        // A fresh toolkit: nothing bound, queues empty, the defaults.
        EXPECT_EQ(dispatchAction(400), kCarryOn);
        EXPECT_EQ(dispatchAction(kActionDone), kDone);
        EXPECT_EQ(readKey(), key::None);
        EXPECT_EQ(printerSettings().port, 0);
        EXPECT_EQ(defaultTextForeground(), 0);
        EXPECT_EQ(topWindow(), nullptr);
        EXPECT_FALSE(graphicsStarted());
        // Its own kit: drawing here leaves the outer screen alone.
        kit().penColour(3);
        kit().paintRect({0, 0, 639, 479});
        registerAction(400, 1, [](int) { return 8; });
        setHelpKeyHandler([] { ++g_innerHelpKeys; });
        setCloseRequest(true);
    }
    EXPECT_EQ(&Context::current(), &context);
    EXPECT_EQ(dispatchAction(400), 7);
    EXPECT_EQ(printerSettings().port, 2);
    EXPECT_EQ(defaultTextForeground(), 4);
    EXPECT_FALSE(closeRequest());
    EXPECT_TRUE(graphicsStarted());
    EXPECT_EQ(px(320, 240), 15);
    EXPECT_EQ(readKey(), 'a');
    // F1 runs the outer context's hook, not the one the inner context set.
    waitForInput(10);
    EXPECT_EQ(readKey(), key::F1);
    EXPECT_EQ(g_outerHelpKeys, 1);
    EXPECT_EQ(g_innerHelpKeys, 0);
}

TEST_F(ContextTest, ContextsEndedOutOfTurnKeepTheOrder) {
    auto first = std::make_unique<Context>();
    registerAction(401, 1, [](int) { return 1; });
    auto second = std::make_unique<Context>();
    registerAction(401, 1, [](int) { return 2; });
    first.reset();  // not the current one: the second stays current
    EXPECT_EQ(&Context::current(), second.get());
    EXPECT_EQ(dispatchAction(401), 2);
    second.reset();  // back to the test's own, past the one that ended
    EXPECT_EQ(&Context::current(), &context);
    EXPECT_EQ(dispatchAction(401), kCarryOn);
}

TEST_F(ContextTest, StopGraphicsKeepsTheTestsContext) {
    start("");
    registerAction(402, 1, [](int) { return 5; });
    stopGraphics();
    EXPECT_EQ(&Context::current(), &context);
    EXPECT_FALSE(graphicsStarted());
    EXPECT_EQ(dispatchAction(402), 5);
}

// The program's context: made by startGraphics when none is current, ended
// by stopGraphics with all it held.
TEST(ProgramContext, LivesFromStartGraphicsToStopGraphics) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(startGraphics(platform::makeHeadlessBackend("", error), error)) << error;
    ASSERT_TRUE(Context::any());
    Context* program = &Context::current();
    registerAction(403, 1, [](int) { return 9; });
    setPrinterSettings({.port = 1});
    EXPECT_EQ(dispatchAction(403), 9);
    // Restarting the screen keeps the context.
    ASSERT_TRUE(startGraphics(platform::makeHeadlessBackend("", error), error)) << error;
    EXPECT_EQ(&Context::current(), program);
    EXPECT_EQ(dispatchAction(403), 9);
    stopGraphics();
    EXPECT_FALSE(Context::any());
    stopGraphics();  // nothing left to stop
    EXPECT_FALSE(Context::any());
    // Used again, the toolkit starts afresh.
    EXPECT_EQ(dispatchAction(403), kCarryOn);
    EXPECT_EQ(printerSettings().port, 0);
    stopGraphics();
}

TEST(ProgramContext, OpenPrintJobIsHandedOverWhenItsContextEnds) {
    TempDir dir{TempDir::Cwd::Enter};  // the printer reads PRINTERS.CFG and spools in the working directory
    dir.write("PRINTERS.CFG", "LPT1 = folder spool\n");
    {
        Context context;
        printText("left open\r\n");
    }
    EXPECT_EQ(dir.read("spool/PRN00001.TXT"), "left open\r\n");
}

}  // namespace
}  // namespace cw::test
