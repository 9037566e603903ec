// The FAA source at the size of the whole United States: a generated NASR
// subscription (about 20 000 airports, 1 500 navaids, 70 000 fixes, 1 500
// airways) with a CIFP of airports, airways, airspace and grid MORA, built
// with `--source faa`; beside it the same records in the X-Plane formats
// built by the X-Plane reader. Each build runs in a child process so that
// its wall time and peak resident memory are its own.
//
//   bench_navbuild_faa [--dir DIR] [--keep]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "navbuild/build.h"

namespace fs = std::filesystem;

namespace {

constexpr int kAirports = 20000, kVors = 1000, kNdbs = 500, kFixes = 70000, kAirways = 1500, kPointsPerAirway = 12,
              kProcedureRecords = 300000;

struct Lcg {
    uint64_t s = 12345;
    double next() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(s >> 11) / 9007199254740992.0;
    }
};

struct Point {
    std::string ident;
    double lat, lon;
};

std::string ident(const char* prefix, int i, int width) {
    static const char* const letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string s = prefix;
    for (int k = 0; k < width; ++k, i /= 26) s += letters[i % 26];
    return s;
}

std::string arincLat(double v) {
    char buf[40];
    double a = std::fabs(v);
    int d = static_cast<int>(a), m = static_cast<int>((a - d) * 60);
    double s = ((a - d) * 60 - m) * 60;
    std::snprintf(buf, sizeof buf, "%c%02d%02d%04d", v < 0 ? 'S' : 'N', d, m, static_cast<int>(s * 100));
    return buf;
}
std::string arincLon(double v) {
    char buf[40];
    double a = std::fabs(v);
    int d = static_cast<int>(a), m = static_cast<int>((a - d) * 60);
    double s = ((a - d) * 60 - m) * 60;
    std::snprintf(buf, sizeof buf, "%c%03d%02d%04d", v < 0 ? 'W' : 'E', d, m, static_cast<int>(s * 100));
    return buf;
}

struct Rec {
    std::string s = std::string(132, ' ');
    Rec& at(size_t column, const std::string& v) {
        s.replace(column - 1, v.size(), v);
        return *this;
    }
};

