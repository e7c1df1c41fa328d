#include "scene/art/Sprites.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "scene/art/AssetJobs.h"
#include "scene/art/AnimalLooks.h"
#include "scene/art/MeshBuilder.h"
#include "scene/art/Painter.h"
#include "scene/art/Portraits.h"

namespace vt::art {

namespace {

namespace S = shape;

const Vector4 kWhite{1, 1, 1, 1};
const Vector4 kInk = Hex(0x2a2440);
const Vector4 kShadowCol{0, 0, 0.08f, 0.35f};

Vector4 Darker(Vector4 c, float k) { return {Vector3(c) * k, c.a}; }
Vector4 Lighter(Vector4 c, float k) { return {glm::mix(Vector3(c), Vector3(1), k), c.a}; }

// A glossy pill or round button face: dark lip, gradient body, soft top highlight.
void ButtonFace(Painter& p, Vector2 c, Vector2 half, float radius, Vector4 colour) {
    const float lip = half.y * 0.12f;
    p.Shadow(S::RoundRect{c + Vector2(0, lip * 1.2f), half, radius}, {0, 2}, 6, kShadowCol);
    p.Fill(S::RoundRect{c + Vector2(0, lip), half, radius}, Darker(colour, 0.62f));
    p.Fill(S::RoundRect{c, half, radius},
           Vertical{c.y - half.y, c.y + half.y, Lighter(colour, 0.18f), Darker(colour, 0.9f)});
    const Vector2 gh(half.x - radius * 0.5f, half.y * 0.32f);
    p.Fill(S::RoundRect{c - Vector2(0, half.y * 0.45f), glm::max(gh, Vector2(4)), std::min(radius, gh.y)},
           Vector4(1, 1, 1, 0.22f));
}

void CoinIcon(Painter& p, Vector2 c, float r, bool dull) {
    const Vector4 gold = dull ? Hex(0xb8b8b8) : Hex(0xffc828);
    const Vector4 rim = dull ? Hex(0x8a8a8a) : Hex(0xd88a10);
    p.Shadow(S::Circle{c, r}, {0, r * 0.08f}, r * 0.1f, kShadowCol);
    p.Fill(S::Circle{c, r}, rim);
    p.Fill(S::Circle{c - Vector2(0, r * 0.06f), r * 0.86f}, Vertical{c.y - r, c.y + r, Lighter(gold, 0.3f), gold});
    p.Fill(S::Ring{c - Vector2(0, r * 0.06f), r * 0.62f, r * 0.1f}, Darker(gold, 0.82f));
    // A star embossed in the middle.
    std::vector<Vector2> star;
    for (int i = 0; i < 10; ++i) {
        const float a = -math::kPi / 2 + i * math::kPi / 5;
        const float rr = (i % 2 ? 0.2f : 0.45f) * r;
        star.push_back(c - Vector2(0, r * 0.06f) + Vector2(std::cos(a), std::sin(a)) * rr);
    }
    p.Fill(S::Polygon{star}, Darker(gold, 0.85f));
    p.Fill(S::Circle{c + Vector2(-r * 0.4f, -r * 0.45f), r * 0.12f}, Vector4(1, 1, 1, dull ? 0.3f : 0.6f));
}

auto Arrow(Vector2 from, Vector2 to, float width) {
    const Vector2 d = glm::normalize(to - from), n(-d.y, d.x);
    const float head = width * 2.6f;
    const Vector2 base = to - d * head;
    return S::Union(S::Capsule{from, base, width * 0.5f},
                    S::Polygon{{to, base + n * head * 0.75f, base - n * head * 0.75f}});
}

// A hand seen from the back with the index finger out; `press` bends the finger tip down.
auto Hand(Vector2 tip, float s) {
    const Vector2 knuckle = tip + Vector2(0, 1.25f * s);
    auto finger = S::Capsule{tip, knuckle, 0.23f * s};
    auto palm = S::RoundRect{knuckle + Vector2(0.32f * s, 0.78f * s), Vector2(0.58f, 0.62f) * s, 0.28f * s};
    auto thumb = S::Capsule{knuckle + Vector2(-0.3f * s, 0.7f * s), knuckle + Vector2(-0.62f * s, 0.2f * s), 0.2f * s};
    auto folded = S::Union(S::Circle{knuckle + Vector2(0.42f * s, 0.12f * s), 0.22f * s},
                           S::Circle{knuckle + Vector2(0.78f * s, 0.22f * s), 0.2f * s},
                           S::Circle{knuckle + Vector2(0.98f * s, 0.42f * s), 0.18f * s});
    auto wrist = S::RoundRect{knuckle + Vector2(0.4f * s, 1.55f * s), Vector2(0.44f, 0.3f) * s, 0.12f * s};
    return S::Union(S::Union(finger, palm), S::Union(S::Union(thumb, folded), wrist));
}

void DrawHand(Painter& p, Vector2 tip, float s) {
    const auto h = Hand(tip, s);
    p.Shadow(h, {4, 6}, 8, kShadowCol);
    p.Fill(S::Grow(h, 0.09f * s), kInk);
    p.Fill(h, kWhite);
    // Fingernail.
    p.Fill(S::RoundRect{tip + Vector2(0, 0.22f * s), Vector2(0.12f, 0.14f) * s, 0.08f * s}, Hex(0xffd8d0));
}

void Ripple(Painter& p, Vector2 c, float r, int rings) {
    for (int i = 0; i < rings; ++i)
        p.Fill(S::Ring{c, r * (1 + 0.55f * i), r * 0.16f}, Vector4(1, 0.85f, 0.3f, 0.9f - 0.25f * i));
}

void IconBase(Painter& p, bool on, Vector4 colour) {
    const Vector2 c(p.width() * 0.5f, p.height() * 0.47f);
    const float r = p.width() * 0.42f;
    ButtonFace(p, c, Vector2(r), r, on ? colour : Hex(0x9a9aa4));
}

void Slash(Painter& p) {
    const float w = float(p.width());
    const S::Capsule s{{w * 0.25f, w * 0.22f}, {w * 0.75f, w * 0.72f}, w * 0.055f};
    p.Fill(S::Grow(s, w * 0.025f), Hex(0xffffff));
    p.Fill(s, Hex(0xe83a3a));
}

Sprite PaintButton(const std::string& name, Vector4 colour) {
    Painter p(512, 200);
    ButtonFace(p, {256, 92}, {240, 80}, 80, colour);
    return p.Finish(name);
}

Sprite PaintRound(const std::string& name, Vector4 colour) {
    Painter p(200, 200);
    ButtonFace(p, {100, 94}, {84, 84}, 84, colour);
    return p.Finish(name);
}

Sprite PaintPriceTag(const std::string& name, bool upgrade, bool active) {
    Painter p(400, 140);
    const Vector4 colour = !active ? Hex(0x9ea0a8) : (upgrade ? Hex(0xff9a1e) : Hex(0x4cc84a));
    ButtonFace(p, {200, 64}, {188, 56}, 56, colour);
    CoinIcon(p, {64, 62}, 40, !active);
    if (upgrade) {
        // An up arrow on the right: this buys the next level.
        const auto a = Arrow({350, 96}, {350, 26}, 18);
        p.Fill(S::Grow(a, 4), Darker(colour, 0.6f));
        p.Fill(a, active ? kWhite : Hex(0xd8d8d8));
    }
    return p.Finish(name);
}

Sprite PaintSound(const std::string& name, bool on) {
    Painter p(200, 200);
    IconBase(p, on, Hex(0x3a9ef0));
    const Vector4 ink = kWhite;
    p.Fill(S::Polygon{{{52, 78}, {76, 78}, {108, 50}, {108, 138}, {76, 110}, {52, 110}}}, ink);
    if (on) {
        p.Fill(S::Arc{{108, 94}, 26, 10, -0.9f, 0.9f}, ink);
        p.Fill(S::Arc{{108, 94}, 46, 10, -0.9f, 0.9f}, ink);
    } else {
        Slash(p);
    }
    return p.Finish(name);
}

Sprite PaintVibration(const std::string& name, bool on) {
    Painter p(200, 200);
    IconBase(p, on, Hex(0xa05af0));
    const Vector4 ink = kWhite;
    p.Fill(S::Subtract(S::RoundRect{{100, 94}, {26, 44}, 8}, S::RoundRect{{100, 90}, {18, 32}, 3}), ink);
    p.Fill(S::Circle{{100, 130}, 4}, ink);
    if (on) {
        for (float side : {-1.0f, 1.0f}) {
            const float x = 100 + side * 42;
            for (int i = 0; i < 3; ++i) {
                const float y = 70 + i * 16;
                p.Fill(S::Capsule{{x, y}, {x + side * 8, y + 8}, 3.5f}, ink);
                p.Fill(S::Capsule{{x + side * 8, y + 8}, {x, y + 16}, 3.5f}, ink);
            }
        }
    } else {
        Slash(p);
    }
    return p.Finish(name);
}

Sprite PaintHint(const std::string& name) {
    Painter p(400, 400);
    const float s = 78;
    if (name == "HintPressAndHold") {
        Ripple(p, {170, 120}, 26, 3);
        DrawHand(p, {170, 120}, s);
        // A clock arc: keep holding.
        p.Fill(S::Ring{{320, 90}, 44, 10}, Vector4(1, 1, 1, 0.5f));
        p.Fill(S::Arc{{320, 90}, 44, 12, -math::kPi / 2, math::kPi * 0.9f}, Hex(0xffc828));
        p.Fill(S::Capsule{{320, 90}, {320, 62}, 5}, kWhite);
        p.Fill(S::Capsule{{320, 90}, {340, 100}, 5}, kWhite);
    } else if (name == "HintRelease") {
        DrawHand(p, {170, 150}, s);
        const auto a = Arrow({300, 190}, {300, 40}, 26);
        p.Fill(S::Grow(a, 6), kInk);
        p.Fill(a, Hex(0x5ad05a));
        p.Fill(S::Ring{{170, 100}, 22, 6}, Vector4(1, 1, 1, 0.6f));
    } else if (name == "HintSwipe") {
        DrawHand(p, {200, 140}, s);
        for (float side : {-1.0f, 1.0f}) {
            const auto a = Arrow({200 + side * 60, 90}, {200 + side * 175, 90}, 24);
            p.Fill(S::Grow(a, 6), kInk);
            p.Fill(a, Hex(0x3aaef0));
        }
    } else {  // HintHold
        Ripple(p, {200, 110}, 30, 3);
        DrawHand(p, {200, 110}, s);
        p.Fill(S::Circle{{200, 110}, 16}, Vector4(1, 0.8f, 0.2f, 0.9f));
    }
    return p.Finish(name);
}

Sprite PaintPanel(const std::string& name, int w, int h) {
    Painter p(w, h);
    const Vector2 c(w * 0.5f, h * 0.5f - 4), half(w * 0.5f - 14, h * 0.5f - 18);
    p.Shadow(S::RoundRect{c, half, 40}, {0, 8}, 14, kShadowCol);
    p.Fill(S::RoundRect{c, half, 40}, Hex(0x6a4ad0));
    p.Fill(S::RoundRect{c, half - Vector2(10), 32}, Vertical{c.y - half.y, c.y + half.y, Hex(0xfff8ec), Hex(0xf4e4c8)});
    return p.Finish(name);
}

Sprite PaintCard(const std::string& name, bool headerOnly) {
    Painter p(320, 420);
    const Vector2 c(160, 206), half(146, 196);
    if (!headerOnly) {
        p.Shadow(S::RoundRect{c, half, 30}, {0, 6}, 10, kShadowCol);
        p.Fill(S::RoundRect{c, half, 30}, kWhite);
        p.Fill(S::RoundRect{c, half - Vector2(6), 25}, Vertical{10, 400, Hex(0xfdfbf6), Hex(0xeee6d8)});
        p.Fill(S::Intersect(S::RoundRect{c, half - Vector2(6), 25}, S::RoundRect{{160, 60}, {160, 50}, 0}),
               Vertical{16, 110, Hex(0x8a6af0), Hex(0x6a4ad0)});
    } else {
        p.Fill(S::RoundRect{c, half, 30}, kWhite);
    }
    return p.Finish(name);
}

// The lock alone, or the mask of a card's picture area: a dark band as wide as the card's
// inside, with the lock in the middle.
Sprite PaintLock(const std::string& name, bool mask) {
    const int w = mask ? 320 : 160, h = mask ? 116 : 160;
    Painter p(w, h);
    const Vector2 c(w * 0.5f, h * 0.5f + (mask ? 6 : 0));
    if (mask) p.Fill(S::RoundRect{{160, 58}, {140, 58}, 4}, Vector4(0.08f, 0.06f, 0.16f, 0.62f));
    const float s = mask ? 0.65f : 1.0f;
    p.Fill(S::Ring{c - Vector2(0, 24 * s), 26 * s, 12 * s}, Hex(0xd8d8e0));
    p.Fill(S::RoundRect{c + Vector2(0, 18 * s), Vector2(44, 34) * s, 10 * s}, Hex(0xffc828));
    p.Fill(S::Circle{c + Vector2(0, 12 * s), 8 * s}, Hex(0x8a5a10));
    p.Fill(S::Capsule{c + Vector2(0, 12 * s), c + Vector2(0, 32 * s), 4 * s}, Hex(0x8a5a10));
    return p.Finish(name);
}

Sprite PaintIcon(const std::string& name) {
    Painter p(200, 200);
    const Vector4 ink = kWhite;
    if (name == "Play") {
        IconBase(p, true, Hex(0x4cc84a));
        p.Fill(S::Polygon{{{80, 58}, {80, 130}, {140, 94}}}, ink);
    } else if (name == "Pause") {
        IconBase(p, true, Hex(0x3a9ef0));
        p.Fill(S::RoundRect{{80, 94}, {12, 36}, 5}, ink);
        p.Fill(S::RoundRect{{120, 94}, {12, 36}, 5}, ink);
    } else if (name == "Retry") {
        IconBase(p, true, Hex(0xff9a1e));
        p.Fill(S::Arc{{100, 96}, 36, 14, -math::kPi * 0.2f, math::kPi * 1.45f}, ink);
        p.Fill(S::Polygon{{{118, 46}, {146, 70}, {112, 82}}}, ink);
    } else if (name == "Home") {
        IconBase(p, true, Hex(0xa05af0));
        p.Fill(S::Polygon{{{100, 50}, {148, 92}, {52, 92}}}, ink);
        p.Fill(S::Subtract(S::RoundRect{{100, 112}, {34, 26}, 3}, S::RoundRect{{100, 122}, {10, 17}, 2}), ink);
    } else if (name == "Star") {
        std::vector<Vector2> star;
        for (int i = 0; i < 10; ++i) {
            const float a = -math::kPi / 2 + i * math::kPi / 5;
            star.push_back(Vector2(100, 104) + Vector2(std::cos(a), std::sin(a)) * (i % 2 ? 38.0f : 88.0f));
        }
        const S::Polygon s{star};
        p.Shadow(s, {0, 5}, 8, kShadowCol);
        p.Fill(S::Grow(s, 6), Hex(0xd88a10));
        p.Fill(s, Vertical{20, 190, Hex(0xfff090), Hex(0xffb818)});
    } else if (name == "Coin") {
        Painter c(128, 128);
        CoinIcon(c, {64, 62}, 56, false);
        return c.Finish(name);
    }
    return p.Finish(name);
}

Sprite PaintLevelUp(const std::string& name) {
    Painter p(400, 400);
    const Vector2 c(200, 200);
    for (int i = 0; i < 12; ++i) {
        const float a = i * math::kPi / 6;
        const Vector2 d(std::cos(a), std::sin(a)), n(-d.y, d.x);
        p.Fill(S::Polygon{{c + d * 40.0f + n * 10.0f, c + d * 195.0f, c + d * 40.0f - n * 10.0f}},
               Vector4(1, 0.92f, 0.45f, 0.8f));
    }
    p.Fill(S::Circle{c, 70}, [c](Vector2 q) {
        const float t = glm::length(q - c) / 70;
        return Vector4(1, 1, 0.8f, 1 - t * t);
    });
    return p.Finish(name);
}

Sprite Paint(const std::string& name) {
    if (name == "ButtonGreen") return PaintButton(name, Hex(0x4cc84a));
    if (name == "ButtonBlue") return PaintButton(name, Hex(0x3a9ef0));
    if (name == "ButtonRed") return PaintButton(name, Hex(0xf04a4a));
    if (name == "ButtonYellow") return PaintButton(name, Hex(0xffc21e));
    if (name == "ButtonGrey") return PaintButton(name, Hex(0x9ea0a8));
    if (name == "RoundGreen") return PaintRound(name, Hex(0x4cc84a));
    if (name == "RoundBlue") return PaintRound(name, Hex(0x3a9ef0));
    if (name == "RoundOrange") return PaintRound(name, Hex(0xff9a1e));
    if (name == "BuyActive") return PaintPriceTag(name, false, true);
    if (name == "BuyDeactive") return PaintPriceTag(name, false, false);
    if (name == "UpgradeActive") return PaintPriceTag(name, true, true);
    if (name == "UpgradeDeactive") return PaintPriceTag(name, true, false);
    if (name == "SoundOn") return PaintSound(name, true);
    if (name == "SoundOff") return PaintSound(name, false);
    if (name == "VibrationOn") return PaintVibration(name, true);
    if (name == "VibrationOff") return PaintVibration(name, false);
    if (name.rfind("Hint", 0) == 0) return PaintHint(name);
    if (name == "Panel") return PaintPanel(name, 512, 512);
    if (name == "PanelWide") return PaintPanel(name, 768, 384);
    if (name == "Card") return PaintCard(name, false);
    if (name == "CardHeader") return PaintCard(name, true);
    if (name == "Mask") return PaintLock(name, true);
    if (name == "Lock") return PaintLock(name, false);
    if (name == "LevelUp") return PaintLevelUp(name);
    if (name == "CatchZone") {
        Painter p(256, 256);
        p.Fill(S::Circle{{128, 128}, 120}, Vector4(1, 0.95f, 0.6f, 0.25f));
        p.Fill(S::Ring{{128, 128}, 114, 12}, Hex(0xffe040));
        return p.Finish(name);
    }
    if (name == "Overlay") {
        Painter p(8, 8);
        p.Fill(S::Everywhere{}, Vector4(0.05f, 0.04f, 0.12f, 0.55f));
        return p.Finish(name);
    }
    if (name == "White") {
        Painter p(8, 8);
        p.Fill(S::Everywhere{}, kWhite);
        return p.Finish(name);
    }
    return PaintIcon(name);
}

}  // namespace

const std::vector<std::string_view>& SpriteNames() {
    static const std::vector<std::string_view> names = {
        "ButtonGreen", "ButtonBlue", "ButtonRed", "ButtonYellow", "ButtonGrey", "RoundGreen",
        "RoundBlue", "RoundOrange", "BuyActive", "BuyDeactive", "UpgradeActive",
        "UpgradeDeactive", "SoundOn", "SoundOff", "VibrationOn", "VibrationOff",
        "HintPressAndHold", "HintRelease", "HintSwipe", "HintHold", "Coin", "Play", "Pause",
        "Retry", "Home", "Star", "Lock", "Panel", "PanelWide", "Card", "CardHeader", "Mask",
        "Overlay", "White", "LevelUp", "CatchZone"};
    static const std::vector<std::string_view> all = [] {
        static std::vector<std::string> portraits;
        int count = 0;
        const AnimalLook* looks = AllLooks(count);
        for (int i = 0; i < count; ++i) portraits.push_back("Portrait" + std::string(looks[i].kind));
        std::vector<std::string_view> out = names;
        out.insert(out.end(), portraits.begin(), portraits.end());
        return out;
    }();
    return all;
}

namespace {

// One picture per name, in the order of SpriteNames(); filled once by the jobs.
std::vector<std::unique_ptr<Sprite>>& Slots() {
    static std::vector<std::unique_ptr<Sprite>> slots(SpriteNames().size());
    return slots;
}

}  // namespace

std::vector<AssetJob> SpriteJobs() {
    // The biggest pictures first, so that no worker is left painting one alone at the end.
    const std::string_view big[] = {"PanelWide",   "Panel",     "Card",    "HintPressAndHold",
                                    "HintRelease", "HintSwipe", "LevelUp", "HintHold",
                                    "Mask",        "UpgradeActive", "UpgradeDeactive"};
    const auto& names = SpriteNames();
    std::vector<size_t> order;
    for (std::string_view n : big)
        order.push_back(size_t(std::find(names.begin(), names.end(), n) - names.begin()));
    for (size_t i = 0; i < names.size(); ++i)
        if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
    Slots();  // before the jobs run, so that it outlives them
    std::vector<AssetJob> jobs;
    for (size_t i : order)
        jobs.push_back([i] {
            const std::string name(SpriteNames()[i]);
            std::unique_ptr<Sprite> sprite;
            if (const AnimalLook* look = name.rfind("Portrait", 0) == 0 ? LookOf(name.substr(8)) : nullptr) {
                // Only the shop shows them: painted when first drawn, not at start.
                sprite = std::make_unique<Sprite>();
                sprite->name = name;
                sprite->width = kPortraitWidth;
                sprite->height = kPortraitHeight;
                sprite->paint = [look](Sprite& s) { s.rgba = PaintPortrait(*look, s.name).rgba; };
            } else {
                sprite = std::make_unique<Sprite>(Paint(name));
                sprite->Pack();
            }
            Slots()[i] = std::move(sprite);
        });
    return jobs;
}

Sprite* GetSprite(std::string_view name) {
    const auto& names = SpriteNames();
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) {
        Log::Warning("Art: no picture named " + std::string(name));
        return nullptr;
    }
    MakeAllAssets();
    return Slots()[size_t(it - names.begin())].get();
}

}  // namespace vt::art
