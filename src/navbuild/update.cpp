#include "navbuild/update.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "navbuild/publishers.h"

namespace cw::navbuild {

namespace fs = std::filesystem;

namespace {

// What the database was last built from, kept beside the downloads so that
// an update that finds nothing new does not compile the same files again.
constexpr const char* kBuiltName = "BUILT.TXT";

navdb::CivilDate todayUtc() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::string absoluteText(const fs::path& p) {
    std::error_code ec;
    fs::path a = fs::absolute(p, ec);
    return (ec ? p : a).lexically_normal().string();
}

std::string buildKey(const UpdateOptions& opt, const std::vector<DownloadOutcome>& got) {
    std::ostringstream k;
    const BuildOptions& b = opt.build;
    k << "source " << keptFolderName(opt.source) << "\nout " << absoluteText(b.out_dir) << "\nsrc "
      << absoluteText(b.src_dir) << "\n";
    if (b.airac_dir) k << "airac " << absoluteText(*b.airac_dir) << "\n";
    if (b.airspace_file) k << "airspace " << absoluteText(*b.airspace_file) << "\n";
    if (b.region) k << "region " << b.region->lat_s << " " << b.region->lat_n << " " << b.region->lon_w << " "
                    << b.region->lon_e << " " << b.region_code << "\n";
    for (const auto& o : got) k << "file " << o.path.filename().string() << " " << o.sha256 << "\n";
    return k.str();
}

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Kept files of earlier cycles go once the current ones are in.
void pruneKept(const fs::path& dir, const std::vector<DownloadItem>& items) {
    std::vector<KeptFile> kept = readManifest(dir), stay;
    std::error_code ec;
    for (auto& k : kept) {
        bool current = false;
        for (const auto& i : items) current = current || k.file == i.file || k.file == i.file + ".part";
        if (current) stay.push_back(k);
        else fs::remove(dir / k.file, ec);
    }
    if (stay.size() != kept.size()) writeManifest(dir, stay);
}

}  // namespace

bool builtFrom(const fs::path& stamp, const std::string& key, const fs::path& out_dir) {
    std::error_code ec;
    return readText(stamp) == key && fs::exists(out_dir / "APT.DAT", ec);
}

void recordBuilt(const fs::path& stamp, const std::string& key) {
    std::ofstream(stamp, std::ios::binary | std::ios::trunc) << key;
}

std::string keptFolderName(SourceKind source) {
    switch (source) {
        case SourceKind::Faa: return "faa";
        case SourceKind::OurAirports: return "ourairports";
        case SourceKind::XPlane: break;
    }
    return "xplane";
}

std::optional<UpdateSet> updateSet(SourceKind source, const navdb::CivilDate& day, const std::string& base) {
    UpdateSet set;
    set.cycle = navdb::airacCycleOn(navdb::daysFromCivil(day));
    const navdb::CivilDate& e = set.cycle.effective;
    char buf[256];
    switch (source) {
        case SourceKind::Faa: {
            static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
            std::snprintf(buf, sizeof buf, kFaaNasrCsvUrl, e.day, kMonths[e.month - 1], e.year);
            std::string nasr = buf;
            std::snprintf(buf, sizeof buf, kFaaCifpUrl, e.year % 100, e.month, e.day);
            std::string cifp = buf;
            for (const std::string& url : {nasr, cifp}) {
                DownloadItem item;
                item.url = rebased(url, base);
                item.file = url.substr(url.rfind('/') + 1);
                item.zip = true;
                set.items.push_back(item);
            }
            return set;
        }
        case SourceKind::OurAirports:
            for (const char* f : kOurAirportsFiles) {
                DownloadItem item;
                item.url = rebased(std::string(kOurAirportsUrl) + f, base);
                item.file = f;
                set.items.push_back(item);
            }
            return set;
        case SourceKind::XPlane: break;
    }
    return std::nullopt;
}

UpdateOptions defaultUpdateOptions(SourceKind source, const fs::path& data_dir, const fs::path& installed_data) {
    UpdateOptions opt;
    opt.source = source;
    opt.keep_dir = data_dir / "navsrc" / keptFolderName(source);
    opt.build.out_dir = data_dir;
    opt.build.src_dir =
        findSource(data_dir / "navsrc", {"wmm-2025.json"}) ? data_dir / "navsrc" : installed_data / "navsrc";
    opt.build.region = kDefaultRegion;
    if (const char* base = std::getenv(kDownloadBaseVariable)) opt.base = base;
    return opt;
}

UpdateOutcome updateNavData(const UpdateOptions& opt, Diagnostics& diag, BuildCounts& counts, std::string& error) {
    auto say = [&](const std::string& s) {
        if (opt.say) opt.say(s);
    };
    const navdb::CivilDate day = opt.day.year > 0 ? opt.day : todayUtc();
    auto set = updateSet(opt.source, day, opt.base);
    if (!set) {
        error = "this source kind has no publisher to download from";
        return UpdateOutcome::DownloadFailed;
    }
    char cycle[64];
    std::snprintf(cycle, sizeof cycle, "%02d%02d (effective %04d-%02d-%02d)", set->cycle.year % 100, set->cycle.number,
                  set->cycle.effective.year, set->cycle.effective.month, set->cycle.effective.day);
    if (opt.source == SourceKind::Faa) say(std::string("The AIRAC cycle in force is ") + cycle);

    DownloadOptions dl;
    dl.dir = opt.keep_dir;
    dl.say = opt.say;
    dl.progress = opt.progress;
    std::vector<DownloadOutcome> got;
    if (!downloadFiles(set->items, dl, got, error)) return UpdateOutcome::DownloadFailed;
    pruneKept(opt.keep_dir, set->items);

    const std::string key = buildKey(opt, got);
    const fs::path stamp = opt.keep_dir / kBuiltName;
    std::error_code ec;
    if (builtFrom(stamp, key, opt.build.out_dir)) {
        say("Nothing new: the database in " + opt.build.out_dir.string() + " was built from these files");
        return UpdateOutcome::Unchanged;
    }

    BuildOptions b = opt.build;
    b.source = opt.source;
    b.source_dir = opt.keep_dir;
    if (b.year == 0) {
        b.year = day.year;
        b.month = day.month;
        b.day = day.day;
    }
    if (!b.progress) b.progress = opt.say;
    say("Building the database into " + b.out_dir.string());
    fs::remove(stamp, ec);
    const bool built = opt.build_step ? opt.build_step(b, diag, counts) : buildNavData(b, diag, counts);
    if (!built) return UpdateOutcome::BuildFailed;
    recordBuilt(stamp, key);
    return UpdateOutcome::Built;
}

}  // namespace cw::navbuild
