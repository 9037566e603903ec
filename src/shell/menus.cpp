#include "shell/menus.h"

#include <algorithm>
#include <cctype>

#include "ui/draw.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/save_under.h"
#include "ui/tk_draw.h"
#include "ui/window.h"

namespace cw::shell {

namespace tk = cw::ui::tk;
using cw::ui::FontId;
using cw::ui::kit;
namespace key = cw::ui::key;

namespace {

constexpr int kMenuWaitMs = 1000;

MenuItem item(std::string text, char hot, CommandId id, std::vector<MenuItem> sub = {}) {
    MenuItem m;
    m.text = std::move(text);
    m.hotKeys = ui::letterKeys(hot);
    m.command = id;
    const size_t exact = m.text.find(hot);
    if (exact != std::string::npos) {
        m.hotLetter = static_cast<int>(exact);
    } else {
        for (size_t i = 0; i < m.text.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(m.text[i])) == std::toupper(static_cast<unsigned char>(hot))) {
                m.hotLetter = static_cast<int>(i);
                break;
            }
    }
    m.sub = std::move(sub);
    return m;
}

MenuTitle title(std::string text, int x, std::vector<MenuItem> items) {
    MenuTitle t;
    t.hotKey = key::altLetter(text[0]);
    t.text = std::move(text);
    t.x = x;
    t.items = std::move(items);
    return t;
}

MenuBar buildMainBar() {
    using C = CommandId;
    return {
        title("File", 1,
              {item("New", 'N', C::New), item("Open", 'O', C::Open), item("Save", 'S', C::Save),
               item("Save As", 'v', C::SaveAs), item("Append", 'A', C::Append), item("Delete", 'D', C::Delete),
               item("Printer Setup", 'P', C::PrinterSetup), item("Edit File", 'E', C::EditFile),
               item("About Cirrowend", 'F', C::About), item("Exit", 'x', C::Exit)}),
        title("Aircraft", 49,
              {item("Select", 'S', C::SelectAircraft), item("Weight & Balance    F2", 'W', C::WeightBalance),
               item("Performance         F3", 'P', C::Performance)}),
        title("Chart", 129,
              {item("Scale Chart", 'S', C::ScaleChart), item("Redraw Chart", 'R', C::RedrawChart),
               item("Locate Waypoint", 'L', C::LocateWaypoint), item("Big Picture", 'B', C::BigPicture),
               item("Preferences", 'P', C::Preferences), item("User Waypoint", 'U', C::UserWaypoint),
               item("Size Map", 'z', C::SizeMap), item("Expand Chart", 'E', C::ExpandChart),
               item("Track", 'T', C::Track)}),
        title("Route", 185,
              {item("Quick Plan        F9", 'Q', C::QuickPlan),
               item("Automatic", 'A', C::Automatic,
                    {item("Great Circle         F5", 'G', C::GreatCircle),
                     item("Low Altitude Airways F6", 'L', C::LowAltitudeAirways),
                     item("Point to Point       F7", 'P', C::PointToPoint)}),
               item("Waypoint Info", 'W', C::WaypointInfo), item("Insert Waypoint", 'I', C::InsertWaypoint),
               item("Delete Waypoint", 'D', C::DeleteWaypoint), item("Flip Route ", 'F', C::FlipRoute),
               item("Profile           F4", 'P', C::Profile), item("Edit Route        F8", 'E', C::EditRoute)}),
        title("Weather", 241,
              {item("Wayfetch", 'a', C::Wayfetch), item("Contel DUAT", 'C', C::ContelDuat),
               item("Dial DUAT", 'D', C::DialDuat), item("Custom Weather", 'W', C::CustomWeather)}),
        title("Output", 313,
              {item("Flight Plan      F10", 'F', C::FlightPlan), item("Costing Report", 'R', C::CostingReport),
               item("FAA Form", 'A', C::FaaForm), item("ICAO Plan", 'I', C::IcaoPlan),
               item("Trimble Navigator", 'T', C::TrimbleNavigator), item("Print Chart", 'P', C::PrintChart),
               item("Export Route", 'E', C::ExportRoute), item("Import Route", 'm', C::ImportRoute)}),
        title("Help", 570, {item("Help", 'H', C::Help)}),
    };
}

// An open pull-down: where it is and what was under it.
struct Pulldown {
    const std::vector<MenuItem>* items = nullptr;
    int x = 0, y = 0;  // the position it was opened at (title or sub-menu origin)
    int longest = 0;
    int highlighted = -1;
    ui::SavedArea saved;
    bool open = false;

