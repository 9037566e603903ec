// The FAA domestic and the ICAO flight-plan forms: their fields, the
// pre-fill from the route, the aircraft and the computed legs, the FAA
// form's text layout (printed and saved alike), the ICAO route field and
// the ICAO item-15 route string pilots file today. No screen code.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aircraft/aircraft.h"
#include "aircraft/weight_balance.h"
#include "compute/legs.h"
#include "route/route.h"

namespace cw::reports {

// What the pre-fill takes besides the route and the aircraft.
struct FormContext {
    const route::Route* route = nullptr;
    const aircraft::Aircraft* aircraft = nullptr;
    const std::vector<compute::RouteLeg>* legs = nullptr;
    int32_t fuel_on_board_tenths = 0;
    int32_t total_minutes = 0;  // the trip's flight time
    std::string user_name;
    std::string date_of_flight;  // "YYMMDD", today in UTC unless set
};

// Checks the forms' preconditions, computes the legs into `legs` and fills
// `ctx`; the message to show when the forms cannot be made.
[[nodiscard]] std::optional<std::string_view> prepareForms(route::Route& route, const aircraft::Aircraft& ac,
                                                           const aircraft::FlightLoading& loading,
                                                           std::string_view user_name,
                                                           std::vector<compute::RouteLeg>& legs, FormContext& ctx);

// --- FAA form ---------------------------------------------------------------

// Field texts; the widths are those of the form's boxes.
struct FaaForm {
    std::string type, ident, equipment, airspeed, departure, etd, altitude;
    std::array<std::string, 3> route;
    // The route of flight beyond the box's three lines: kept, printed and
    // saved as further lines of box 8, never dropped.
    std::vector<std::string> route_more;
    std::array<std::string, 2> destination, ete, remarks, fuel, alternates, pilot, souls;
    std::string colour;
};

struct FaaFieldWidths {
    static constexpr int type = 4, ident = 10, equipment = 11, airspeed = 12, departure = 10, etd = 10,
                         altitude = 10, route = 73, destination = 20, ete = 15, remarks = 36, fuel = 10,
                         alternates = 13, pilot = 36, souls = 11, colour = 15;
};

[[nodiscard]] FaaForm prefillFaaForm(const FormContext& ctx);

// The route of the intermediate points as it is filed, blank-separated
// ("SEA V23 OLM"; "RNAV GREAT CIRCLE DIRECT" first when the route holds an
// RNAV fix).
[[nodiscard]] std::string faaRouteDescription(const route::Route& route);
// Broken at the last blank that keeps a line within `width` characters (a
// word longer than a line is split); every line, nothing dropped.
[[nodiscard]] std::vector<std::string> breakAtBlanks(std::string_view text, size_t width);
// What the pilot is told when the route needs more than the box's three
// lines (empty when it fits).
[[nodiscard]] std::string faaRouteOverflowNote(const FaaForm& form);

// The form as text, each line ended by CR LF: the title, the boxes and the
// pilot's worksheet. `effective_date` is the navigation data's date text.
[[nodiscard]] std::string faaFormText(const FaaForm& form, std::string_view user_name, std::string_view effective_date);
// The printout: the same lines and a form feed.
[[nodiscard]] std::string faaFormPrintText(const FaaForm& form, std::string_view user_name,
                                           std::string_view effective_date);

// --- ICAO form --------------------------------------------------------------

struct IcaoForm {
    std::string priority = "FF", addressees, filing_time, originator;
    std::string ident, flight_rules = "I", flight_type = "G", number, aircraft_type, wake = "L", equipment;
    std::string departure, time;
    std::string speed, level;
    std::array<std::string, 8> route;
    std::string destination, eet, alternate, alternate2;
    std::string other_info;
    std::string endurance, persons;
    // The boxes a pilot strikes out: true keeps the item (carried on board).
    std::array<bool, 3> radio{true, true, true};          // UHF VHF ELBA
    std::array<bool, 4> survival{true, true, true, true};  // POLAR DESERT MARITIME JUNGLE
    std::array<bool, 4> jackets{true, true, true, true};   // LIGHT FLOUR UHF VHF
    std::string dinghy_number, dinghy_capacity, dinghy_cover, dinghy_colour;
    std::string colour, remarks, pilot;
    std::string item15;  // the route string as filed today, shown for copying
    // Points of the route that the route field's 8 lines could not hold
    // (item 15 always holds every one).
    std::vector<std::string> route_more;
};

// Item 10 (equipment and surveillance, "SG/C") of the FAA equipment suffix
// ("/G"); "S/N" for a suffix it does not know.
[[nodiscard]] std::string icaoEquipment(std::string_view faa_suffix);
// The level as item 15 writes it: "A065" below 18000 ft, "F085" above.
[[nodiscard]] std::string icaoLevel(int32_t altitude_ft);
// What the pilot is told when the route field could not hold every point.
[[nodiscard]] std::string icaoRouteOverflowNote(const IcaoForm& form);

[[nodiscard]] IcaoForm prefillIcaoForm(const FormContext& ctx);

// The form's route field: every intermediate point, without airways, as
// its identifier, RNAV fixes as VOR, radial and distance, position fixes as
// "DDMMNDDDMMW"; a new line when the next item would pass 53 characters; at
// most 8 lines of 54 characters; the points beyond go to `more`.
[[nodiscard]] std::array<std::string, 8> icaoRouteLines(const route::Route& route,
                                                        std::vector<std::string>* more = nullptr);

// The ICAO item-15 route: the cruising speed and level group ("N0110A065"),
// then the points with the airways between them and "DCT" between points
// not joined by an airway. RNAV fixes, position fixes and user waypoints
// (which air traffic control does not know) are given as coordinates.
[[nodiscard]] std::string icaoItem15(const route::Route& route, int tas_kt, int32_t altitude_ft);

// "HHMM" of minutes, and the fuel endurance as minutes (0 without a fuel flow).
[[nodiscard]] int32_t enduranceMinutes(int32_t fuel_on_board_tenths, int32_t fuel_flow_tenths);

}  // namespace cw::reports
