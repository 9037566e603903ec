// The numbered message table and its two boxes: problems (showMessage)
// and yes/no questions (askYesNo). Every problem report and confirmation
// of the program goes through here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cw::ui {

using MessageId = int;
inline constexpr int kMessageCount = 71;

// Numbers callers name most.
inline constexpr MessageId kMsgPrinterProblem = 57;
inline constexpr MessageId kMsgTooManyWaypoints = 32;
inline constexpr MessageId kMsgFirstCriticalError = 35;  // DOS error codes 0..12 follow
inline constexpr MessageId kMsgFileExists = 59;
inline constexpr MessageId kMsgExit = 65;

// Confirmation box titles.
enum : int { kAskProblem = 0, kAskWarning = 1 };

// The text of a message; empty for numbers the program never shows and for
// numbers outside 0..70.
std::string_view messageText(MessageId id);

// Breaks a text into lines of at most 28 characters at blanks.
std::vector<std::string> wrapMessage(std::string_view text);

// Shows problem `id` in the "ERROR" box until the user closes it.
void showMessage(MessageId id);
// The same box for a text of our own (for problems the table has no
// number for, such as an unknown drive).
void showProblemText(std::string_view text);
// The text of a DOS critical-error code 0..12 in the problem box.
void showCriticalError(int code);

// Asks question `id` in a box titled "PROBLEM" (kind 0) or "WARNING" (1);
// 1 for yes, 0 for no (Esc or Enter on the first focus answer no).
int askYesNo(MessageId id, int kind);
int askYesNoText(std::string_view text, int kind);

// Makes the printer channel show its not-ready problem (message 57) in the
// problem box, with the mouse cursor shown while it is up. Start-up calls it.
void installMessageHandlers();

}  // namespace cw::ui