    platform::Rect box() const {
        const int n = static_cast<int>(items->size());
        return {x, y + 16, x + 8 * longest + 29, y + 20 * (n + 1) + 10};
    }
    // The item row under (px, py), or -1.
    int rowAt(int px, int py) const {
        const platform::Rect b = box();
        if (px < b.left || px > b.right || py < b.top || py > b.bottom) return -1;
        const int r = (py - (y + 21));
        if (r < 0) return -1;
        const int i = r / 20;
        return i < static_cast<int>(items->size()) ? i : -1;
    }
    bool inside(int px, int py) const {
        const platform::Rect b = box();
        return px >= b.left && px <= b.right && py >= b.top && py <= b.bottom;
    }
};

int longestText(const std::vector<MenuItem>& items) {
    size_t L = 0;
    for (const MenuItem& m : items) L = std::max(L, m.text.size());
    return static_cast<int>(L);
}

void drawItem(const Pulldown& p, int i) {
    const MenuItem& m = (*p.items)[i];
    const int row = p.y + 21 + 20 * i;
    const bool hl = i == p.highlighted;
    std::string text = m.text;
    text.resize(static_cast<size_t>(p.longest), ' ');
    const int fg = hl ? 15 : 0, bg = hl ? 0 : 15;
    tk::text(FontId::System16, text, fg, bg, p.x + 16, row + 5);
    if (m.hotLetter >= 0)
        tk::line(p.x + 16 + 8 * m.hotLetter, row + 20, p.x + 23 + 8 * m.hotLetter, row + 20, fg);
    // The tick column is cleared before a tick is drawn.
    tk::fill(p.x + 4, row + 7, p.x + 13, row + 16, 15);
    if (m.check) {
        tk::line(p.x + 5, row + 11, p.x + 5, row + 15, 0);
        tk::line(p.x + 5, row + 15, p.x + 12, row + 8, 0);
    }
    if (!m.sub.empty()) tk::text(FontId::System16, "\x10", fg, bg, p.x + 8 * (p.longest + 2), row + 5);
}

void openPulldown(Pulldown& p, const std::vector<MenuItem>& items, int x, int y, int highlighted) {
    p.items = &items;
    p.x = x;
    p.y = y;
    p.longest = longestText(items);
    p.highlighted = highlighted;
    const platform::Rect b = p.box();
    tk::hidden([&] {
        p.saved = ui::saveArea(b);
        tk::fill(b.left, b.top, b.right, b.bottom, 15);
        tk::frame(b.left + 1, b.top + 1, b.right - 1, b.bottom - 1, 0);
        for (int i = 0; i < static_cast<int>(items.size()); ++i) drawItem(p, i);
    });
    p.open = true;
}

void closePulldown(Pulldown& p) {
    if (!p.open) return;
    tk::hidden([&] { ui::restoreArea(p.saved); });
    p.open = false;
}

void highlight(Pulldown& p, int i) {
    if (i == p.highlighted) return;
    const int old = p.highlighted;
    p.highlighted = i;
    tk::hidden([&] {
        if (old >= 0) drawItem(p, old);
        if (i >= 0) drawItem(p, i);
    });
}

int titleAt(const MenuState& s, int x) {
    MenuBar* bar = s.bar;
    if (!bar) return -1;
    for (size_t i = 0; i < bar->size(); ++i) {
        const MenuTitle& t = (*bar)[i];
        if (t.x - 8 < x && x < t.x + 8 * (static_cast<int>(t.text.size()) + 1)) return static_cast<int>(i);
    }
    return -1;
}

int itemForKey(const std::vector<MenuItem>& items, int code) {
    for (size_t i = 0; i < items.size(); ++i)
        if (std::find(items[i].hotKeys.begin(), items[i].hotKeys.end(), code) != items[i].hotKeys.end())
            return static_cast<int>(i);
    return -1;
}

// Result of one pull-down's keyboard loop.
struct Outcome {
    std::optional<CommandId> chosen;
    int nav = 0;          // 0 done, 1 previous title, 2 next title
    int jumpTitle = -1;   // a click on another title
};

Outcome runPulldown(const MenuState& s, Pulldown& p, bool isSub) {
    Outcome out;
    for (;;) {
        int code = ui::readKey();
        if (code == key::None || code == key::Consumed) {
            int px, py;
            if (ui::takeLeftPress(px, py)) {
                // A click picks an item, moves to another title, or closes.
                const int row = p.rowAt(px, py);
                while (ui::stillHeld(px, py)) {
                }
                if (row >= 0) {
                    highlight(p, row);
                    code = key::Enter;
                } else if (py < 18 && titleAt(s, px) >= 0) {
                    out.jumpTitle = titleAt(s, px);
                    return out;
                } else {
                    return out;
                }
            } else {
                if (ui::closeRequest()) return out;
                ui::waitForInput(kMenuWaitMs);
                continue;
            }
        }
        const int n = static_cast<int>(p.items->size());
        int choose = -1;
        if (code == key::Up) {
            highlight(p, (p.highlighted + n - 1) % n);
        } else if (code == key::Down) {
            highlight(p, (p.highlighted + 1) % n);
        } else if (code == key::Left) {
            if (!isSub) out.nav = 1;
            return out;
        } else if (code == key::Right) {
            out.nav = 2;
            return out;
        } else if (code == key::Esc) {
            return out;
        } else if (code == key::Enter) {
            choose = p.highlighted;
        } else if (int i = itemForKey(*p.items, code); i >= 0) {
            highlight(p, i);
            choose = i;
        }
        if (choose < 0) continue;
        const MenuItem& m = (*p.items)[choose];
        if (m.sub.empty()) {
            out.chosen = m.command;
            return out;
        }
        Pulldown sub;
        openPulldown(sub, m.sub, p.x + 8 * p.longest + 8, p.y + 20 * choose - 7, 0);
        Outcome inner = runPulldown(s, sub, true);
        closePulldown(sub);
        if (inner.chosen || inner.nav || inner.jumpTitle >= 0) return inner;
        // Esc in the sub-menu: back to this menu.
    }
}

std::optional<CommandId> keyboardMenu(MenuState& s, int t) {
    s.visited.clear();
    const int count = static_cast<int>(s.bar->size());
    for (;;) {
        s.nav = 3;
        s.title = t;
        s.visited.push_back(t);
        MenuTitle& mt = (*s.bar)[t];
        Pulldown p;
        openPulldown(p, mt.items, mt.x, mt.y, 0);
        s.nav = 0;
        Outcome o = runPulldown(s, p, false);
        closePulldown(p);
        s.nav = o.nav;
        if (o.jumpTitle >= 0) {
            t = o.jumpTitle;
        } else if (o.nav == 2) {
            t = (t + 1) % count;
        } else if (o.nav == 1) {
            t = (t + count - 1) % count;
        } else {
            s.title = -1;
            s.nav = 0;
            return o.chosen;
        }
    }
}

}  // namespace

