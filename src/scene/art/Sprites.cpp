/*
 * Paints the game's 2D pictures (buttons, icons, hints, panels, cards, portraits) from shapes in
 * code and hands them out by name. RecipeFor turns a name into a size and a draw function, and one
 * shared PictureSet pairs each entry of SpriteNames with such a recipe and a Sprite. Pixels come
 * about by three routes: jobs for workers, short slices between frames when there are no workers,
 * or on the spot when a sprite's paint callback runs. A picture's claim decides which of them may
 * work on it, and painting ahead leaves a deflated copy for the callback to inflate. An index into
 * SpriteNames is also the index into the set, so that list's order must not change once built.
 */
#include "scene/art/Sprites.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "scene/art/AnimalLooks.h"
#include "scene/art/AssetJobs.h"
#include "scene/art/MeshBuilder.h"
#include "scene/art/Painter.h"
#include "scene/art/PictureSet.h"
#include "scene/art/Portraits.h"

namespace vt::art {

namespace {

namespace S = shape;

const Vector4 kWhite{1, 1, 1, 1};
const Vector4 kInk = Hex(0x2a2440);
const Vector4 kShadowCol{0, 0, 0.08f, 0.35f};

// Both helpers leave alpha alone. Here k multiplies the colour, so 1 keeps it and 0 gives black;
// in Lighter k is the share of white mixed in, so 0 keeps it and 1 gives white.
Vector4 Darker(Vector4 c, float k) { return {Vector3(c) * k, c.a}; }
Vector4 Lighter(Vector4 c, float k) { return {glm::mix(Vector3(c), Vector3(1), k), c.a}; }

// A glossy pill or round button face: dark lip, gradient body, soft top highlight.
void ButtonFace(Painter& p, Vector2 c, Vector2 half, float radius, Vector4 colour) {
    // y grows downwards, so the lip, pushed down by 12% of the half height, shows as a dark edge
    // under the face. For DrawButton that is 80 * 0.12 = 9.6: the face ends at 172 and the lip at
    // 181.6, which leaves the last rows of the 200 for the shadow.
    const float lip = half.y * 0.12f;
    p.Shadow(S::RoundRect{c + Vector2(0, lip * 1.2f), half, radius}, {0, 2}, 6, kShadowCol);
    p.Fill(S::RoundRect{c + Vector2(0, lip), half, radius}, Darker(colour, 0.62f));
    p.Fill(S::RoundRect{c, half, radius},
           Vertical{c.y - half.y, c.y + half.y, Lighter(colour, 0.18f), Darker(colour, 0.9f)});
    // The highlight is narrower than the face by half a radius at each end, which keeps it inside
    // the rounded corners. A half size of 240 by 80 with radius 80 gives 200 by 25.6; the floor of
    // 4 keeps tiny buttons from getting a zero or negative size, and the radius is capped at the
    // highlight's half height.
    const Vector2 gh(half.x - radius * 0.5f, half.y * 0.32f);
    p.Fill(S::RoundRect{c - Vector2(0, half.y * 0.45f), glm::max(gh, Vector2(4)),
                        std::min(radius, gh.y)},
           Vector4(1, 1, 1, 0.22f));
}

// Everything scales with r, and a dull coin swaps gold for grey and weakens the glint.
void CoinIcon(Painter& p, Vector2 c, float r, bool dull) {
    const Vector4 gold = dull ? Hex(0xb8b8b8) : Hex(0xffc828);
    const Vector4 rim = dull ? Hex(0x8a8a8a) : Hex(0xd88a10);
    p.Shadow(S::Circle{c, r}, {0, r * 0.08f}, r * 0.1f, kShadowCol);
    p.Fill(S::Circle{c, r}, rim);
    // The face is smaller than the rim and raised by 0.06 r, so the rim shows 0.08 r at the top
    // but 0.2 r at the bottom, which reads as thickness. The inner ring and the star take the same
    // shift to stay centred on the face.
    p.Fill(S::Circle{c - Vector2(0, r * 0.06f), r * 0.86f},
           Vertical{c.y - r, c.y + r, Lighter(gold, 0.3f), gold});
    p.Fill(S::Ring{c - Vector2(0, r * 0.06f), r * 0.62f, r * 0.1f}, Darker(gold, 0.82f));
    // A star embossed in the middle.
    std::vector<Vector2> star;
    // Ten corners 36 degrees apart, starting straight up. Even ones lie at 0.45 r and odd ones at
    // 0.2 r, which makes five points.
    for (int i = 0; i < 10; ++i) {
        const float a = -math::kPi / 2 + i * math::kPi / 5;
        const float rr = (i % 2 ? 0.2f : 0.45f) * r;
        star.push_back(c - Vector2(0, r * 0.06f) + Vector2(std::cos(a), std::sin(a)) * rr);
    }
    p.Fill(S::Polygon{star}, Darker(gold, 0.85f));
    p.Fill(S::Circle{c + Vector2(-r * 0.4f, -r * 0.45f), r * 0.12f},
           Vector4(1, 1, 1, dull ? 0.3f : 0.6f));
}

// The tip of the head lies exactly on `to`, and the shaft stops where the head begins. For width
// 18 the head is 46.8 long and 35.1 to each side, so an arrow from y 96 to y 26 has its head's
// base at 72.8. The two ends must differ, as a zero direction cannot be normalised.
auto Arrow(Vector2 from, Vector2 to, float width) {
    const Vector2 d = glm::normalize(to - from), n(-d.y, d.x);
    const float head = width * 2.6f;
    const Vector2 base = to - d * head;
    return S::Union(S::Capsule{from, base, width * 0.5f},
                    S::Polygon{{to, base + n * head * 0.75f, base - n * head * 0.75f}});
}

// A hand seen from the back with the index finger out; `press` bends the finger tip down.
auto Hand(Vector2 tip, float s) {
    // Every part hangs off this knuckle, and every offset is a multiple of s, so the hand keeps
    // its proportions at any size. The wrist ends 3.1 s below the tip: for s = 78 that is about
    // 242 pixels, so with the tip at y 150 the hand just fits a picture 400 high.
    const Vector2 knuckle = tip + Vector2(0, 1.25f * s);
    auto finger = S::Capsule{tip, knuckle, 0.23f * s};
    auto palm =
        S::RoundRect{knuckle + Vector2(0.32f * s, 0.78f * s), Vector2(0.58f, 0.62f) * s, 0.28f * s};
    auto thumb = S::Capsule{knuckle + Vector2(-0.3f * s, 0.7f * s),
                            knuckle + Vector2(-0.62f * s, 0.2f * s), 0.2f * s};
    auto folded = S::Union(S::Circle{knuckle + Vector2(0.42f * s, 0.12f * s), 0.22f * s},
                           S::Circle{knuckle + Vector2(0.78f * s, 0.22f * s), 0.2f * s},
                           S::Circle{knuckle + Vector2(0.98f * s, 0.42f * s), 0.18f * s});
    auto wrist =
        S::RoundRect{knuckle + Vector2(0.4f * s, 1.55f * s), Vector2(0.44f, 0.3f) * s, 0.12f * s};
    // Joined into one shape so that DrawHand can grow it as a whole: the outline then runs round
    // the hand and not between the fingers.
    return S::Union(S::Union(finger, palm), S::Union(S::Union(thumb, folded), wrist));
}

void DrawHand(Painter& p, Vector2 tip, float s) {
    const auto h = Hand(tip, s);
    p.Shadow(h, {4, 6}, 8, kShadowCol);
    // The outline is the same shape grown and filled first; the white fill on top leaves only its
    // edge showing.
    p.Fill(S::Grow(h, 0.09f * s), kInk);
    p.Fill(h, kWhite);
    // Fingernail.
    p.Fill(S::RoundRect{tip + Vector2(0, 0.22f * s), Vector2(0.12f, 0.14f) * s, 0.08f * s},
           Hex(0xffd8d0));
}

void Ripple(Painter& p, Vector2 c, float r, int rings) {
    for (int i = 0; i < rings; ++i)
        p.Fill(S::Ring{c, r * (1 + 0.55f * i), r * 0.16f},
               Vector4(1, 0.85f, 0.3f, 0.9f - 0.25f * i));
}

// The icons drawn on top use fixed coordinates for a picture 200 by 200, where this puts the
// centre at (100, 94) with radius 84, the same disc as DrawRound's. When off, the given colour is
// ignored for grey.
void IconBase(Painter& p, bool on, Vector4 colour) {
    const Vector2 c(p.width() * 0.5f, p.height() * 0.47f);
    const float r = p.width() * 0.42f;
    ButtonFace(p, c, Vector2(r), r, on ? colour : Hex(0x9a9aa4));
}

void Slash(Painter& p) {
    const float w = float(p.width());
    // Runs through (100, 94), the centre of the icon's disc, when the picture is 200 wide. The
    // slightly grown white copy beneath parts the red from the white glyph.
    const S::Capsule s{{w * 0.25f, w * 0.22f}, {w * 0.75f, w * 0.72f}, w * 0.055f};
    p.Fill(S::Grow(s, w * 0.025f), Hex(0xffffff));
    p.Fill(s, Hex(0xe83a3a));
}

void DrawButton(Painter& p, Vector4 colour) { ButtonFace(p, {256, 92}, {240, 80}, 80, colour); }

void DrawRound(Painter& p, Vector4 colour) { ButtonFace(p, {100, 94}, {84, 84}, 84, colour); }

void DrawPriceTag(Painter& p, bool upgrade, bool active) {
    // Inactive wins over the kind of tag: both kinds turn grey, and then only the arrow tells an
    // upgrade from a purchase.
    const Vector4 colour = !active ? Hex(0x9ea0a8) : (upgrade ? Hex(0xff9a1e) : Hex(0x4cc84a));
    ButtonFace(p, {200, 64}, {188, 56}, 56, colour);
    CoinIcon(p, {64, 62}, 40, !active);
    if (upgrade) {
        // An up arrow on the right: this buys the next level.
        const auto a = Arrow({350, 96}, {350, 26}, 18);
        p.Fill(S::Grow(a, 4), Darker(colour, 0.6f));
        p.Fill(a, active ? kWhite : Hex(0xd8d8d8));
    }
}

void DrawSound(Painter& p, bool on) {
    IconBase(p, on, Hex(0x3a9ef0));
    const Vector4 ink = kWhite;
    p.Fill(S::Polygon{{{52, 78}, {76, 78}, {108, 50}, {108, 138}, {76, 110}, {52, 110}}}, ink);
    if (on) {
        p.Fill(S::Arc{{108, 94}, 26, 10, -0.9f, 0.9f}, ink);
        p.Fill(S::Arc{{108, 94}, 46, 10, -0.9f, 0.9f}, ink);
    } else {
        Slash(p);
    }
}

void DrawVibration(Painter& p, bool on) {
    IconBase(p, on, Hex(0xa05af0));
    const Vector4 ink = kWhite;
    // The screen is cut out of the body instead of being painted over it, so the button's own
    // gradient shows through.
    p.Fill(S::Subtract(S::RoundRect{{100, 94}, {26, 44}, 8}, S::RoundRect{{100, 90}, {18, 32}, 3}),
           ink);
    p.Fill(S::Circle{{100, 130}, 4}, ink);
    if (on) {
        // One zigzag on each side of the phone. Multiplying by side mirrors it, so both bulge
        // outwards, and each of the three steps starts at the y where the last ended (70, 86, 102,
        // down to 118), which makes one unbroken line.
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
}

void DrawHint(Painter& p, std::string_view name) {
    const float s = 78;
    if (name == "HintPressAndHold") {
        Ripple(p, {170, 120}, 26, 3);
        DrawHand(p, {170, 120}, s);
        // A clock arc: keep holding.
        p.Fill(S::Ring{{320, 90}, 44, 10}, Vector4(1, 1, 1, 0.5f));
        // Starts at twelve o'clock and sweeps 1.4 pi, 70% of the full turn, over the pale ring
        // that stands for the whole.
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
            // Starting 60 from the finger leaves room for the hand, and ending at 175 puts the
            // tips at x 25 and 375, inside the 400 wide picture with space for the outline.
            const auto a = Arrow({200 + side * 60, 90}, {200 + side * 175, 90}, 24);
            p.Fill(S::Grow(a, 6), kInk);
            p.Fill(a, Hex(0x3aaef0));
        }
    } else {  // HintHold
        // This branch also takes any other name beginning with "Hint", since RecipeFor tests only
        // that prefix.
        Ripple(p, {200, 110}, 30, 3);
        DrawHand(p, {200, 110}, s);
        p.Fill(S::Circle{{200, 110}, 16}, Vector4(1, 0.8f, 0.2f, 0.9f));
    }
}

void DrawPanel(Painter& p) {
    const int w = p.width(), h = p.height();
    // Margins are in pixels, not shares of the size, so Panel and PanelWide get the same border.
    // At 512 by 512 the body spans 14 to 498 across and 14 to 490 down; the 22 rows left below
    // hold the shadow's offset of 8 and softness of 14.
    const Vector2 c(w * 0.5f, h * 0.5f - 4), half(w * 0.5f - 14, h * 0.5f - 18);
    p.Shadow(S::RoundRect{c, half, 40}, {0, 8}, 14, kShadowCol);
    p.Fill(S::RoundRect{c, half, 40}, Hex(0x6a4ad0));
    p.Fill(S::RoundRect{c, half - Vector2(10), 32},
           Vertical{c.y - half.y, c.y + half.y, Hex(0xfff8ec), Hex(0xf4e4c8)});
}

// With headerOnly the result is the outline of the whole card in flat white, without shadow or
// band, at the same place and size as the full card.
void DrawCard(Painter& p, bool headerOnly) {
    const Vector2 c(160, 206), half(146, 196);
    if (!headerOnly) {
        p.Shadow(S::RoundRect{c, half, 30}, {0, 6}, 10, kShadowCol);
        p.Fill(S::RoundRect{c, half, 30}, kWhite);
        p.Fill(S::RoundRect{c, half - Vector2(6), 25},
               Vertical{10, 400, Hex(0xfdfbf6), Hex(0xeee6d8)});
        // Cutting the band with the card's inner shape gives it the card's rounded corners at the
        // top while its lower edge stays straight at y 110.
        p.Fill(S::Intersect(S::RoundRect{c, half - Vector2(6), 25},
                            S::RoundRect{{160, 60}, {160, 50}, 0}),
               Vertical{16, 110, Hex(0x8a6af0), Hex(0x6a4ad0)});
    } else {
        p.Fill(S::RoundRect{c, half, 30}, kWhite);
    }
}

// The lock alone, or the mask of a card's picture area: a dark band as wide as the card's
// inside, with the lock in the middle.
void DrawLock(Painter& p, bool mask) {
    const int w = p.width(), h = p.height();
    const Vector2 c(w * 0.5f, h * 0.5f + (mask ? 6 : 0));
    // Spans x 20 to 300, the same as the inside of DrawCard's border, so the two must change
    // together.
    if (mask) p.Fill(S::RoundRect{{160, 58}, {140, 58}, 4}, Vector4(0.08f, 0.06f, 0.16f, 0.62f));
    const float s = mask ? 0.65f : 1.0f;
    // The shackle is a full ring; the body is painted afterwards and hides its lower part, so this
    // order matters.
    p.Fill(S::Ring{c - Vector2(0, 24 * s), 26 * s, 12 * s}, Hex(0xd8d8e0));
    p.Fill(S::RoundRect{c + Vector2(0, 18 * s), Vector2(44, 34) * s, 10 * s}, Hex(0xffc828));
    p.Fill(S::Circle{c + Vector2(0, 12 * s), 8 * s}, Hex(0x8a5a10));
    p.Fill(S::Capsule{c + Vector2(0, 12 * s), c + Vector2(0, 32 * s), 4 * s}, Hex(0x8a5a10));
}

// A name with no branch here draws nothing and leaves the picture empty.
void DrawIcon(Painter& p, std::string_view name) {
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
        // Covers 1.65 pi of the circle, about 297 degrees; the gap left at the upper right is
        // where the arrow head goes.
        p.Fill(S::Arc{{100, 96}, 36, 14, -math::kPi * 0.2f, math::kPi * 1.45f}, ink);
        p.Fill(S::Polygon{{{118, 46}, {146, 70}, {112, 82}}}, ink);
    } else if (name == "Home") {
        IconBase(p, true, Hex(0xa05af0));
        p.Fill(S::Polygon{{{100, 50}, {148, 92}, {52, 92}}}, ink);
        p.Fill(S::Subtract(S::RoundRect{{100, 112}, {34, 26}, 3},
                           S::RoundRect{{100, 122}, {10, 17}, 2}),
               ink);
    } else if (name == "Star") {
        std::vector<Vector2> star;
        for (int i = 0; i < 10; ++i) {
            const float a = -math::kPi / 2 + i * math::kPi / 5;
            // The centre sits at 104, below the middle, because a five-pointed star reaches 88 up
            // but only about 71 down (88 * cos 36 degrees).
            star.push_back(Vector2(100, 104) +
                           Vector2(std::cos(a), std::sin(a)) * (i % 2 ? 38.0f : 88.0f));
        }
        const S::Polygon s{star};
        p.Shadow(s, {0, 5}, 8, kShadowCol);
        p.Fill(S::Grow(s, 6), Hex(0xd88a10));
        p.Fill(s, Vertical{20, 190, Hex(0xfff090), Hex(0xffb818)});
    } else if (name == "Coin") {
        CoinIcon(p, {64, 62}, 56, false);
    }
}

void DrawLevelUp(Painter& p) {
    const Vector2 c(200, 200);
    for (int i = 0; i < 12; ++i) {
        const float a = i * math::kPi / 6;
        const Vector2 d(std::cos(a), std::sin(a)), n(-d.y, d.x);
        // Twelve thin triangles, 30 degrees apart, each 20 wide at 40 from the centre and coming
        // to a point at 195, just inside the half width of 200.
        p.Fill(S::Polygon{{c + d * 40.0f + n * 10.0f, c + d * 195.0f, c + d * 40.0f - n * 10.0f}},
               Vector4(1, 0.92f, 0.45f, 0.8f));
    }
    // The glow is painted over the inner ends of the rays. Its alpha falls from 1 at the centre
    // through 0.75 at half the radius to 0 at the edge, so the disc has no visible rim.
    p.Fill(S::Circle{c, 70}, [c](Vector2 q) {
        const float t = glm::length(q - c) / 70;
        return Vector4(1, 1, 0.8f, 1 - t * t);
    });
}

// What each picture is: its size and how it is drawn.
struct Recipe {
    // In pixels. The draw functions mostly use fixed coordinates, so a size here cannot be changed
    // without the drawing that goes with it.
    int width = 0, height = 0;
    // Runs once per band when a picture is painted in pieces, each time issuing the whole drawing
    // to a Painter that covers only some rows. It must therefore draw the same thing on every
    // call, and depend on nothing that changes in between.
    std::function<void(Painter&)> draw;
};

// Tests run in order and the first match wins. Lambdas that need the name copy it into a string,
// since drawing happens later and a view might not last until then.
Recipe RecipeFor(std::string_view name) {
    auto button = [](Vector4 c) { return Recipe{512, 200, [c](Painter& p) { DrawButton(p, c); }}; };
    auto round = [](Vector4 c) { return Recipe{200, 200, [c](Painter& p) { DrawRound(p, c); }}; };
    auto tag = [](bool upgrade, bool active) {
        return Recipe{400, 140, [=](Painter& p) { DrawPriceTag(p, upgrade, active); }};
    };
    if (name == "ButtonGreen") return button(Hex(0x4cc84a));
    if (name == "ButtonBlue") return button(Hex(0x3a9ef0));
    if (name == "ButtonRed") return button(Hex(0xf04a4a));
    if (name == "ButtonYellow") return button(Hex(0xffc21e));
    if (name == "ButtonGrey") return button(Hex(0x9ea0a8));
    if (name == "RoundGreen") return round(Hex(0x4cc84a));
    if (name == "RoundBlue") return round(Hex(0x3a9ef0));
    if (name == "RoundOrange") return round(Hex(0xff9a1e));
    if (name == "BuyActive") return tag(false, true);
    if (name == "BuyDeactive") return tag(false, false);
    if (name == "UpgradeActive") return tag(true, true);
    if (name == "UpgradeDeactive") return tag(true, false);
    if (name == "SoundOn" || name == "SoundOff")
        return {200, 200, [on = name == "SoundOn"](Painter& p) { DrawSound(p, on); }};
    if (name == "VibrationOn" || name == "VibrationOff")
        return {200, 200, [on = name == "VibrationOn"](Painter& p) { DrawVibration(p, on); }};
    if (name.rfind("Hint", 0) == 0)
        return {400, 400, [n = std::string(name)](Painter& p) { DrawHint(p, n); }};
    if (name == "Panel") return {512, 512, DrawPanel};
    if (name == "PanelWide") return {768, 384, DrawPanel};
    if (name == "Card" || name == "CardHeader")
        return {320, 420, [header = name == "CardHeader"](Painter& p) { DrawCard(p, header); }};
    if (name == "Mask") return {320, 116, [](Painter& p) { DrawLock(p, true); }};
    if (name == "Lock") return {160, 160, [](Painter& p) { DrawLock(p, false); }};
    if (name == "LevelUp") return {400, 400, DrawLevelUp};
    if (name == "CatchZone")
        return {256, 256, [](Painter& p) {
                    p.Fill(S::Circle{{128, 128}, 120}, Vector4(1, 0.95f, 0.6f, 0.25f));
                    p.Fill(S::Ring{{128, 128}, 114, 12}, Hex(0xffe040));
                }};
    if (name == "Overlay")
        return {8, 8,
                [](Painter& p) { p.Fill(S::Everywhere{}, Vector4(0.05f, 0.04f, 0.12f, 0.55f)); }};
    if (name == "White") return {8, 8, [](Painter& p) { p.Fill(S::Everywhere{}, kWhite); }};
    // The eight letters of "Portrait" are cut off to get the kind of animal. An unknown kind falls
    // through to the last line, which yields an empty picture of 200 by 200.
    if (name.rfind("Portrait", 0) == 0)
        if (const AnimalLook* look = LookOf(name.substr(8)))
            return {kPortraitWidth, kPortraitHeight,
                    [look](Painter& p) { DrawPortrait(*look, p); }};
    // Has to come before the general case: CoinIcon is placed at (64, 62) with radius 56, which
    // fills a picture of 128 but would sit in a corner of one of 200.
    if (name == "Coin") return {128, 128, [](Painter& p) { DrawIcon(p, "Coin"); }};
    return {200, 200, [n = std::string(name)](Painter& p) { DrawIcon(p, n); }};
}

}  // namespace

