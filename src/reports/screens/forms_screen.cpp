// The FAA form dialog (printed as text or saved as ".FAA") and the ICAO
// form, drawn as a two-page form and printed as pictures through the
// printer channel. The fields stay as the pilot left them for the run; the
// pre-filled ones are filled afresh from the route at each opening.
#include <algorithm>
#include <span>

#include "aircraft/aircraft.h"
#include "aircraft/weight_balance.h"
#include "compute/legs.h"
#include "navdb/cycle.h"
#include "reports/flight_forms.h"
#include "reports/navlog.h"
#include "reports/screens/navlog_screen.h"
#include "reports/screens/output_commands.h"
#include "reports/screens/report_window.h"
#include "route/route.h"
#include "ui/draw.h"
#include "ui/messages.h"
#include "ui/printer_channel.h"
#include "ui/tk_draw.h"
#include "ui/window.h"

namespace cw::reports {

namespace {


// Where the ICAO form says "One Moment Please" while a page prints: right
// of its buttons, below the printed part of the screen.
constexpr int kIcaoMomentX = 472, kIcaoMomentY = 452;

struct FieldRef {
    std::string* text;
    int width;
};

// A dialog's text fields, tied to the form's strings.
struct FieldSet {
    std::vector<FieldRef> refs;
    std::vector<int> controls;  // control index of each field
    void add(ui::Window& w, int x, int y, std::string& text, int width) {
        refs.push_back({&text, width});
        controls.push_back(static_cast<int>(w.controls.size()));
        w.controls.push_back(ui::textField(x, y, width, text.substr(0, static_cast<size_t>(width)), 0));
    }
    void takeBack(const ui::Window& w) const {
        for (size_t i = 0; i < refs.size(); ++i) *refs[i].text = w.controls[static_cast<size_t>(controls[i])].text;
    }
};

ui::Label text16(int x, int y, std::string text) { return {x, y, std::move(text), 0, 15, 0}; }
ui::Label text8(int x, int y, std::string text) { return {x, y, std::move(text), 0, 15, 1}; }

ui::Window fullWindow(std::string title) {
    ui::Window w;
    w.left = 0;
    w.top = 0;
    w.right = 999;
    w.bottom = 999;
    w.title = std::move(title);
    w.controls = {ui::closeBox()};
    return w;
}

std::string effectiveDateText(const std::filesystem::path& dir) {
    auto cycle = navdb::navDataCycleNumber(dir);
    auto date = cycle ? navdb::navDataEffectiveDate(*cycle) : std::nullopt;
    return date ? *date : std::string();
}

// The checks, the computation and the pre-fill both forms start with.
bool prepare(session::Session& session, FormContext& ctx) {
    (void)session.loadAircraft();
    const aircraft::Aircraft& ac = session.aircraft();
    route::Route& route = session.route();
    auto why = withOneMoment([&] {
        return prepareForms(route, ac, session.ensureLoading(), session.userName(), session.legs(), ctx);
    });
    if (why) ui::showProblemText(*why);
    return !why;
}

// The countries the route passes through go in a remarks line unless the
// pilot wrote something else there.
void keepCountries(std::string& remark, const std::string& fresh) {
    if (remark.find_first_not_of(' ') == std::string::npos || remark.starts_with("Countries:")) remark = fresh;
}

void refreshFaa(FaaForm& f, const FaaForm& fresh) {
    // What the route gives is filled afresh; what the pilot typed stays.
    f.type = fresh.type;
    f.ident = fresh.ident;
    f.equipment = fresh.equipment;
    f.airspeed = fresh.airspeed;
    f.departure = fresh.departure;
    f.altitude = fresh.altitude;
    f.route = fresh.route;
    f.route_more = fresh.route_more;
    keepCountries(f.remarks[1], fresh.remarks[1]);
    f.destination[0] = fresh.destination[0];
    f.ete[0] = fresh.ete[0];
    f.fuel[0] = fresh.fuel[0];
    f.pilot[0] = fresh.pilot[0];
    f.colour = fresh.colour;
}

void refreshIcao(IcaoForm& f, const IcaoForm& fresh) {
    f.ident = fresh.ident;
    f.aircraft_type = fresh.aircraft_type;
    f.equipment = fresh.equipment;
    f.departure = fresh.departure;
    f.destination = fresh.destination;
    f.time = fresh.time;
    f.speed = fresh.speed;
    f.level = fresh.level;
    f.route = fresh.route;
    f.eet = fresh.eet;
    f.endurance = fresh.endurance;
    f.pilot = fresh.pilot;
    f.colour = fresh.colour;
    f.item15 = fresh.item15;
    f.route_more = fresh.route_more;
    f.other_info = fresh.other_info;
    keepCountries(f.remarks, fresh.remarks);
}

// A label above its field.
void boxed(ui::Window& w, FieldSet& fs, int x, int y, const char* label, std::string& text, int width) {
    w.labels.push_back(text8(x, y, label));
    fs.add(w, x, y + 12, text, width);
}

// Lines of the item-15 route on the form's first page (Copy takes it whole).
constexpr size_t kItem15Lines = 3;

// Breaks the item-15 route at blanks into lines of `width` characters.
std::vector<std::string> wrapWords(const std::string& s, size_t width, size_t max_lines) {
    std::vector<std::string> lines(1);
    size_t pos = 0;
    while (pos < s.size()) {
        size_t end = s.find(' ', pos);
        if (end == std::string::npos) end = s.size();
        const std::string word = s.substr(pos, end - pos);
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) {
            if (lines.size() == max_lines) {
                lines.back() += " ...";
                break;
            }
            lines.emplace_back();
        }
        if (!lines.back().empty()) lines.back() += ' ';
        lines.back() += word;
        pos = end + 1;
    }
    return lines;
}

// Rows of labels over their boxes, far enough apart that no box reaches
// the labels of the row below.
constexpr int kIcaoRow = 32, kIcaoBoxBelowLabel = 10;
// The route field's lines one pixel apart: each box whole.
constexpr int kRouteLinePitch = 21;

void boxedIcao(ui::Window& w, FieldSet& fs, int x, int y, const char* label, std::string& text, int width) {
    w.labels.push_back(text8(x, y, label));
    fs.add(w, x, y + kIcaoBoxBelowLabel, text, width);
}

ui::Window icaoPageOne(IcaoForm& f, FieldSet& fs) {
    ui::Window w = fullWindow("International Flight Plan");
    int y = 22;
    boxedIcao(w, fs, 8, y, "PRIORITY", f.priority, 2);
    boxedIcao(w, fs, 90, y, "ADDRESSEE(S)", f.addressees, 40);
    boxedIcao(w, fs, 426, y, "FILING TIME", f.filing_time, 6);
    boxedIcao(w, fs, 528, y, "ORIGINATOR", f.originator, 8);
    y += kIcaoRow;
    w.labels.push_back(text8(8, y, "3 MESSAGE TYPE"));
    w.labels.push_back(text16(8, y + kIcaoBoxBelowLabel, "( FPL"));
    boxedIcao(w, fs, 136, y, "7 AIRCRAFT IDENTIFICATION", f.ident, 11);
    boxedIcao(w, fs, 352, y, "8 FLIGHT RULES", f.flight_rules, 1);
    boxedIcao(w, fs, 480, y, "TYPE OF FLIGHT", f.flight_type, 1);
    y += kIcaoRow;
    boxedIcao(w, fs, 8, y, "9 NUMBER", f.number, 2);
    boxedIcao(w, fs, 96, y, "TYPE OF AIRCRAFT", f.aircraft_type, 10);
    boxedIcao(w, fs, 240, y, "WAKE TURB CAT", f.wake, 1);
    boxedIcao(w, fs, 360, y, "10 EQUIPMENT", f.equipment, 8);
    y += kIcaoRow;
    boxedIcao(w, fs, 8, y, "13 DEPARTURE AERODROME", f.departure, 4);
    boxedIcao(w, fs, 200, y, "TIME", f.time, 4);
    boxedIcao(w, fs, 280, y, "15 CRUISING SPEED", f.speed, 5);
    boxedIcao(w, fs, 430, y, "LEVEL", f.level, 5);
    y += kIcaoRow;
    w.labels.push_back(text8(8, y, "ROUTE"));
    for (size_t i = 0; i < f.route.size(); ++i)
        fs.add(w, 8, y + kIcaoBoxBelowLabel + kRouteLinePitch * static_cast<int>(i), f.route[i], 54);
    y += kIcaoBoxBelowLabel + kRouteLinePitch * static_cast<int>(f.route.size()) + 6;
    boxedIcao(w, fs, 8, y, "16 DESTINATION AERODROME", f.destination, 4);
    boxedIcao(w, fs, 216, y, "TOTAL EET", f.eet, 4);
    boxedIcao(w, fs, 330, y, "ALTN AERODROME", f.alternate, 4);
    boxedIcao(w, fs, 470, y, "2ND ALTN AERODROME", f.alternate2, 4);
    y += kIcaoRow + 6;
    w.labels.push_back(text8(8, y, "ROUTE AS FILED TODAY (ITEM 15, COPY TAKES IT WHOLE)"));
    const auto lines = wrapWords(f.item15, 76, kItem15Lines);
    for (size_t i = 0; i < lines.size(); ++i)
        w.labels.push_back(text16(8, y + 12 + 16 * static_cast<int>(i), lines[i]));
    return w;
}

void toggles(ui::Window& w, int x, int y, const char* label, const char* letters, std::span<bool> kept) {
    w.labels.push_back(text8(x, y, label));
    for (size_t i = 0; i < kept.size(); ++i)
        w.controls.push_back(ui::charToggle(x + 20 * static_cast<int>(i), y + 12, letters[i], kept[i] ? 1 : 0,
                                            kActionIcaoToggle));
}

ui::Window icaoPageTwo(IcaoForm& f, FieldSet& fs, std::vector<std::pair<int, bool*>>& toggle_refs) {
    ui::Window w = fullWindow("International Flight Plan - Supplementary Information");
    boxed(w, fs, 8, 30, "18 OTHER INFORMATION", f.other_info, 60);
    boxed(w, fs, 8, 80, "19 ENDURANCE", f.endurance, 4);
    boxed(w, fs, 140, 80, "PERSONS ON BOARD", f.persons, 3);
    auto add = [&](int x, int y, const char* label, const char* letters, auto& arr) {
        const int first = static_cast<int>(w.controls.size());
        toggles(w, x, y, label, letters, arr);
        for (size_t i = 0; i < arr.size(); ++i) toggle_refs.push_back({first + static_cast<int>(i), &arr[i]});
    };
    add(300, 80, "EMERGENCY RADIO: UHF VHF ELBA", "UVE", f.radio);
    add(8, 130, "SURVIVAL EQUIP: POLAR DESERT MARITIME JUNGLE", "PDMJ", f.survival);
    add(400, 130, "JACKETS: LIGHT FLOUR UHF VHF", "LFUV", f.jackets);
    w.labels.push_back(text8(8, 180, "DINGHIES"));
    boxed(w, fs, 8, 194, "NUMBER", f.dinghy_number, 2);
    boxed(w, fs, 80, 194, "CAPACITY", f.dinghy_capacity, 3);
    boxed(w, fs, 170, 194, "COVER", f.dinghy_cover, 1);
    boxed(w, fs, 240, 194, "COLOUR", f.dinghy_colour, 20);
    boxed(w, fs, 8, 240, "AIRCRAFT COLOUR AND MARKINGS", f.colour, 40);
    boxed(w, fs, 8, 290, "REMARKS", f.remarks, 60);
    boxed(w, fs, 8, 340, "PILOT IN COMMAND", f.pilot, 30);
    return w;
}

void showIcaoMoment(const std::string& text) {
    ui::tk::hidden([&] { ui::drawText(ui::FontId::System16, text, 0, 15, kIcaoMomentX, kIcaoMomentY); });
}

// Print: the whole form, page 1 then page 2, whichever is on screen; the
// other page is drawn over this one for its picture and taken away again.
// A page that does not go out (the problem was shown) ends the job.
void printIcaoPages(FormsState& forms) {
    showIcaoMoment(std::string(kOneMomentMessage));
    for (int page = 0; page < 2; ++page) {
        bool printed = false;
        if (page == forms.icao_page) {
            printed = ui::printPicture(0, 0, 639, 440);
        } else {
            FieldSet fs;
            std::vector<std::pair<int, bool*>> toggle_refs;
            ui::Window other = page == 0 ? icaoPageOne(forms.icao, fs) : icaoPageTwo(forms.icao, fs, toggle_refs);
            ui::openWindow(other);
            // Without the focus mark its close box takes on opening: the page
            // on screen has the focus on Print, outside the picture.
            other.focus = static_cast<int>(other.controls.size());
            ui::drawControl(other, 0);
            printed = ui::printPicture(0, 0, 639, 440);
            ui::closeWindow(other);
        }
        if (!printed) break;
    }
    showIcaoMoment(std::string(kOneMomentMessage.size(), ' '));
}

}  // namespace

