// What the report windows share: the "One Moment Please" box shown while a
// computation runs, a scrolling text report with its "Print" and "File"
// buttons, and saving a report text with its picker, extension and the
// overwrite question.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/action_ranges.h"
#include "ui/file_picker.h"

namespace cw::reports {

// Action numbers of these windows.
inline constexpr int kActionReportKeys = ui::kReportWindowActions.at(0);
inline constexpr int kActionReportPrint = ui::kReportWindowActions.at(1);
inline constexpr int kActionReportFile = ui::kReportWindowActions.at(2);

void openOneMoment();
void closeOneMoment();
template <class F>
auto withOneMoment(F&& f) {
    openOneMoment();
    auto result = f();
    closeOneMoment();
    return result;
}

struct TextReport {
    std::string title;
    std::vector<std::string> lines;
    std::function<void()> print;  // the Print button
    std::function<void()> save;   // the File button
};
// Shows the report until it is closed; returns 2.
int showTextReport(const TextReport& report);
// The first visible line of the open report (for tests).
int textReportFirstLine();
inline constexpr int kReportVisibleLines = 22;

// A typed name must name a file: no wildcard or redirection characters
// (they would make a file no other program could open). False after the
// message when it does not.
inline constexpr std::string_view kBadFileNameMessage = "A file name may not contain any of * ? \" < > |";
[[nodiscard]] bool usableReportName(const std::string& path);

// Sends `text` as one print job; the channel shows the printer problem.
void printReportText(const std::string& text);

// Asks for a name in the file dialog ("" does nothing), asks before
// replacing a file and writes `text` beside it and renames it over. A write
// that fails says so.
void saveReportText(const std::string& title, std::string_view pattern, ui::FileKind kind, const std::string& text);
// The same for a name that gets `extension` when it has no "." (exports).
void saveReportText(const std::string& title, std::string_view pattern, std::string_view extension,
                    const std::string& text);

}  // namespace cw::reports
