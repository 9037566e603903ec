#include "navbuild/faa_source.h"

#include <map>
#include <set>
#include <tuple>

#include "navbuild/cifp.h"
#include "navbuild/faa_nasr.h"
#include "navbuild/zip_archive.h"

namespace cw::navbuild {

namespace {

const char* const kCifpFile = "FAACIFP18";

// The ends of a segment in a fixed order, with its airway name.
std::tuple<std::string, std::string, std::string> segmentKey(const AirwaySegment& s) {
    std::string name = s.names.empty() ? std::string() : s.names.front();
    return s.from.ident < s.to.ident ? std::tuple(s.from.ident, s.to.ident, name) : std::tuple(s.to.ident, s.from.ident, name);
}

}  // namespace

bool loadFaaSources(const std::filesystem::path& dir, Diagnostics& diag, FaaSources& out,
                    const std::function<void(const std::string&)>& say) {
    static const char* const kTables[] = {"APT_BASE.csv", "APT_RWY.csv",  "APT_RWY_END.csv", "FRQ.csv",
                                          "NAV_BASE.csv", "FIX_BASE.csv", "AWY_SEG_ALT.csv"};
    std::vector<std::string> names(std::begin(kTables), std::end(kTables));
    names.emplace_back(kCifpFile);
    SourceFolder folder(dir, names, diag);
    if (!folder.where("APT_BASE.csv") && !folder.where(kCifpFile)) {
        diag.error(dir.string(), 0, "no APT_BASE.csv (the NASR subscription's CSV tables) and no FAACIFP18, zipped or unpacked, under the source directory");
        return false;
    }
    NasrFiles files;
    std::optional<NamedText>* slots[] = {&files.apt_base, &files.apt_rwy,  &files.apt_rwy_end, &files.frq,
                                         &files.nav_base, &files.fix_base, &files.awy_seg_alt};
    for (size_t i = 0; i < std::size(kTables); ++i) {
        auto where = folder.where(kTables[i]);
        if (!where) {
            if (folder.where("APT_BASE.csv")) diag.warn(dir.string(), 0, std::string("no ") + kTables[i] + " beside APT_BASE.csv");
            continue;
        }
        if (say) say("Reading " + *where);
        auto text = folder.read(kTables[i], diag);
        if (!text) return false;
        *slots[i] = NamedText{*where, std::move(*text)};
    }
    NasrData nasr;
    if (!parseNasr(files, diag, nasr)) return false;
    files = NasrFiles{};  // the texts are no longer needed

    CifpData cifp;
    const std::string cifp_file = folder.where(kCifpFile).value_or(kCifpFile);
    if (auto where = folder.where(kCifpFile)) {
        if (say) say("Reading " + *where);
        auto text = folder.read(kCifpFile, diag);
        if (!text) return false;
        parseCifp(*text, *where, diag, cifp);
        if (cifp.other_controlled + cifp.other_restrictive > 0)
            diag.warn(*where, 0, std::to_string(cifp.other_controlled + cifp.other_restrictive) +
                                     " other controlled, caution, training or unknown areas are not drawn: the chart has no class for them");
    } else {
        diag.warn(dir.string(), 0, "no FAACIFP18: the database gets no airspace and no grid MORA");
    }

    if (nasr.has_airports) {
        out.apt = std::move(nasr.apt);
        // The CIFP says which airports an instrument procedure serves.
        std::set<std::string> ifr;
        for (const Airport& a : cifp.apt.airports)
            if (a.ifr) ifr.insert(a.ident);
        for (Airport& a : out.apt.airports) a.ifr = ifr.count(a.ident) > 0;
    } else {
        out.apt = std::move(cifp.apt);
    }
    out.nav = nasr.has_navaids ? std::move(nasr.nav) : std::move(cifp.nav);
    out.fix = nasr.has_fixes ? std::move(nasr.fix) : std::move(cifp.fix);
    std::vector<AirwaySegment> cifp_airways;
    resolveCifpAirways(cifp.airway_records, out.nav.navaids, out.fix.fixes, cifp_file, diag, cifp_airways);
    if (nasr.has_airways) {
        out.awy = std::move(nasr.awy);
        std::map<std::tuple<std::string, std::string, std::string>, int> cifp_mea;
        for (const AirwaySegment& s : cifp_airways)
            if (s.mea_given) cifp_mea[segmentKey(s)] = s.base_hundreds_ft;
        for (AirwaySegment& s : out.awy.segments)
            if (!s.mea_given)
                if (auto it = cifp_mea.find(segmentKey(s)); it != cifp_mea.end()) {
                    s.base_hundreds_ft = it->second;
                    s.mea_given = true;
                }
    } else {
        out.awy.segments = std::move(cifp_airways);
    }
    out.airspaces = std::move(cifp.airspaces);
    out.mora = std::move(cifp.mora);
    return !diag.failed();
}

}  // namespace cw::navbuild
