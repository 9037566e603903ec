#include "ui/file_picker.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <utility>

#include "memory/swap_store.h"
#include "platform/files.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/messages.h"
#include "ui/tk_draw.h"

namespace cw::ui {

namespace fs = std::filesystem;

namespace {

constexpr int kActionPickerButton = kFileDialogButtonActions.first;  // and the next for a second button
constexpr int kListBytes = memory::kSwapBufferBytes;
constexpr int kMaxTypedName = 80;

PickerState& ps() { return Context::current().picker; }

// The names the picker lists and hands back are relative to the toolkit's
// folder, as they were to the working directory.
fs::path inFolder(const fs::path& name) { return Context::current().pathOf(name); }

// Drive C:'s directory as the dialog shows it.
std::string folderText() {
    const fs::path& folder = Context::current().folder();
    std::error_code ec;
    return folder == "." ? fs::current_path().string() : fs::absolute(folder, ec).lexically_normal().string();
}

std::string trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ') ++a;
    while (b > a && s[b - 1] == ' ') --b;
    return std::string(s.substr(a, b - a));
}

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The drives DRIVES.TXT maps, letter and folder, in its order; what kept
// it from being read goes to `problem`.
std::vector<std::pair<char, std::string>> mappedDrives(std::string* problem = nullptr) {
    std::vector<std::pair<char, std::string>> drives;
    const auto text =
        platform::readTextFile(Context::current().pathOf("DRIVES.TXT"), platform::kMaxSettingsTextBytes, problem);
    if (!text) return drives;
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string t = trim(line);
        if (t.size() >= 3 && t[0] != '#' && t[1] == '=') drives.emplace_back(upper(t[0]), trim(t.substr(2)));
    }
    return drives;
}

// The directory a drive letter stands for; nullopt when it is not mapped.
std::optional<std::string> driveDirectory(char letter) {
    letter = upper(letter);
    if (letter == 'C') return std::string(".");
    for (const auto& [l, dir] : mappedDrives())
        if (l == letter) return dir;
    return std::nullopt;
}

std::string driveProblem(char letter) {
    std::string problem;
    (void)mappedDrives(&problem);
    if (!problem.empty()) return problem + ". Drive " + upper(letter) + ": is not set up.";
    return std::string("Drive ") + upper(letter) + ": is not set up. Name its directory in DRIVES.TXT.";
}

std::string_view recordName(int i) {
    const char* p = reinterpret_cast<const char*>(ps().records + i * kListRecordBytes + kListNameOffset);
    return std::string_view(p, strnlen(p, kMaxPickedName));
}

Control* pickerField() {
    Window* w = topWindow();
    if (!w) return nullptr;
    for (Control& c : w->controls)
        if (c.kind == ControlKind::TextField) return &c;
    return nullptr;
}

std::string padded(std::string_view s, size_t n) {
    std::string r(s.substr(0, n));
    r.resize(n, ' ');
    return r;
}

void showSelected() {
    PickerState& s = ps();
    Control* f = pickerField();
    if (f && s.list.count > 0) f->text = padded(recordName(s.list.selected), 20);
}

void drawList() {
    PickerState& s = ps();
    std::string dir = s.dirText;
    constexpr size_t kDirRoom = 21;  // what fits after "Dir: " inside the dialog
    if (dir.size() > kDirRoom) dir = "..." + dir.substr(dir.size() - (kDirRoom - 3));
    tk::hidden([&] {
        tk::text(FontId::System16, padded("Dir: " + dir, 26), 1, 15, 230, 110);
        for (int k = 0; k < kListRows; ++k) {
            const int i = s.list.first + k;
            const int y = 135 + 16 * k;
            // The highlight is 15 wide, or as wide as a longer name; the rest
            // of the row is blanked over what a longer name left there.
            const bool has = i < s.list.count;
            const std::string name = padded(has ? recordName(i) : std::string_view(), kMaxPickedName);
            const size_t lit = has && i == s.list.selected ? std::max<size_t>(15, recordName(i).size()) : 0;
            tk::text(FontId::System16, name.substr(0, lit), 15, 1, 240, y);
            tk::text(FontId::System16, name.substr(lit), 1, 15, 240 + 8 * static_cast<int>(lit), y);
        }
    });
    if (Window* w = topWindow()) drawControls(*w);
}

