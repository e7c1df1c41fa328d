/*
 * Chooses the font file for the UI by putting an ordered list of requests to a matcher until one
 * answer is acceptable. The matcher is passed in as a function, so the choosing rules do not
 * depend on where fonts come from. SystemFontMatcher supplies the real one, through fontconfig or,
 * in the browser, from fixed paths. A matcher may answer with something near the request, so
 * FindUiFont does the strict checking.
 */
#include "platform/render/backend/FontLookup.h"

#include <strings.h>

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <filesystem>

namespace vt::gl {

namespace {
constexpr const char* kUiFamily = "DejaVu Sans";

std::string Describe(const FontRequest& r) {
    std::string name = r.family == "sans-serif" ? "any sans font" : r.family;
    return r.bold ? name + " (bold)" : name;
}
}  // namespace

// For bold, both bold requests come before the regular ones, so a bold face of another family wins
// over a regular DejaVu Sans.
std::vector<FontRequest> UiFontRequests(bool bold) {
    std::vector<FontRequest> out{{kUiFamily, bold, true}, {"sans-serif", bold, false}};
    if (bold) {
        // A regular face drawn emboldened rather than no text at all.
        out.push_back({kUiFamily, false, true});
        out.push_back({"sans-serif", false, false});
    }
    return out;
}

FontChoice FindUiFont(bool bold, const FontMatcher& match) {
    FontChoice choice;
    std::string tried;
    for (const FontRequest& r : UiFontRequests(bold)) {
        // Noted before matching, so the error names each request, also those answered with an
        // unsuitable font.
        tried += (tried.empty() ? "" : ", ") + Describe(r);
        const std::optional<FontMatch> m = match(r);
        if (!m || m->file.empty()) continue;
        // The nearest font may be of another family, which an exact request must refuse; letter
        // case is ignored.
        if (r.exactFamily && strcasecmp(m->family.c_str(), r.family.c_str()) != 0) continue;
        if (r.bold && !m->bold) continue;  // the regular requests come later, knowingly
        choice.file = m->file;
        // Set only when bold was wanted and the face found is not, so a truly bold face is never
        // thickened twice.
        choice.emboldenRegular = bold && !m->bold;
        return choice;
    }
    choice.error = std::string("no ") + (bold ? "bold" : "regular") + " UI font found (tried " +
                   tried + "); install fonts-dejavu-core";
    return choice;
}

#ifdef __EMSCRIPTEN__
FontMatcher SystemFontMatcher() {
    // No fontconfig in the browser: the page preloads the two DejaVu faces at their Debian paths.
    return [](const FontRequest& r) -> std::optional<FontMatch> {
        // The family asked for plays no part here; only the weight picks the file.
        const std::string file = std::string("/usr/share/fonts/truetype/dejavu/") +
                                 (r.bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
        if (!std::filesystem::exists(file)) return std::nullopt;
        return FontMatch{file, kUiFamily, r.bold};
    };
}
#else
FontMatcher SystemFontMatcher() {
    return [](const FontRequest& r) -> std::optional<FontMatch> {
        if (!FcInit()) return std::nullopt;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(r.family.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, r.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // Fontconfig requires both substitutions before matching: the first applies the configured
        // rules and aliases, such as those for "sans-serif", the second fills in unset properties.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* found = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (!found) return std::nullopt;
        std::optional<FontMatch> out;
        // These pointers belong to `found`, so the strings are copied into the result before that
        // pattern is destroyed.
        FcChar8 *file = nullptr, *family = nullptr;
        int weight = FC_WEIGHT_REGULAR;
        // A stale cache can name a file that is gone.
        if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch &&
            std::filesystem::exists(reinterpret_cast<const char*>(file))) {
            // If the font states no weight, the regular default stays. Demi-bold and heavier count
            // as bold, so a semi-bold face satisfies a bold request and a medium one does not.
            FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
            out = FontMatch{reinterpret_cast<const char*>(file),
                            reinterpret_cast<const char*>(family), weight >= FC_WEIGHT_DEMIBOLD};
        }
        FcPatternDestroy(found);
        return out;
    };
}
#endif

}  // namespace vt::gl
