// Who owns which dialog action numbers. Every dialog's numbers are one
// named range here, below every screens library, and the build stops when
// two ranges overlap or one leaves the action table: a dialog may open over
// any other (the confirmation box, the file dialogs and the help viewer over
// all of them), so no number may serve two of them. Each dialog defines its
// own constants from its range.
//
// Numbers 0..305 are the ones the program always had; the dialogs that came
// later take room above them.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace cw::ui {

inline constexpr int kActionCount = 1000;  // action numbers 0..999

namespace detail {
// Never defined: reaching it in a constant expression stops the build.
void actionOffsetOutsideItsRange();
}  // namespace detail

struct ActionRange {
    const char* dialog;
    int first;
    int count;

    // The number at `offset` inside the range; an offset outside it does not
    // compile.
    consteval int at(int offset) const {
        if (offset < 0 || offset >= count) detail::actionOffsetOutsideItsRange();
        return first + offset;
    }
    constexpr int end() const { return first + count; }
};

// Every range is non-empty, inside 0..kActionCount-1, and shares no number
// with any other.
constexpr bool actionRangesDisjoint(std::span<const ActionRange> ranges) {
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const ActionRange& a = ranges[i];
        if (a.count <= 0 || a.first < 0 || a.end() > kActionCount) return false;
        for (std::size_t j = i + 1; j < ranges.size(); ++j) {
            const ActionRange& b = ranges[j];
            if (a.first < b.end() && b.first < a.end()) return false;
        }
    }
    return true;
}

// Shared by every dialog.
inline constexpr ActionRange kNothingAction{"no action", 0, 1};
inline constexpr ActionRange kDoneAction{"OK buttons", 13, 1};
inline constexpr ActionRange kConfirmActions{"confirmation box: Yes, No", 260, 2};
inline constexpr ActionRange kFileDialogActions{"file dialogs: field, keys, pointer", 262, 3};
inline constexpr ActionRange kHelpActions{"help viewer: keys", 265, 1};
inline constexpr ActionRange kFileDialogButtonActions{"file dialogs: two buttons", 297, 2};

// Route editor.
inline constexpr ActionRange kPickListActions{"search results pick list", 100, 5};
inline constexpr ActionRange kEditRouteActions{"Edit Route", 105, 15};
inline constexpr ActionRange kQuickPlanActions{"Quick Plan", 120, 15};
inline constexpr ActionRange kRoutePanelActions{"route panel list", 135, 2};

// Aircraft.
inline constexpr ActionRange kSelectAircraftActions{"Select Aircraft", 150, 10};
inline constexpr ActionRange kBasicDataActions{"Basic Data", 160, 10};
inline constexpr ActionRange kInputModeActions{"Which Input Mode", 170, 5};
inline constexpr ActionRange kDefaultsActions{"Defaults", 175, 5};
inline constexpr ActionRange kCostsActions{"Costs", 180, 10};
inline constexpr ActionRange kCheckDataActions{"Check Data", 190, 10};
inline constexpr ActionRange kLoadingActions{"Weight & Balance", 200, 10};
inline constexpr ActionRange kPerformanceActions{"performance entry", 210, 20};
inline constexpr ActionRange kFlightEngineerActions{"Flight Engineer", 310, 10};

// Navigation database.
inline constexpr ActionRange kAirportInfoActions{"airport information: keys, Save, Print", 230, 3};
inline constexpr ActionRange kUserListActions{"user waypoints: keys, New, Edit, Delete, Close", 233, 5};
inline constexpr ActionRange kUserEditorActions{"user waypoint editor: OK, Cancel", 238, 2};
inline constexpr ActionRange kAirportFileExistsActions{"airport information saved over a file: Append, Replace, Cancel",
                                                       243, 3};

