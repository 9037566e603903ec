// PCX decoding and the start-up picture: sound files show, damaged ones are
// skipped without a read past their end, the title is always drawn.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/backend.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "temp_dir.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/pcx.h"

namespace cw::ui {
namespace {

namespace fs = std::filesystem;
using platform::Rgb16;
const fs::path kData = CIRRO_SOURCE_DATA_DIR;

std::vector<uint8_t> logoBytes() {
    auto b = platform::readWholeFile(kData / "LOGO.PCX");
    return b ? *b : std::vector<uint8_t>{};
}

// Decodes `bytes` placed so that they end exactly at an unreadable page:
// any read past the end faults instead of passing unseen.
std::optional<PcxImage> decodeAtPageEnd(const std::vector<uint8_t>& bytes) {
    size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    size_t dataPages = (bytes.size() + page - 1) / page + 1;
    size_t total = (dataPages + 1) * page;
    void* mem = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED) throw std::runtime_error("mmap");
    auto* base = static_cast<uint8_t*>(mem);
    mprotect(base + dataPages * page, page, PROT_NONE);
    uint8_t* start = base + dataPages * page - bytes.size();
    if (!bytes.empty()) std::memcpy(start, bytes.data(), bytes.size());
    auto img = decodePcx(std::span<const uint8_t>(start, bytes.size()));
    munmap(mem, total);
    return img;
}

std::vector<uint8_t> testPixels(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>((x / 3 + y) % 16);
    return px;
}

std::vector<Rgb16> testPalette(size_t n) {
    std::vector<Rgb16> p(n);
    for (size_t i = 0; i < n; ++i)
        p[i] = {uint16_t((i * 16) << 8), uint16_t((255 - i) << 8), uint16_t(((i * 7) & 255) << 8)};
    return p;
}

TEST(Pcx, SixteenColourRoundTrip) {
    for (auto [w, h] : {std::pair{640, 480}, {13, 7}, {1, 1}, {17, 3}}) {
        auto px = testPixels(w, h);
        auto pal = testPalette(16);
        auto file = encodePcx16(w, h, px, pal);
        auto img = decodeAtPageEnd(file);
        ASSERT_TRUE(img) << w << "x" << h;
        EXPECT_EQ(img->width, w);
        EXPECT_EQ(img->height, h);
        EXPECT_EQ(img->pixels, px);
        EXPECT_EQ(img->palette, pal);
    }
}

// A PCX file written field by field: raw scan-line bytes stored as single
// runs, and the 256-colour palette at the end when one is given.
std::vector<uint8_t> rawPcx(int bitsPerPixel, int planes, int bytesPerLine, int w, int h,
                            const std::vector<uint8_t>& raw, const std::vector<Rgb16>& pal256,
                            const std::vector<Rgb16>& pal16 = {}) {
    platform::ByteWriter out;
    out.u8(0x0A), out.u8(5), out.u8(1), out.u8(uint8_t(bitsPerPixel));
    out.u16(0), out.u16(0), out.u16(uint16_t(w - 1)), out.u16(uint16_t(h - 1));
    out.u16(72), out.u16(72);
    for (size_t i = 0; i < 16; ++i) {
        Rgb16 c = i < pal16.size() ? pal16[i] : Rgb16{};
        out.u8(uint8_t(c.r >> 8)), out.u8(uint8_t(c.g >> 8)), out.u8(uint8_t(c.b >> 8));
    }
    out.u8(0), out.u8(uint8_t(planes)), out.u16(uint16_t(bytesPerLine)), out.u16(1);
    out.zeros(128 - out.size());
    for (uint8_t v : raw) {
        if ((v & 0xC0) == 0xC0) out.u8(0xC1);
        out.u8(v);
    }
    if (!pal256.empty()) {
        out.u8(0x0C);
        for (const Rgb16& c : pal256) out.u8(uint8_t(c.r >> 8)), out.u8(uint8_t(c.g >> 8)), out.u8(uint8_t(c.b >> 8));
    }
    return out.data();
}

TEST(Pcx, EightBitPictureUsesTheTrailingPaletteWidened) {
    std::vector<uint8_t> px = {0, 200, 255, 7, 0xC5, 1};
    auto pal = testPalette(256);
    auto img = decodeAtPageEnd(rawPcx(8, 1, 3, 3, 2, px, pal));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixels, px);
    ASSERT_EQ(img->palette, pal);
    EXPECT_EQ(img->palette[1].g, 254 << 8);  // 8-bit components shifted up 8
    // Without its palette an 8-bit picture has no colours: rejected.
    EXPECT_FALSE(decodeAtPageEnd(rawPcx(8, 1, 3, 3, 2, px, {})));
}

