// Costs: the aircraft's operating-cost lines (annual, hourly, per trip and
// fuel price), edited in place in a scrolling list.
#include <cmath>

#include "aircraft/aircraft.h"
#include "aircraft/screens/aircraft_screens.h"
#include "aircraft/widgets/screen_util.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/tk_draw.h"

namespace cw::aircraft::screens {

namespace {

using namespace cw::ui;

constexpr int kButtonsY = 306;
// A row: description (20), blank, cost (8, right-aligned), two blanks, the
// type letter at kTypeX and one blank, so that the letter never touches
// the list's edge.
constexpr int kX = 112, kCostX = 280, kTypeX = 360, kY = 116, kRowH = 16, kRows = 11, kChars = 33;
constexpr size_t kCostChars = 8;

// The cost in its 8 columns: with cents while they fit, else in whole
// units, so that a large cost never pushes the type letter out of the row.
std::string costText(int32_t cents) {
    const int64_t v = cents, a = v < 0 ? -v : v;
    const char* sign = v < 0 ? "-" : "";
    std::string t = format("%s%lld.%02lld", sign, static_cast<long long>(a / 100), static_cast<long long>(a % 100));
    if (t.size() > kCostChars) t = format("%s%lld", sign, static_cast<long long>((a + 50) / 100));
    if (t.size() > kCostChars) t = std::string(kCostChars, '*');
    return t;
}

struct CostList {
    std::vector<CostItem>& items;
    int top = 0, selected = 0;

    void draw() const {
        for (int r = 0; r < kRows; ++r) {
            int i = top + r;
            bool has = i < static_cast<int>(items.size());
            std::string text;
            if (has) {
                const auto& c = items[i];
                text = format("%-20.20s %8s  %c", c.description.c_str(), costText(c.amount_cents).c_str(),
                              costKindLetter(c.kind));
            }
            drawRow(kX, kY + r * kRowH, text, kChars, has && i == selected);
        }
    }
    void select(int i) {
        int n = static_cast<int>(items.size());
        if (n == 0) return;
        selected = std::clamp(i, 0, n - 1);
        if (selected < top) top = selected;
        if (selected >= top + kRows) top = selected - kRows + 1;
        draw();
    }
};

// Edits description, cost and kind in the row at y; false when abandoned with Esc.
bool editRow(int y, CostItem& item) {
    std::string fields[3] = {item.description, format("%7.2f", item.amount_cents / 100.0),
                             std::string(1, costKindLetter(item.kind))};
    const int xs[3] = {kX, kCostX, kTypeX}, widths[3] = {20, 8, 1};
    tk::hidden([&] { tk::fill(kX, y, kX + 8 * kChars - 1, y + 15, 15); });
    for (int f = 0; f < 3;) {
        int code = editField(xs[f], y, widths[f], fields[f], 0);
        tk::hidden([&] { tk::text(FontId::System16, fields[f], 0, 15, xs[f], y); });
        if (code == key::Esc) return false;
        if (code == key::ShiftTab || code == 1) f = std::max(0, f - 1);
        else ++f;
    }
    item.description = fields[0].substr(0, std::min<size_t>(fields[0].size(), 20));
    item.amount_cents = static_cast<int32_t>(std::clamp(std::trunc(parseLeadingDouble(fields[1]) * 100 + 0.5), -2147483648.0, 2147483647.0));
    item.kind = costKindFromLetter(fields[2].empty() ? ' ' : fields[2][0]);
    return true;
}

}  // namespace

int costsDialog(session::Session& session) {
    installAircraftNotices();
    auto& st = session.aircraftState();
    Aircraft& a = st.aircraft;
    CostList list{a.costs};
    Window w;
    w.left = 150;
    w.top = 150;
    w.right = 850;
    w.bottom = 780;
    w.frameColour = 1;
    w.bodyColour = 7;
    w.title = format("Costs - %s", trimRight(a.identity.make).c_str());
    w.labels = {label(kX, kY - 20, "Item"), label(kCostX + 8 * 4, kY - 20, "Cost"), label(kTypeX - 8, kY - 20, "Type")};
    w.controls = {placeholder(),
                  pushButton(kX, kButtonsY, "Add", 0, kActCosts + 0, letterKeys('a')),
                  pushButton(158, kButtonsY, "Edit", 0, kActCosts + 1, letterKeys('e')),
                  pushButton(212, kButtonsY, "Delete", 0, kActCosts + 2, letterKeys('d')),
                  pushButton(290, kButtonsY, "OK", 0, kActCosts + 3, letterKeys('o')),
                  pushButton(328, kButtonsY, "Cancel", 0, kActCosts + 4, letterKeys('c')),
                  scrollBar(kX + 8 * kChars + 8, kY - 2, kY + kRows * kRowH),
                  keyHandler(kActCosts),
                  pointerHandler(kActCosts),
                  closeBox()};
    registerAction(kActCosts, 5, [&](int off) -> int {
        switch (off) {
            case 0: {  // add at the end
                if (a.costs.size() >= kMaxCostItems) {
                    showText("You may not add any more lines to this screen.");
                    break;
                }
                int n = static_cast<int>(a.costs.size());
                if (n >= list.top + kRows) list.top = n - kRows + 1;
                list.draw();
                CostItem item{"", 0, 2};
                if (editRow(kY + (n - list.top) * kRowH, item)) {
                    a.costs.push_back(item);
                    list.selected = n;
                }
                list.draw();
                break;
            }
            case 1:
                if (list.selected < static_cast<int>(a.costs.size())) {
                    CostItem item = a.costs[list.selected];
                    if (editRow(kY + (list.selected - list.top) * kRowH, item)) a.costs[list.selected] = item;
                    list.draw();
                }
                break;
            case 2:
                if (list.selected < static_cast<int>(a.costs.size())) {
                    a.costs.erase(a.costs.begin() + list.selected);
                    list.selected = std::max(0, std::min(list.selected, static_cast<int>(a.costs.size()) - 1));
                    list.top = std::min(list.top, list.selected);
                    list.draw();
                }
                break;
            case 3: return kDone;
            case 4: return kCancelled;
        }
        return kCarryOn;
    });
    registerKeyAction(kActCosts, 1, [&](int, int code) -> int {
        int step = code == kNavLineBack ? -1 : code == kNavLineForward ? 1 : code == kNavPageBack ? -kRows
                 : code == kNavPageForward ? kRows : 0;
        if (step) list.select(list.selected + step);
        return kCarryOn;
    });
    registerPointerAction(kActCosts, 1, [&](int, int x, int y) -> int {
        if (x >= kX && x < kX + 8 * kChars && y >= kY && y < kY + kRows * kRowH) {
            int i = list.top + (y - kY) / kRowH;
            if (i < static_cast<int>(a.costs.size())) list.select(i);
        }
        return kCarryOn;
    });
    openWindow(w);
    list.draw();
    int r = runDialog();
    closeWindow(w);
    registerAction(kActCosts, 5, {});
    registerKeyAction(kActCosts, 1, {});
    registerPointerAction(kActCosts, 1, {});
    if (r == kDone) {
        (void)session.saveAircraft();
        return kDone;
    }
    (void)session.loadAircraft();
    return kCancelled;
}

}  // namespace cw::aircraft::screens
