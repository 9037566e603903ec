// Basic Data (identity, fuel, climb and descent figures, hours) and the
// cruise Defaults dialog.
#include <cctype>
#include <cmath>

#include "aircraft/aircraft.h"
#include "aircraft/engineer.h"
#include "aircraft/screens/aircraft_screens.h"
#include "aircraft/widgets/screen_util.h"
#include "ui/draw.h"
#include "ui/tk_draw.h"

namespace cw::aircraft::screens {

namespace {

using namespace cw::ui;

constexpr int kLabelX = 40, kFieldX = 232, kTop = 44, kRowStep = 24;

// The Basic Data fields in screen order.
enum Field {
    fMake, fModel, fReg, fEquip, fColour, fFuel, fClimbRate, fClimbSpeed, fMaxAlt, fRoc, fTaxi, fDescentSpeed,
    fAnnual, fOverhaul, fType, fDescentRate, fIcaoType, kFieldCount
};

struct FieldSpec {
    const char* label;
    int width;
};
constexpr FieldSpec kFields[kFieldCount] = {
    {"Make", 14}, {"Model", 10}, {"Registration", 8}, {"Equipment Code", 3}, {"Color", 19},
    {"Usable Fuel", 5}, {"Normal Climb Rate", 5}, {"Normal Climb Speed", 5}, {"Max Operating Altitude", 5},
    {"ROC @ Max Oper. Alt", 5}, {"Taxi-Takeoff Fuel", 6}, {"Normal Descent Speed", 5},
    {"Annual Operating Hours", 5}, {"Hours between Overhaul", 5}, {"Type", 2}, {"Descent Rate", 5},
    {"ICAO Type Designator", 4},
};

int fieldY(int i) { return kTop + kRowStep * i; }

std::string initialText(const Aircraft& a, int i) {
    const auto& b = a.basics;
    switch (i) {
        case fMake: return a.identity.make;
        case fModel: return a.identity.model;
        case fReg: return a.identity.registration;
        case fEquip: return b.equipment_code;
        case fColour: return b.colour;
        case fFuel: return format("%-5ld", static_cast<long>(b.usable_fuel));
        case fClimbRate: return format("%-5d", b.climb_rate_fpm);
        case fClimbSpeed: return format("%-5d", b.climb_speed_kt);
        case fMaxAlt: return format("%-5ld", static_cast<long>(b.max_altitude_ft));
        case fRoc: return format("%-5d", b.max_altitude_roc_fpm);
        case fTaxi: return format("%-6.1f", b.taxi_fuel_tenths / 10.0);
        case fDescentSpeed: return format("%-5d", b.descent_speed_kt);
        case fAnnual: return format("%-5d", b.annual_hours);
        case fOverhaul: return format("%-5d", b.overhaul_hours);
        case fType: return a.identity.type;
        case fDescentRate: return format("%-5ld", static_cast<long>(a.descent_rate_fpm));
        // What the flight plan would say: the stored designator, else the
        // one the make and model give.
        case fIcaoType: return b.icao_type.empty() ? icaoTypeDesignator(a.identity).value_or("") : b.icao_type;
    }
    return {};
}

int16_t asInt16(long v) { return static_cast<int16_t>(std::clamp<long>(v, -32768, 32767)); }
int32_t asInt32(long v) { return static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX)); }

void storeFields(Aircraft& a, const std::vector<Control>& c) {
    auto& b = a.basics;
    auto text = [&](int i, size_t width) {
        const std::string& s = c[i].text;
        return s.substr(0, std::min(s.size(), width));
    };
    a.identity.make = text(fMake, 14);
    a.identity.model = text(fModel, 10);
    a.identity.registration = text(fReg, 8);
    b.equipment_code = text(fEquip, 3);
    b.colour = text(fColour, 19);
    b.usable_fuel = asInt32(fieldLong(c[fFuel]));
    b.climb_rate_fpm = asInt16(fieldLong(c[fClimbRate]));
    b.climb_speed_kt = asInt16(fieldLong(c[fClimbSpeed]));
    b.max_altitude_ft = asInt32(fieldLong(c[fMaxAlt]));
    b.max_altitude_roc_fpm = asInt16(fieldLong(c[fRoc]));
    b.taxi_fuel_tenths = asInt16(static_cast<long>(std::clamp(std::trunc(fieldDouble(c[fTaxi]) * 10), -32768.0, 32767.0)));
    b.descent_speed_kt = asInt16(fieldLong(c[fDescentSpeed]));
    b.annual_hours = asInt16(fieldLong(c[fAnnual]));
    b.overhaul_hours = asInt16(fieldLong(c[fOverhaul]));
    a.identity.type = text(fType, 2);
    a.descent_rate_fpm = asInt32(fieldLong(c[fDescentRate]));
    std::string icao;
    for (char ch : text(fIcaoType, 4))
        if (std::isalnum(static_cast<unsigned char>(ch))) icao += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    b.icao_type = icao;
}

void drawUnitWords(int16_t fuel_units) {
    tk::hidden([&] {
        for (int f : {fFuel, fTaxi})
            tk::text(FontId::System16, fuelUnitWord(fuel_units), 0, 7, kFieldX + 8 * 6 + 16, fieldY(f));
    });
}

}  // namespace