FormsState& formsState(session::Session& session) { return session.screenState<FormsState>(); }

int faaFormCommand(session::Session& session) {
    FormContext ctx;
    if (!prepare(session, ctx)) return 2;
    FaaForm& f = formsState(session).faa;
    refreshFaa(f, prefillFaaForm(ctx));
    if (const std::string note = faaRouteOverflowNote(f); !note.empty()) ui::showProblemText(note);
    using W = FaaFieldWidths;
    ui::Window w = fullWindow("FAA Form");
    FieldSet fs;
    auto field = [&](int x, int y, const char* label, std::string& text, int width) {
        w.labels.push_back(text16(x, y, label));
        fs.add(w, x + 16 * 8 - 4, y, text, width);
    };
    field(8, 28, "1 TP", f.type, W::type);
    field(8, 50, "2 IDENT", f.ident, W::ident);
    field(8, 72, "3 TP/EQUIP", f.equipment, W::equipment);
    field(8, 94, "4 AIRSPEED", f.airspeed, W::airspeed);
    field(360, 28, "5 DEP", f.departure, W::departure);
    field(360, 50, "6 ETD", f.etd, W::etd);
    field(360, 72, "7 ALTITUDE", f.altitude, W::altitude);
    w.labels.push_back(text16(8, 120, "8 ROUTE OF FLIGHT"));
    for (int i = 0; i < 3; ++i) fs.add(w, 8, 140 + 20 * i, f.route[static_cast<size_t>(i)], W::route);
    auto pair = [&](int x, int y, const char* label, std::array<std::string, 2>& texts, int width) {
        w.labels.push_back(text16(x, y, label));
        fs.add(w, x + (x < 300 ? 124 : 88), y, texts[0], width);
        fs.add(w, x + (x < 300 ? 124 : 88), y + 20, texts[1], width);
    };
    pair(8, 206, "9 DESTINATION", f.destination, W::destination);
    pair(400, 206, "10 ETE", f.ete, W::ete);
    pair(8, 250, "12 FUEL", f.fuel, W::fuel);
    pair(400, 250, "13 ALTERN", f.alternates, W::alternates);
    pair(8, 294, "11 REMARKS", f.remarks, W::remarks);
    pair(440, 294, "15 SOULS", f.souls, W::souls);
    pair(8, 338, "14 PILOT", f.pilot, W::pilot);
    w.labels.push_back(text16(8, 384, "16 COLOR"));
    fs.add(w, 132, 384, f.colour, W::colour);
    w.controls.push_back(ui::pushButton(200, 440, "Print", 0, kActionFaaPrint, ui::letterKeys('p')));
    w.controls.push_back(ui::pushButton(360, 440, "File", 0, kActionFaaFile, ui::letterKeys('f')));
    const std::string user = session.userName();
    const std::string date = effectiveDateText(session.folder());
    ui::registerAction(kActionFaaPrint, 1, [&](int) {
        fs.takeBack(w);
        printReportText(faaFormPrintText(f, user, date));
        return ui::kCarryOn;
    });
    ui::registerAction(kActionFaaFile, 1, [&](int) {
        fs.takeBack(w);
        saveReportText("Save FAA report", "*.FAA", ui::FileKind::FaaForm, faaFormText(f, user, date));
        return ui::kCarryOn;
    });
    ui::openWindow(w);
    ui::kit().showCursor();
    ui::runDialog();
    ui::kit().hideCursor();
    fs.takeBack(w);
    ui::registerAction(kActionFaaPrint, 1, {});
    ui::registerAction(kActionFaaFile, 1, {});
    ui::closeWindow(w);
    return 2;
}

