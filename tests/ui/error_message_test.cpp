// A failed operation's error told in the problem box: a kind with a text in
// the message table shows that text, Failed shows its reason.
#include "ui/error_message.h"

#include "ui_fixture.h"

namespace cw::test {
namespace {

using namespace cw::ui;

platform::Framebuffer g_shown;
void keepScreen() { g_shown = kit().framebuffer(); }

class ErrorBoxTest : public UiTest {
protected:
    // The screen while `show` has its box up.
    template <class F>
    platform::Framebuffer screenOf(F show) {
        start("key Shift-F10\nkey Enter\n");
        setPrintScreenHandler(keepScreen);
        show();
        setPrintScreenHandler(nullptr);
        EXPECT_EQ(topWindow(), nullptr);
        return g_shown;
    }
};

TEST(ErrorMessages, EveryKindButFailedHasItsTableText) {
    EXPECT_EQ(messageFor(ErrorKind::Failed), -1);
    struct Case {
        ErrorKind kind;
        const char* text;
    };
    for (const Case& c : {Case{ErrorKind::RouteMissing, "That route doesn't exist!"},
                          Case{ErrorKind::UserWaypointNotDeleted, "I am having problems deleting that user waypoint."}})
        EXPECT_EQ(messageText(messageFor(c.kind)), c.text);
}

TEST_F(ErrorBoxTest, AKindWithATableTextShowsItAndFailedShowsTheReason) {
    const auto missing = screenOf([] { showError({ErrorKind::RouteMissing, "TRIP.RTE does not exist"}); });
    EXPECT_EQ(missing, screenOf([] { showMessage(9); }));
    EXPECT_NE(missing, screenOf([] { showProblemText("TRIP.RTE does not exist"); }));

    const auto failed = screenOf([] { showError({ErrorKind::Failed, "The route could not be saved to A.RTE."}); });
    EXPECT_EQ(failed, screenOf([] { showProblemText("The route could not be saved to A.RTE."); }));
}

}  // namespace
}  // namespace cw::test
