// The airway layer: NEW_W.DAT's segments with the class and MEA filters of
// the profile, labelled with the airway's name from NEW_NAME.DAT.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>
#include <unordered_map>

#include "chart/draw_util.h"
#include "chart/label_placement.h"
#include "chart/layer_band.h"
#include "chart/layers.h"
#include "chart/profile.h"
#include "navdb/airway_records.h"
#include "ui/draw.h"

namespace cw::chart {

namespace {

// Where a segment record keeps its end's latitude code. The file is sorted
// by the start's; a segment reaching into the window from the south starts
// at most the file's longest reach south of it, and the band seek starts
// that much further south (a jet route can span 15 degrees).
constexpr int kAirwayEndLatOffset = 10;

struct AirwayInfo {
    std::string name;
    int16_t mea_hundreds_ft = 0;
};

uint64_t key(const GeoPosition& p) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(p.lat_code)) << 32) | static_cast<uint32_t>(p.lon_code);
}

// Names and MEAs by segment end positions: NEW_NAME.DAT gives them by the
// end points' identifiers, VHF.DAT, EWP.DAT and NDB.DAT give the
// identifiers' positions. Built on the first use for a database and kept.
class AirwayNames {
public:
    const AirwayInfo* find(const GeoPosition& a, const GeoPosition& b) {
        auto ia = ident_.find(key(a)), ib = ident_.find(key(b));
        if (ia == ident_.end() || ib == ident_.end()) return nullptr;
        auto it = byIdents_.find({ia->second, ib->second});
        if (it == byIdents_.end()) it = byIdents_.find({ib->second, ia->second});
        return it == byIdents_.end() ? nullptr : &it->second;
    }

    void load(const std::filesystem::path& dir) {
        std::error_code ec;
        const auto stamp = std::filesystem::last_write_time(dir / "NEW_NAME.DAT", ec);
        if (loaded_ && dir == dir_ && stamp == stamp_) return;
        loaded_ = true;
        dir_ = dir;
        stamp_ = stamp;
        ident_.clear();
        byIdents_.clear();
        readAll(dir, navdb::kVhfFile, navdb::decodeVhfRecord);
        readAll(dir, navdb::kNdbFile, navdb::decodeNdbRecord);
        readAll(dir, navdb::kEwpFile, navdb::decodeEwpRecord);
        auto names = navdb::NavFile::open(dir, navdb::kAirwayNameFile);
        if (!names) return;
        navdb::AirwayName n;
        navdb::forEachRecord(*names, neverInterrupted, [&](std::span<const uint8_t> rec) {
            if (!decodeInto(rec, navdb::decodeAirwayName, n)) return true;
            AirwayInfo& info = byIdents_[{n.from_ident, n.to_ident}];
            if (!info.name.empty() && info.name.find(n.airway) == std::string::npos) info.name += "-";
            if (info.name.find(n.airway) == std::string::npos) info.name += n.airway;
            info.mea_hundreds_ft = std::max(info.mea_hundreds_ft, n.mea_hundreds_ft);
            return true;
        });
    }

private:
    template <class Record>
    void readAll(const std::filesystem::path& dir, const navdb::FileLayout& layout, Record (*decode)(ByteReader&)) {
        auto f = navdb::NavFile::open(dir, layout);
        if (!f) return;
        Record r;
        navdb::forEachRecord(*f, neverInterrupted, [&](std::span<const uint8_t> rec) {
            if (decodeInto(rec, decode, r)) ident_.try_emplace(key(r.position), r.ident);
            return true;
        });
    }

    // The names are read whole once per version of the files.
    static bool neverInterrupted() { return false; }

    bool loaded_ = false;
    std::filesystem::path dir_;
    std::filesystem::file_time_type stamp_{};
    std::unordered_map<uint64_t, std::string> ident_;
    std::map<std::pair<std::string, std::string>, AirwayInfo> byIdents_;
};

// A cache of the files' contents, read again when their folder or version
// changes; it holds nothing of the run's own.
AirwayNames& airwayNames() {
    static AirwayNames names;
    return names;
}

}  // namespace

bool drawAirways(const LayerInput& in) {
    const DisplayProfile& p = in.chart.profile;
    if (!p.lowAirways && !p.highAirways) return false;
    const WindowCodes w = windowCodes(in.view);
    // The names are needed only to filter by MEA or to label.
    const bool meaFilter = p.meaLower_100ft > 0 || p.meaUpper_100ft < 999;
    const bool needNames = meaFilter || p.airwayIdent;
    if (needNames) airwayNames().load(in.dataDir);
    const int lowColour = in.chart.colours[kColourLowAirway], highColour = in.chart.colours[kColourHighAirway];
    // Two-way segments are stored once each way: gather, then draw each
    // pair of points once.
    struct Wanted {
        int16_t a, b;
        navdb::AirwaySegment seg;
        bool low;  // drawn in the low-airway colour
    };
    std::vector<Wanted> wanted;
    wanted.reserve(1024);
    navdb::AirwaySegment s;
    const int32_t reach = navdb::largestNorthReach(in.dataDir, navdb::kAirwaySegmentFile, kAirwayEndLatOffset);
    const bool interrupted = forEachInWindow(
        in, navdb::kAirwaySegmentFile, kAirwayEndLatOffset, w, w.bottom - reach, w.top,
        [&](std::span<const uint8_t> rec, int32_t) {
            if (!decodeInto(rec, navdb::decodeAirwaySegment, s)) return;
            const bool low = (s.class_bits & navdb::kVictorClassBits) != 0, high = (s.class_bits & 4) != 0;
            if (!((low && p.lowAirways) || (high && p.highAirways))) return;
            if (segmentBeyondOneEdge(w, s.start, s.end)) return;
            wanted.push_back({std::min(s.start_point, s.end_point), std::max(s.start_point, s.end_point), s,
                              low && p.lowAirways});
        });
    if (interrupted) return true;
    // Stable: of a pair the one first in the file is drawn, run after run.
    std::stable_sort(wanted.begin(), wanted.end(), [](const Wanted& x, const Wanted& y) {
        return std::tie(x.a, x.b) < std::tie(y.a, y.b);
    });
    auto& g = ui::kit();
    const int style = airwayLineStyle();
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (i > 0 && wanted[i].a == wanted[i - 1].a && wanted[i].b == wanted[i - 1].b) continue;
        const navdb::AirwaySegment& seg = wanted[i].seg;
        const AirwayInfo* info = needNames ? airwayNames().find(seg.start, seg.end) : nullptr;
        if (meaFilter && info && (info->mea_hundreds_ft < p.meaLower_100ft || info->mea_hundreds_ft > p.meaUpper_100ft))
            continue;
        g.lineStyle(style);
        geoSegment(w, seg.start.lat_code, seg.start.lon_code, seg.end.lat_code, seg.end.lon_code,
                   wanted[i].low ? lowColour : highColour);
        g.lineStyle(0);
        if (p.airwayIdent && info) {
            const ScreenPoint m = toScreen(w, (seg.start.lat_code + seg.end.lat_code) / 2,
                                           seg.start.lon_code + shortLonDelta(seg.start.lon_code, seg.end.lon_code) / 2);
            if (nearBox(m.x, m.y, 0))
                in.labels->add(LabelKind::Airway, info->name, wanted[i].low ? lowColour : highColour, m.x - 8, m.y - 4,
                               {m.x, m.y, m.x, m.y});
        }
    }
    return false;
}

}  // namespace cw::chart
