// The action table: every dialog control names a handler by number, and
// the dialog loop reaches it through these dispatchers. The toolkit keeps
// only the mechanism; each dialog's owner registers its handlers (before it
// runs the dialog), so the toolkit never depends on the code above it.
#pragma once

#include <functional>

#include "ui/action_ranges.h"

namespace cw::ui {

// Dialog results.
enum : int {
    kCancelled = 0x800,
    kDone = 0x801,
    kClosedFromOutside = 0x802,
    kCarryOn = 0x803,
};

// Shared handlers: 0 does nothing, 13 closes the dialog as done (OK buttons,
// the file dialogs' buttons). Every dialog's numbers are its range in
// ui/action_ranges.h.
inline constexpr int kActionNothing = kNothingAction.first;
inline constexpr int kActionDone = kDoneAction.first;

// Numbers used by the toolkit's and the shell's own dialogs.
inline constexpr int kActionYes = kConfirmActions.at(0);           // confirmation box
inline constexpr int kActionNo = kConfirmActions.at(1);
inline constexpr int kActionPickerRefresh = kFileDialogActions.at(0);  // file dialog text field
inline constexpr int kActionPickerKeys = kFileDialogActions.at(1);     // file dialog key handler
inline constexpr int kActionPickerClick = kFileDialogActions.at(2);    // file dialog pointer handler
inline constexpr int kActionHelpKeys = kHelpActions.first;            // help viewer key handler
inline constexpr int kActionWelcomeQuickPlan = kWelcomeActions.at(0);  // welcome dialog buttons
inline constexpr int kActionWelcomeChartView = kWelcomeActions.at(1);
inline constexpr int kActionPrefsFirst = kPrefsBoxActions.first;  // 24 check boxes of Chart Preferences
inline constexpr int kActionPrefsCount = kPrefsBoxActions.count;
inline constexpr int kActionPrefsField = kPrefsFieldActions.first;          // its three number fields
inline constexpr int kActionUserNameField = kUserNameActions.first;         // user-name dialog
inline constexpr int kActionPrefsDatabase = kPrefsDatabaseActions.first;    // Chart Preferences' "Database" button
inline constexpr int kActionDatabaseField = kDatabaseActions.at(0);         // its folder field
inline constexpr int kActionDatabaseUpdate = kDatabaseActions.at(1);        // its "Update..." button
inline constexpr int kActionUpdateSource = kUpdateSourceActions.first;      // the update's two source buttons
inline constexpr int kActionPrefsPilotName = kPrefsPilotNameActions.first;  // Chart Preferences' "Pilot Name" button
inline constexpr int kActionPrefsUnits = kPrefsUnitsActions.first;          // Chart Preferences' "Units" button
inline constexpr int kActionUnitsFirst = kUnitsActions.first;  // the units dialog's ten option buttons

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
