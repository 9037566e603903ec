// BDF font loading: the shipped fonts, and damaged files that must fall
// back to the built-in font.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/gfx_kit.h"
#include "temp_dir.h"

namespace cw::platform {
namespace {

const std::string kFontDir = std::string(CIRRO_SOURCE_DATA_DIR) + "/fonts/";

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Tells a drawn glyph from a blank one, since a glyph can be present with no pixel set.
bool anyBit(const Glyph& g) {
    for (uint8_t b : g.rows)
        if (b) return true;
    return false;
}

TEST(ShippedFonts, LoadWithTheirCellsAndTheDegreeSign) {
    struct Case { const char* file; int cellHeight; int fixedAdvance; };  // 0: proportional
    const Case cases[] = {
        {"SYSTEM16.FNT", 16, 8}, {"SYSTEM08.FNT", 8, 8}, {"SYSTEM06.FNT", 6, 4},
        {"ICON.FNT", 12, 0},     {"BOSTON26.FNT", 26, 0}, {"BOSTON15.FNT", 15, 0},
        {"FONT07.FNT", 7, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto f = loadFont(kFontDir + c.file);
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->cellHeight, c.cellHeight);
        // An advance of 0 in the table marks a proportional font, so it stands for the expected
        // pitch flag and switches off the width check below.
        EXPECT_EQ(f->fixedPitch, c.fixedAdvance != 0);
        if (c.fixedAdvance) {
            EXPECT_EQ(f->glyphs['M'].advance, c.fixedAdvance);
        }
        const Glyph& deg = f->glyphs[0xA1];
        ASSERT_TRUE(deg.present);
        EXPECT_TRUE(anyBit(deg));
        // Every glyph lies inside its text cell.
        for (const Glyph& g : f->glyphs) {
            if (!g.present) continue;
            // yOffset counts rows down from the top of the cell, so these two bounds together keep
            // a glyph from reaching into the line above or below.
            EXPECT_GE(g.yOffset, 0);
            EXPECT_LE(g.yOffset + g.height, f->cellHeight);
        }
    }
}

TEST(ShippedFonts, IconFontHasThePanelGlyphsAndTextFontsTheMenuTriangle) {
    auto icons = loadFont(kFontDir + "ICON.FNT");
    ASSERT_TRUE(icons);
    for (int c = 0x10; c <= 0x18; ++c) EXPECT_TRUE(anyBit(icons->glyphs[c])) << c;
    auto sys = loadFont(kFontDir + "SYSTEM16.FNT");
    ASSERT_TRUE(sys);
    EXPECT_TRUE(anyBit(sys->glyphs[0x10]));
    EXPECT_TRUE(sys->glyphs['A'].present && sys->glyphs['z'].present);
    // The Boston fonts are proportional: "i" narrower than "W".
    auto boston = loadFont(kFontDir + "BOSTON15.FNT");
    ASSERT_TRUE(boston);
    // In a fixed-pitch font the two advances would be equal.
    EXPECT_LT(boston->glyphs['i'].advance, boston->glyphs['W'].advance);
}

TEST(BuiltinFont, IsEightBySixteenWithTheDegreeSign) {
    const Font& f = builtinFont();
    EXPECT_EQ(f.cellHeight, 16);
    EXPECT_TRUE(f.fixedPitch);
    EXPECT_EQ(f.glyphs['A'].advance, 8);
    EXPECT_TRUE(anyBit(f.glyphs[0xA1]));
    EXPECT_TRUE(anyBit(f.glyphs['A']));
}

// A tiny valid font that each damaged case breaks in one place.
const std::string kGoodFont =
    "STARTFONT 2.1\n"
    "FONT tiny\n"
    "SIZE 8 75 75\n"
    "FONTBOUNDINGBOX 8 8 0 -1\n"
    "STARTPROPERTIES 2\n"
    "FONT_ASCENT 7\n"
    "FONT_DESCENT 1\n"
    "ENDPROPERTIES\n"
    "CHARS 2\n"
    "STARTCHAR A\n"
    "ENCODING 65\n"
    "SWIDTH 1000 0\n"
    "DWIDTH 8 0\n"
    "BBX 8 3 0 0\n"
    "BITMAP\n"
    "18\n"
    "24\n"
    "7E\n"
    "ENDCHAR\n"
    "STARTCHAR degree\n"
    "ENCODING 161\n"
    "DWIDTH 8 0\n"
    "BBX 4 4 2 3\n"
    "BITMAP\n"
    "60\n"
    "90\n"
    "90\n"
    "60\n"
    "ENDCHAR\n"
    "ENDFONT\n";

// Changes the first match only, so replacing DWIDTH 8 0 damages the letter A and leaves the degree
// glyph alone. The throw reports a case whose search text is no longer in the fixture, which would
// otherwise hand the loader an undamaged font.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    size_t p = s.find(from);
    if (p == std::string::npos) throw std::logic_error("fixture text not found: " + from);
    return s.replace(p, from.size(), to);
}

TEST(LoadFont, ReadsAWellFormedFont) {
    test::TempDir dir;
    dir.write("TINY.FNT", kGoodFont);
    auto f = loadFont((dir.path() / "TINY.FNT").string());
    ASSERT_TRUE(f);
    // The ascent of 7 and the descent of 1 add up to the cell height.
    EXPECT_EQ(f->cellHeight, 8);
    EXPECT_EQ(f->ascent, 7);
    const Glyph& a = f->glyphs['A'];
    EXPECT_EQ(a.width, 8);
    EXPECT_EQ(a.height, 3);
    EXPECT_EQ(a.yOffset, 4);  // ascent 7 - (0 + 3)
    // The glyph is 8 pixels wide, so each row is one byte, taken from one two-digit hex line of
    // the bitmap.
    EXPECT_EQ(a.rows, (std::vector<uint8_t>{0x18, 0x24, 0x7E}));
    // The degree glyph is encoded as 161, which is 0xA1. Its box is 4 high with its bottom 3 above
    // the baseline, so the offset is 7 - (3 + 4) = 0, the top row of the cell.
    EXPECT_EQ(f->glyphs[0xA1].yOffset, 0);
    EXPECT_FALSE(f->glyphs['B'].present);
}

TEST(LoadFont, RejectsDamagedFiles) {
    struct Case { const char* what; std::string text; };
    // Most cases alter one spot of the good font, so a wrongly accepted file points at the one
    // check that let it through. The binary case gives its length, 14 characters plus three zero
    // bytes, because a string built from the bare literal would end at the first zero.
    const Case cases[] = {
        {"empty", ""},
        {"truncated in a glyph", kGoodFont.substr(0, kGoodFont.find("7E"))},
        {"missing ENDFONT", replaced(kGoodFont, "ENDFONT\n", "")},
        {"not hex", replaced(kGoodFont, "24\n", "2G\n")},
        {"short row", replaced(kGoodFont, "24\n", "2\n")},
        {"row missing", replaced(kGoodFont, "24\n7E\n", "24\n")},
        {"extra row", replaced(kGoodFont, "7E\n", "7E\n7E\n")},
        {"absurd width", replaced(kGoodFont, "BBX 8 3 0 0", "BBX 100000 3 0 0")},
        {"absurd height", replaced(kGoodFont, "BBX 8 3 0 0", "BBX 8 9000 0 0")},
        {"negative size", replaced(kGoodFont, "BBX 8 3 0 0", "BBX -8 3 0 0")},
        {"absurd cell", replaced(kGoodFont, "FONT_ASCENT 7", "FONT_ASCENT 70000")},
        {"more glyphs than CHARS", replaced(kGoodFont, "CHARS 2", "CHARS 1")},
        {"fewer glyphs than CHARS", replaced(kGoodFont, "CHARS 2", "CHARS 3")},
        {"absurd CHARS", replaced(kGoodFont, "CHARS 2", "CHARS 99999999999")},
        {"no bitmap", replaced(kGoodFont, "BITMAP\n18\n24\n7E\n", "")},
        {"not a font", "Hello, world\n"},
        {"binary", std::string("STARTFONT 2.1\n\0\0\0", 17)},
        {"garbage number", replaced(kGoodFont, "DWIDTH 8 0", "DWIDTH 8x 0")},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        dir.write("BAD.FNT", c.text);
        EXPECT_FALSE(loadFont((dir.path() / "BAD.FNT").string()).has_value()) << c.what;
    }
    EXPECT_FALSE(loadFont((dir.path() / "MISSING.FNT").string()).has_value());
    // On Linux a directory can be opened for reading and fails only when it is read, so this takes
    // a different path from the missing file.
    std::filesystem::create_directory(dir.path() / "ADIR.FNT");
    EXPECT_FALSE(loadFont((dir.path() / "ADIR.FNT").string()).has_value());
}

TEST(LoadFont, EveryPrefixOfAShippedFontIsRejected) {
    // Cut a real font at many points: none may load as a partial font.
    std::string text = readText(kFontDir + "SYSTEM08.FNT");
    // A file that cannot be read gives an empty string. The loop bound text.size() - 1 would then
    // wrap round to the largest size_t and the loop would practically never end.
    ASSERT_FALSE(text.empty());
    test::TempDir dir;
    // The last byte is left out of the cuts because losing a mere line end would still leave a
    // complete font. Steps of 97 make the cuts fall at varying places within the lines.
    for (size_t cut = 0; cut < text.size() - 1; cut += 97) {
        dir.write("CUT.FNT", text.substr(0, cut));
        ASSERT_FALSE(loadFont((dir.path() / "CUT.FNT").string()).has_value()) << "cut at " << cut;
    }
}

TEST(SelectFont, EmptyFontSelectsTheBuiltinFont) {
    GraphicsKit kit(nullptr);
    Font empty;
    kit.selectFont(&empty);
    // Comparing addresses shows that the kit refers to the built-in font itself, not to a copy of
    // it.
    EXPECT_EQ(&kit.currentFont(), &builtinFont());
    kit.selectFont(nullptr);
    EXPECT_EQ(&kit.currentFont(), &builtinFont());
}

TEST(Text, ProportionalBoldAdvancesOnePixelMore) {
    auto f = loadFont(kFontDir + "BOSTON15.FNT");
    ASSERT_TRUE(f);
    GraphicsKit kit(nullptr);
    kit.selectFont(&*f);
    int normal = kit.stringWidth("Route");
    kit.textFace(kFaceBoldTitle);
    // Route has five characters and each one gains a pixel, hence 5.
    EXPECT_EQ(kit.stringWidth("Route"), normal + 5);
    kit.moveTo(10, 10);
    kit.drawString("Route");
    // Drawing must move the pen by exactly what stringWidth measured, or text placed after it
    // would overlap or leave a gap.
    EXPECT_EQ(kit.currentPosition().x, 10 + normal + 5);
}

}  // namespace
}  // namespace cw::platform

