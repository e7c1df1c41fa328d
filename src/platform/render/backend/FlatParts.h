#pragma once
// Backend only: the part of a large UI quad, drawn alone, whose rows are each of one colour
// (the inside of a panel stretched from a picture whose rows are even). Drawn as untextured
// boxes of those colours, llvmpipe blends it to the same bytes for a fraction of what a
// textured fragment costs; the picture is drawn only around it, through a few scissor boxes.
#include <vector>

namespace vt::gl {

struct FlatParts {
    struct Box {
        int x0, x1, y0, y1;  // window columns [x0, x1), rows [y0, y1) from the bottom
    };
    struct Flat {
        Box box;
        unsigned char rgba[4];  // the quad's own colour there, before blending
    };
    std::vector<Flat> flats;
    std::vector<Box> around;  // where the picture is still drawn: all the window but the flats
    int pixels = 0;           // in the flats
};

// `colour`: the quad drawn alone without blending; `alpha`: drawn over white with its alpha
// as the factor, so that red holds the alpha. Both are width x height RGBA pixels read from
// the window (screenWidth x screenHeight) at (left, bottom), rows from the bottom, all inside
// the quad. Returns false when the flat part is too small to be worth drawing apart.
bool FindFlatParts(const std::vector<unsigned char>& colour,
                   const std::vector<unsigned char>& alpha, int left, int bottom, int width,
                   int height, int screenWidth, int screenHeight, FlatParts& out);

}  // namespace vt::gl
