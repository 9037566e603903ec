// Small airway graphs written by the tests through the program's encoders:
// named points (each a VOR or an intersection), two-way segments with
// their class bits, and airway names with MEAs, in the test's directory.
#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "navdb_fixture.h"
#include "navdb/airway_records.h"
#include "navdb/records.h"

namespace cw::test {

struct AirwayFixture {
    struct Point {
        std::string ident;
        navdb::GeoPosition at;
        bool vor = false;
    };
    std::vector<Point> points;
    struct Link {
        std::string a, b;
        int16_t bits;
    };
    std::vector<Link> links;
    std::vector<navdb::AirwayName> names;

    // Codes: latitude north + 90, longitude west + 180, times 1000.
    void vor(std::string id, int32_t lat, int32_t lon) { points.push_back({std::move(id), {lat, lon}, true}); }
    void fix(std::string id, int32_t lat, int32_t lon) { points.push_back({std::move(id), {lat, lon}, false}); }
    void link(std::string a, std::string b, int16_t bits = 2) { links.push_back({std::move(a), std::move(b), bits}); }
    void name(std::string from, std::string to, std::string airway, int16_t mea_hundreds, int16_t bits = 2) {
        names.push_back({std::move(from), std::move(to), std::move(airway), mea_hundreds, bits});
    }

    // Point numbers from 1 in latitude order, as the data compiler gives them.
    std::map<std::string, int16_t> numbers() const {
        std::vector<Point> order = points;
        std::stable_sort(order.begin(), order.end(), [](const Point& x, const Point& y) {
            return std::tie(x.at.lat_code, x.at.lon_code) < std::tie(y.at.lat_code, y.at.lon_code);
        });
        std::map<std::string, int16_t> n;
        for (size_t i = 0; i < order.size(); ++i) n[order[i].ident] = static_cast<int16_t>(i + 1);
        return n;
    }
    const Point& point(const std::string& id) const {
        return *std::find_if(points.begin(), points.end(), [&](const Point& p) { return p.ident == id; });
    }

    void write(const std::filesystem::path& dir) const {
        using namespace navdb;
        auto num = numbers();
        std::vector<GeoPosition> pts(num.size() + 1);
        for (const auto& p : points) pts[static_cast<size_t>(num[p.ident])] = p.at;
        std::vector<AirwaySegment> segs;
        for (const auto& l : links)
            for (auto [f, t] : {std::pair{l.a, l.b}, std::pair{l.b, l.a}})
                segs.push_back({point(f).at, point(t).at, num[f], num[t], l.bits});
        std::sort(segs.begin(), segs.end(), [](const AirwaySegment& x, const AirwaySegment& y) {
            return std::tie(x.start_point, x.end_point) < std::tie(y.start_point, y.end_point);
        });
        navdb::test::writeNav(dir, kAirwayPointFile, pts, encodeAirwayPoint);
        navdb::test::writeNav(dir, kAirwaySegmentFile, segs, encodeAirwaySegment);
        auto sorted_names = names;
        std::stable_sort(sorted_names.begin(), sorted_names.end(),
                         [](const AirwayName& x, const AirwayName& y) { return x.from_ident < y.from_ident; });
        navdb::test::writeNav(dir, kAirwayNameFile, sorted_names, encodeAirwayName);
        std::vector<VhfRecord> vhf;
        std::vector<EwpRecord> ewp;
        for (const auto& p : points) {
            if (p.vor) vhf.push_back(navdb::test::vor(p.at.lat_code, p.at.lon_code, p.ident));
            else ewp.push_back({p.ident, p.at, 0, static_cast<uint16_t>(num[p.ident])});
        }
        std::sort(vhf.begin(), vhf.end(), [](auto& x, auto& y) { return x.position.lat_code < y.position.lat_code; });
        std::sort(ewp.begin(), ewp.end(), [](auto& x, auto& y) { return x.position.lat_code < y.position.lat_code; });
        navdb::test::writeNav(dir, kVhfFile, vhf, encodeVhfRecord);
        navdb::test::writeNav(dir, kEwpFile, ewp, encodeEwpRecord);
        // The identifier indices, so the searches find the points by name.
        auto index = [](const auto& recs) {
            std::vector<IndexEntry> out;
            for (size_t i = 0; i < recs.size(); ++i) out.push_back({recs[i].ident, static_cast<uint16_t>(i + 1)});
            std::sort(out.begin(), out.end(), [](auto& x, auto& y) { return x.ident < y.ident; });
            return out;
        };
        navdb::test::writeNav(dir, kNameVhfFile, index(vhf), encodeIndexEntry);
        navdb::test::writeNav(dir, kNameIntFile, index(ewp), encodeIndexEntry);
    }
};

// A straight airway east along the equator from EEE to XXX, every half
// degree, with a VOR in the middle and a bend at INTC of `bend` codes.
inline AirwayFixture straightAirway(int32_t bend) {
    constexpr int32_t kEq = 90000;
    AirwayFixture f;
    f.vor("EEE", kEq, 200000);
    f.fix("INTA", kEq, 199500);
    f.fix("INTB", kEq, 199000);
    f.vor("VVV", kEq, 198500);
    f.fix("INTC", kEq, 198000);
    f.fix("INTD", kEq + bend, 197500);
    f.vor("XXX", kEq, 197000);
    const char* chain[] = {"EEE", "INTA", "INTB", "VVV", "INTC", "INTD", "XXX"};
    for (int i = 0; i + 1 < 7; ++i) f.link(chain[i], chain[i + 1]);
    f.name("EEE", "INTA", "J5", 180, 4);  // a jet route: never a victor leg
    f.name("EEE", "INTA", "V1", 50);
    f.name("INTA", "INTB", "V1", 70);
    f.name("INTA", "INTB", "V7", 90);  // the last record, but V1 continues the previous leg
    f.name("VVV", "INTB", "V1", 60);   // stored the other way round
    f.name("VVV", "INTC", "V1", 40);
    f.name("INTC", "INTD", "V2", 30);
    return f;  // INTD - XXX has no name
}

}  // namespace cw::test