namespace cw::platform {
namespace {

// The committed fonts and built-in table are what the generator makes from
// the Debian bitmap fonts (skipped where those are not installed).
TEST(FontGenerator, ReproducesTheShippedFiles) {
    // The commands are joined with &&, so one missing tool or font gives a nonzero status and the
    // test is skipped, not failed.
    if (test::runCommand("command -v python3 && command -v pcf2bdf && test -f "
                         "/usr/share/fonts/X11/75dpi/helvR24-ISO8859-1.pcf.gz && test -f "
                         "/usr/share/fonts/X11/misc/8x16.pcf.gz") != 0)
        GTEST_SKIP() << "python3, pcf2bdf or the X11 bitmap fonts are not installed";
    test::TempDir dir;
    const std::string root = std::string(CIRRO_SOURCE_DATA_DIR) + "/..";
    const std::string out = (dir.path() / "out").string();
    ASSERT_EQ(test::runCommand("python3 " + root + "/tools/fontgen/fontgen.py --out '" + out + "'"), 0);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole font files. The
    // message names the remedy instead.
    for (const char* f : {"SYSTEM16.FNT", "SYSTEM08.FNT", "SYSTEM06.FNT", "ICON.FNT", "BOSTON26.FNT",
                          "BOSTON15.FNT", "FONT07.FNT"})
        EXPECT_TRUE(dir.read(std::string("out/") + f) == readText(kFontDir + f))
            << f << ": rerun tools/fontgen/fontgen.py";
    // The built-in font is generated source code, so it is compared as text with the copy in the
    // source tree.
    EXPECT_TRUE(dir.read("out/font_builtin_8x16.cpp") ==
                readText(root + "/src/platform/font_builtin_8x16.cpp"));
}

}  // namespace
}  // namespace cw::platform