int basicDataDialog(session::Session& session) {
    installAircraftNotices();
    auto& st = session.aircraftState();
    (void)session.loadAircraft();  // unsaved edits made elsewhere are dropped
    const std::string reg_on_entry = st.aircraft.identity.registration;
    Window w;
    w.left = 31;
    w.top = 21;
    w.right = 969;
    w.bottom = 979;
    w.frameColour = 1;
    w.bodyColour = 7;
    w.title = format("Basic Data - %s", trimRight(st.aircraft.identity.make).c_str());
    for (int i = 0; i < kFieldCount; ++i) {
        w.labels.push_back(label(kLabelX, fieldY(i), kFields[i].label));
        w.controls.push_back(textField(kFieldX, fieldY(i), kFields[i].width, initialText(st.aircraft, i), 0));
    }
    w.labels.push_back(label(440, 60, "Fuel Units"));
    const int kGallons = kFieldCount, kPounds = kFieldCount + 1;
    w.controls.push_back(optionButton(450, 88, "Gallons", kActBasic + 0, st.aircraft.fuel_units == 1));
    w.controls.push_back(optionButton(450, 112, "Lbs     ", kActBasic + 1, st.aircraft.fuel_units != 1));
    w.controls.push_back(pushButton(440, 400, "Save", 0, kActBasic + 2, letterKeys('s')));
    w.controls.push_back(pushButton(510, 400, "Cancel", 0, kActBasic + 3, letterKeys('c')));
    w.controls.push_back(closeBox());
    registerAction(kActBasic, 4, [&](int off) -> int {
        if (off <= 1) {
            // The unit takes effect at once.
            st.aircraft.fuel_units = off == 0 ? 1 : 0;
            w.controls[kGallons].flags = off == 0 ? kPressed : 0;
            w.controls[kPounds].flags = off == 1 ? kPressed : 0;
            tk::hidden([&] {
                drawControl(w, kGallons);
                drawControl(w, kPounds);
            });
            drawUnitWords(st.aircraft.fuel_units);
            return kCarryOn;
        }
        if (off == 3) return kCancelled;
        storeFields(st.aircraft, w.controls);
        switch (saveBasicData(st, reg_on_entry)) {
            case BasicDataSave::Saved: return kDone;
            case BasicDataSave::NoRegistration: showText(kNoRegistrationMessage); break;
            case BasicDataSave::RegistrationExists: showText(kRegistrationExistsMessage); break;
            case BasicDataSave::BadRegistration: showText(kBadRegistrationMessage); break;
            case BasicDataSave::SaveFailed: break;  // the save reported it
        }
        return kCarryOn;
    });
    openWindow(w);
    drawUnitWords(st.aircraft.fuel_units);
    int r = runDialog();
    closeWindow(w);
    registerAction(kActBasic, 4, {});
    if (r != kDone) {
        st.aircraft.identity.registration = reg_on_entry;
        (void)session.loadAircraft();
        return kCancelled;
    }
    return kDone;
}

int defaultsDialog(session::Session& session) {
    installAircraftNotices();
    Aircraft& a = session.aircraft();
    const bool quick = a.basics.mode == PerformanceMode::QuickPerformance;
    const bool p1 = isFixedPitch(a.identity);
    Window w;
    w.left = 250;
    w.top = 300;
    w.right = 750;
    w.bottom = 700;
    w.frameColour = 1;
    w.bodyColour = 7;
    w.title = "Defaults";
    const int lx = px(250) + 20, fx = lx + 8 * 18 + 8, y0 = py(300) + 34;
    w.labels.push_back(label(lx, y0, "Default Altitude: "));
    w.controls.push_back(textField(fx, y0, 5, format("%-5ld", static_cast<long>(a.defaults.altitude_ft)), 0));
    if (quick) {
        w.labels.push_back(label(lx, y0 + 28, "   Default Power: "));
        w.controls.push_back(textField(fx, y0 + 28, 2, format("%-2d", a.defaults.power_pct), 0));
    } else {
        w.labels.push_back(label(lx, y0 + 28, "     Default RPM: "));
        w.controls.push_back(textField(fx, y0 + 28, 4, format("%-4d", a.defaults.rpm), 0));
        if (!p1) {
            w.labels.push_back(label(lx, y0 + 56, "      Default MP: "));
            w.controls.push_back(textField(fx, y0 + 56, 5, format("%-5.1f", a.defaults.mp_tenths / 10.0), 0));
        }
    }
    const size_t fields = w.controls.size();
    w.controls.push_back(pushButton(lx, y0 + 100, "OK", 0, kActDefaults + 0, letterKeys('o')));
    w.controls.push_back(pushButton(lx + 50, y0 + 100, "Cancel", 0, kActDefaults + 1, letterKeys('c')));
    w.controls.push_back(closeBox());
    registerAction(kActDefaults, 2, [](int off) { return off == 0 ? int{kDone} : int{kCancelled}; });
    openWindow(w);
    int r = runDialog();
    closeWindow(w);
    registerAction(kActDefaults, 2, {});
    if (r != kDone) return kCancelled;
    a.defaults.altitude_ft = asInt32(fieldLong(w.controls[0]));
    if (quick) {
        a.defaults.power_pct = asInt16(fieldLong(w.controls[1]));
    } else {
        a.defaults.rpm = asInt16(fieldLong(w.controls[1]));
        if (fields > 2)
            a.defaults.mp_tenths =
                defaultManifoldPressure(fieldDouble(w.controls[2]), a.identity, session.engineerCondition().pressure_alt_ft);
    }
    (void)session.saveAircraft();
    return kDone;
}

}  // namespace cw::aircraft::screens
