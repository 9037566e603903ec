// Updating from the publishers' files against a server on 127.0.0.1: the
// AIRAC calendar that names the FAA's files, the first download, the reuse
// of kept files, resuming, and the failures that must leave the database
// as it was.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>

#include "http_server.h"
#include "navbuild/download.h"
#include "navbuild/update.h"
#include "sample_data.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
namespace nb = cw::navbuild;
using cw::test::HttpServer;

namespace {

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A zip archive holding one file, stored as it is.
std::string storedZip(const std::string& name, const std::string& data) {
    auto le = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
    const auto size = static_cast<uint32_t>(data.size());
    std::string z;
    le(z, 0x04034b50, 4), le(z, 20, 2), le(z, 0, 2), le(z, 0, 2), le(z, 0, 2), le(z, 0, 2);
    le(z, crc, 4), le(z, size, 4), le(z, size, 4), le(z, static_cast<uint32_t>(name.size()), 2), le(z, 0, 2);
    z += name + data;
    const auto central = static_cast<uint32_t>(z.size());
    le(z, 0x02014b50, 4), le(z, 20, 2), le(z, 20, 2), le(z, 0, 2), le(z, 0, 2), le(z, 0, 2), le(z, 0, 2);
    le(z, crc, 4), le(z, size, 4), le(z, size, 4), le(z, static_cast<uint32_t>(name.size()), 2);
    le(z, 0, 2), le(z, 0, 2), le(z, 0, 2), le(z, 0, 2), le(z, 0, 4), le(z, 0, 4);
    z += name;
    const auto central_size = static_cast<uint32_t>(z.size()) - central;
    le(z, 0x06054b50, 4), le(z, 0, 2), le(z, 0, 2), le(z, 1, 2), le(z, 1, 2), le(z, central_size, 4);
    le(z, central, 4), le(z, 0, 2);
    return z;
}

const char* kOurAirports[] = {"airports.csv", "runways.csv", "airport-frequencies.csv", "navaids.csv"};

// The fixture's OurAirports files on the server under their published paths.
void serveOurAirports(HttpServer& server) {
    for (const char* f : kOurAirports) {
        HttpServer::File file;
        file.body = fileText(fs::path(CIRRO_TEST_DATA_DIR) / "navbuild/ourairports" / f);
        server.put(std::string("/ourairports-data/") + f, file);
    }
}

// An update into DIR/data with the compile step faked: it writes an
// APT.DAT naming the files it was given, and counts its calls.
struct FakeUpdate {
    FakeUpdate(fs::path d, std::string b) : dir(std::move(d)), base(std::move(b)) {}
    fs::path dir;
    std::string base;
    int builds = 0;
    nb::BuildOptions built;
    nb::SourceKind source = nb::SourceKind::OurAirports;
    std::function<bool(const std::string&, uint64_t, uint64_t)> progress;

    nb::UpdateOutcome run(std::string* error_out = nullptr) {
        nb::UpdateOptions opt;
        opt.source = source;
        opt.keep_dir = dir / "data/navsrc" / nb::keptFolderName(source);
        opt.build.out_dir = dir / "data";
        opt.build.src_dir = CIRRO_SOURCE_DATA_DIR "/navsrc";
        opt.base = base;
        opt.day = {2024, 9, 10};
        opt.progress = progress;
        opt.build_step = [this](const nb::BuildOptions& b, nb::Diagnostics&, nb::BuildCounts&) {
            ++builds;
            built = b;
            std::ofstream(b.out_dir / "APT.DAT") << "built " << builds;
            return true;
        };
        nb::Diagnostics diag;
        nb::BuildCounts counts;
        std::string error;
        auto outcome = nb::updateNavData(opt, diag, counts, error);
        if (error_out) *error_out = error;
        return outcome;
    }
    fs::path kept(const std::string& f) const { return dir / "data/navsrc" / nb::keptFolderName(source) / f; }
};

size_t bodyBytes(const std::vector<HttpServer::Request>& log) {
    size_t n = 0;
    for (const auto& r : log) n += r.body_bytes;
    return n;
}

}  // namespace

