// Best fit: the largest size up to the text's own at which it fits its box, never larger,
// never below the smallest size.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "platform/render/backend/TextFit.h"

namespace vt::gl {
namespace {

// The box is in pixels, like the sizes. Kept means the text fits at maxPx, Shrunk that the answer
// lies strictly between the limits, and Floor that minPx is returned whether or not the text fits.
struct FitCase {
    const char* name;
    const char* text;
    int maxPx, minPx;
    Vector2 box;
    enum { Kept, Shrunk, Floor } outcome;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class BestFit : public testing::TestWithParam<FitCase> {};

// Checks the search by its result: the chosen size fits, and for a shrunk text one pixel more does
// not. Together these show that no fitting size was passed over just above the answer.
TEST_P(BestFit, LargestSizeThatFits) {
    const FitCase& c = GetParam();
    FontBook fonts;
    // With no font everything would measure zero and fit any box, so the test stops here with a
    // clear reason.
    ASSERT_GT(fonts.Measure("0", 20, true).x, 0) << "no font to measure with";
    const int px = fonts.FitPixels(c.text, c.maxPx, c.minPx, true, c.box);
    const Vector2 at = fonts.Measure(c.text, px, true), above = fonts.Measure(c.text, px + 1, true);
    switch (c.outcome) {
        case FitCase::Kept:
            EXPECT_EQ(px, c.maxPx);
            break;
        case FitCase::Shrunk:
            EXPECT_LT(px, c.maxPx);
            EXPECT_GT(px, c.minPx);
            EXPECT_TRUE(above.x > c.box.x || above.y > c.box.y) << "one size up fits too";
            break;
        case FitCase::Floor:
            EXPECT_EQ(px, c.minPx);
            // Returns before the fit checks below, which a text held at the smallest size may
            // fail.
            return;  // nothing fits: the floor
    }
    EXPECT_LE(at.x, c.box.x);
    EXPECT_LE(at.y, c.box.y);
    // Asked again, the remembered answer is the same.
    EXPECT_EQ(fonts.FitPixels(c.text, c.maxPx, c.minPx, true, c.box), px);
}

INSTANTIATE_TEST_SUITE_P(
    , BestFit,
    testing::Values(
        FitCase{"ShortPriceKeepsItsSize", "7", 36, 1, {116, 50}, FitCase::Kept},
        FitCase{"LongPriceShrinksToTheWidth", "156.3B", 36, 1, {116, 50}, FitCase::Shrunk},
        FitCase{"ThreeLetterSuffix", "999.9zzz", 36, 1, {116, 50}, FitCase::Shrunk},
        FitCase{"LowBoxShrinksToTheHeight", "LVL", 60, 1, {400, 30}, FitCase::Shrunk},
        FitCase{"LongLevelLine", "LVL 123456789012  |  999.9Q", 23, 1, {234, 32}, FitCase::Shrunk},
        FitCase{"NeverBelowTheSmallestSize", "999.9zzzzzzzz", 36, 20, {40, 50}, FitCase::Floor}),
    [](const auto& info) { return std::string(info.param.name); });

// One face per weight is resized as texts of other sizes come: every size, reached from any
// other, must measure and draw as a face opened at that size.
TEST(FontFaces, ResizedFaceDrawsAsOneOpenedAtThatSize) {
    FontBook fonts;
    for (bool bold : {true, false}) {
        const std::string file = FindUiFont(bold, SystemFontMatcher()).file;
        ASSERT_FALSE(file.empty()) << "no font to draw with";
        // The order goes down and up, and comes back to 12 and 36, so anything left over from an
        // earlier size would show in a later one.
        for (int px : {36, 12, 60, 12, 23, 36, 61}) {
            const std::string text = "LVL 12  |  999.9Q";
            // The reference is a separate face that has had no other size, so it carries no
            // resizing history.
            TTF_Font* fresh = TTF_OpenFont(file.c_str(), px);
            ASSERT_NE(fresh, nullptr);
            int w = 0, h = 0;
            TTF_SizeUTF8(fresh, text.c_str(), &w, &h);
            EXPECT_EQ(fonts.Measure(text, px, bold), Vector2(w, h)) << px << (bold ? " bold" : "");
            // Equal measurements do not prove equal glyphs, so the drawn pixels are compared too.
            // A wrap length of 0 breaks lines only at newlines, and this text has none.
            SDL_Surface* want =
                TTF_RenderUTF8_Blended_Wrapped(fresh, text.c_str(), {255, 255, 255, 255}, 0);
            SDL_Surface* got = TTF_RenderUTF8_Blended_Wrapped(fonts.Font(px, bold), text.c_str(),
                                                              {255, 255, 255, 255}, 0);
            ASSERT_TRUE(want && got);
            ASSERT_EQ(got->w, want->w);
            ASSERT_EQ(got->h, want->h);
            // Width, height and pitch must match before the memcmp, which reads pitch x height
            // bytes from both surfaces.
            ASSERT_EQ(got->pitch, want->pitch);
            EXPECT_EQ(std::memcmp(got->pixels, want->pixels, size_t(got->pitch) * got->h), 0)
                << px << (bold ? " bold" : "");
            // Both surfaces and the fresh face belong to this loop. The face from fonts.Font is
            // not closed here, because the book goes on using it for the next sizes.
            SDL_FreeSurface(want);
            SDL_FreeSurface(got);
            TTF_CloseFont(fresh);
        }
    }
}

}  // namespace
}  // namespace vt::gl