void readList(const std::string& dir, std::string_view pattern) {
    PickerState& s = ps();
    const std::vector<std::string> names = listMatching(inFolder(dir).string(), pattern);
    std::memset(s.records, 0, kMaxListEntries * kListRecordBytes);
    s.list.count = static_cast<int>(names.size());
    for (int i = 0; i < s.list.count; ++i)
        std::memcpy(s.records + i * kListRecordBytes + kListNameOffset, names[i].data(), names[i].size());
}

// A name the dialog cannot give back whole (with the default extension it
// will get) is refused with a message rather than cut.
bool nameTooLong(std::string_view text) {
    std::string name = trim(text);
    if (name.size() >= 2 && name[1] == ':') name = trim(name.substr(2));
    if (ps().kind) name = withDefaultExtension(name, *ps().kind);
    if (name.size() <= static_cast<size_t>(kMaxPickedName)) return false;
    showProblemText("The file name " + name + " is longer than " + std::to_string(kMaxPickedName) +
                    " characters. Give a shorter name.");
    return true;
}

// The text field's action: read the list for a pattern, or accept a name.
int fillList() {
    PickerState& s = ps();
    Control* f = pickerField();
    if (!f) return kCarryOn;
    std::string pat = f->text;
    const size_t colon = pat.find(':');
    if (colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(pat[colon - 1]))) {
        const char letter = upper(pat[colon - 1]);
        const auto dir = driveDirectory(letter);
        if (!dir) {
            showProblemText(driveProblem(letter));
            return kCarryOn;
        }
        s.list.drive = letter;
        s.dirText = letter == 'C' ? folderText() : *dir;
        pat[colon - 1] = ' ';
        pat[colon] = ' ';
        f->text = pat;
    }
    const std::string trimmed = trim(pat);
    if (trimmed.find_first_of("*?") == std::string::npos) return nameTooLong(trimmed) ? kCarryOn : kDone;
    readList(*driveDirectory(s.list.drive), trimmed);
    s.list.first = 0;
    s.list.selected = 0;
    showSelected();
    drawList();
    return kCarryOn;
}

int navigate(int code) {
    FileListState& l = ps().list;
    if (l.count == 0) return kCarryOn;
    switch (code) {
        case kNavPageBack:
            if (l.first > 0) {
                l.first = std::max(l.first - 10, 0);
                l.selected = std::max(l.selected - 10, 0);
            }
            break;
        case kNavPageForward:
            if (l.first + 20 < l.count) {
                l.first += 10;
                l.selected += 10;
            } else if (l.first + 10 < l.count) {
                l.first = l.count - 10;
                l.selected = l.count - 1;
            }
            break;
        case kNavLineBack:
            l.selected = std::max(l.selected - 1, 0);
            if (l.selected < l.first) l.first = l.selected;
            break;
        case kNavLineForward:
            l.selected = std::min(l.selected + 1, l.count - 1);
            if (l.selected > l.first + 9) ++l.first;
            break;
        default: return kCarryOn;
    }
    showSelected();
    drawList();
    return kCarryOn;
}

int clickList(int x, int y) {
    FileListState& l = ps().list;
    if (x > 230 && x < 410 && y > 135 && y < 295) {
        const int i = l.first + (y - 135) / 16;
        if (i < l.count) {
            l.selected = i;
            showSelected();
            drawList();
        }
    }
    return kCarryOn;
}

}  // namespace

