// cirro aircraft / perf / wb: the aircraft files, the performance model and
// weight and balance from the command line.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "aircraft/aircraft.h"
#include "aircraft/aircraft_text.h"
#include "aircraft/engineer.h"
#include "aircraft/performance.h"
#include "aircraft/weight_balance.h"
#include "cli/cli_util.h"
#include "cli/command_line.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;
namespace ac = cw::aircraft;
using cw::cli::Args;
using cw::cli::CommandLine;

void printNoticesOnStderr() {
    ac::setNoticeHandler([](std::string_view t) { std::cerr << "cirro: " << t << "\n"; });
}

std::string modeName(ac::PerformanceMode m) {
    switch (m) {
        case ac::PerformanceMode::Altitude: return "ALTITUDE";
        case ac::PerformanceMode::PercentPower: return "PERCENT POWER";
        case ac::PerformanceMode::QuickPerformance: return "QUICK PERFORMANCE";
    }
    return "mode " + std::to_string(static_cast<int>(m));
}

std::string printf1(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// Takes --dir and loads REG from it; prints why not and returns false.
bool loadNamed(const fs::path& dir, const std::string& reg, ac::Aircraft& out) {
    ac::FileDamage damage;
    if (ac::loadAircraftFile(dir, reg, out, &damage) != 0) {
        cw::cli::fail("no aircraft file for " + reg + " in " + dir.string(), 1);
        return false;
    }
    if (damage.damaged) std::cerr << "cirro: warning: the file of " << reg << " is damaged (" << damage.what << ")\n";
    return true;
}

// The command line of an aircraft command: its positional words and --dir DIR.
struct AircraftLine {
    CommandLine line;
    Args args;
    fs::path dir = ".";
    AircraftLine(const std::string& words, const std::string& usage, const std::string& summary, const char* what,
                 const char* help = "")
        : line(words, usage, summary) {
        if (what) line.positionals(args, what, help);
        line.path("--dir", dir, "the directory of the aircraft files (default: the working directory)");
    }
};

const char* kAircraftUsage = "aircraft list|build DESC.txt...|default REG [--dir DIR]";
const char* kPerfUsage = "perf REG ALT ISA POWER MP [--format text|json|csv] [--dir DIR]";
const char* kPerfSummary =
    "percent power, TAS and fuel flow of an aircraft (POWER is RPM, or percent in QUICK PERFORMANCE mode; MP in "
    "tenths of inHg)";
const char* kWbUsage = "wb REG [WEIGHT...] [--format text|json|csv] [--dir DIR]";
const char* kWbSummary = "weight and balance of a loading (weights in station order)";

int aircraftList(const Args& in) {
    AircraftLine l("aircraft list", "aircraft list [--dir DIR]", "list the aircraft files", nullptr);
    if (auto rc = l.line.parse(in)) return *rc;
    const fs::path& dir = l.dir;
    ac::AircraftList list = ac::scanAircraft(dir);
    for (const auto& s : list.skipped) std::cerr << "cirro: " << s << " is too short to be an aircraft file\n";
    std::printf("%-14s  %-10s  %-8s  %-4s  %-17s  %s\n", "Make", "Model", "Reg", "Type", "Mode", "Performance");
    for (const auto& id : list.entries) {
        ac::Aircraft a;
        bool loaded = ac::loadAircraftFile(dir, id.registration, a) == 0;
        std::printf("%-14s  %-10s  %-8s  %-4s  %-17s  %s\n", ac::trimRight(id.make).c_str(),
                    ac::trimRight(id.model).c_str(), ac::trimRight(id.registration).c_str(),
                    ac::trimRight(id.type).c_str(), loaded ? modeName(a.basics.mode).c_str() : "?",
                    loaded && ac::isPerformanceUsable(a) ? "usable" : "not usable");
    }
    return 0;
}

int aircraftBuild(const Args& in) {
    AircraftLine l("aircraft build", "aircraft build DESCRIPTION.txt... [--dir DIR]",
                   "build aircraft files from text descriptions", "DESCRIPTION.txt",
                   "the descriptions");
    if (auto rc = l.line.parse(in)) return *rc;
    const Args& args = l.args;
    const fs::path& dir = l.dir;
    if (args.empty()) return l.line.usageError();
    cw::cli::startWritingIn(dir, "its aircraft files");
    for (const auto& file : args) {
        auto bytes = cw::platform::readWholeFile(file);
        if (!bytes) return cw::cli::fail("cannot read " + file, 1);
        auto parsed = ac::parseAircraftText(std::string(bytes->begin(), bytes->end()));
        if (!parsed.aircraft) return cw::cli::fail(file + ": " + parsed.error, 1);
        if (ac::saveAircraftFile(dir, *parsed.aircraft) != 0) return 1;
        std::cout << "wrote " << (dir / (parsed.aircraft->identity.registration + ".AIR")).string() << "\n";
    }
    return 0;
}

int aircraftDefault(const Args& in) {
    AircraftLine l("aircraft default", "aircraft default REG [--dir DIR]",
                   "make an aircraft the default one (DEFAULT.DAT)", "REG",
                   "its registration");
    if (auto rc = l.line.parse(in)) return *rc;
    const Args& args = l.args;
    const fs::path& dir = l.dir;
    if (args.size() != 1) return l.line.usageError();
    ac::Aircraft a;
    if (!loadNamed(dir, args[0], a)) return 1;
    cw::cli::startWritingIn(dir, "DEFAULT.DAT");
    if (!ac::writeDefaultFile(dir, a.identity)) return cw::cli::fail("cannot write DEFAULT.DAT", 1);
    return 0;
}

int runAircraft(const Args& all) {
    printNoticesOnStderr();
    if (all.empty()) return cw::cli::fail("usage: cirro aircraft list|build|default ...");
    if (cw::cli::isHelpWord(all[0])) return cw::cli::printCommandHelp("aircraft");
    Args rest(all.begin() + 1, all.end());
    if (all[0] == "list") return aircraftList(rest);
    if (all[0] == "build") return aircraftBuild(rest);
    if (all[0] == "default") return aircraftDefault(rest);
    return cw::cli::fail("unknown aircraft command '" + all[0] + "'");
}

// The fitted tables hold for the engine settings the flight engineer offers
// for this aircraft (its data's RPM and manifold pressure, with a little
// room); outside them the linear fit gives negative power and fuel flow.
// Empty when the setting lies inside; else the message naming the bad value.
std::string outsideTheTables(const ac::Aircraft& a, long rpm, long mp_tenths) {
    if (a.basics.mode == ac::PerformanceMode::QuickPerformance) return {};
    ac::EngineerCondition condition;
    ac::EngineerRanges ranges;
    ac::resetCondition(a, condition, ranges);
    const std::string reg = ac::trimRight(a.identity.registration);
    if (rpm < ranges.power_min || rpm > ranges.power_max)
        return "POWER " + std::to_string(rpm) + " is outside the performance tables of " + reg + ": give " +
               std::to_string(ranges.power_min) + " to " + std::to_string(ranges.power_max) + " RPM";
    if (!ac::isFixedPitch(a.identity) && (mp_tenths < ranges.mp_floor || mp_tenths > ranges.mp_max))
        return "MP " + std::to_string(mp_tenths) + " is outside the performance tables of " + reg + ": give " +
               std::to_string(ranges.mp_floor) + " to " + std::to_string(ranges.mp_max) + " tenths of inHg";
    return {};
}

int runPerf(const Args& all) {
    printNoticesOnStderr();
    AircraftLine l("perf", kPerfUsage, kPerfSummary, "REG ALT ISA POWER MP",
                   "the aircraft, altitude (ft), ISA deviation (C), power and MP");
    cw::cli::Format format = cw::cli::Format::Text;
    l.line.format(format, true);
    if (auto rc = l.line.parse(all)) return *rc;
    const Args& args = l.args;
    const fs::path& dir = l.dir;
    if (args.size() != 5) return l.line.usageError();
    ac::Aircraft a;
    if (!loadNamed(dir, args[0], a)) return 1;
    if (!ac::isPerformanceUsable(a)) return cw::cli::fail(std::string(ac::kNotEnoughPointsMessage), 1);
    // What an engine and an atmosphere can be: beyond these the fitted
    // model only extrapolates into nonsense.
    const bool quick = a.basics.mode == ac::PerformanceMode::QuickPerformance;
    struct Bound {
        const char* name;
        long lo, hi;
        const char* unit;
    } bounds[] = {
        {"ALT", -2000, 60000, "feet"},
        {"ISA", -60, 60, "degrees C from standard"},
        {"POWER", 0, quick ? 100 : 4000, quick ? "percent" : "RPM"},
        {"MP", 0, 600, "tenths of inHg"},
    };
    long v[4];
    for (int i = 0; i < 4; ++i) {
        auto n = cw::cli::parseLong(args[i + 1]);
        const Bound& b = bounds[i];
        if (!n || *n < b.lo || *n > b.hi)
            return cw::cli::fail(std::string(b.name) + " must be a whole number from " + std::to_string(b.lo) + " to " +
                                 std::to_string(b.hi) + " (" + b.unit + ") for this aircraft");
        v[i] = *n;
    }
    if (const std::string outside = outsideTheTables(a, v[2], v[3]); !outside.empty()) return cw::cli::fail(outside);
    auto at = [&](ac::PerformanceOutput o) {
        return ac::lookupPerformance(a, static_cast<int32_t>(v[0]), static_cast<int16_t>(v[1]),
                                     static_cast<int16_t>(v[2]), static_cast<int16_t>(v[3]), o);
    };
    int32_t power = at(ac::PerformanceOutput::Power);
    int32_t tas = at(ac::PerformanceOutput::Tas);
    int32_t ff = at(ac::PerformanceOutput::FuelFlow);
    std::string unit = a.fuel_units == 1 ? "gal" : "lb";
    if (format != cw::cli::Format::Text) {
        const cw::cli::JsonValue row = {{"registration", ac::trimRight(a.identity.registration)},
                                        {"altitude_ft", v[0]},
                                        {"isa_dev_c", v[1]},
                                        {"power_setting", v[2]},
                                        {"mp_inhg", v[3] / 10.0},
                                        {"power_percent", power},
                                        {"tas_kt", tas},
                                        {"fuel_flow_per_h", ff / 10.0},
                                        {"fuel_unit", unit}};
        if (format == cw::cli::Format::Json) {
            cw::cli::printJson(row);
        } else {
            // One row under the same names as the JSON members.
            std::vector<std::string> header;
            for (const auto& [name, value] : row.items()) header.push_back(name);
            cw::cli::printCsv(header, {cw::cli::csvRow(header, row)});
        }
        return 0;
    }
    std::printf("power:     %d %%\n", power);
    std::printf("TAS:       %d kt\n", tas);
    std::printf("fuel flow: %d tenths/h (%s %s/h)\n", ff, printf1("%.1f", ff / 10.0).c_str(), unit.c_str());
    return 0;
}

int runWb(const Args& all) {
    printNoticesOnStderr();
    AircraftLine l("wb", kWbUsage, kWbSummary, "REG WEIGHT", "the aircraft and the weights (lb)");
    cw::cli::Format format = cw::cli::Format::Text;
    l.line.format(format, true);
    if (auto rc = l.line.parse(all)) return *rc;
    const Args& args = l.args;
    const fs::path& dir = l.dir;
    if (args.empty()) return l.line.usageError();
    ac::Aircraft a;
    if (!loadNamed(dir, args[0], a)) return 1;
    ac::FlightLoading loading = ac::buildLoading(a);
    if (args.size() - 1 > loading.size())
        return cw::cli::fail(args[0] + " has " + std::to_string(loading.size()) + " loading stations");
    for (size_t i = 1; i < args.size(); ++i) {
        auto w = cw::cli::parseLong(args[i]);
        if (!w || *w < 0 || *w > 1000000) return cw::cli::fail("weight '" + args[i] + "' must be whole pounds");
        loading[i - 1].weight_lb = static_cast<int32_t>(*w);
    }
    ac::LoadingTotals t = ac::loadingTotals(loading);
    ac::EnvelopeCheck c = ac::checkEnvelope(a, loading);
    auto verdict = [](ac::EnvelopeVerdict v) {
        return v == ac::EnvelopeVerdict::Inside ? "inside" : v == ac::EnvelopeVerdict::Outside ? "OUTSIDE" : "not placed";
    };
    cw::cli::JsonValue stations = cw::cli::JsonValue::array();
    for (const auto& e : loading)
        stations.push_back({{"description", e.description}, {"weight_lb", e.weight_lb},
                            {"arm_in", e.arm_tenths / 10.0}, {"fuel", ac::isFuelStation(e.description)}});
    if (format == cw::cli::Format::Csv) {
        // The stations table, one row a station in loading order.
        const std::vector<std::string> header = {"description", "weight_lb", "arm_in", "fuel"};
        std::vector<std::vector<std::string>> rows;
        for (const auto& st : stations) rows.push_back(cw::cli::csvRow(header, st));
        cw::cli::printCsv(header, rows);
        return 0;
    }
    if (format == cw::cli::Format::Json) {
        auto opt = [](const std::optional<double>& v) { return v ? cw::cli::JsonValue(*v) : cw::cli::JsonValue(nullptr); };
        auto word = [](ac::EnvelopeVerdict v) {
            return v == ac::EnvelopeVerdict::Inside ? "inside" : v == ac::EnvelopeVerdict::Outside ? "outside" : "not placed";
        };
        cw::cli::printJson({{"registration", ac::trimRight(a.identity.registration)},
                            {"stations", stations},
                            {"weight_lb", t.weight_lb},
                            {"cg_in", opt(t.cg_in)},
                            {"no_fuel_weight_lb", t.no_fuel_weight_lb},
                            {"no_fuel_cg_in", opt(t.no_fuel_cg_in)},
                            {"envelope", word(c.loaded)},
                            {"no_fuel_envelope", word(c.no_fuel)}});
        return 0;
    }
    for (const auto& e : loading)
        std::printf("%-14s %6d lb  arm %5.1f in%s\n", e.description.c_str(), e.weight_lb, e.arm_tenths / 10.0,
                    ac::isFuelStation(e.description) ? "  (fuel)" : "");
    std::printf("weight:          %d lb\n", t.weight_lb);
    std::printf("CG:              %s\n", t.cg_in ? printf1("%5.1f in", *t.cg_in).c_str() : "none");
    std::printf("no-fuel weight:  %d lb\n", t.no_fuel_weight_lb);
    std::printf("no-fuel CG:      %s\n", t.no_fuel_cg_in ? printf1("%5.1f in", *t.no_fuel_cg_in).c_str() : "none");
    std::printf("envelope:        loaded CG %s\n", verdict(c.loaded));
    std::printf("envelope:        no-fuel CG %s\n", verdict(c.no_fuel));
    if (c.loaded == ac::EnvelopeVerdict::Outside) std::printf("%s\n", std::string(ac::kOutsideEnvelopeMessage).c_str());
    if (c.no_fuel == ac::EnvelopeVerdict::Outside) std::printf("%s\n", std::string(ac::kNoFuelOutsideMessage).c_str());
    return 0;
}

const cw::cli::CommandRegistration kAircraft{
    {"aircraft", kAircraftUsage,
     "list the aircraft files, build one from a text description, or make one the default", runAircraft}};
const cw::cli::CommandRegistration kPerf{{"perf", kPerfUsage, kPerfSummary, runPerf}};
const cw::cli::CommandRegistration kWb{{"wb", kWbUsage, kWbSummary, runWb}};

}  // namespace