TEST(AiracCalendar, TheCycleInForceAndItsEffectiveDate) {
    struct Case {
        cw::navdb::CivilDate day;
        int year, number;
        cw::navdb::CivilDate effective;
    } cases[] = {
        {{2020, 1, 2}, 2020, 1, {2020, 1, 2}},     {{2020, 1, 1}, 2019, 13, {2019, 12, 5}},
        {{2024, 1, 25}, 2024, 1, {2024, 1, 25}},   {{2024, 1, 24}, 2023, 13, {2023, 12, 28}},
        {{2020, 12, 31}, 2020, 14, {2020, 12, 31}}, {{2024, 9, 10}, 2024, 9, {2024, 9, 5}},
        {{2015, 6, 1}, 2015, 6, {2015, 5, 28}},    {{2027, 1, 2}, 2026, 13, {2026, 12, 24}},
    };
    for (const auto& c : cases) {
        auto got = cw::navdb::airacCycleOn(cw::navdb::daysFromCivil(c.day));
        SCOPED_TRACE(cw::navdb::formatDate(c.day));
        EXPECT_EQ(got.year, c.year);
        EXPECT_EQ(got.number, c.number);
        EXPECT_EQ(cw::navdb::daysFromCivil(got.effective), cw::navdb::daysFromCivil(c.effective));
        auto back = cw::navdb::airacEffectiveDate(c.year, c.number);
        EXPECT_EQ(cw::navdb::daysFromCivil(back), cw::navdb::daysFromCivil(c.effective));
    }
}

TEST(UpdateSet, TheFilesOfEachPublisherForTheCycleInForce) {
    auto faa = nb::updateSet(nb::SourceKind::Faa, {2024, 9, 10}, "");
    ASSERT_TRUE(faa);
    ASSERT_EQ(faa->items.size(), 2u);
    EXPECT_EQ(faa->items[0].url, "https://nfdc.faa.gov/webContent/28DaySub/extra/05_Sep_2024_CSV.zip");
    EXPECT_EQ(faa->items[0].file, "05_Sep_2024_CSV.zip");
    EXPECT_EQ(faa->items[1].url, "https://aeronav.faa.gov/Upload_313-d/cifp/CIFP_240905.zip");
    EXPECT_TRUE(faa->items[0].zip && faa->items[1].zip);
    // A local server keeps the publisher's paths.
    auto local = nb::updateSet(nb::SourceKind::OurAirports, {2024, 9, 10}, "http://127.0.0.1:9/");
    ASSERT_TRUE(local);
    ASSERT_EQ(local->items.size(), 4u);
    EXPECT_EQ(local->items[3].url, "http://127.0.0.1:9/ourairports-data/navaids.csv");
    EXPECT_EQ(local->items[0].file, "airports.csv");
    EXPECT_FALSE(nb::updateSet(nb::SourceKind::XPlane, {2024, 9, 10}, ""));
}

TEST(Update, FirstDownloadsAndBuildsThenReusesWhatIsKeptUntilAFileChanges) {
    cw::test::TempDir dir;
    HttpServer server;
    serveOurAirports(server);
    FakeUpdate up{dir.path(), server.base()};
    ASSERT_EQ(up.run(), nb::UpdateOutcome::Built);
    EXPECT_EQ(up.builds, 1);
    EXPECT_EQ(up.built.source, nb::SourceKind::OurAirports);
    EXPECT_EQ(up.built.source_dir, up.kept("").parent_path());
    EXPECT_EQ(up.built.out_dir, dir.path() / "data");
    for (const char* f : kOurAirports)
        EXPECT_EQ(fileText(up.kept(f)), fileText(fs::path(CIRRO_TEST_DATA_DIR) / "navbuild/ourairports" / f)) << f;
    auto manifest = nb::readManifest(up.kept(""));
    ASSERT_EQ(manifest.size(), 4u);
    EXPECT_EQ(manifest[0].file, "airports.csv");
    EXPECT_EQ(manifest[0].size, fs::file_size(up.kept("airports.csv")));
    EXPECT_EQ(manifest[0].sha256, nb::sha256OfFile(up.kept("airports.csv")));
    EXPECT_EQ(manifest[0].etag, "\"1\"");

    // Nothing new: the server is only asked, no body comes and nothing is built.
    server.clearLog();
    EXPECT_EQ(up.run(), nb::UpdateOutcome::Unchanged);
    EXPECT_EQ(up.builds, 1);
    auto log = server.requests();
    ASSERT_EQ(log.size(), 4u);
    for (const auto& r : log) EXPECT_EQ(r.method, "HEAD") << r.path;
    EXPECT_EQ(bodyBytes(log), 0u);

    // One file changed on the server: only it comes again, and the database is rebuilt.
    HttpServer::File changed;
    changed.body = fileText(up.kept("navaids.csv")) + "99999,\"X\",\"XYZ\",\"Nowhere\",\"NDB\",350,47,-122,0,\"US\",,,,,,,,,,\n";
    changed.etag = "\"2\"";
    server.put("/ourairports-data/navaids.csv", changed);
    server.clearLog();
    EXPECT_EQ(up.run(), nb::UpdateOutcome::Built);
    EXPECT_EQ(up.builds, 2);
    EXPECT_EQ(fileText(up.kept("navaids.csv")), changed.body);
    log = server.requests();
    size_t gets = 0;
    for (const auto& r : log) gets += r.method == "GET";
    EXPECT_EQ(gets, 1u);
    EXPECT_EQ(bodyBytes(log), changed.body.size());

    // A kept file damaged on disk is not trusted, whatever the server says.
    std::string damaged = fileText(up.kept("runways.csv"));
    damaged[damaged.size() / 2] ^= 1;
    std::ofstream(up.kept("runways.csv"), std::ios::binary) << damaged;
    server.clearLog();
    EXPECT_EQ(up.run(), nb::UpdateOutcome::Unchanged);  // the same file as the database was built from
    EXPECT_EQ(bodyBytes(server.requests()), damaged.size());
    EXPECT_EQ(fileText(up.kept("runways.csv")),
              fileText(fs::path(CIRRO_TEST_DATA_DIR) / "navbuild/ourairports/runways.csv"));
}