void generate(const fs::path& faa, const fs::path& xp) {
    fs::create_directories(faa);
    fs::create_directories(xp);
    Lcg rng;
    auto lat = [&] { return 25.0 + rng.next() * 24.0; };
    auto lon = [&] { return -124.5 + rng.next() * 57.0; };

    std::ofstream apt(faa / "APT_BASE.csv"), rwy(faa / "APT_RWY.csv"), end(faa / "APT_RWY_END.csv"), frq(faa / "FRQ.csv");
    std::ofstream xapt(xp / "apt.dat");
    xapt << "I\n1100 Version - data cycle 2026.01\n\n";
    apt << "\"EFF_DATE\",\"SITE_NO\",\"SITE_TYPE_CODE\",\"STATE_CODE\",\"ARPT_ID\",\"CITY\",\"COUNTRY_CODE\",\"ARPT_NAME\","
           "\"FACILITY_USE_CODE\",\"LAT_DECIMAL\",\"LONG_DECIMAL\",\"ELEV\",\"TPA\",\"ARPT_STATUS\",\"FUEL_TYPES\","
           "\"AIRFRAME_REPAIR_SER_CODE\",\"PWR_PLANT_REPAIR_SER\",\"BOTTLED_OXY_TYPE\",\"BULK_OXY_TYPE\",\"TWR_TYPE_CODE\","
           "\"LNDG_FEE_FLAG\",\"ICAO_ID\"\n";
    rwy << "SITE_NO,ARPT_ID,RWY_ID,RWY_LEN,RWY_WIDTH,SURFACE_TYPE_CODE\n";
    end << "SITE_NO,ARPT_ID,RWY_ID,RWY_END_ID,TRUE_ALIGNMENT,LAT_DECIMAL,LONG_DECIMAL\n";
    frq << "EFF_DATE,FACILITY,FACILITY_TYPE,SERVICED_FACILITY,SERVICED_SITE_TYPE,TOWER_OR_COMM_CALL,FREQ,FREQ_USE\n";
    std::string cifp = "HDR01FAACIFP18\n";
    for (int i = 0; i < kAirports; ++i) {
        std::string id = ident("", i, 4);
        double la = lat(), lo = lon();
        int elev = static_cast<int>(rng.next() * 6000);
        char row[512];
        std::snprintf(row, sizeof row,
                      "\"2026/01/22\",\"%d.*A\",\"A\",\"KS\",\"%s\",\"TOWN %s\",\"US\",\"FIELD %s\",\"PU\",\"%.7f\",\"%.7f\","
                      "\"%d\",\"1000\",\"O\",\"100LL,A\",\"MAJOR\",\"MINOR\",\"HIGH\",\"\",\"NON-ATCT\",\"N\",\"\"\n",
                      i, id.c_str(), id.c_str(), id.c_str(), la, lo, elev);
        apt << row;
        double len = 2000 + rng.next() * 8000;
        double la2 = la + len / 6076.12 / 60;
        std::snprintf(row, sizeof row, "%d.*A,%s,18/36,%.0f,75,ASPH\n", i, id.c_str(), len);
        rwy << row;
        std::snprintf(row, sizeof row, "%d.*A,%s,18/36,18,180,%.7f,%.7f\n%d.*A,%s,18/36,36,0,%.7f,%.7f\n", i, id.c_str(), la2,
                      lo, i, id.c_str(), la, lo);
        end << row;
        std::snprintf(row, sizeof row, "2026/01/22,%s,NON-ATCT,%s,AIRPORT,%s,122.8,CTAF\n", id.c_str(), id.c_str(), id.c_str());
        frq << row;
        std::snprintf(row, sizeof row, "1 %d 0 0 %s Field %s\n100 23 1 0 0 0 0 0 18 %.8f %.8f 0 0 0 0 0 0 36 %.8f %.8f 0 0 0 0 0 0\n"
                      "1051 122800 CTAF\n", elev, id.c_str(), id.c_str(), la2, lo, la, lo);
        xapt << row;
        if (i % 4 == 0)
            cifp += Rec{}.at(1, "SUSAP").at(7, id).at(11, "K1").at(13, "A").at(22, "0").at(31, "Y").at(32, "H")
                        .at(33, arincLat(la)).at(42, arincLon(lo)).at(52, "E0100").at(57, "00100").at(94, "FIELD " + id).s + "\n";
    }
    xapt << "99\n";

    std::vector<Point> navaids;
    std::ofstream nav(faa / "NAV_BASE.csv"), xnav(xp / "nav.dat");
    nav << "NAV_ID,NAV_TYPE,NAME,STATE_CODE,NAV_STATUS,LAT_DECIMAL,LONG_DECIMAL,ELEV,MAG_VARN,MAG_VARN_HEMIS,FREQ,ALT_CODE\n";
    xnav << "I\n810 Version - data cycle 2026.01\n";
    for (int i = 0; i < kVors + kNdbs; ++i) {
        bool vor = i < kVors;
        Point p{ident("", i, 3), lat(), lon()};
        char row[256];
        double f = vor ? 108.0 + (i % 190) * 0.05 : 200 + i % 1000;
        std::snprintf(row, sizeof row, "%s,%s,NAV %s,KS,OPERATIONAL IFR,%.7f,%.7f,1000,10,E,%.2f,L\n", p.ident.c_str(),
                      vor ? "VORTAC" : "NDB", p.ident.c_str(), p.lat, p.lon, f);
        nav << row;
        std::snprintf(row, sizeof row, "%d %.8f %.8f 1000 %d %d %s %s NAV %s\n", vor ? 3 : 2, p.lat, p.lon,
                      static_cast<int>(std::lround(vor ? f * 100 : f)), vor ? 40 : 25, vor ? "10.0" : "0.0", p.ident.c_str(),
                      p.ident.c_str());
        xnav << row;
        navaids.push_back(p);
    }
    xnav << "99\n";

    std::vector<Point> fixes;
    std::ofstream fix(faa / "FIX_BASE.csv"), xfix(xp / "fix.dat");
    fix << "FIX_ID,ICAO_REGION_CODE,STATE_CODE,COUNTRY_CODE,LAT_DECIMAL,LONG_DECIMAL\n";
    xfix << "I\n600 Version\n";
    for (int i = 0; i < kFixes; ++i) {
        Point p{ident("", i, 5), lat(), lon()};
        char row[160];
        std::snprintf(row, sizeof row, "%s,K1,KS,US,%.7f,%.7f\n", p.ident.c_str(), p.lat, p.lon);
        fix << row;
        std::snprintf(row, sizeof row, " %.8f %.8f %s\n", p.lat, p.lon, p.ident.c_str());
        xfix << row;
        fixes.push_back(p);
    }
    xfix << "99\n";

    // Airways: a walk from a navaid through nearby fixes.
    std::ofstream awy(faa / "AWY_SEG_ALT.csv"), xawy(xp / "awy.dat");
    awy << "EFF_DATE,REGULATORY,AWY_LOCATION,AWY_ID,POINT_SEQ,FROM_POINT,FROM_PT_TYPE,TO_POINT,MIN_ENROUTE_ALT,MAX_AUTH_ALT\n";
    xawy << "I\n640 Version\n";
    for (int a = 0; a < kAirways; ++a) {
        std::string name = "V" + std::to_string(a + 1);
        std::vector<const Point*> pts{&navaids[static_cast<size_t>(a) % navaids.size()]};
        for (int k = 1; k < kPointsPerAirway; ++k) pts.push_back(&fixes[static_cast<size_t>(a * 37 + k * 101) % fixes.size()]);
        for (size_t k = 0; k < pts.size(); ++k) {
            bool first = k == 0;
            int mea = 3000 + static_cast<int>(rng.next() * 60) * 100;
            char row[200];
            std::snprintf(row, sizeof row, "2026/01/22,Y,C,%s,%zu,%s,%s,%s,%s,17500\n", name.c_str(), (k + 1) * 10,
                          pts[k]->ident.c_str(), first ? "VORTAC" : "REP-PT", k + 1 < pts.size() ? pts[k + 1]->ident.c_str() : "",
                          k + 1 < pts.size() ? std::to_string(mea).c_str() : "");
            awy << row;
            if (k + 1 < pts.size()) {
                std::snprintf(row, sizeof row, "%s %.6f %.6f %s %.6f %.6f 1 %03d 175 %s\n", pts[k]->ident.c_str(), pts[k]->lat,
                              pts[k]->lon, pts[k + 1]->ident.c_str(), pts[k + 1]->lat, pts[k + 1]->lon, mea / 100, name.c_str());
                xawy << row;
            }
        }
    }
    xawy << "99\n";

    // CIFP airspace: class C circles and restricted boxes; grid MORA over the country.
    for (int i = 0; i < 600; ++i) {
        double la = lat(), lo = lon();
        char seq[8];
        if (i % 5 == 0) {
            Rec r;
            r.at(1, "SUSAUC").at(7, "K1").at(9, "A").at(10, ident("K", i, 3)).at(17, "C").at(20, "A").at(21, "0010").at(25, "0")
                .at(31, "CE").at(52, arincLat(la)).at(61, arincLon(lo)).at(71, "0050").at(82, "GND  ").at(88, "04000")
                .at(94, "CLASS C " + std::to_string(i));
            cifp += r.s + "\n";
            continue;
        }
        const double corners[4][2] = {{la, lo}, {la, lo + 0.2}, {la - 0.1, lo + 0.2}, {la - 0.1, lo}};
        for (int k = 0; k < 4; ++k) {
            std::snprintf(seq, sizeof seq, "%04d", (k + 1) * 10);
            Rec r;
            r.at(1, "SUSAUR").at(7, "K1").at(9, "R").at(10, std::to_string(1000 + i)).at(20, "A").at(21, seq).at(25, "0")
                .at(31, k == 3 ? "GE" : "G ").at(33, arincLat(corners[k][0])).at(42, arincLon(corners[k][1]))
                .at(82, "GND  ").at(88, "FL180");
            cifp += r.s + "\n";
        }
    }
    for (int la = 24; la < 50; ++la)
        for (int lo = -125; lo < -65; lo += 30) {
            char start[16];
            std::snprintf(start, sizeof start, "N%02dW%03d", la, -lo);
            Rec r;
            r.at(1, "SUSAAS").at(14, start);
            for (int k = 0; k < 30; ++k) {
                char v[8];
                std::snprintf(v, sizeof v, "%03d", 20 + (la + k) % 100);
                r.at(31 + 3 * k, v);
            }
            cifp += r.s + "\n";
        }
    // The procedures, most of a real CIFP's bulk, which the reader passes over.
    for (int i = 0; i < kProcedureRecords; ++i)
        cifp += Rec{}.at(1, "SUSAP").at(7, ident("", i % kAirports, 4)).at(11, "K1").at(13, "F").at(14, "R18").at(27, "0010")
                    .at(30, ident("", i % kFixes, 5)).s + "\n";
    std::ofstream(faa / "FAACIFP18", std::ios::binary) << cifp;
}