const std::vector<std::string_view>& SpriteNames() {
    static const std::vector<std::string_view> names = {"ButtonGreen",
                                                        "ButtonBlue",
                                                        "ButtonRed",
                                                        "ButtonYellow",
                                                        "ButtonGrey",
                                                        "RoundGreen",
                                                        "RoundBlue",
                                                        "RoundOrange",
                                                        "BuyActive",
                                                        "BuyDeactive",
                                                        "UpgradeActive",
                                                        "UpgradeDeactive",
                                                        "SoundOn",
                                                        "SoundOff",
                                                        "VibrationOn",
                                                        "VibrationOff",
                                                        "HintPressAndHold",
                                                        "HintRelease",
                                                        "HintSwipe",
                                                        "HintHold",
                                                        "Coin",
                                                        "Play",
                                                        "Pause",
                                                        "Retry",
                                                        "Home",
                                                        "Star",
                                                        "Lock",
                                                        "Panel",
                                                        "PanelWide",
                                                        "Card",
                                                        "CardHeader",
                                                        "Mask",
                                                        "Overlay",
                                                        "White",
                                                        "LevelUp",
                                                        "CatchZone"};
    static const std::vector<std::string_view> all = [] {
        // Owns the text that the views in the returned list point to, so it must be static. It is
        // also filled completely before any view is taken, because growing the vector moves the
        // strings and would leave earlier views dangling.
        static std::vector<std::string> portraits;
        int count = 0;
        const AnimalLook* looks = AllLooks(count);
        for (int i = 0; i < count; ++i)
            portraits.push_back("Portrait" + std::string(looks[i].kind));
        std::vector<std::string_view> out = names;
        out.insert(out.end(), portraits.begin(), portraits.end());
        return out;
    }();
    return all;
}