TEST(Update, TheFaaFilesOfTheCycleAreDownloadedAndOldCyclesGo) {
    cw::test::TempDir dir;
    HttpServer server;
    HttpServer::File nasr, cifp;
    nasr.body = storedZip("APT_BASE.csv", "\"EFF_DATE\",\"SITE_NO\"\n\"2024/09/05\",\"1\"\n");
    cifp.body = storedZip("FAACIFP18", "HDR01FAACIFP18\n");
    server.put("/webContent/28DaySub/extra/05_Sep_2024_CSV.zip", nasr);
    server.put("/Upload_313-d/cifp/CIFP_240905.zip", cifp);
    FakeUpdate up{dir.path(), server.base()};
    up.source = nb::SourceKind::Faa;
    fs::create_directories(up.kept(""));
    std::ofstream(up.kept("08_Aug_2024_CSV.zip")) << "an older cycle";
    nb::writeManifest(up.kept(""), {{"08_Aug_2024_CSV.zip", 14, "x", "", "", "http://old"}});
    std::string error;
    ASSERT_EQ(up.run(&error), nb::UpdateOutcome::Built) << error;
    EXPECT_EQ(up.built.source, nb::SourceKind::Faa);
    EXPECT_EQ(fileText(up.kept("05_Sep_2024_CSV.zip")), nasr.body);
    EXPECT_EQ(fileText(up.kept("CIFP_240905.zip")), cifp.body);
    EXPECT_FALSE(fs::exists(up.kept("08_Aug_2024_CSV.zip")));
    EXPECT_EQ(nb::readManifest(up.kept("")).size(), 2u);
}