bool wildcardMatch(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*") return true;
    // Iterative glob with one backtrack point for the last "*".
    size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || upper(pattern[p]) == upper(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<std::string> listMatching(const std::string& dir, std::string_view pattern) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        if (!it->is_regular_file(fec)) continue;
        const std::string name = it->path().filename().string();
        // Only names the dialog can give back whole.
        if (name.size() > static_cast<size_t>(kMaxPickedName) || !wildcardMatch(pattern, name)) continue;
        names.push_back(name);
        if (static_cast<int>(names.size()) >= kMaxListEntries) break;
    }
    // Exchange sort: each entry against every later one.
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            if (std::strcmp(names[i].c_str(), names[j].c_str()) > 0) std::swap(names[i], names[j]);
    return names;
}

Window fileDialog(std::string title, std::string_view pattern, std::vector<FileButton> buttons, bool tall) {
    Window w;
    w.left = 350;
    w.top = 170;
    w.right = 700;
    w.bottom = tall ? 890 : 760;
    w.frameColour = 1;
    w.bodyColour = 15;
    w.title = std::move(title);
    w.controls.push_back(textField(240, 300, 20, padded(pattern, 20), kActionPickerRefresh));
    // The field holds more than it shows, so that a name too long is refused whole, not cut.
    w.controls.back().capacity = kMaxTypedName;
    for (size_t i = 0; i < buttons.size() && i < 2; ++i) {
        const FileButton& b = buttons[i];
        const int x = tall ? 398 : (i == 0 ? 380 : 280);
        const int y = tall ? 395 : 327;
        int hot = -1;
        for (size_t k = 0; k < b.text.size(); ++k)
            if (upper(b.text[k]) == upper(b.hotLetter)) {
                hot = static_cast<int>(k);
                break;
            }
        w.controls.push_back(pushButton(x, y, b.text, hot, kActionPickerButton + static_cast<int>(i),
                                        letterKeys(b.hotLetter)));
    }
    w.controls.push_back(closeBox());
    w.controls.push_back(scrollBar(411, 131, 293));
    w.controls.push_back(keyHandler(kActionPickerKeys));
    w.controls.push_back(pointerHandler(kActionPickerClick));
    return w;
}

std::string pickFile(std::optional<FileKind> kind) {
    PickerState& s = ps();
    Control* f = pickerField();
    if (!f) return {};
    s.list = FileListState{};
    s.button = 0;
    s.kind = kind;
    s.dirText = folderText();
    // The tenth row ends on row 294: the frame goes round it.
    tk::hidden([] { tk::frame(230, 130, 410, 295, 1); });

    const bool suspended = memory::swapSuspend() == 0;
    // Without a suspension the list lives in our own buffer (locking a block
    // would overwrite the blocks locked below us).
    const memory::SwapHandle block = suspended ? memory::swapAlloc(kListBytes) : memory::SwapHandle{-1};
    s.records = block >= 0 ? memory::swapLock(block) : nullptr;
    if (!s.records) {
        s.fallback.assign(kListBytes, 0);
        s.records = s.fallback.data();
    }
    registerAction(kActionPickerRefresh, 1, [](int) { return fillList(); });
    registerKeyAction(kActionPickerKeys, 1, [](int, int code) { return navigate(code); });
    registerPointerAction(kActionPickerClick, 1, [](int, int x, int y) { return clickList(x, y); });
    registerAction(kActionPickerButton, 2, [](int offset) {
        ps().button = offset;
        const Control* field = pickerField();
        return field && nameTooLong(field->text) ? int{kCarryOn} : int{kDone};
    });

    fillList();
    const int result = runDialog();
    // Keep the names for fileList() after the block is gone.
    s.list.names.clear();
    for (int i = 0; i < s.list.count; ++i) s.list.names.emplace_back(recordName(i));

    if (block >= 0) {
        if (s.records != s.fallback.data()) memory::swapUnlock(block);
        memory::swapFree(block);
    }
    if (suspended) memory::swapResume();
    s.records = nullptr;
    s.fallback.clear();

    if (result != kDone) return {};
    f = pickerField();
    std::string name = std::string(1, s.list.drive) + ":" + trim(f ? f->text : "");
    if (name.size() > 20) name.resize(20);
    return name;
}