namespace {

// About this many pixels make one band: a millisecond or two of painting for the costliest
// pictures, even in a browser.
constexpr int kBandPixels = 16384;

}  // namespace

// One picture as it is made. The holder of its claim paints it a band of rows at a time and
// deflates each band as it comes, so that a picture left half done is taken up where it was,
// and one painted ahead of its use waits small.
struct PictureSet::Making {
    // Set once by the PictureSet constructor and only read afterwards.
    Recipe recipe;
    AssetClaim claim;
    // The first row not yet painted. 0 means not begun, which Take uses to skip deflating
    // altogether; the full height means finished or given up.
    int nextRow = 0;  // these fields belong to the claim's holder, then to the picture's user
    // True while z holds a live deflate stream, which must be ended exactly once: by the last
    // band, by Failed or by the destructor.
    bool deflating = false;
    // Zeroed so that zlib uses its default allocators. zlib's state points back at this struct, so
    // it must not move while deflating; the set keeps each Making behind a unique_ptr for a steady
    // address.
    z_stream z{};
    // While deflating this is larger than its contents, and z.total_out says how much of it is
    // filled. It is cut to size after the last band.
    std::vector<unsigned char> packed;  // what is deflated so far

    ~Making() {
        if (deflating) deflateEnd(&z);
    }
    // Nothing kept: the picture is painted again when asked for.
    bool Failed() {
        if (deflating) deflateEnd(&z);
        deflating = false;
        // Swapping with an empty vector gives the memory back, where clear would keep the
        // capacity.
        std::vector<unsigned char>().swap(packed);
        nextRow = recipe.height;
        return true;
    }
    void PaintWhole(Sprite& s) const {
        Painter p(recipe.width, recipe.height);
        recipe.draw(p);
        // Four bytes a pixel, rows without padding.
        s.rgba.assign(size_t(recipe.width) * recipe.height * 4, 0);
        p.FinishRows(s.rgba.data());
    }
};

