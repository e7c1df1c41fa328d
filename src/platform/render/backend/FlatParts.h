#pragma once
// Backend only: the part of a large UI quad, drawn alone, whose rows are each of one colour
// (the inside of a panel stretched from a picture whose rows are even). Drawn as untextured
// boxes of those colours, llvmpipe blends it to the same bytes for a fraction of what a
// textured fragment costs; the picture is drawn only around it, through a few scissor boxes.
#include <cstdint>
#include <vector>

namespace vt::gl {

// In one row of what was read back: the run of pixels equal to the one in the middle column.
struct RowRun {
    int x0, x1;     // columns [x0, x1) of the region
    uint32_t word;  // what the quad adds, red, green, blue, and its alpha, from the low byte up
};

// Appends a run for each of `rows` rows of RGBA pixels `width` wide: the quad blended over
// black, which is what it adds to any pixel, and over white, which is that plus 255 less its
// alpha. Pixels that add the same with the same alpha blend to the same over anything.
void AppendRowRuns(const unsigned char* overBlack, const unsigned char* overWhite, int width,
                   int rows, std::vector<RowRun>& out);

struct FlatParts {
    struct Box {
        int x0, x1, y0, y1;  // window columns [x0, x1), rows [y0, y1) from the bottom
    };
    struct Flat {
        Box box;
        unsigned char rgba[4];  // what the quad adds there (premultiplied), and its alpha
    };
    std::vector<Flat> flats;
    std::vector<Box> around;  // where the picture is still drawn: all the window but the flats
    int pixels = 0;           // in the flats
};

// `runs`: one a row, from the bottom, of a region `width` wide read back from the window
// (screenWidth x screenHeight) at (left, bottom), all inside the quad. Returns false when
// the flat part is too small to be worth drawing apart.
bool FindFlatParts(const std::vector<RowRun>& runs, int left, int bottom, int width,
                   int screenWidth, int screenHeight, FlatParts& out);

}  // namespace vt::gl
