// The chart of the bundled database read as a pilot reads it, around
// Seattle at 1 degree and at 0.4 degree around KSEA: labels apart from each
// other and from every symbol, in colours that read on the white chart,
// airport identifiers shown, and the NDB, VOR and airport symbols exactly
// where and as they were drawn before labels were placed (the pictures in
// symbols/, drawn without labels).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "chart/chart_draw.h"
#include "chart/label_placement.h"
#include "chart/layers.h"
#include "chart/profile.h"
#include "chart/display_profile.h"
#include "temp_dir.h"
#include "ui/draw.h"

using namespace cw::chart;
namespace fs = std::filesystem;

namespace {

const fs::path kNavData = fs::path(CIRRO_BINARY_DIR) / "navdata";

struct Window {
    const char* name;  // its picture in symbols/
    ChartView view;
};
const Window kWindows[] = {
    {"seattle1", {138, 137, 302.81f, 301.81f}},                  // N48 N47 W122.81 W121.81
    {"ksea04", {137.647f, 137.247f, 302.652f, 301.972f}},        // 0.4 degree around KSEA
};

// WCAG relative luminance of a palette colour.
double luminance(int colour) {
    const auto& c = cw::ui::kit().framebuffer().palette()[static_cast<size_t>(colour)];
    auto lin = [](uint16_t v) {
        const double s = (v >> 8) / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double contrast(int a, int b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The program's fonts and the default profiles, as the program draws.
struct ReadableChart : ::testing::Test {
    cw::test::TempDir dir{cw::test::TempDir::Cwd::Enter};
    cw::chart::PreferenceTable table = cw::chart::defaultPreferences();
    cw::chart::ChartState chart;
    cw::chart::DisplayProfile& active = chart.profile;
    LabelPlacement labels;

    void SetUp() override {
        for (const auto& e : fs::directory_iterator(fs::path(CIRRO_SOURCE_DATA_DIR) / "fonts"))
            if (e.path().extension() == ".FNT") fs::copy_file(e.path(), dir.path() / e.path().filename());
        std::string err;
        auto backend = cw::platform::makeHeadlessBackend("", err);
        ASSERT_TRUE(backend) << err;
        ASSERT_TRUE(cw::ui::startGraphics(std::move(backend), err)) << err;
        ASSERT_TRUE(cw::ui::fontLoaded(cw::ui::FontId::System08));
    }
    void TearDown() override { cw::ui::stopGraphics(); }
    static int at(int x, int y) { return cw::ui::kit().framebuffer().at(x, y); }

    void selectDisplayProfile(const ChartView& view) { cw::chart::selectDisplayProfile(view, table, chart); }

    void render(const ChartView& view) {
        selectDisplayProfile(view);
        RedrawOptions o;
        o.dataDir = kNavData;
        o.status = false;
        o.labels = &labels;
        ASSERT_EQ(renderChart(view, chart, o), std::nullopt);
    }
};

bool inside(const PixelBox& b, int x, int y) { return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom; }

}  // namespace

TEST_F(ReadableChart, NoLabelPrintsOverAnotherOrOverASymbol) {
    for (const Window& w : kWindows) {
        render(w.view);
        const auto& placed = labels.placed();
        ASSERT_GT(placed.size(), 40u) << w.name;
        std::map<LabelKind, int> kinds;
        for (size_t i = 0; i < placed.size(); ++i) {
            const PixelBox& b = placed[i].box;
            ++kinds[placed[i].kind];
            EXPECT_TRUE(b.left >= kClipLeft && b.right <= kClipRight && b.top >= kClipTop && b.bottom <= kClipBottom)
                << w.name << " " << placed[i].text() << " leaves the chart";
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(b.overlaps(placed[j].box)) << w.name << ": " << placed[i].text() << " over "
                                                        << placed[j].text();
            // Not one pixel of a symbol under it, and its own glyphs drawn.
            int ink = 0;
            for (int y = b.top; y <= b.bottom; ++y)
                for (int x = b.left; x <= b.right; ++x) {
                    EXPECT_FALSE(labels.marked(x, y)) << w.name << " " << placed[i].text() << " at " << x << "," << y;
                    ink += at(x, y) == placed[i].colour;
                }
            EXPECT_GT(ink, 3) << w.name << " " << placed[i].text();
        }
        // Airports, VORs, intersections, airways and cities are all labelled
        // (at 1 degree the intersections are not drawn).
        for (LabelKind k : {LabelKind::Airport, LabelKind::Vor, LabelKind::Airway, LabelKind::City})
            EXPECT_GT(kinds[k], 0) << w.name << " kind " << static_cast<int>(k);
        EXPECT_GT(kinds[LabelKind::Airport], 8) << w.name;
        if (std::string(w.name) == "ksea04") {
            EXPECT_GT(kinds[LabelKind::Intersection], 10);
            EXPECT_GT(kinds[LabelKind::Runway], 10) << "runway designators";
        }
    }
}

TEST_F(ReadableChart, LabelsReadOnTheWhiteChart) {
    // The chart is white (colour 15) under its layers.
    EXPECT_LT(contrast(7, 15), 4.5) << "the light grey of old";
    for (const Window& w : kWindows) {
        render(w.view);
        ASSERT_FALSE(labels.placed().empty());
        for (const auto& l : labels.placed()) {
            EXPECT_GE(contrast(l.colour, 15), 4.5) << w.name << " " << l.text() << " in colour " << l.colour;
        }
    }
}

TEST_F(ReadableChart, NdbVorAndAirportSymbolsStayAtTheirPixelsInTheirColours) {
    for (const Window& w : kWindows) {
        // The picture of the symbols alone: row, first and last column, colour.
        std::map<std::pair<int, int>, int> symbol;
        std::ifstream in(fs::path(CIRRO_CHART_TEST_DIR) / "symbols" / (std::string(w.name) + ".txt"));
        ASSERT_TRUE(in) << w.name;
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream ls(line);
            int y, x1, x2, c;
            ASSERT_TRUE(ls >> y >> x1 >> x2 >> c) << line;
            for (int x = x1; x <= x2; ++x) symbol[{x, y}] = c;
        }
        ASSERT_GT(symbol.size(), 1000u) << w.name;
        // The same layers now, their labels on and placed.
        cw::ui::kit().framebuffer().clear(15);
        selectDisplayProfile(w.view);
        ASSERT_TRUE(active.vorIdent && active.ndbIdent && active.aptIdent);
        labels.clear();
        const LayerInput input{w.view, chart, kNavData, {}, &labels};
        for (Layer l : {Layer::Ndbs, Layer::Vors, Layer::Airports}) ASSERT_FALSE(drawLayer(l, input));
        labels.place();
        int moved = 0, stray = 0;
        for (const auto& [p, c] : symbol) moved += at(p.first, p.second) != c;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                if (at(x, y) == 15 || symbol.count({x, y})) continue;
                const bool label = std::any_of(labels.placed().begin(), labels.placed().end(),
                                               [&](const auto& l) { return inside(l.box, x, y); });
                stray += !label;
            }
        EXPECT_EQ(moved, 0) << w.name << ": symbol pixels changed";
        EXPECT_EQ(stray, 0) << w.name << ": pixels that are neither a symbol's nor a label's";
        EXPECT_GT(labels.placed().size(), 10u) << w.name;
    }
}

TEST_F(ReadableChart, AirportIdentifiersShowAtSpansOfTwoDegreesAndLess) {
    // 2, 1.5 and 1 degree around Seattle-Tacoma (47.45 N 122.31 W).
    for (float half : {1.0f, 0.75f, 0.5f}) {
        const ChartView v{137.45f + half, 137.45f - half, 302.31f + 1.7f * half, 302.31f - 1.7f * half};
        render(v);
        EXPECT_EQ(active.aptIdent, 1) << 2 * half;
        EXPECT_TRUE(std::any_of(labels.placed().begin(), labels.placed().end(),
                                [](const auto& l) { return l.kind == LabelKind::Airport && l.text() == " SEA"; }))
            << 2 * half;
    }
}
