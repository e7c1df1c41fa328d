#pragma once
// Backend only: the UI's fonts, opened once per pixel size, and the best-fit rule that
// shrinks a text until it fits its rectangle.
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "platform/math/Math.h"

struct _TTF_Font;

namespace vt::gl {

class FontBook {
public:
    FontBook();
    ~FontBook();
    FontBook(const FontBook&) = delete;
    FontBook& operator=(const FontBook&) = delete;

    // The bold or regular face at a pixel size (the bold one stands in for a missing regular
    // one); null, after one warning, without fonts.
    _TTF_Font* Font(int px, bool bold);
    // One line of text as drawn: its width and height in pixels; {0, 0} without a font.
    Vector2 Measure(const std::string& text, int px, bool bold);
    // The largest pixel size from maxPx down to minPx at which the text fits `box` (pixels)
    // in width and height; minPx when none does. Remembered per text and box.
    int FitPixels(const std::string& text, int maxPx, int minPx, bool bold, Vector2 box);

private:
    bool ready_ = false, warned_ = false;
    std::map<std::pair<int, bool>, _TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, int, bool, int, int>, int> fits_;
};

}  // namespace vt::gl
