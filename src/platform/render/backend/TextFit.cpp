#include "platform/render/backend/TextFit.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace vt::gl {

namespace {
constexpr size_t kFitsKept = 4096;  // texts change every frame (distance): forget old ones
}  // namespace

FontBook::FontBook(FontMatcher match) : match_(std::move(match)) {
    ready_ = TTF_Init() == 0;  // counted: every Init has its Quit
    if (!ready_) Log::Warning(std::string("Drawing: SDL_ttf does not start: ") + TTF_GetError());
}

FontBook::~FontBook() {
    for (Face& f : faces_)
        if (f.font) TTF_CloseFont(f.font);
    if (ready_) TTF_Quit();
}

FontChoice& FontBook::Choice(bool bold) {
    std::optional<FontChoice>& c = choices_[bold];
    if (!c) {
        c = FindUiFont(bold, match_);
        if (c->file.empty()) Log::Error("Drawing: " + c->error + "; texts are not drawn");
    }
    return *c;
}

TTF_Font* FontBook::Font(int px, bool bold) {
    Face& face = faces_[bold];
    if (!face.opened) {
        face.opened = true;
        if (FontChoice& c = Choice(bold); ready_ && !c.file.empty()) {
            face.font = TTF_OpenFont(c.file.c_str(), px);
            if (!face.font) {
                Log::Error("Drawing: font " + c.file + " does not open (" + TTF_GetError() +
                           "); texts are not drawn");
                c.file.clear();
            } else {
                face.px = px;
                if (c.emboldenRegular) TTF_SetFontStyle(face.font, TTF_STYLE_BOLD);
            }
        }
    }
    if (!face.font) return nullptr;
    // The same glyphs and metrics as a face opened at this size: SDL_ttf drops its glyph
    // cache with the old size.
    if (face.px != px) {
        if (TTF_SetFontSize(face.font, px) != 0) return nullptr;
        face.px = px;
    }
    return face.font;
}

Vector2 FontBook::Measure(const std::string& text, int px, bool bold) {
    TTF_Font* f = Font(px, bold);
    int w = 0, h = 0;
    if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return {0, 0};
    return {float(w), float(h)};
}

int FontBook::FitPixels(const std::string& text, int maxPx, int minPx, bool bold, Vector2 box) {
    minPx = std::max(1, std::min(minPx, maxPx));
    const auto key =
        std::make_tuple(text, maxPx, minPx, bold, int(std::floor(box.x)), int(std::floor(box.y)));
    if (auto it = fits_.find(key); it != fits_.end()) return it->second;
    auto fits = [&](int px) {
        const Vector2 m = Measure(text, px, bold);
        return m.x <= box.x && m.y <= box.y;
    };
    int px = maxPx;
    if (!fits(px)) {
        // Glyphs scale about linearly with the size: start from the proportional guess, then
        // step to the largest size that fits.
        const Vector2 m = Measure(text, maxPx, bold);
        const float k = std::min(m.x > 0 ? box.x / m.x : 1.0f, m.y > 0 ? box.y / m.y : 1.0f);
        px = std::clamp(int(std::floor(maxPx * k)), minPx, maxPx - 1);
        while (px > minPx && !fits(px)) --px;
        while (px + 1 < maxPx && fits(px + 1)) ++px;
    }
    if (fits_.size() >= kFitsKept) fits_.clear();
    fits_[key] = px;
    return px;
}

int DrawnTextPixels(FontBook& fonts, const Text& t, Vector2 box) {
    const float canvas = Canvas::Scale();
    // Never taller than a tenth of the screen: a title would crowd a short landscape one.
    const int px = std::clamp(int(std::lround(t.fontSize * canvas)), 1,
                              std::clamp(Screen::height / 10, 1, 512));
    if (!t.resizeTextForBestFit) return px;
    const int minPx = std::clamp(int(std::lround(t.resizeTextMinSize * canvas)), 1, px);
    return fonts.FitPixels(t.text, px, minPx, t.bold, box);
}

}  // namespace vt::gl