// Only sets up recipes and empty sprites; no painting happens here. The order holds indices into
// names and steers PaintBands alone.
PictureSet::PictureSet(std::vector<std::string_view> names, std::vector<size_t> order)
    : order_(std::move(order)) {
    for (size_t i = 0; i < names.size(); ++i) {
        auto m = std::make_unique<Making>();
        m->recipe = RecipeFor(names[i]);
        auto sprite = std::make_unique<Sprite>();
        sprite->name = std::string(names[i]);
        sprite->width = m->recipe.width;
        sprite->height = m->recipe.height;
        // Keeps the address of this set, so the set must stay where it was built for as long as
        // its sprites are in use.
        sprite->paint = [this, i](Sprite& s) { Take(i, s); };
        making_.push_back(std::move(m));
        sprites_.push_back(std::move(sprite));
    }
}

// Defined here because destroying the unique_ptrs needs the full definition of Making, which only
// this file has.
PictureSet::~PictureSet() = default;

// Paints the next band (the claim held). True when the picture is done: deflated whole, or
// with nothing kept if deflating failed.
bool PictureSet::PaintBand(Making& m) {
    const int w = m.recipe.width, h = m.recipe.height;
    // Whole rows only, and at least 8 of them. A picture 512 by 200 gets 32 rows a band, so six
    // full bands and a last one of 8 rows; one 128 by 128 is done in a single band.
    const int rows = std::max(8, kBandPixels / std::max(w, 1));
    const int end = std::min(h, m.nextRow + rows);
    // The Painter is told the full size as well as the rows, so drawing code that asks for width
    // or height gets the same answer in every band.
    Painter p(w, h, m.nextRow, end);
    m.recipe.draw(p);
    std::vector<unsigned char> band(size_t(w) * (end - m.nextRow) * 4);
    p.FinishRows(band.data());
    m.nextRow = end;
    const bool last = end == h;
    if (!m.deflating) {
        // The fastest level: runs of one colour are what these pictures are made of.
        if (deflateInit(&m.z, Z_BEST_SPEED) != Z_OK) return m.Failed();
        m.deflating = true;
    }
    m.z.next_in = band.data();
    m.z.avail_in = uInt(band.size());
    // Bands before the last leave the stream open, so zlib may hold back data until more comes;
    // only Z_FINISH writes out the end.
    const int flush = last ? Z_FINISH : Z_NO_FLUSH;
    for (;;) {
        // No free room left: start with 4096 bytes, then double. The output pointer is set anew on
        // each pass because resizing can move the buffer.
        if (m.packed.size() == m.z.total_out)
            m.packed.resize(std::max<size_t>(4096, m.packed.size() * 2));
        m.z.next_out = m.packed.data() + m.z.total_out;
        m.z.avail_out = uInt(m.packed.size() - m.z.total_out);
        const int r = deflate(&m.z, flush);
        if (r == Z_STREAM_ERROR) return m.Failed();
        // The last band must run until zlib reports the end of the stream. Earlier ones stop when
        // all input is used and room is left over, since a full buffer may mean more output is
        // waiting. Either way zlib has finished with `band` before it goes out of scope.
        if (last ? r == Z_STREAM_END : m.z.avail_in == 0 && m.z.avail_out > 0) break;
    }
    if (!last) return false;
    m.packed.resize(m.z.total_out);
    m.packed.shrink_to_fit();
    deflateEnd(&m.z);
    m.deflating = false;
    return true;
}

