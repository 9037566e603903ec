// Key names, the keyboard mapping and the headless script language.
#include "platform/script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

namespace cw::platform {

namespace {

// A `character` of 0 marks a key that types nothing: characterWith passes the 0 through, and only
// the scan code tells such keys apart.
struct NamedKey {
    std::string_view name;
    uint8_t scanCode;
    uint8_t character;  // without modifiers
};

// Aliases such as Esc and Escape are separate rows with the same codes. The array size has to
// equal the number of rows: too small does not compile, too large adds rows with an empty name and
// scan code 0.
constexpr std::array<NamedKey, 30> kNamedKeys = {{
    {"Enter", scan::Enter, 13},   {"Return", scan::Enter, 13}, {"Esc", scan::Esc, 27},
    {"Escape", scan::Esc, 27},    {"Tab", scan::Tab, 9},       {"Space", scan::Space, ' '},
    {"Backspace", scan::Backspace, 8}, {"Insert", scan::Insert, 0}, {"Ins", scan::Insert, 0},
    {"Delete", scan::Delete, 0},  {"Del", scan::Delete, 0},    {"Home", scan::Home, 0},
    {"End", scan::End, 0},        {"PgUp", scan::PgUp, 0},     {"PgDn", scan::PgDn, 0},
    {"Up", scan::Up, 0},          {"Down", scan::Down, 0},     {"Left", scan::Left, 0},
    {"Right", scan::Right, 0},    {"F1", scan::F1, 0},         {"F2", scan::F2, 0},
    {"F3", scan::F3, 0},          {"F4", scan::F4, 0},         {"F5", scan::F5, 0},
    {"F6", scan::F6, 0},          {"F7", scan::F7, 0},         {"F8", scan::F8, 0},
    {"F9", scan::F9, 0},          {"F10", scan::F10, 0},       {"F11", 0x57, 0},
}};
// Held outside the table, so findNamedKey compares it separately after its loop.
constexpr NamedKey kF12{"F12", 0x58, 0};

// Folds ASCII letters only, whatever the locale. The length check comes first because the loop
// indexes both views by the length of `a`.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The pointer refers to constant static data, so it stays valid after the call; nullptr means the
// name is unknown.
const NamedKey* findNamedKey(std::string_view name) {
    for (const auto& k : kNamedKeys)
        if (equalsNoCase(k.name, name)) return &k;
    if (equalsNoCase(kF12.name, name)) return &kF12;
    return nullptr;
}

// The character a key press gives: none with Ctrl or Alt (the scan code
// carries the key), none for Shift-Tab (so it differs from Tab).
uint8_t characterWith(uint8_t scanCode, uint8_t character, uint8_t modifiers) {
    if (modifiers & (kModCtrl | kModAlt)) return 0;
    if (scanCode == scan::Tab && (modifiers & kModShift)) return 0;
    return character;
}

Event keyEvent(uint8_t scanCode, uint8_t character, uint8_t modifiers) {
    Event e;
    e.kind = EventKind::Key;
    e.scanCode = scanCode;
    e.modifiers = modifiers;
    e.character = characterWith(scanCode, character, modifiers);
    return e;
}

}  // namespace

// --- Keyboard mapping ------------------------------------------------------

uint8_t shiftFor(char c) {
    static constexpr std::string_view shifted = "~!@#$%^&*()_+{}|:\"<>?";
    if (c >= 'A' && c <= 'Z') return kModLeftShift;
    return shifted.find(c) != std::string_view::npos ? kModLeftShift : 0;
}

// shiftFor never yields Ctrl or Alt, so for characters 32 to 126 characterWith hands `c` through
// unchanged.
Event characterEvent(char c) {
    return keyEvent(scan::ofCharacter(c), static_cast<uint8_t>(c), shiftFor(c));
}

// Sorts keys into two groups. `text` keys leave the character at 0 and ask for the text event,
// unless Ctrl or Alt is held; `named` keys bring their character at once and never ask for text.
// Mixing them up would lose a character or deliver it twice.
KeyMapping mapHidKey(int usage, uint8_t modifiers, bool numLock) {
    const bool ctrlAlt = (modifiers & (kModCtrl | kModAlt)) != 0;
    auto text = [&](uint8_t scanCode) { return KeyMapping{scanCode, 0, !ctrlAlt}; };
    auto named = [&](uint8_t scanCode, uint8_t character) {
        return KeyMapping{scanCode, characterWith(scanCode, character, modifiers), false};
    };
    // Main block, in usage order from 1: digits 1..9, 0, then Enter ... '/'.
    static constexpr uint8_t kMain[] = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                                        0x0B, 0x1C, 0x01, 0x0E, 0x0F, 0x39, 0x0C, 0x0D, 0x1A,
                                        0x1B, 0x2B, 0x2B, 0x27, 0x28, 0x29, 0x33, 0x34, 0x35};
    // Keypad 1..9, 0, '.': navigation keys without Num Lock.
    static constexpr uint8_t kPad[] = {scan::End,  scan::Down, scan::PgDn,  scan::Left,
                                       0x4C,       scan::Right, scan::Home, scan::Up,
                                       scan::PgUp, scan::Insert, scan::Delete};
    // Letters run in alphabetical order from usage 4: usage 6 gives 'a' + 2, which is 'c'.
    if (usage >= 4 && usage <= 29) return text(scan::ofLetter(static_cast<char>('a' + usage - 4)));
    if (usage >= 30 && usage <= 56) {
        // The table has 27 entries, one for each usage from 30 to 56, so the index cannot run past
        // it. Usage 40 reads index 10, 0x1C, and leaves through the first case with character 13.
        const uint8_t sc = kMain[usage - 30];
        switch (usage) {
            case 40: return named(sc, 13);
            case 41: return named(sc, 27);
            case 42: return named(sc, 8);
            case 43: return named(sc, 9);
            default: return text(sc);
        }
    }
    // Relies on the scan codes from F1 to F10 being consecutive: usage 67 gives scan::F1 + 9. F11
    // and F12 lie outside that run and have their own cases below.
    if (usage >= 58 && usage <= 67) return named(static_cast<uint8_t>(scan::F1 + usage - 58), 0);
    switch (usage) {
        case 68: return named(0x57, 0);  // F11
        case 69: return named(0x58, 0);  // F12
        case 73: return named(scan::Insert, 0);
        case 74: return named(scan::Home, 0);
        case 75: return named(scan::PgUp, 0);
        case 76: return named(scan::Delete, 0);
        case 77: return named(scan::End, 0);
        case 78: return named(scan::PgDn, 0);
        case 79: return named(scan::Right, 0);
        case 80: return named(scan::Left, 0);
        case 81: return named(scan::Down, 0);
        case 82: return named(scan::Up, 0);
        case 84: return text(0x35);  // keypad '/'
        case 85: return text(0x37);  // keypad '*'
        case 86: return text(0x4A);  // keypad '-'
        case 87: return text(0x4E);  // keypad '+'
        case 88: return named(scan::Enter, 13);
        case 100: return text(0x56);  // the extra key left of Z on non-US boards
        default: break;
    }
    if (usage >= 89 && usage <= 99) {
        // Num Lock leaves the scan code alone and decides only how the character arrives. Usage 89
        // is index 0, scan::End: with Num Lock the digit follows as text, without it the key is
        // End with character 0.
        const uint8_t sc = kPad[usage - 89];
        return numLock ? text(sc) : named(sc, 0);
    }
    // The default mapping has scan code 0, which marks a key the program does not see.
    return {};
}