int icaoPlanCommand(session::Session& session) {
    FormContext ctx;
    if (!prepare(session, ctx)) return 2;
    FormsState& forms = formsState(session);
    refreshIcao(forms.icao, prefillIcaoForm(ctx));
    if (const std::string note = icaoRouteOverflowNote(forms.icao); !note.empty()) ui::showProblemText(note);
    forms.icao_page = 0;
    for (;;) {
        FieldSet fs;
        std::vector<std::pair<int, bool*>> toggle_refs;
        ui::Window w = forms.icao_page == 0 ? icaoPageOne(forms.icao, fs) : icaoPageTwo(forms.icao, fs, toggle_refs);
        w.controls.push_back(ui::pushButton(200, 448, "Print", 0, kActionIcaoPrint, ui::letterKeys('p')));
        w.controls.push_back(
            ui::pushButton(360, 448, forms.icao_page == 0 ? "Page 2" : "Page 1", 5, kActionIcaoPage, ui::letterKeys('g')));
        // The route as filed today goes to the clipboard, for a filing web
        // page or an electronic flight bag.
        if (forms.icao_page == 0) w.controls.push_back(ui::pushButton(40, 448, "Copy", 0, kActionIcaoCopy, ui::letterKeys('c')));
        bool turn = false;
        auto takeBack = [&] {
            fs.takeBack(w);
            for (auto& [index, kept] : toggle_refs) *kept = w.controls[static_cast<size_t>(index)].state != 0;
        };
        ui::registerAction(kActionIcaoPrint, 1, [&](int) {
            // The pages go out as pictures of the form, without its buttons;
            // "One Moment Please" stands beside them, outside the picture. The
            // other page is drawn from the form as this one's edits leave it.
            takeBack();
            printIcaoPages(forms);
            return ui::kCarryOn;
        });
        ui::registerAction(kActionIcaoCopy, 1, [&forms](int) {
            ui::kit().copyText(forms.icao.item15);
            return ui::kCarryOn;
        });
        ui::registerAction(kActionIcaoPage, 1, [&](int) {
            turn = true;
            return ui::kDone;
        });
        ui::registerAction(kActionIcaoToggle, 1, [&](int) {
            ui::Window* top = ui::topWindow();
            if (top && top->focus >= 0) {
                auto& c = top->controls[static_cast<size_t>(top->focus)];
                if (c.kind == ui::ControlKind::CharToggle) c.state = c.state ? 0 : 1;
            }
            return ui::kCarryOn;
        });
        ui::openWindow(w);
        ui::kit().showCursor();
        ui::runDialog();
        ui::kit().hideCursor();
        takeBack();
        ui::registerAction(kActionIcaoPrint, 1, {});
        ui::registerAction(kActionIcaoCopy, 1, {});
        ui::registerAction(kActionIcaoPage, 1, {});
        ui::registerAction(kActionIcaoToggle, 1, {});
        ui::closeWindow(w);
        if (!turn) break;
        forms.icao_page = 1 - forms.icao_page;
    }
    return 2;
}

}  // namespace cw::reports