// The job for one picture. Without the claim it leaves the picture to whoever has it. The stop
// flag is looked at between bands, so stopping waits for one band at most.
void PictureSet::PaintAhead(size_t i) {
    Making& m = *making_[i];
    if (!m.claim.TryTake()) return;
    bool done = false;
    while (!done && !AssetsStopping()) done = PaintBand(m);
    // If stopped early, the claim goes back unfinished, with the rows and the open stream kept in
    // m for the next holder.
    m.claim.Give(done);
}

// Paints at most this many bands, going through the pictures in order_, and returns true once the
// cursor has passed the last one. The cursor stays on an unfinished picture, so the next call
// carries on with it.
bool PictureSet::PaintBands(int bands) {
    while (cursor_ < order_.size()) {
        Making& m = *making_[order_[cursor_]];
        if (m.claim.finished() || !m.claim.TryTake()) {
            ++cursor_;  // done, or being done elsewhere
            continue;
        }
        // Checked only after a claim succeeds, so running out of bands just as the last picture is
        // completed still returns true at once.
        if (bands <= 0) {
            m.claim.Give(false);
            return false;
        }
        bool done = false;
        while (!done && bands > 0) {
            done = PaintBand(m);
            --bands;
        }
        m.claim.Give(done);
        if (done) ++cursor_;
    }
    return true;
}