TEST(Update, ADownloadThatBrokeOffIsResumedWhereItStopped) {
    const std::string body = [] {
        std::string s = "\"id\",\"ident\"\n";
        for (int i = 0; s.size() < 600000; ++i) s += std::to_string(i) + ",\"X" + std::to_string(i) + "\"\n";
        return s;
    }();
    // Within one update the dropped connection is taken up at once; an
    // update stopped by the pilot leaves a part the next one takes up,
    // unless the file changed on the server meanwhile.
    struct Case {
        const char* name;
        bool stop_by_pilot;
        bool change_between;
    } cases[] = {{"dropped", false, false}, {"stopped", true, false}, {"stopped, then changed", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cw::test::TempDir dir;
        HttpServer server;
        serveOurAirports(server);
        HttpServer::File big;
        big.body = body;
        if (c.stop_by_pilot) big.stall_after = body.size() / 2;
        else big.drop_after = body.size() / 2;
        server.put("/ourairports-data/airports.csv", big);
        FakeUpdate up{dir.path(), server.base()};
        if (c.stop_by_pilot)
            up.progress = [](const std::string& f, uint64_t done, uint64_t) { return f != "airports.csv" || done == 0; };
        std::string error;
        auto first = up.run(&error);
        if (c.stop_by_pilot) {
            ASSERT_EQ(first, nb::UpdateOutcome::DownloadFailed);
            EXPECT_NE(error.find("stopped"), std::string::npos) << error;
            ASSERT_TRUE(fs::exists(up.kept("airports.csv.part")));
            const auto part = fs::file_size(up.kept("airports.csv.part"));
            ASSERT_GT(part, 0u);
            ASSERT_LT(part, body.size());
            EXPECT_EQ(up.builds, 0);
            if (c.change_between) {
                big.body = body + "1,\"NEW\"\n";
                big.stall_after = 0;
                big.etag = "\"2\"";
                big.last_modified = "Sun, 03 Jan 2027 00:00:00 GMT";
                server.put("/ourairports-data/airports.csv", big);
            }
            up.progress = nullptr;
            server.clearLog();
            ASSERT_EQ(up.run(&error), nb::UpdateOutcome::Built) << error;
        } else {
            ASSERT_EQ(first, nb::UpdateOutcome::Built) << error;
        }
        EXPECT_EQ(fileText(up.kept("airports.csv")), big.body);
        EXPECT_FALSE(fs::exists(up.kept("airports.csv.part")));
        EXPECT_EQ(up.builds, 1);
        bool ranged = false;
        for (const auto& r : server.requests())
            if (r.path == "/ourairports-data/airports.csv" && !r.range.empty()) {
                ranged = true;
                EXPECT_EQ(r.status, c.change_between ? 200 : 206) << r.method << " " << r.range << " if " << r.if_range;
            }
        EXPECT_TRUE(ranged);
        if (!c.change_between) {
            size_t airports_bytes = 0;
            for (const auto& r : server.requests())
                if (r.path == "/ourairports-data/airports.csv") airports_bytes += r.body_bytes;
            EXPECT_LE(airports_bytes, body.size()) << "resumed, not downloaded again";
        }
    }
}

// The whole command: every failed download leaves the database as it was,
// keeps no bad file and says what failed.
TEST(UpdateCommand, AFailedDownloadSaysWhyAndLeavesTheDatabaseAlone) {
    struct Case {
        const char* name;
        const char* source;
        const char* expect;
    } cases[] = {
        {"offline", "ourairports", "cannot reach the server"},
        {"404", "ourairports", "no such file (HTTP 404)"},
        {"wrong checksum", "ourairports", "SHA-256"},
        {"not a zip", "faa", "not a whole zip archive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cw::test::TempDir dir;
        fs::create_directories(dir.path() / "data");
        std::ofstream(dir.path() / "data/APT.DAT") << "the database in use";
        std::string base;
        {
            auto server = std::make_unique<HttpServer>();
            base = server->base();
            const std::string name = c.name;
            serveOurAirports(*server);
            if (name == "404") server->remove("/ourairports-data/navaids.csv");
            if (name == "wrong checksum") {
                HttpServer::File f;
                f.body = "\"id\",\"ident\"\n";
                f.digest = "sha-256=:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=:";  // of nothing
                server->put("/ourairports-data/runways.csv", f);
            }
            if (name == "not a zip") {
                HttpServer::File page;
                page.body = "<html>Maintenance</html>";
                server->put("/webContent/28DaySub/extra/05_Sep_2024_CSV.zip", page);
                server->put("/Upload_313-d/cifp/CIFP_240905.zip", page);
            }
            std::string out;
            if (name == "offline") server.reset();  // nothing listens there any more
            int rc = cw::test::runCommand(cw::test::kCirroProgram + " navdata update --source " + c.source +
                                              " --data data --date 2024-09-10 --src " CIRRO_SOURCE_DATA_DIR
                                              "/navsrc --base " + base + " 2>&1",
                                          &out, dir.path());
            EXPECT_EQ(rc, 1) << out;
            EXPECT_NE(out.find(c.expect), std::string::npos) << out;
            EXPECT_NE(out.find("The database in data was left as it was."), std::string::npos) << out;
        }
        EXPECT_EQ(fileText(dir.path() / "data/APT.DAT"), "the database in use");
        EXPECT_FALSE(fs::exists(dir.path() / "data/navsrc/ourairports/runways.csv") &&
                     std::string(c.name) == "wrong checksum");
        EXPECT_FALSE(fs::exists(dir.path() / "data/navsrc/faa/05_Sep_2024_CSV.zip"));
    }
}

TEST(UpdateCommand, RefusesASourceThatHasNoPublisher) {
    std::string out;
    EXPECT_EQ(cw::test::runCommand(cw::test::kCirroProgram + " navdata update --source xplane 2>&1", &out), 2) << out;
    EXPECT_NE(out.find("faa or ourairports"), std::string::npos) << out;
}

// Needs the OurAirports reader: the fixture's four files give a database.
TEST(UpdateCommand, OurAirportsFilesBuildADatabase) {
    cw::test::TempDir dir;
    HttpServer server;
    serveOurAirports(server);
    std::string out;
    int rc = cw::test::runCommand(cw::test::kCirroProgram +
                                      " navdata update --source ourairports --data data --region 46 49 -124 -120 --src " +
                                      CIRRO_SOURCE_DATA_DIR "/navsrc --base " + server.base() + " 2>&1",
                                  &out, dir.path());
    ASSERT_EQ(rc, 0) << out;
    EXPECT_TRUE(fs::exists(dir.path() / "data/APT.DAT"));
    std::string found;
    EXPECT_EQ(cw::test::runCommand(cw::test::kCirroProgram + " search KPAE 2>&1", &found, dir.path() / "data"), 0)
        << found;
    EXPECT_NE(found.find("KPAE"), std::string::npos) << found;
}