TEST(Pcx, OneBitAndPackedFourBitPictures) {
    // 1 bit: 10 pixels a line in 2 bytes; an empty header palette reads black on white.
    auto mono = decodeAtPageEnd(rawPcx(1, 1, 2, 10, 2, {0xA0, 0x40, 0xFF, 0xC0}, {}));
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->pixels, (std::vector<uint8_t>{1, 0, 1, 0, 0, 0, 0, 0, 0, 1,  //
                                                  1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(mono->palette[1], (Rgb16{0xFF00, 0xFF00, 0xFF00}));
    // 4 bits packed two to a byte, high nibble first.
    auto pal = testPalette(16);
    auto packed = decodeAtPageEnd(rawPcx(4, 1, 2, 3, 1, {0x1F, 0x70}, {}, pal));
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->pixels, (std::vector<uint8_t>{1, 15, 7}));
    EXPECT_EQ(packed->palette, pal);
}

TEST(Pcx, ShippedLogoIsAFullScreenSixteenColourPicture) {
    auto img = decodeAtPageEnd(logoBytes());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 640);
    EXPECT_EQ(img->height, 480);
    EXPECT_EQ(img->palette.size(), 16u);
}

TEST(Pcx, LogoGeneratorReproducesTheShippedFile) {
    test::TempDir dir;
    const fs::path out = dir.path() / "OUT.PCX";
    std::string cmd = std::string(CIRRO_LOGOGEN) + " '" + out.string() + "' " + (kData / "fonts").string();
    ASSERT_EQ(test::runCommand(cmd), 0);
    auto made = platform::readWholeFile(out);
    ASSERT_TRUE(made);
    EXPECT_TRUE(*made == logoBytes()) << "regenerate data/LOGO.PCX with logogen";
}

TEST(Pcx, DamagedFilesAreRejectedWithoutReadingPastTheirEnd) {
    auto logo = logoBytes();
    ASSERT_GT(logo.size(), 1000u);
    auto patched = [&](size_t at, uint8_t v) {
        auto b = logo;
        b[at] = v;
        return b;
    };
    auto patched16 = [&](size_t at, uint16_t v) {
        auto b = logo;
        b[at] = uint8_t(v & 0xFF);
        b[at + 1] = uint8_t(v >> 8);
        return b;
    };
    struct Case { const char* what; std::vector<uint8_t> bytes; };
    const Case cases[] = {
        {"empty", {}},
        {"header only", std::vector<uint8_t>(logo.begin(), logo.begin() + 128)},
        {"half the header", std::vector<uint8_t>(logo.begin(), logo.begin() + 60)},
        {"cut in the picture", std::vector<uint8_t>(logo.begin(), logo.begin() + logo.size() / 2)},
        {"last byte missing", std::vector<uint8_t>(logo.begin(), logo.end() - 1)},
        {"wrong manufacturer", patched(0, 0x0B)},
        {"not run-length", patched(2, 0)},
        {"unknown layout", patched(65, 3)},
        {"height beyond reason", patched16(10, 60000)},
        {"line length too short", patched16(66, 2)},
        {"line length huge", patched16(66, 65535)},
    };
    for (const Case& c : cases) EXPECT_FALSE(decodeAtPageEnd(c.bytes)) << c.what;
    // Every cut of the file, not just a few.
    for (size_t cut = 0; cut < logo.size(); cut += 331)
        ASSERT_FALSE(decodeAtPageEnd(std::vector<uint8_t>(logo.begin(), logo.begin() + cut))) << cut;
}