// Strips modifier prefixes from the front, then reads what is left as a single character or a
// table name. `name` is a local view, so shortening it does not touch the caller's text. `why` is
// written only on failure.
std::optional<Event> keyEventFromName(std::string_view name, std::string& why) {
    uint8_t mods = 0;
    bool explicitShift = false;
    // Each pass removes one prefix, so they may come in any order, and a repeated one changes
    // nothing because the bits are or-ed.
    for (;;) {
        auto prefix = [&](std::string_view p) {
            // The strict size comparison makes a prefix leave at least one character behind.
            // "Ctrl--" is therefore the minus key with Ctrl, and a bare "Ctrl-" is not stripped
            // but reported as an unknown key.
            if (name.size() > p.size() && equalsNoCase(name.substr(0, p.size()), p)) {
                name.remove_prefix(p.size());
                return true;
            }
            return false;
        };
        if (prefix("Shift-")) { mods |= kModLeftShift; explicitShift = true; }
        else if (prefix("Ctrl-")) mods |= kModCtrl;
        else if (prefix("Alt-")) mods |= kModAlt;
        else break;
    }
    // Reached only when the caller passes an empty name, since a prefix never consumes the last
    // character.
    if (name.empty()) {
        why = "missing key name";
        return std::nullopt;
    }
    if (name.size() == 1) {
        char c = name[0];
        // The casts keep bytes above 127 from comparing as negative numbers. A blank is refused
        // here too; its key is written "Space".
        if (static_cast<unsigned char>(c) <= 32 || static_cast<unsigned char>(c) > 126) {
            why = "unknown key \"" + std::string(name) + "\"";
            return std::nullopt;
        }
        // Makes "Shift-a" the same event as "A": character 'A' with the Shift bit.
        if (explicitShift && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        // The case of a letter says Shift only when it types; with Ctrl or
        // Alt the key is the same either way.
        if (!(mods & (kModCtrl | kModAlt))) mods |= shiftFor(c);
        return keyEvent(scan::ofCharacter(c), static_cast<uint8_t>(c), mods);
    }
    // The modifiers still affect the table's character: "Tab" gives 9, while "Shift-Tab" gives the
    // same scan code with character 0.
    if (const NamedKey* k = findNamedKey(name)) return keyEvent(k->scanCode, k->character, mods);
    why = "unknown key \"" + std::string(name) + "\"";
    return std::nullopt;
}

// --- Headless scripts ------------------------------------------------------

namespace {

// The returned views point into `s`, so they are valid only while its text lives. Runs of blanks
// produce no empty words.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        // Blanks at the end of the line leave j equal to i, and nothing is added.
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole word has to be a decimal number that fits an int. "-3" is accepted here and left to
// the caller's range check; "12x", "+5" and an overflowing value give nullopt.
std::optional<int> number(std::string_view w) {
    int v = 0;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || p != w.data() + w.size()) return std::nullopt;
    return v;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

constexpr int kMaxIdle = 10'000'000;

// Turns script text into steps, carrying the line number and the held buttons from line to line.
// An object is good for one run, because run() moves the steps out and resets nothing.
class Parser {
public:
    std::optional<std::vector<ScriptStep>> run(std::string_view text, std::string& error) {
        size_t pos = 0;
        // The comparison includes text.size() so that an empty script, or the empty rest after a
        // final newline, passes through once as a blank line; the break below then ends the loop.
        while (pos <= text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(pos, end - pos);
            // Accepts files with CR LF line ends; otherwise the CR would become part of the last
            // word or of typed text.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            // Counted before parsing, blank and comment lines included, so messages give the
            // number an editor shows, starting from 1.
            ++line_;
            std::string why;
            if (!parseLine(line, why)) {
                error = "script line " + std::to_string(line_) + ": " + why;
                return std::nullopt;
            }
            if (end == text.size()) break;
            pos = end + 1;
        }
        return std::move(steps_);
    }

private:
    void input(const Event& e) {
        ScriptStep s;
        s.kind = ScriptStep::Kind::Input;
        s.event = e;
        s.line = line_;
        steps_.push_back(std::move(s));
    }

    // Returns true for blank and comment lines without adding a step. A '#' starts a comment only
    // as the first non-blank character, so "type #1" types both characters.
    bool parseLine(std::string_view line, std::string& why) {
        std::string_view body = line;
        while (!body.empty() && (body.front() == ' ' || body.front() == '\t')) body.remove_prefix(1);
        if (body.empty() || body.front() == '#') return true;
        // `body` starts with a non-blank character here, so there is at least one word and w[0]
        // exists.
        const auto w = words(body);
        const std::string_view cmd = w[0];
        if (cmd == "key") {
            if (w.size() != 2) {
                why = "key needs one key name";
                return false;
            }
            auto e = keyEventFromName(w[1], why);
            if (!e) return false;
            input(*e);
            return true;
        }
        if (cmd == "type") {
            // The text is everything after "type" and one blank.
            std::string_view t = body.substr(4);
            // A lone "type", or one followed by a single blank, is refused; with two blanks it
            // types one space.
            if (t.size() < 2 || (t[0] != ' ' && t[0] != '\t')) {
                why = "type needs text";
                return false;
            }
            // Only the separating blank goes; further leading and trailing blanks are typed as
            // written.
            t.remove_prefix(1);
            for (char c : t) {
                const auto u = static_cast<unsigned char>(c);
                if (u < 32 || u > 126) {
                    why = "type takes plain ASCII text only";
                    return false;
                }
            }
            for (char c : t) input(characterEvent(c));
            return true;
        }
        if (cmd == "click" || cmd == "press" || cmd == "move" || cmd == "release")
            return parseMouse(cmd, w, why);
        if (cmd == "idle") {
            std::optional<int> n = w.size() == 2 ? number(w[1]) : std::nullopt;
            if (!n || *n < 0 || *n > kMaxIdle) {
                why = "idle needs a count of waits from 0 to " + std::to_string(kMaxIdle);
                return false;
            }
            // A count of 0 must not become a step: the player counts a wait before it compares, so
            // such a step would still use up one wait.
            if (*n > 0) {
                ScriptStep s;
                s.kind = ScriptStep::Kind::Idle;
                s.waits = *n;
                s.line = line_;
                steps_.push_back(std::move(s));
            }
            return true;
        }
        if (cmd == "shot") {
            // Taken from the line, not from the words, so a file name may contain blanks.
            const std::string_view file = trim(body.substr(4));
            // The name has to be longer than the extension, so ".png" alone is refused.
            const bool png = file.size() > 4 && equalsNoCase(file.substr(file.size() - 4), ".png");
            if (body.size() > 4 && body[4] != ' ' && body[4] != '\t') {
                why = "unknown command \"" + std::string(cmd) + "\"";
                return false;
            }
            if (!png) {
                why = "shot needs a file name ending in .png";
                return false;
            }
            ScriptStep s;
            s.kind = ScriptStep::Kind::Shot;
            s.file = std::string(file);
            s.line = line_;
            steps_.push_back(std::move(s));
            return true;
        }
        why = "unknown command \"" + std::string(cmd) + "\"";
        return false;
    }

    bool parseMouse(std::string_view cmd, const std::vector<std::string_view>& w, std::string& why) {
        const std::string name(cmd);
        std::optional<int> x = w.size() >= 3 ? number(w[1]) : std::nullopt;
        std::optional<int> y = w.size() >= 3 ? number(w[2]) : std::nullopt;
        if (!x || !y) {
            why = name + " needs X and Y";
            return false;
        }
        if (!Framebuffer::inside(*x, *y)) {
            why = name + " position " + std::to_string(*x) + "," + std::to_string(*y) +
                  " is outside the 640 x 480 screen";
            return false;
        }
        bool right = false;
        uint8_t mods = 0;
        // The words may come in any order and may repeat. The left button is the default and has
        // no word of its own.
        for (size_t i = 3; i < w.size(); ++i) {
            if (w[i] == "right") right = true;
            else if (w[i] == "alt") mods |= kModAlt;
            else if (w[i] == "ctrl") mods |= kModCtrl;
            else if (w[i] == "shift") mods |= kModLeftShift;
            else {
                why = "unknown word \"" + std::string(w[i]) + "\" after " + name;
                return false;
            }
        }
        Event e;
        e.kind = EventKind::Mouse;
        // The screen check above guarantees that both coordinates fit in int16_t.
        e.x = static_cast<int16_t>(*x);
        e.y = static_cast<int16_t>(*y);
        e.modifiers = mods;
        const uint8_t button = right ? kRightButton : kLeftButton;
        const uint8_t pressBit = right ? kRightPress : kLeftPress;
        const uint8_t releaseBit = right ? kRightRelease : kLeftRelease;
        if (cmd == "move") {
            if (right) {
                why = "move takes no button word; the held buttons move along";
                return false;
            }
            // A move has no transition, only the buttons still down. "press 10 10", "move 50 10",
            // "release 50 10" give events with the left button set, set and clear.
            e.buttons = held_;
            input(e);
            return true;
        }
        // A click passes through this block and the next with the same event object; input()
        // stores a copy each time, so the press keeps its values when the release overwrites them.
        if (cmd == "click" || cmd == "press") {
            held_ |= button;
            e.transitions = pressBit;
            e.buttons = held_;
            input(e);
        }
        if (cmd == "click" || cmd == "release") {
            // Clears only this button: a left click while the right one is held ends with the
            // right bit still set.
            held_ &= static_cast<uint8_t>(~button);
            e.transitions = releaseBit;
            e.buttons = held_;
            input(e);
        }
        return true;
    }

    std::vector<ScriptStep> steps_;
    int line_ = 0;
    uint8_t held_ = 0;  // buttons held between press and release, for moves
};

}  // namespace

// A fresh Parser for each call starts line numbers and held buttons at zero. The steps own their
// file names, so `text` need not outlive the call.
std::optional<std::vector<ScriptStep>> parseScript(std::string_view text, std::string& error) {
    return Parser().run(text, error);
}

// Only shots let the loop go round again; an input or an idle wait returns, so at most one event
// is queued per call.
PumpResult ScriptPlayer::wait(const Framebuffer& fb, std::deque<Event>& out) {
    while (next_ < steps_.size()) {
        const ScriptStep& s = steps_[next_];
        switch (s.kind) {
            case ScriptStep::Kind::Shot:
                // A failed shot is reported and the run goes on; the script's
                // reader finds the file missing.
                if (!writePng(fb, s.file))
                    std::fprintf(stderr, "script line %d: cannot write %s\n", s.line, s.file.c_str());
                // Advances whether or not the file was written, so a failed shot is not tried
                // again.
                ++next_;
                continue;
            case ScriptStep::Kind::Idle:
                // With `waits` at 3, three calls return Ok with no event, and the third moves on.
                // The counter is cleared for the next idle step.
                if (++idleUsed_ >= s.waits) {
                    idleUsed_ = 0;
                    ++next_;
                }
                return PumpResult::Ok;
            case ScriptStep::Kind::Input: {
                Event e = s.event;
                // Scripted mouse events move the remembered pointer. Keys get their position now,
                // not at parse time, because setPointer may have changed it between waits.
                if (e.kind == EventKind::Mouse) {
                    pointerX_ = e.x;
                    pointerY_ = e.y;
                } else {
                    e.x = static_cast<int16_t>(pointerX_);
                    e.y = static_cast<int16_t>(pointerY_);
                }
                out.push_back(e);
                ++next_;
                return PumpResult::Ok;
            }
        }
    }
    // Shots at the end of the script are still taken in this call before it returns Leave, and
    // later calls return Leave as well.
    return PumpResult::Leave;
}

}  // namespace cw::platform