int pickedButton() { return ps().button; }

const FileListState& fileList() { return ps().list; }

std::string chooseFile(std::string title, std::string_view pattern, std::vector<FileButton> buttons,
                       std::optional<FileKind> kind, bool tall) {
    Window w = fileDialog(std::move(title), pattern, std::move(buttons), tall);
    openWindow(w);
    std::string dosName = pickFile(kind);
    closeWindow(w);
    if (dosName.size() <= 2) return {};
    if (kind) dosName = withDefaultExtension(dosName, *kind);
    std::string problem;
    std::string path = filePath(dosName, &problem);
    if (!problem.empty()) showProblemText(problem);
    return path;
}

std::string withDefaultExtension(std::string name, FileKind kind) {
    // Only the file's own name counts, not the directories before it.
    const size_t slash = name.find_last_of("/\\:");
    const std::string_view base = slash == std::string::npos ? std::string_view(name)
                                                             : std::string_view(name).substr(slash + 1);
    if (base.empty() || base.find('.') != std::string_view::npos) return name;
    static constexpr const char* kExt[] = {".RTE", ".LOG", ".TRK", ".CST", ".APT", ".FAA", ".TRB"};
    return name + kExt[static_cast<int>(kind)];
}

std::string filePath(std::string_view dosName, std::string* problem) {
    if (problem) problem->clear();
    std::string name(dosName);
    std::replace(name.begin(), name.end(), '\\', '/');
    char letter = 'C';
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        letter = upper(name[0]);
        name.erase(0, 2);
    }
    name = trim(name);
    // A drive's root is its folder, not this machine's.
    while (!name.empty() && name.front() == '/') name.erase(0, 1);
    if (name.empty()) return {};
    const auto dir = driveDirectory(letter);
    if (!dir) {
        if (problem) *problem = driveProblem(letter);
        return {};
    }
    const fs::path inside = fs::path(name).lexically_normal();
    if (inside.empty() || *inside.begin() == "..") {
        if (problem)
            *problem = std::string("The name ") + std::string(dosName) + " leads out of drive " + letter +
                       ":. Name a file on the drive.";
        return {};
    }
    fs::path path = letter == 'C' ? inside : fs::path(*dir) / inside;
    std::error_code ec;
    if (!fs::exists(inFolder(path), ec)) {
        // DOS names ignore letter case: use an existing file that matches.
        const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
        const std::string want = path.filename().string();
        for (fs::directory_iterator it(inFolder(parent), ec), end; !ec && it != end; it.increment(ec)) {
            const std::string have = it->path().filename().string();
            if (have.size() == want.size() &&
                std::equal(have.begin(), have.end(), want.begin(), [](char a, char b) { return upper(a) == upper(b); })) {
                path = path.has_parent_path() ? parent / have : fs::path(have);
                break;
            }
        }
    }
    return path.string();
}

namespace {
// Whether `path` names something inside `dir`, by name alone.
bool under(const fs::path& path, const fs::path& dir) {
    std::error_code ec;
    const fs::path p = fs::absolute(path, ec).lexically_normal();
    const fs::path d = fs::absolute(dir, ec).lexically_normal();
    auto pi = p.begin();
    for (const fs::path& part : d) {
        if (part.empty()) continue;  // the trailing "/" of a folder
        if (pi == p.end() || *pi != part) return false;
        ++pi;
    }
    return pi != p.end() && !pi->empty();
}
}  // namespace

bool onADrive(std::string_view path) {
    if (path.empty()) return false;
    const fs::path p = inFolder(fs::path(path));
    if (under(p, Context::current().folder())) return true;
    for (const auto& drive : mappedDrives())
        if (under(p, inFolder(drive.second))) return true;
    return false;
}

}  // namespace cw::ui