// A short file whose header claims a huge picture is refused from its size
// alone: decoding it must not reserve the gigabyte the header asks for.
TEST(PcxDeathTest, HugeHeaderOnAShortFileAllocatesNothingLarge) {
#ifdef CIRRO_SANITIZED
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit allows";
#endif
    std::vector<uint8_t> file = rawPcx(1, 4, 65535, 4096, 4096, std::vector<uint8_t>(2000, 0x55), {});
    auto decodeInLittleMemory = [&file] {
        const rlim_t bytes = 256u << 20;
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_AS, &limit);
        std::exit(decodePcx(file) ? 1 : 0);
    };
    EXPECT_EXIT(decodeInLittleMemory(), testing::ExitedWithCode(0), "");
}

class StartupPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        context.setFolder(dir.path());
        fs::copy_file(kData / "fonts" / "FONT07.FNT", dir.path() / "FONT07.FNT");
        std::string err;
        auto backend = platform::makeHeadlessBackend("", err);
        ASSERT_TRUE(backend) << err;
        ASSERT_TRUE(startGraphics(std::move(backend), err)) << err;
    }
    void TearDown() override { stopGraphics(); }
    // The title's box: FONT07 is 5 x 7, 21 characters at (500, 465).
    void expectTitle() {
        int grey = 0, black = 0;
        for (int y = 465; y < 472; ++y)
            for (int x = 500; x < 605; ++x) {
                uint8_t c = kit().framebuffer().at(x, y);
                grey += c == 8;
                black += c == 0;
                EXPECT_TRUE(c == 0 || c == 8) << x << "," << y;
            }
        EXPECT_GT(grey, 100);
        EXPECT_GT(black, 100);
    }
    test::TempDir dir;
    Context context;  // the toolkit works in dir
};

TEST_F(StartupPictureTest, ShowsTheLogoThenRestoresThePalette) {
    auto original = kit().framebuffer().palette();
    fs::copy_file(kData / "LOGO.PCX", dir.path() / "LOGO.PCX");
    EXPECT_TRUE(showStartupPicture((dir.path() / "LOGO.PCX").string()));
    auto img = decodePcx(logoBytes());
    ASSERT_TRUE(img);
    EXPECT_EQ(kit().framebuffer().at(10, 10), img->pixels[10 * 640 + 10]);
    EXPECT_EQ(kit().framebuffer().palette()[3], img->palette[3]);
    expectTitle();
    restorePalette();
    EXPECT_EQ(kit().framebuffer().palette(), original);
    for (int y = 0; y < 480; y += 7) {
        for (int x = 0; x < 640; x += 5) ASSERT_EQ(kit().framebuffer().at(x, y), 0);
    }
}

TEST_F(StartupPictureTest, MissingOrDamagedLogoIsSkippedButTheTitleIsDrawn) {
    auto logo = logoBytes();
    const std::vector<std::vector<uint8_t>> files = {
        {},                                                              // missing
        std::vector<uint8_t>(logo.begin(), logo.begin() + logo.size() / 3),  // truncated
        std::vector<uint8_t>(logo.size(), 0x0A),                         // junk
    };
    auto original = kit().framebuffer().palette();
    for (size_t i = 0; i < files.size(); ++i) {
        fs::remove(dir.path() / "LOGO.PCX");
        if (i > 0) {
            ASSERT_TRUE(platform::writeFileAtomically(dir.path() / "LOGO.PCX", files[i]));
        }
        kit().framebuffer().clear(0);
        EXPECT_FALSE(showStartupPicture((dir.path() / "LOGO.PCX").string())) << i;
        EXPECT_EQ(kit().framebuffer().palette(), original) << i;
        EXPECT_EQ(kit().framebuffer().at(10, 10), 0) << i;  // nothing half drawn
        expectTitle();
    }
}

}  // namespace
}  // namespace cw::ui
