// The flat parts of a quad drawn alone: boxes whose every pixel adds what the box does, which
// with the boxes left to the picture cover the window once, and nothing where rows differ.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/render/backend/FlatParts.h"

namespace vt::gl {
namespace {

constexpr int kScreenW = 400, kScreenH = 600, kLeft = 20, kBottom = 30;

// A quad's pixels as the window gives them back: blended over black, which is what it adds
// (its colour times its alpha), and over white, which is that plus 255 less its alpha.
struct Drawn {
    int width, height;
    std::vector<unsigned char> black, white;
    Drawn(int w, int h) : width(w), height(h), black(size_t(w) * h * 4), white(black.size()) {}
    void Set(int x, int y, uint32_t rgb, unsigned char a) {
        const size_t i = (size_t(y) * width + x) * 4;
        for (int c = 0; c < 3; ++c) {
            const int v = int(rgb >> (16 - 8 * c)) & 0xff;
            black[i + c] = uint8_t((v * a + 127) / 255);
            white[i + c] = uint8_t(black[i + c] + 255 - a);
        }
    }
    unsigned char Alpha(size_t i) const { return uint8_t(255 - (white[i] - black[i])); }
    // As the window's pixels are read back: a strip at a time.
    bool Find(FlatParts& parts) const {
        std::vector<RowRun> runs;
        for (int y = 0; y < height; y += 50) {
            const size_t at = size_t(y) * width * 4;
            AppendRowRuns(&black[at], &white[at], width, std::min(50, height - y), runs);
        }
        return FindFlatParts(runs, kLeft, kBottom, width, kScreenW, kScreenH, parts);
    }
};

// A panel: rounded corners over a soft edge, rows that step through a gradient, and a row
// where the quad's two triangles give the right half a step more.
Drawn Panel(int w, int h) {
    Drawn d(w, h);
    const int radius = 40;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int cx = std::clamp(x, radius, w - 1 - radius),
                      cy = std::clamp(y, radius, h - 1 - radius);
            const int dx = x - cx, dy = y - cy;
            const bool inside = dx * dx + dy * dy <= radius * radius;
            uint32_t rgb = 0x203040 + uint32_t(y / 9);
            if (y == h / 3 && x > w / 2) ++rgb;
            d.Set(x, y, inside ? rgb : 0x101010, inside ? 180 : uint8_t((x + y) % 40));
        }
    return d;
}

Drawn Noise(int w, int h) {
    Drawn d(w, h);
    std::mt19937 random(5);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) d.Set(x, y, random() & 0xffffff, uint8_t(random()));
    return d;
}

Drawn Solid(int w, int h) {
    Drawn d(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) d.Set(x, y, 0x336699, 128);
    return d;
}

struct Case {
    const char* name;
    Drawn drawn;
    bool found;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FlatPartsOf : public testing::TestWithParam<Case> {};

TEST_P(FlatPartsOf, CoverTheWindowOnceWithTheQuadsOwnColours) {
    const Case& c = GetParam();
    const Drawn& d = c.drawn;
    FlatParts parts;
    const bool found = d.Find(parts);
    ASSERT_EQ(found, c.found);
    if (!found) return;

    std::vector<int> cover(size_t(kScreenW) * kScreenH, 0);
    auto add = [&](const FlatParts::Box& b) {
        for (int y = std::max(b.y0, 0); y < std::min(b.y1, kScreenH); ++y)
            for (int x = std::max(b.x0, 0); x < std::min(b.x1, kScreenW); ++x)
                ++cover[size_t(y) * kScreenW + x];
    };
    int pixels = 0;
    for (const FlatParts::Flat& f : parts.flats) {
        add(f.box);
        pixels += (f.box.x1 - f.box.x0) * (f.box.y1 - f.box.y0);
        for (int y = f.box.y0; y < f.box.y1; ++y)
            for (int x = f.box.x0; x < f.box.x1; ++x) {
                ASSERT_TRUE(x >= kLeft && x < kLeft + d.width && y >= kBottom &&
                            y < kBottom + d.height)
                    << "a flat box outside what was read back";
                const size_t i = (size_t(y - kBottom) * d.width + (x - kLeft)) * 4;
                ASSERT_EQ(d.black[i], f.rgba[0]);
                ASSERT_EQ(d.black[i + 1], f.rgba[1]);
                ASSERT_EQ(d.black[i + 2], f.rgba[2]);
                ASSERT_EQ(d.Alpha(i), f.rgba[3]) << "at " << x << ", " << y;
            }
    }
    for (const FlatParts::Box& b : parts.around) add(b);
    for (size_t i = 0; i < cover.size(); ++i)
        ASSERT_EQ(cover[i], 1) << "pixel " << i % kScreenW << ", " << i / kScreenW;
    EXPECT_EQ(parts.pixels, pixels);
    EXPECT_GT(pixels, d.width * d.height * 7 / 10) << "most of the inside is flat";
    EXPECT_LE(parts.around.size(), 20u) << "each box left to the picture is a draw";
}

INSTANTIATE_TEST_SUITE_P(Quads, FlatPartsOf,
                         testing::Values(Case{"panel", Panel(360, 540), true},
                                         Case{"solid", Solid(300, 300), true},
                                         Case{"noise", Noise(360, 540), false},
                                         Case{"too small", Solid(200, 200), false}),
                         [](const testing::TestParamInfo<Case>& i) {
                             return std::string(i.param.name) == "too small"
                                        ? std::string("tooSmall")
                                        : std::string(i.param.name);
                         });

// Where the triangles meet, the row that differs is drawn from the picture.
TEST(FlatParts, ARowThatDiffersIsLeftToThePicture) {
    const Drawn d = Panel(360, 540);
    FlatParts parts;
    ASSERT_TRUE(d.Find(parts));
    const int seam = kBottom + d.height / 3;
    for (const FlatParts::Flat& f : parts.flats)
        EXPECT_FALSE(f.box.y0 <= seam && seam < f.box.y1) << "a flat box over the differing row";
}

}  // namespace
}  // namespace vt::gl