struct Figures {
    double seconds = 0;
    long peak_kb = 0;
    bool ok = false;
};

Figures buildInChild(const cw::navbuild::BuildOptions& opt) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        cw::navbuild::Diagnostics diag;
        cw::navbuild::BuildCounts counts;
        bool ok = cw::navbuild::buildNavData(opt, diag, counts);
        for (const auto& d : diag.all())
            if (d.fatal) std::cerr << cw::navbuild::Diagnostics::format(d) << "\n";
        std::cerr << "  " << cw::navbuild::describeCounts(counts) << "\n";
        std::_Exit(ok ? 0 : 1);
    }
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    Figures f;
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.peak_kb = ru.ru_maxrss;
    f.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path dir = fs::temp_directory_path() / "cirro-bench-faa";
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--dir" && i + 1 < argc) dir = argv[++i];
        else if (a == "--keep") keep = true;
        else {
            std::cerr << "usage: bench_navbuild_faa [--dir DIR] [--keep]\n";
            return 2;
        }
    }
    fs::remove_all(dir);
    const fs::path src = dir / "src", faa = dir / "faa", xp = dir / "xplane";
    fs::create_directories(src);
    fs::copy_file(fs::path(CIRRO_SOURCE_DATA_DIR) / "navsrc/wmm-2025.json", src / "wmm-2025.json");
    auto t0 = std::chrono::steady_clock::now();
    generate(faa, xp);
    std::cerr << "generated in " << std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() << " s\n";

    cw::navbuild::BuildOptions opt;
    opt.src_dir = src;
    opt.year = 2026, opt.month = 2, opt.day = 1;
    opt.region = cw::navbuild::Region{23, 53, -130, -62};
    opt.source = cw::navbuild::SourceKind::Faa;
    opt.source_dir = faa;
    opt.out_dir = dir / "out-faa";
    std::cerr << "FAA (NASR CSV + CIFP):\n";
    Figures ours = buildInChild(opt);
    opt.source = cw::navbuild::SourceKind::XPlane;
    opt.source_dir.reset();
    opt.airac_dir = xp;
    opt.out_dir = dir / "out-xplane";
    std::cerr << "X-Plane formats, the same records:\n";
    Figures peer = buildInChild(opt);
    std::printf("%-28s %10s %14s\n", "build", "wall s", "peak RSS MB");
    std::printf("%-28s %10.2f %14.1f%s\n", "FAA (--source faa)", ours.seconds, ours.peak_kb / 1024.0, ours.ok ? "" : "  FAILED");
    std::printf("%-28s %10.2f %14.1f%s\n", "X-Plane reader (peer)", peer.seconds, peer.peak_kb / 1024.0, peer.ok ? "" : "  FAILED");
    std::printf("%-28s %10.2f %14.2f\n", "FAA / X-Plane", ours.seconds / peer.seconds,
                static_cast<double>(ours.peak_kb) / static_cast<double>(peer.peak_kb));
    if (!keep) fs::remove_all(dir);
    return ours.ok && peer.ok ? 0 : 1;
}
