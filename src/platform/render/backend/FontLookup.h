#pragma once
// Backend only: which font file the UI draws with. The UI is laid out for DejaVu Sans (and
// its Bold); without it any sans font does, a regular face standing in for a missing bold one
// (drawn emboldened).
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vt::gl {

// What the font system offers for a request: its best file for the family and weight. It may
// be another family or weight than asked for (fontconfig always finds its nearest font).
struct FontMatch {
    std::string file, family;
    bool bold = false;
};
struct FontRequest {
    std::string family;  // a family name, or the generic "sans-serif"
    bool bold = false;
    bool exactFamily = false;  // only a font of this family answers
};
using FontMatcher = std::function<std::optional<FontMatch>(const FontRequest&)>;

struct FontChoice {
    std::string file;              // empty when no font was found
    bool emboldenRegular = false;  // a regular face standing in for the bold one
    std::string error;             // names what was tried when `file` is empty
};

// The requests for the regular or bold UI face, in the order they are tried.
std::vector<FontRequest> UiFontRequests(bool bold);
// The first request `match` answers (for an exact family, with that family).
FontChoice FindUiFont(bool bold, const FontMatcher& match);
// The system's fonts through fontconfig; in the browser, the fonts preloaded at the Debian
// paths.
FontMatcher SystemFontMatcher();

}  // namespace vt::gl
