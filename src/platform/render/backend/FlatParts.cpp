#include "platform/render/backend/FlatParts.h"

#include <algorithm>
#include <cstdint>

namespace vt::gl {

namespace {

constexpr int kMinWidth = 64;        // narrower even rows stay textured
constexpr int kMinBandRows = 32;     // a band of even rows shorter than this joins the next one
constexpr int kMaxBands = 4;         // each way from the middle: each costs two scissor boxes
constexpr int kMixedRowsInAGap = 2;  // where the quad's two triangles meet, a row may differ
constexpr int kMinPixels = 256 * 256;

struct Region {
    const std::vector<unsigned char>& colour;
    const std::vector<unsigned char>& alpha;
    int width;
    // A pixel's colour and alpha in one word: equal words, equal pixels.
    uint32_t At(int x, int y) const {
        const size_t i = (size_t(y) * width + x) * 4;
        return uint32_t(colour[i]) | uint32_t(colour[i + 1]) << 8 | uint32_t(colour[i + 2]) << 16 |
               uint32_t(alpha[i]) << 24;
    }
    bool Even(int y, int x0, int x1) const {
        const uint32_t first = At(x0, y);
        for (int x = x0 + 1; x < x1; ++x)
            if (At(x, y) != first) return false;
        return true;
    }
    // The run of row y's colour at column x.
    std::pair<int, int> Run(int x, int y) const {
        const uint32_t w = At(x, y);
        int x0 = x, x1 = x + 1;
        while (x0 > 0 && At(x0 - 1, y) == w) --x0;
        while (x1 < width && At(x1, y) == w) ++x1;
        return {x0, x1};
    }
};

// Rows [y0, y1) even across [x0, x1), in the region's pixels.
struct Band {
    int y0, y1, x0, x1;
};

// Bands of even rows from row `start` one way (`step`): they narrow where the quad's corners
// round off, and go past a row or two that differ where its two triangles meet.
std::vector<Band> Grow(const Region& r, int height, int start, int step) {
    const int cx = r.width / 2;
    const auto [x0, x1] = r.Run(cx, start);
    if (x1 - x0 < kMinWidth) return {};
    std::vector<Band> bands{{start, start + 1, x0, x1}};
    auto inside = [&](int y) { return y >= 0 && y < height; };
    int gap = 0;
    for (int y = start + step; inside(y); y += step) {
        Band& b = bands.back();
        if (!r.Even(y, b.x0, b.x1)) {
            // A row or two that differ, with even rows after them: the picture draws them.
            bool evenAhead = false;
            for (int k = 1; k <= kMixedRowsInAGap && inside(y + k * step); ++k)
                evenAhead = evenAhead || r.Even(y + k * step, b.x0, b.x1);
            if (gap < kMixedRowsInAGap && evenAhead) {
                ++gap;
                continue;
            }
            const auto [a, e] = r.Run(cx, y);
            const int n0 = std::max(a, b.x0), n1 = std::min(e, b.x1);
            if (n1 - n0 < kMinWidth) break;
            if (b.y1 - b.y0 < kMinBandRows) {
                b.x0 = n0;  // too short to stand alone: it narrows with this row
                b.x1 = n1;
            } else if (int(bands.size()) <= kMaxBands) {
                // With the rows that differed since, so that no row is left between bands.
                const Band next = step > 0 ? Band{b.y1, y + 1, n0, n1} : Band{y, b.y0, n0, n1};
                bands.push_back(next);
                gap = 0;
                continue;
            } else {
                break;
            }
        }
        gap = 0;
        Band& grown = bands.back();
        if (step > 0)
            grown.y1 = y + 1;
        else
            grown.y0 = y;
    }
    return bands;
}

}  // namespace

bool FindFlatParts(const std::vector<unsigned char>& colour,
                   const std::vector<unsigned char>& alpha, int left, int bottom, int width,
                   int height, int screenWidth, int screenHeight, FlatParts& out) {
    if (width < kMinWidth || height < 2 * kMinBandRows) return false;
    if (colour.size() < size_t(width) * height * 4 || alpha.size() < colour.size()) return false;
    const Region r{colour, alpha, width};
    const int mid = height / 2;
    std::vector<Band> bands = Grow(r, height, mid, 1), down = Grow(r, height, mid - 1, -1);
    if (bands.empty() || down.empty()) return false;
    // The two middle bands make one where they span the same columns.
    if (down.front().x0 == bands.front().x0 && down.front().x1 == bands.front().x1) {
        bands.front().y0 = down.front().y0;
        down.erase(down.begin());
    }
    bands.insert(bands.end(), down.begin(), down.end());

    FlatParts found;
    int lowest = height, highest = 0;
    for (const Band& b : bands) {
        lowest = std::min(lowest, b.y0);
        highest = std::max(highest, b.y1);
        const int x0 = left + b.x0, x1 = left + b.x1;
        found.around.push_back({0, x0, bottom + b.y0, bottom + b.y1});
        found.around.push_back({x1, screenWidth, bottom + b.y0, bottom + b.y1});
        for (int y = b.y0; y < b.y1; ++y) {
            const int wy = bottom + y;
            if (!r.Even(y, b.x0, b.x1)) {
                // A row that differs: the picture draws it.
                FlatParts::Box& last = found.around.back();
                if (last.y1 == wy && last.x0 == x0 && last.x1 == x1)
                    ++last.y1;
                else
                    found.around.push_back({x0, x1, wy, wy + 1});
                continue;
            }
            // Rows of one colour after each other make one untextured box.
            const size_t i = (size_t(y) * width + b.x0) * 4;
            const unsigned char rgba[4] = {colour[i], colour[i + 1], colour[i + 2], alpha[i]};
            FlatParts::Flat* last = found.flats.empty() ? nullptr : &found.flats.back();
            if (last && last->box.y1 == wy && last->box.x0 == x0 && last->box.x1 == x1 &&
                std::equal(rgba, rgba + 4, last->rgba))
                ++last->box.y1;
            else
                found.flats.push_back({{x0, x1, wy, wy + 1}, {rgba[0], rgba[1], rgba[2], rgba[3]}});
            found.pixels += b.x1 - b.x0;
        }
    }
    found.around.push_back({0, screenWidth, 0, bottom + lowest});
    found.around.push_back({0, screenWidth, bottom + highest, screenHeight});
    if (found.pixels < kMinPixels) return false;
    out = std::move(found);
    return true;
}

}  // namespace vt::gl
