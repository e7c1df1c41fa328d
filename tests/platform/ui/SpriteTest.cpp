/*
 * Checks how a sprite trades its full pixels for a smaller copy and gets them back. Pack fills
 * packed and frees rgba, Pixels rebuilds the bytes on demand, and ReleasePixels drops them again
 * when they can be remade, either from the packed copy or by the paint callback. Generated
 * pictures serve as input, so each result can be compared byte for byte.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/ui/Ui.h"

using namespace vt;

namespace {

// The generator has a fixed seed, so two calls with the same arguments give equal bytes and one
// can serve as the expected value of the other. In flat pictures channel c of row y is 3y + c, cut
// to a byte: row 100 holds 44 to 47.
Sprite Picture(int w, int h, bool noise) {
    Sprite s;
    s.name = "test";
    s.width = w;
    s.height = h;
    s.rgba.resize(size_t(w) * h * 4);
    std::mt19937 rng(1);
    for (size_t i = 0; i < s.rgba.size(); ++i)
        s.rgba[i] = noise ? (unsigned char)(rng())
                          : (unsigned char)(i / 4 / w * 3 + i % 4);  // rows of one colour
    return s;
}

TEST(Sprite, PackedPixelsComeBackTheSame) {
    struct Case {
        const char* name;
        int w, h;
        bool noise;
    };
    for (const Case& c : {Case{"flat rows", 300, 200, false}, Case{"noise", 64, 64, true},
                          Case{"one pixel", 1, 1, false}}) {
        Sprite s = Picture(c.w, c.h, c.noise);
        const std::vector<unsigned char> original = s.rgba;
        s.Pack();
        // Capacity, not size, is checked, because clear() alone would keep the memory.
        EXPECT_EQ(s.rgba.capacity(), 0u) << c.name << ": the full pixels go";
        ASSERT_FALSE(s.packed.empty()) << c.name;
        // The 300 x 200 picture is 240000 bytes, so its packed form must stay under 12000. Noise
        // and a single pixel have too little repetition to promise any saving.
        if (c.w > 1 && !c.noise) {
            EXPECT_LT(s.packed.size() * 20, original.size()) << c.name << " packs small";
        }
        EXPECT_EQ(s.Pixels(), original) << c.name;
        s.ReleasePixels();
        EXPECT_TRUE(s.rgba.empty()) << c.name;
        EXPECT_EQ(s.Pixels(), original) << c.name << ", again";
    }
}

TEST(Sprite, UnpackedOrDamagedPicturesNeverLoseOrInventPixels) {
    Sprite plain = Picture(8, 8, false);
    const std::vector<unsigned char> original = plain.rgba;
    plain.ReleasePixels();  // nothing packed: the pixels are the only copy and stay
    EXPECT_EQ(plain.Pixels(), original);

    Sprite damaged = Picture(32, 32, false);
    damaged.Pack();
    // Half the packed data is cut off, so unpacking runs out before the picture is complete.
    damaged.packed.resize(damaged.packed.size() / 2);
    EXPECT_TRUE(damaged.Pixels().empty()) << "a damaged copy gives nothing, not garbage";

    Sprite empty;
    empty.Pack();
    EXPECT_TRUE(empty.Pixels().empty());
}

// A picture painted on first use: not before it is asked for, once while it is held, and
// again after it was let go.
TEST(Sprite, LazyPictureIsPaintedWhenFirstUsedAndAgainAfterRelease) {
    int painted = 0;
    Sprite s;
    s.width = 16;
    s.height = 8;
    // Reads the size from the sprite it is given, so width and height must be set before the first
    // Pixels call.
    s.paint = [&painted](Sprite& self) {
        ++painted;
        self.rgba = Picture(self.width, self.height, true).rgba;
    };
    const std::vector<unsigned char> expected = Picture(16, 8, true).rgba;
    EXPECT_EQ(painted, 0);
    EXPECT_EQ(s.Pixels(), expected);
    EXPECT_EQ(s.Pixels(), expected);
    EXPECT_EQ(painted, 1);
    // The pixels may go although nothing is packed, because paint can make them again; the plain
    // sprite above had no such source and kept them.
    s.ReleasePixels();
    EXPECT_TRUE(s.rgba.empty());
    EXPECT_EQ(s.Pixels(), expected);
    EXPECT_EQ(painted, 2);
}

}  // namespace