MenuBar& mainMenuBar(session::Session& session) {
    struct MainBar {
        MenuBar bar = buildMainBar();
    };
    return session.screenState<MainBar>().bar;
}

MenuItem* findMenuItem(MenuBar& bar, CommandId id) {
    for (MenuTitle& t : bar)
        for (MenuItem& m : t.items) {
            if (m.command == id) return &m;
            for (MenuItem& s : m.sub)
                if (s.command == id) return &s;
        }
    return nullptr;
}

void installMenuBar(MenuState& s, MenuBar* bar) {
    s.bar = bar;
    s.title = s.item = s.subItem = -1;
    s.nav = 0;
}

MenuBar* installedMenuBar(const MenuState& menus) { return menus.bar; }

void drawMenuBar(const MenuState& menus) {
    MenuBar* bar = menus.bar;
    tk::hidden([&] {
        tk::fill(0, 0, 639, 16, 15);
        tk::line(0, 16, 639, 16, 0);
        if (!bar) return;
        for (const MenuTitle& t : *bar) {
            tk::text(FontId::System16, t.text, t.fg, t.bg, t.x, t.y);
            tk::line(t.x, t.y + 13, t.x + 7, t.y + 13, t.fg);
        }
    });
}

bool isMenuHotKey(const MenuState& menus, int code) {
    MenuBar* bar = menus.bar;
    if (!bar || code == 0) return false;
    return std::any_of(bar->begin(), bar->end(), [code](const MenuTitle& t) { return t.hotKey == code; });
}

