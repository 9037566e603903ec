// File selection: the file dialogs every command that reads or writes a
// user file shares, the sorted list of matching files inside them, the
// default-extension rules, and the mapping of DOS-style drive names onto
// this machine's directories.
//
// Drives: "C:" (or no drive) is the working directory. Other letters are
// refused unless DRIVES.TXT in the working directory maps them, one line
// each, as "A=/media/floppy" (blank lines and lines starting with '#' are
// ignored).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/window.h"

namespace cw::ui {

inline constexpr int kMaxListEntries = 1364;
inline constexpr int kListRecordBytes = 24;
inline constexpr int kListNameOffset = 5;
inline constexpr int kListRows = 10;
// The longest name a file dialog gives back or lists: its 20 characters
// less the drive ("C:"). Longer typed names are refused, longer files not listed.
inline constexpr int kMaxPickedName = 18;

struct FileButton {
    std::string text;  // "Load", "Save", ...
    char hotLetter;    // 'L' for Alt-L
};

// The standard file dialog (title, the pattern in its field, one or two
// buttons). `tall` gives the Edit File dialog's taller layout.
Window fileDialog(std::string title, std::string_view pattern, std::vector<FileButton> buttons,
                  bool tall = false);

enum class FileKind;

// Runs the picker inside the file dialog the caller opened (the topmost
// window). Returns the chosen name with its drive ("C:ROUTE1", at most 20
// characters), or an empty string when the dialog was cancelled. A name
// longer than kMaxPickedName (with the kind's default extension, when a kind
// is given) is refused with a message and the dialog stays open.
std::string pickFile(std::optional<FileKind> kind = std::nullopt);
// Which button closed the last pickFile (0 the first, 1 the second).
int pickedButton();

enum class FileKind { Route, FlightLog, Track, CostingReport, AirportData, FaaForm, GpsUpload };

// Opens the dialog, picks, closes it. Returns the plain path (see
// filePath) with the kind's default extension applied when a kind is
// given, or empty when cancelled, when no name was given or the drive is
// not available (the problem is shown).
std::string chooseFile(std::string title, std::string_view pattern, std::vector<FileButton> buttons,
                       std::optional<FileKind> kind = std::nullopt, bool tall = false);
// Appends the kind's extension (".RTE", ".LOG", ".TRK", ".CST", ".APT",
// ".FAA", ".TRB") when the file name has no "." anywhere.
std::string withDefaultExtension(std::string name, FileKind kind);

// The path on this machine for a DOS-style name ("C:ROUTE1.RTE",
// "ROUTE1.RTE", "A:X.LOG"). Backslashes become slashes; an existing file
// whose name differs only in letter case is found. Empty, with `problem`
// set, for a drive that is not mapped.
std::string filePath(std::string_view dosName, std::string* problem = nullptr);

// Names never lead off their drive: a leading "/" starts at the drive's
// folder, and a name whose ".." climbs out of it is refused (empty, with
// `problem` set) like an unmapped drive.
//
// Whether a path as filePath gives them (kept in session files) lies inside
// the working directory or the folder of a drive DRIVES.TXT maps.
bool onADrive(std::string_view path);

// DOS-style wildcard match of a file name ("*" any run, "?" one
// character), ignoring letter case; "*.*" matches every name.
bool wildcardMatch(std::string_view pattern, std::string_view name);

// The picker's list as it stands (for tests and callers).
struct FileListState {
    int count = 0;
    int first = 0;
    int selected = 0;
    char drive = 'C';
    std::vector<std::string> names;  // sorted
};
const FileListState& fileList();

// Fills a list of names matching `pattern` in `dir`: at most 1364, in
// directory order, then exchange-sorted byte-wise.
std::vector<std::string> listMatching(const std::string& dir, std::string_view pattern);

}  // namespace cw::ui
