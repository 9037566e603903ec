// BDF font loading for the graphics kit, and the built-in 8 x 16 font.
//
// The loader is strict: a font file that is truncated, malformed or absurd
// is rejected as a whole so that the caller falls back to the built-in font
// rather than drawing half a font.
#include <charconv>
#include <string_view>

#include "platform/files.h"
#include "platform/font_builtin_8x16.h"
#include "platform/gfx_kit.h"

namespace cw::platform {
namespace {

constexpr size_t kMaxFontFileBytes = 2 * 1024 * 1024;
constexpr int kMaxGlyphPixels = 64;  // widths, heights, offsets and advances
constexpr int kMaxChars = 65536;

// Splits BDF text into lines and each line into blank-separated words.
class LineReader {
public:
    // The reader keeps a view and hands out views into the same text, so the text must outlive
    // both the reader and the words.
    explicit LineReader(std::string_view text) : text_(text) {}

    // The next non-empty line's words; false at the end of the text.
    bool next(std::vector<std::string_view>& words) {
        while (pos_ < text_.size()) {
            size_t end = text_.find('\n', pos_);
            if (end == std::string_view::npos) end = text_.size();
            std::string_view line = text_.substr(pos_, end - pos_);
            // On a last line without a newline this lands one past the text's size, which ends the
            // loop at the next call.
            pos_ = end + 1;
            words.clear();
            size_t i = 0;
            while (i < line.size()) {
                while (i < line.size() && isBlank(line[i])) ++i;
                size_t start = i;
                while (i < line.size() && !isBlank(line[i])) ++i;
                if (i > start) words.push_back(line.substr(start, i - start));
            }
            // A line of blanks leaves no words and is skipped, so blank lines are harmless even
            // between bitmap rows, and callers may read words[0] unchecked.
            if (!words.empty()) return true;
        }
        return false;
    }

private:
    // Counting the carriage return as a blank lets files with CR LF line ends parse like any
    // other.
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
    std::string_view text_;
    size_t pos_ = 0;
};

// Accepts a word only when all of it is a number that fits an int: "12x", an empty word and an
// overflowing value fail. from_chars takes no leading plus sign, so that is stripped first.
bool toInt(std::string_view s, int& out) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One bitmap row: at least `bytes` bytes of hex digits (longer rows are
// padded by some writers; the padding must still be hex).
bool parseRow(std::string_view word, size_t bytes, std::vector<uint8_t>& out) {
    // With bytes = 1, "A0" stores 0xA0 and "A000" stores the same single byte, while "A" is too
    // short and "A00" has an odd digit.
    if (word.size() < bytes * 2 || word.size() % 2 != 0) return false;
    for (char c : word)
        if (hexDigit(c) < 0) return false;
    for (size_t i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(hexDigit(word[2 * i]) * 16 + hexDigit(word[2 * i + 1])));
    return true;
}

// The -1 values mean "not read yet"; parseChar tests them to reject a glyph that lacks its box or
// advance. The rows lie top to bottom in one run, each padded to whole bytes.
struct RawGlyph {
    int encoding = -1;
    int advance = -1;
    int w = -1, h = -1, xo = 0, yo = 0;
    std::vector<uint8_t> rows;
};

// Reads one STARTCHAR ... ENDCHAR block (STARTCHAR already read).
bool parseChar(LineReader& in, RawGlyph& g) {
    std::vector<std::string_view> words;
    bool haveBitmap = false;
    // Keys may come in any order before BITMAP, except that BBX must be among them. Running out of
    // text inside the loop falls through to the failing return.
    while (in.next(words)) {
        std::string_view key = words[0];
        if (key == "ENCODING") {
            if (words.size() < 2 || !toInt(words[1], g.encoding)) return false;
        } else if (key == "DWIDTH") {
            if (words.size() < 2 || !toInt(words[1], g.advance)) return false;
            if (!inRange(g.advance, 0, kMaxGlyphPixels)) return false;
        } else if (key == "BBX") {
            if (words.size() < 5 || !toInt(words[1], g.w) || !toInt(words[2], g.h) ||
                !toInt(words[3], g.xo) || !toInt(words[4], g.yo))
                return false;
            // These limits also bound the memory for one glyph: at most 64 rows of 8 bytes.
            if (!inRange(g.w, 0, kMaxGlyphPixels) || !inRange(g.h, 0, kMaxGlyphPixels) ||
                !inRange(g.xo, -kMaxGlyphPixels, kMaxGlyphPixels) ||
                !inRange(g.yo, -kMaxGlyphPixels, kMaxGlyphPixels))
                return false;
        } else if (key == "BITMAP") {
            if (g.w < 0) return false;  // rows cannot be sized without BBX
            // Rounds up to whole bytes: a width of 8 gives 1 byte a row, a width of 9 gives 2.
            size_t bytes = (static_cast<size_t>(g.w) + 7) / 8;
            for (int r = 0; r < g.h; ++r) {
                if (!in.next(words) || words.size() != 1 || !parseRow(words[0], bytes, g.rows))
                    return false;
            }
            haveBitmap = true;
            // The bitmap ends the character: a row too many is damage.
            return in.next(words) && words[0] == "ENDCHAR" && g.advance >= 0;
        } else if (key == "ENDCHAR") {
            return haveBitmap && g.advance >= 0 && g.w >= 0;
        } else if (key == "STARTCHAR" || key == "ENDFONT") {
            return false;  // a character without its end
        }
        // SWIDTH and other per-glyph keys are not needed.
    }
    return false;
}

std::optional<Font> parseFont(std::string_view text) {
    LineReader in(text);
    std::vector<std::string_view> words;
    if (!in.next(words) || words[0] != "STARTFONT") return std::nullopt;

    Font font;
    int bbW = -1, bbH = -1, bbXo = 0, bbYo = 0;
    int ascent = -1, descent = -1, defaultChar = -1;
    int declaredChars = -1, seenChars = 0;
    bool ended = false;
    std::vector<RawGlyph> raw;

    // Keys not listed here are skipped, so properties and comments do no harm. The glyphs are held
    // in `raw` until the end because their vertical placement needs the final ascent.
    while (in.next(words)) {
        std::string_view key = words[0];
        if (key == "FONT" && words.size() >= 2) {
            font.name = std::string(words[1]);
        } else if (key == "FONTBOUNDINGBOX") {
            if (words.size() < 5 || !toInt(words[1], bbW) || !toInt(words[2], bbH) ||
                !toInt(words[3], bbXo) || !toInt(words[4], bbYo))
                return std::nullopt;
            if (!inRange(bbW, 1, kMaxGlyphPixels) || !inRange(bbH, 1, kMaxGlyphPixels) ||
                !inRange(bbXo, -kMaxGlyphPixels, kMaxGlyphPixels) ||
                !inRange(bbYo, -kMaxGlyphPixels, kMaxGlyphPixels))
                return std::nullopt;
        } else if (key == "FONT_ASCENT") {
            if (words.size() < 2 || !toInt(words[1], ascent) || !inRange(ascent, 0, kMaxGlyphPixels))
                return std::nullopt;
        } else if (key == "FONT_DESCENT") {
            if (words.size() < 2 || !toInt(words[1], descent) ||
                !inRange(descent, 0, kMaxGlyphPixels))
                return std::nullopt;
        } else if (key == "DEFAULT_CHAR") {
            if (words.size() < 2 || !toInt(words[1], defaultChar)) return std::nullopt;
        } else if (key == "CHARS") {
            if (words.size() < 2 || !toInt(words[1], declaredChars) ||
                !inRange(declaredChars, 1, kMaxChars))
                return std::nullopt;
        } else if (key == "STARTCHAR") {
            // Both the glyph count and the bounding box must come before the first glyph.
            if (declaredChars < 0 || bbH < 0) return std::nullopt;
            RawGlyph g;
            if (!parseChar(in, g)) return std::nullopt;
            // Stopping at the first surplus glyph keeps `raw` no larger than the declared count,
            // itself capped at kMaxChars.
            if (++seenChars > declaredChars) return std::nullopt;
            raw.push_back(std::move(g));
        } else if (key == "ENDFONT") {
            ended = true;
            break;
        }
    }
    // A missing ENDFONT means a truncated file. A file without CHARS fails too, since its declared
    // count is still -1 against 0 glyphs seen.
    if (!ended || bbH < 0 || seenChars != declaredChars) return std::nullopt;

    // If either metric is missing, both are derived from the bounding box: height 16 with offset
    // -4 gives ascent 12 and descent 4, so a cell 16 high.
    if (ascent < 0 || descent < 0) {
        ascent = bbH + bbYo;
        descent = -bbYo;
        if (ascent < 0 || descent < 0) return std::nullopt;
    }
    font.ascent = ascent;
    font.cellHeight = ascent + descent;
    if (!inRange(font.cellHeight, 1, kMaxGlyphPixels)) return std::nullopt;

    bool any = false;
    for (RawGlyph& g : raw) {
        // A skipped glyph has already been parsed and counted, so a font with more characters
        // still loads. When two glyphs share a code, the later one replaces the earlier.
        if (g.encoding < 0 || g.encoding > 255) continue;  // outside our byte codes
        Glyph& out = font.glyphs[static_cast<size_t>(g.encoding)];
        out.width = g.w;
        out.height = g.h;
        out.xOffset = g.xo;
        // BDF measures up from the baseline, the cell down from its top. With ascent 12, a glyph
        // 10 high at offset -3 reaches 7 above the baseline, so it starts at row 12 - 7 = 5.
        out.yOffset = ascent - (g.yo + g.h);
        out.advance = g.advance;
        out.rows = std::move(g.rows);
        out.present = true;
        any = true;
    }
    // A font with no glyph in codes 0 to 255 could draw nothing, so it is refused.
    if (!any) return std::nullopt;
    int firstAdvance = -1;
    font.fixedPitch = true;
    // One differing advance makes the font proportional, and GraphicsKit::charAdvance then adds a
    // pixel for bold. In a fixed-pitch font bold keeps the advance, so columns stay aligned.
    for (const Glyph& g : font.glyphs) {
        if (!g.present) continue;
        if (firstAdvance < 0) firstAdvance = g.advance;
        if (g.advance != firstAdvance) font.fixedPitch = false;
    }

    // charAdvance uses this width for codes without a glyph. The font's own default character
    // comes first, then the space, then the bounding box width.
    if (inRange(defaultChar, 0, 255) && font.glyphs[static_cast<size_t>(defaultChar)].present)
        font.defaultAdvance = font.glyphs[static_cast<size_t>(defaultChar)].advance;
    else if (font.glyphs[' '].present)
        font.defaultAdvance = font.glyphs[' '].advance;
    else
        font.defaultAdvance = bbW;
    return font;
}

Font makeBuiltinFont() {
    Font f;
    f.name = "builtin-8x16";
    f.cellHeight = 16;
    f.ascent = 14;
    f.defaultAdvance = 8;
    f.fixedPitch = true;
    for (size_t c = 0; c < 256; ++c) {
        const BuiltinGlyphRows& src = kBuiltinFontRows[c];
        // A code without rows stays absent: drawChar paints nothing for it but still moves on by
        // the default advance of 8.
        if (!src.present) continue;
        Glyph& g = f.glyphs[c];
        g.width = 8;
        g.height = 16;
        g.advance = 8;
        g.rows.assign(src.rows.begin(), src.rows.end());
        g.present = true;
    }
    return f;
}

}  // namespace

// The size is checked first, so an oversized file is turned down without being loaded. The
// error_code overload makes a missing file an ordinary nullopt instead of an exception.
std::optional<Font> loadFont(const std::string& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFontFileBytes) return std::nullopt;
    auto bytes = readWholeFile(path);
    if (!bytes) return std::nullopt;
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (text.find('\0') != std::string_view::npos) return std::nullopt;  // not a text font
    return parseFont(text);
}

// Built on the first call and kept until the program ends, so the reference may be held;
// currentFont returns it when no usable font is selected.
const Font& builtinFont() {
    static const Font font = makeBuiltinFont();
    return font;
}

}  // namespace cw::platform