// Reports.
inline constexpr ActionRange kNavLogActions{"navigation log: keys, Print, Save", 240, 3};
inline constexpr ActionRange kDialDuatActions{"Dial Duat: fields, 15 option buttons", 350, 16};
inline constexpr ActionRange kReportWindowActions{"report window: keys, Print, File", 500, 3};
inline constexpr ActionRange kFaaFormActions{"FAA form: Print, File", 503, 2};
inline constexpr ActionRange kIcaoFormActions{"ICAO form: Print, page, toggles", 505, 3};
inline constexpr ActionRange kExportActions{"export formats", 508, 3};
inline constexpr ActionRange kIcaoCopyActions{"ICAO form: copy", 511, 1};

// Chart.
inline constexpr ActionRange kPrinterSetupActions{"Printer Setup", 250, 8};
inline constexpr ActionRange kScaleChartActions{"Scale Chart: fields, Save Big Picture", 320, 2};
inline constexpr ActionRange kLocateActions{"Locate: field", 322, 1};

// Shell.
inline constexpr ActionRange kWelcomeActions{"welcome: Quick Plan, Chart View", 266, 2};
inline constexpr ActionRange kPrefsBoxActions{"Chart Preferences: check boxes", 270, 24};
inline constexpr ActionRange kPrefsFieldActions{"Chart Preferences: number fields", 295, 1};
inline constexpr ActionRange kUserNameActions{"user name: field", 296, 1};
inline constexpr ActionRange kPrefsPilotNameActions{"Chart Preferences: Pilot Name", 299, 1};
inline constexpr ActionRange kPrefsDatabaseActions{"Chart Preferences: Database", 330, 1};
inline constexpr ActionRange kDatabaseActions{"Database: folder field, Update...", 331, 2};
inline constexpr ActionRange kUpdateSourceActions{"database update: two sources", 333, 2};
inline constexpr ActionRange kPrefsUnitsActions{"Chart Preferences: Units", 335, 1};
inline constexpr ActionRange kUnitsActions{"Units: ten option buttons", 340, 10};

// Profile view.
inline constexpr ActionRange kProfileActions{"profile view", 400, 13};
inline constexpr ActionRange kOptimizerActions{"altitude optimizer", 420, 5};
inline constexpr ActionRange kLegDataActions{"leg winds", 440, 3};

// Route builders.
inline constexpr ActionRange kCorridorActions{"airway corridor: width, keep all, gauge", 600, 6};
inline constexpr ActionRange kFixSpacingActions{"fix spacing: field, two styles", 606, 3};
inline constexpr ActionRange kCorridorNearestActions{"airway corridor: nearest points only", 609, 1};

// Every range above: one left out of this list goes unchecked.
inline constexpr std::array kActionRanges{
    kNothingAction,
    kDoneAction,
    kConfirmActions,
    kFileDialogActions,
    kHelpActions,
    kFileDialogButtonActions,
    kPickListActions,
    kEditRouteActions,
    kQuickPlanActions,
    kRoutePanelActions,
    kSelectAircraftActions,
    kBasicDataActions,
    kInputModeActions,
    kDefaultsActions,
    kCostsActions,
    kCheckDataActions,
    kLoadingActions,
    kPerformanceActions,
    kFlightEngineerActions,
    kAirportInfoActions,
    kUserListActions,
    kUserEditorActions,
    kAirportFileExistsActions,
    kNavLogActions,
    kDialDuatActions,
    kReportWindowActions,
    kFaaFormActions,
    kIcaoFormActions,
    kExportActions,
    kIcaoCopyActions,
    kPrinterSetupActions,
    kScaleChartActions,
    kLocateActions,
    kWelcomeActions,
    kPrefsBoxActions,
    kPrefsFieldActions,
    kUserNameActions,
    kPrefsPilotNameActions,
    kPrefsDatabaseActions,
    kDatabaseActions,
    kUpdateSourceActions,
    kPrefsUnitsActions,
    kUnitsActions,
    kProfileActions,
    kOptimizerActions,
    kLegDataActions,
    kCorridorActions,
    kFixSpacingActions,
    kCorridorNearestActions,
};

static_assert(actionRangesDisjoint(kActionRanges),
              "two dialogs' action ranges overlap, or one leaves the action table");

}  // namespace cw::ui
