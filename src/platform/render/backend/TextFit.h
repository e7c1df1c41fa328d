#pragma once
// Backend only: the UI's fonts, one open face per weight set to each pixel size as it is
// used, and the best-fit rule that shrinks a text until it fits its rectangle.
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "platform/math/Math.h"
#include "platform/render/backend/FontLookup.h"
#include "platform/ui/Ui.h"

struct _TTF_Font;

namespace vt::gl {

class FontBook {
public:
    // The faces are looked up through `match` when first drawn with.
    explicit FontBook(FontMatcher match = SystemFontMatcher());
    ~FontBook();
    FontBook(const FontBook&) = delete;
    FontBook& operator=(const FontBook&) = delete;

    // The bold or regular face, set to a pixel size until the next call; null, after one
    // error naming what was tried, without a font.
    _TTF_Font* Font(int px, bool bold);
    // One line of text as drawn: its width and height in pixels; {0, 0} without a font.
    Vector2 Measure(const std::string& text, int px, bool bold);
    // The largest pixel size from maxPx down to minPx at which the text fits `box` (pixels)
    // in width and height; minPx when none does. Remembered per text and box.
    int FitPixels(const std::string& text, int maxPx, int minPx, bool bold, Vector2 box);

private:
    FontChoice& Choice(bool bold);

    FontMatcher match_;
    std::optional<FontChoice> choices_[2];  // regular, bold
    bool ready_ = false;
    // A face costs about 190 KB (FreeType's and HarfBuzz's copies of the tables), and the
    // best fit alone measures at a dozen sizes: one face per weight serves them all.
    struct Face {
        _TTF_Font* font = nullptr;
        int px = 0;
        bool opened = false;
    };
    Face faces_[2];  // regular, bold
    std::map<std::tuple<std::string, int, int, bool, int, int>, int> fits_;
};

// The pixel size a text is drawn at on the current screen: its font size scaled to the
// screen (at most a tenth of the screen's height), shrunk to fit its element's box when it fits
// itself (`box` in the element's own screen pixels).
int DrawnTextPixels(FontBook& fonts, const Text& text, Vector2 box);

}  // namespace vt::gl
