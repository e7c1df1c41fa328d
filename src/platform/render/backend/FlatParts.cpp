#include "platform/render/backend/FlatParts.h"

#include <algorithm>

namespace vt::gl {

namespace {

constexpr int kMinWidth = 64;        // narrower even rows stay textured
constexpr int kMinBandRows = 32;     // a band of even rows shorter than this joins the next one
constexpr int kMaxBands = 4;         // each way from the middle: each costs two scissor boxes
constexpr int kMixedRowsInAGap = 2;  // where the quad's two triangles meet, a row may differ
constexpr int kMinPixels = 256 * 256;

// Rows [y0, y1) even across [x0, x1), in the region's pixels. Every band holds the middle
// column, so a row is even across it when its run through that column spans it.
struct Band {
    int y0, y1, x0, x1;
};

bool Even(const RowRun& r, int x0, int x1) { return r.x0 <= x0 && x1 <= r.x1; }

// Bands of even rows from row `start` one way (`step`): they narrow where the quad's corners
// round off, and go past a row or two that differ where its two triangles meet.
std::vector<Band> Grow(const std::vector<RowRun>& runs, int start, int step) {
    const RowRun& first = runs[size_t(start)];
    if (first.x1 - first.x0 < kMinWidth) return {};
    std::vector<Band> bands{{start, start + 1, first.x0, first.x1}};
    auto inside = [&](int y) { return y >= 0 && y < int(runs.size()); };
    int gap = 0;
    for (int y = start + step; inside(y); y += step) {
        Band& b = bands.back();
        const RowRun& r = runs[size_t(y)];
        if (!Even(r, b.x0, b.x1)) {
            // A row or two that differ, with even rows after them: the picture draws them.
            bool evenAhead = false;
            for (int k = 1; k <= kMixedRowsInAGap && inside(y + k * step); ++k)
                evenAhead = evenAhead || Even(runs[size_t(y + k * step)], b.x0, b.x1);
            if (gap < kMixedRowsInAGap && evenAhead) {
                ++gap;
                continue;
            }
            const int n0 = std::max(r.x0, b.x0), n1 = std::min(r.x1, b.x1);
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

void AppendRowRuns(const unsigned char* overBlack, const unsigned char* overWhite, int width,
                   int rows, std::vector<RowRun>& out) {
    const int cx = width / 2;
    for (int y = 0; y < rows; ++y) {
        const size_t row = size_t(y) * width * 4;
        auto word = [&](int x) {
            const unsigned char* b = overBlack + row + size_t(x) * 4;
            const unsigned char* w = overWhite + row + size_t(x) * 4;
            const uint32_t alpha = uint32_t(255 - (w[0] - b[0])) & 0xff;
            return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | alpha << 24;
        };
        const uint32_t w = word(cx);
        int x0 = cx, x1 = cx + 1;
        while (x0 > 0 && word(x0 - 1) == w) --x0;
        while (x1 < width && word(x1) == w) ++x1;
        out.push_back({x0, x1, w});
    }
}

bool FindFlatParts(const std::vector<RowRun>& runs, int left, int bottom, int width,
                   int screenWidth, int screenHeight, FlatParts& out) {
    const int height = int(runs.size());
    if (width < kMinWidth || height < 2 * kMinBandRows) return false;
    const int mid = height / 2;
    std::vector<Band> bands = Grow(runs, mid, 1), down = Grow(runs, mid - 1, -1);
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
            const RowRun& r = runs[size_t(y)];
            const int wy = bottom + y;
            if (!Even(r, b.x0, b.x1)) {
                // A row that differs: the picture draws it.
                FlatParts::Box& last = found.around.back();
                if (last.y1 == wy && last.x0 == x0 && last.x1 == x1)
                    ++last.y1;
                else
                    found.around.push_back({x0, x1, wy, wy + 1});
                continue;
            }
            // Rows of one colour after each other make one untextured box.
            const unsigned char rgba[4] = {uint8_t(r.word), uint8_t(r.word >> 8),
                                           uint8_t(r.word >> 16), uint8_t(r.word >> 24)};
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