std::optional<CommandId> menuChoiceFromKey(MenuState& menus, int code) {
    MenuBar* bar = menus.bar;
    if (!bar) return std::nullopt;
    for (size_t i = 0; i < bar->size(); ++i)
        if ((*bar)[i].hotKey == code) return keyboardMenu(menus, static_cast<int>(i));
    return std::nullopt;
}

std::optional<CommandId> menuChoiceFromPointer(MenuState& s, int x, int y) {
    s.title = s.item = s.subItem = -1;
    s.nav = 0;
    if (!s.bar || y >= 18) return std::nullopt;
    int t = titleAt(s, x);
    if (t < 0) {
        // Wait for the release so it does not reach the screen below.
        int px, py;
        while (ui::stillHeld(px, py)) {
        }
        return std::nullopt;
    }
    Pulldown p, sub;
    int subOf = -1;
    auto show = [&](int title) {
        MenuTitle& mt = (*s.bar)[title];
        openPulldown(p, mt.items, mt.x, mt.y, -1);
        s.title = title;
    };
    show(t);
    int px = x, py = y;
    while (ui::stillHeld(px, py)) {
        if (py < 18) {
            const int nt = titleAt(s, px);
            if (nt >= 0 && nt != s.title) {
                closePulldown(sub);
                subOf = -1;
                closePulldown(p);
                show(nt);
            }
        }
        if (sub.open && sub.inside(px, py)) {
            highlight(sub, sub.rowAt(px, py));
            continue;
        }
        const int row = p.rowAt(px, py);
        if (row != p.highlighted) {
            if (sub.open && row >= 0) {
                closePulldown(sub);
                subOf = -1;
            }
            highlight(p, row);
            if (row >= 0 && !(*p.items)[row].sub.empty()) {
                openPulldown(sub, (*p.items)[row].sub, p.x + 8 * p.longest + 8, p.y + 20 * row - 7, -1);
                subOf = row;
            }
        }
        if (sub.open) highlight(sub, -1);
    }
    const int subItem = sub.open ? sub.highlighted : -1;
    const int item = p.highlighted;
    const int shownTitle = s.title;
    closePulldown(sub);
    closePulldown(p);
    if (py < 18 && shownTitle >= 0) return keyboardMenu(s, shownTitle);
    s.title = -1;
    if (subItem >= 0 && subOf >= 0) return (*p.items)[subOf].sub[subItem].command;
    if (item >= 0) return (*p.items)[item].command;
    return std::nullopt;
}

Command menuFromPointer(MenuState& menus, const session::Session& session, int x, int y) {
    auto id = menuChoiceFromPointer(menus, x, y);
    return id ? session.command(*id) : nullptr;
}

Command menuFromKey(MenuState& menus, const session::Session& session, int code) {
    auto id = menuChoiceFromKey(menus, code);
    return id ? session.command(*id) : nullptr;
}

const std::vector<int>& menuTitlesVisited(const MenuState& menus) { return menus.visited; }

}  // namespace cw::shell