// The sprite's pixels, now: waits for a worker painting it, carries on a picture half
// painted, or paints one not begun straight into the sprite.
void PictureSet::Take(size_t i, Sprite& s) {
    // After this block the picture is complete, whether painted here or by another holder of the
    // claim; what remains is to hand over its pixels.
    Making& m = *making_[i];
    if (m.claim.Take()) {
        // Nothing painted yet, so going through deflate and back would be wasted work. The row
        // count is still moved to the end before the claim is given up as finished.
        if (m.nextRow == 0) {
            m.PaintWhole(s);
            m.nextRow = m.recipe.height;
            m.claim.Give(true);
            return;
        }
        while (!PaintBand(m)) {
        }
        m.claim.Give(true);
    }
    if (!m.packed.empty()) {
        // Moved, not copied, so the set keeps no second copy of the picture.
        s.packed = std::move(m.packed);
        s.Pixels();  // inflated
        return;
    }
    // Handed over before and asked for again with no packed copy: painted again.
    m.PaintWhole(s);
}

// Paints one picture in a single pass, apart from the gallery and its claims. The name is not
// checked against SpriteNames, so an unknown one gives an empty picture.
Sprite PaintPicture(std::string_view name) {
    const Recipe r = RecipeFor(name);
    Painter p(r.width, r.height);
    r.draw(p);
    return p.Finish(std::string(name));
}

