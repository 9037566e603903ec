// The action table: every dialog control names a handler by number, and
// the dialog loop reaches it through these dispatchers. The toolkit keeps
// only the mechanism; each dialog's owner registers its handlers (before it
// runs the dialog), so the toolkit never depends on the code above it.
#pragma once

#include <functional>

namespace cw::ui {

// Dialog results.
enum : int {
    kCancelled = 0x800,
    kDone = 0x801,
    kClosedFromOutside = 0x802,
    kCarryOn = 0x803,
};

// Numbers 0..305 as the program always had them; above them room for the
// dialogs that came later, so that no two dialogs open at once share one.
inline constexpr int kActionCount = 1000;  // action numbers 0..999

// Shared handlers: 0 does nothing, 13 closes the dialog as done (OK buttons,
// the file dialogs' buttons).
inline constexpr int kActionNothing = 0;
inline constexpr int kActionDone = 13;

// Numbers used by the toolkit's and the shell's own dialogs. Other areas
// pick numbers outside 260..305: the route editor 100-136, aircraft screens
// 150-229, airport information and user waypoints 230-239, the navigation
// log 240-242, Printer Setup 250-257, the flight engineer 310-319, the
// profile view 400-412 with its optimizer 420-424 and leg data 440-442,
// the report windows and forms 500-511, the route builders 600-608, the
// database folder of Chart Preferences 330-331 (297-298 are the file
// dialogs' buttons).
inline constexpr int kActionYes = 260;              // confirmation box
inline constexpr int kActionNo = 261;
inline constexpr int kActionPickerRefresh = 262;    // file dialog text field
inline constexpr int kActionPickerKeys = 263;       // file dialog key handler
inline constexpr int kActionPickerClick = 264;      // file dialog pointer handler
inline constexpr int kActionHelpKeys = 265;         // help viewer key handler
inline constexpr int kActionWelcomeQuickPlan = 266; // welcome dialog buttons
inline constexpr int kActionWelcomeChartView = 267;
inline constexpr int kActionPrefsFirst = 270;       // 24 check boxes of Chart Preferences
inline constexpr int kActionPrefsCount = 24;
inline constexpr int kActionPrefsField = 295;       // its three number fields
inline constexpr int kActionUserNameField = 296;    // user-name dialog
inline constexpr int kActionPrefsDatabase = 330;    // Chart Preferences' "Database" button
inline constexpr int kActionDatabaseField = 331;    // its folder field
inline constexpr int kActionDatabaseUpdate = 332;   // its "Update..." button
inline constexpr int kActionUpdateSource = 333;     // the update's two source buttons (333, 334)
inline constexpr int kActionPrefsPilotName = 299;   // Chart Preferences' "Pilot Name" button
inline constexpr int kActionPrefsUnits = 335;       // Chart Preferences' "Units" button
inline constexpr int kActionUnitsFirst = 340;       // the units dialog's ten option buttons (340-349)

// Handlers receive the offset of the number inside their group.
using ActionHandler = std::function<int(int offset)>;
using PointerActionHandler = std::function<int(int offset, int x, int y)>;
using KeyActionHandler = std::function<int(int offset, int code)>;

// Binds numbers first .. first + count - 1 to one handler (replacing what was
// there); numbers outside 0..999 are ignored. An empty handler unbinds.
void registerAction(int first, int count, ActionHandler handler);
void registerPointerAction(int first, int count, PointerActionHandler handler);
void registerKeyAction(int first, int count, KeyActionHandler handler);
void registerListAction(int first, int count, PointerActionHandler handler);

// Run the handler bound to `action`; kCarryOn when there is none.
int dispatchAction(int action);
int dispatchPointerAction(int action, int x, int y);
int dispatchKeyAction(int action, int code);
int dispatchListAction(int action, int x, int y);

}  // namespace cw::ui