namespace {

PictureSet& Gallery() {
    // Built in place: the lambda returns a fresh object, which C++17 constructs directly in the
    // static. That matters because the sprites' callbacks hold the set's address, so do not build
    // it in a local variable and return that.
    static PictureSet gallery = [] {
        const auto& names = SpriteNames();
        // What the main menu shows first, then what a run shows, then the rest (the shop's
        // portraits last).
        const std::string_view first[] = {
            "Panel",       "ButtonGreen", "ButtonYellow", "ButtonRed", "Coin",  "SoundOn",
            "VibrationOn", "SoundOff",    "VibrationOff", "RoundBlue", "Pause", "HintPressAndHold",
            "HintRelease", "HintSwipe",   "HintHold",     "CatchZone", "White"};
        std::vector<size_t> order;
        // Each name here must also be in SpriteNames: a missing one would give an index one past
        // the end, which PaintBands would then use.
        for (std::string_view n : first)
            order.push_back(size_t(std::find(names.begin(), names.end(), n) - names.begin()));
        for (size_t i = 0; i < names.size(); ++i)
            if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
        return PictureSet(names, std::move(order));
    }();
    return gallery;
}

}  // namespace

std::vector<AssetJob> SpriteJobs() {
    PictureSet& g = Gallery();  // before the jobs run, so that it outlives them
    std::vector<AssetJob> jobs;
    // The jobs follow the order of the names, not the menu-first order, which only PaintBands
    // uses.
    for (size_t i = 0; i < g.size(); ++i) jobs.push_back([&g, i] { g.PaintAhead(i); });
    return jobs;
}

// For running without workers; with any present it returns at once. The time is checked before
// each band and a band is not cut short, so a call can overrun by about one band. allDone has no
// lock, so call this from one thread only.
void PaintBetweenFrames(double milliseconds) {
    static bool allDone = false;
    if (allDone || AssetWorkers() > 0) return;
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double, std::milli>(milliseconds));
    while (!allDone && std::chrono::steady_clock::now() < until) allDone = Gallery().PaintBands(1);
    // Reached with allDone set only once, as later calls return at the top.
    if (allDone) Painter::ReleaseSpare();
}

// Returns a pointer into the gallery, which lives as long as the program, so callers must not
// delete it. Nothing is painted here: the pixels are made when the sprite's paint callback runs.
// An unknown name gives a warning and null.
Sprite* GetSprite(std::string_view name) {
    const auto& names = SpriteNames();
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) {
        Log::Warning("Art: no picture named " + std::string(name));
        return nullptr;
    }
    StartAssets();
    return &Gallery().sprite(size_t(it - names.begin()));
}

}  // namespace vt::art
