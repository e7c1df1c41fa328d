/*
 * Paints a side view of an animal on grass, facing right, from one kind's look. DrawPortrait lays
 * shapes on a Painter from back to front, so later fills cover earlier ones and the order of the
 * calls is part of the picture. Coordinates are design units with y growing downwards; Brush
 * converts shapes to pixels, and pixels back to design units for colour functions. The look's
 * family picks the body parts, its pattern the coat. Coat works from the position alone, so a band
 * gets the same colours as the whole picture.
 */
#include "scene/art/Portraits.h"

#include <cmath>

#include "scene/art/Painter.h"

namespace vt::art {

namespace {

namespace S = shape;

Vector4 Rgba(Vector3 c, float a = 1) { return {c, a}; }

// Drawn in a 192 x 144 design frame, painted at the portrait's size (what a card shows).
constexpr float kDesignWidth = 192, kDesignHeight = 144;

// A shape of the design frame on the painted picture: distances scale with it, so they still
// change by at most one a pixel.
template <class Shape>
struct Scaled {
    Shape shape;
    float k;
    // With k = 0.75 a step of one pixel is 1.33 design units; multiplying the distance by k turns
    // it back into one pixel.
    float operator()(Vector2 p) const { return shape(p / k) * k; }
    S::Box box() const {
        const S::Box b = shape.box();
        return {b.lo * k, b.hi * k};
    }
};

// Lets the figures be written in design units. A Vector4 picks the flat overload of Fill; the
// other takes a callable, which is handed design coordinates. The painter is held by reference and
// must outlive the brush.
class Brush {
public:
    Brush(Painter& painter, float k) : painter_(painter), k_(k) {}
    template <class Shape, class Colour>
    void Fill(const Shape& shape, const Colour& colour) {
        painter_.Fill(Scaled<Shape>{shape, k_}, [&](Vector2 q) { return colour(q / k_); });
    }
    template <class Shape>
    void Fill(const Shape& shape, Vector4 colour) {
        painter_.Fill(Scaled<Shape>{shape, k_}, colour);
    }

private:
    Painter& painter_;
    float k_;
};

// A cheap repeatable hash of a grid cell, in [0, 1).
float Hash(int x, int y) {
    // Unsigned arithmetic lets negative cells wrap instead of overflowing.
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffff) / 65536.0f;
}

// Distance to the nearest jittered cell centre, in cell units, and that cell's hash.
float CellDistance(Vector2 p, float cell, float& h) {
    const Vector2 q = p / cell;
    const int cx = int(std::floor(q.x)), cy = int(std::floor(q.y));
    float best = 9;
    // Centres lie 0.2 to 0.8 into their cells, so the one in the point's own cell is at most about
    // 1.13 away (0.8 on both axes), while those two cells off are at least 1.2 away. The 3 x 3
    // block therefore holds the nearest.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            // The swapped, shifted arguments give y a hash of its own; sharing one would put the
            // centres on the cells' diagonals.
            const float hx = Hash(cx + dx, cy + dy), hy = Hash(cy + dy + 91, cx + dx - 17);
            const Vector2 c(cx + dx + 0.2f + 0.6f * hx, cy + dy + 0.2f + 0.6f * hy);
            const float d = glm::length(q - c);
            if (d < best) {
                best = d;
                h = hx;
            }
        }
    return best;
}

// The coat colour at a pixel: the kind's pattern over its base, the belly below `bellyY`.
struct Coat {
    const AnimalLook& look;
    // frontX is where Pattern::Front changes colour. At 200 it lies outside the 192 wide frame
    // even after the wave's 6 units, so that pattern adds nothing to such a figure.
    float bellyY, frontX;
    Vector4 operator()(Vector2 p) const {
        const Vector4 base = Rgba(look.base), second = Rgba(look.secondary);
        float h = 0;
        switch (look.pattern) {
            case Pattern::Plain:
                break;
            case Pattern::Front:
                if (p.x > frontX + 6 * std::sin(p.y * 0.5f)) return second;
                break;
            case Pattern::Patches:
                // Distances are in cells: 0.42 of a 26 unit cell is a patch of about 11 units
                // radius, and h < 0.6 leaves roughly two cells in five without one.
                if (CellDistance(p, 26, h) < 0.42f && h < 0.6f) return second;
                break;
            case Pattern::Stripes:
                if (std::sin(p.x * 0.42f + std::sin(p.y * 0.12f) * 1.6f) > 0.15f) return second;
                break;
            case Pattern::Net:
                // Returns either way, so the belly test below is skipped; the net's lines already
                // have the belly colour.
                return CellDistance(p, 15, h) < 0.5f ? second : Rgba(look.belly);
            case Pattern::Spots:
                if (CellDistance(p, 14, h) < 0.3f) return second;
                break;
            case Pattern::Speckles:
                if (CellDistance(p, 8, h) < 0.18f) return second;
                break;
            case Pattern::Blanket:
                break;  // painted on top
            case Pattern::Flames: {
                // The waves add up to 11 at most, so the edge stays between bellyY - 23 and bellyY
                // - 1 and the whole belly is in the second colour.
                const float edge =
                    bellyY - 12 + 7 * std::sin(p.x * 0.33f) + 4 * std::sin(p.x * 0.9f);
                if (p.y > edge) return second;
                break;
            }
        }
        // Marks returned above run on across the belly; just the coat between them changes here.
        if (p.y > bellyY && look.pattern != Pattern::Flames) return Rgba(look.belly);
        return base;
    }
};

// Outlines of every part first, then their coats, so that the parts join without seams.
template <class... Parts>
void Figure(Brush& p, const Coat& coat, Vector4 ink, const Parts&... parts) {
    (p.Fill(S::Grow(parts, 2.5f), ink), ...);
    (p.Fill(parts, coat), ...);
}

void Legs(Brush& p, const float (&xs)[4], float top, float r, Vector4 coat, Vector4 hoof,
          Vector4 ink) {
    const float ground = 126;
    for (float x : xs) {
        // The capsule's lower end is a radius above the ground, so its round tip just touches it.
        p.Fill(S::Grow(S::Capsule{{x, top}, {x, ground - r}, r}, 2.5f), ink);
        p.Fill(S::Capsule{{x, top}, {x, ground - r}, r}, coat);
        p.Fill(S::RoundRect{{x, ground - r * 0.6f}, {r + 0.5f, r * 0.6f}, r * 0.4f}, hoof);
    }
}

void Eye(Brush& p, Vector2 at) {
    p.Fill(S::Circle{at, 3.2f}, Vector4(1));
    p.Fill(S::Circle{at + Vector2(0.6f, 0), 2}, Vector4(0.08f, 0.06f, 0.06f, 1));
}

}  // namespace

Sprite PaintPortrait(const AnimalLook& look, std::string name) {
    Painter painter(kPortraitWidth, kPortraitHeight);
    DrawPortrait(look, painter);
    return painter.Finish(std::move(name));
}

void DrawPortrait(const AnimalLook& look, Painter& painter) {
    // Both axes shrink by the same 0.75 (144 / 192 and 108 / 144), so one factor will do. A new
    // portrait size has to keep that ratio.
    Brush p(painter, kPortraitWidth / kDesignWidth);
    const Vector2 mid(kDesignWidth * 0.5f, kDesignHeight * 0.5f);
    // A soft sky over grass, inside the rounded frame of the card's picture area.
    const S::RoundRect frame{mid, mid - Vector2(2), 18};
    p.Fill(frame, Vertical{0, kDesignHeight, Vector4(0.62f, 0.84f, 0.98f, 1),
                           Vector4(0.86f, 0.95f, 0.99f, 1)});
    // The top of a large circle makes the hill: its crest is at 300 - 182 = 118, and it falls to
    // about 144 at the sides. The intersection keeps it inside the frame's round corners.
    p.Fill(S::Intersect(frame, S::Circle{{mid.x, 300}, 182}), Vector4(0.56f, 0.8f, 0.36f, 1));
    p.Fill(S::RoundRect{{mid.x, 127}, {62, 4}, 4}, Vector4(0, 0, 0, 0.18f));  // shadow

    const Vector4 ink(0.12f, 0.09f, 0.1f, 1), dark = Rgba(look.dark), accent = Rgba(look.accent);
    const Vector4 base = Rgba(look.base);
    // In each family legs and tail come before Figure, so that the body covers their upper ends,
    // and the details of the face come after it.
    switch (look.family) {
        case Family::Cow: {
            const Coat coat{look, 94, 110};
            const float legs[4] = {62, 78, 116, 130};
            Legs(p, legs, 92, 6.5f, base, dark, ink);
            p.Fill(S::Capsule{{52, 74}, {44, 100}, 2.5f}, dark);  // tail
            p.Fill(S::Circle{{44, 102}, 4.5f}, dark);
            for (float side : {-1.0f, 1.0f})  // horns
                p.Fill(S::Grow(S::Capsule{{150 + side * 7, 62}, {150 + side * 14, 48}, 3.5f}, 2),
                       ink);
            for (float side : {-1.0f, 1.0f})
                p.Fill(S::Capsule{{150 + side * 7, 62}, {150 + side * 14, 48}, 3.5f}, accent);
            Figure(p, coat, ink, S::RoundRect{{94, 82}, {46, 22}, 20},
                   S::RoundRect{{150, 76}, {17, 15}, 11});
            p.Fill(S::RoundRect{{162, 86}, {10, 8}, 7},
                   Rgba(glm::mix(look.belly, look.base, 0.3f)));
            p.Fill(S::Circle{{166, 85}, 1.8f}, ink);
            Eye(p, {152, 72});
            break;
        }
        case Family::Zebra: {
            const Coat coat{look, 88, 120};
            const float legs[4] = {64, 78, 112, 124};
            Legs(p, legs, 84, 5, base, dark, ink);
            p.Fill(S::Capsule{{52, 70}, {46, 96}, 2.5f}, dark);
            Figure(p, coat, ink, S::RoundRect{{92, 76}, {42, 17}, 16},
                   S::Capsule{{126, 70}, {146, 42}, 10}, S::Capsule{{146, 38}, {166, 52}, 9});
            p.Fill(S::Capsule{{118, 62}, {140, 30}, 4}, dark);     // mane
            p.Fill(S::Capsule{{146, 30}, {142, 20}, 3.5f}, base);  // ear
            p.Fill(S::Circle{{170, 54}, 2}, ink);
            Eye(p, {150, 40});
            break;
        }
        case Family::Giraffe: {
            const Coat coat{look, 84, 200};
            const float legs[4] = {58, 70, 96, 108};
            Legs(p, legs, 82, 4.5f, Rgba(look.belly), dark, ink);
            p.Fill(S::Capsule{{46, 66}, {40, 92}, 2}, dark);
            Figure(p, coat, ink, S::RoundRect{{80, 72}, {34, 17}, 15},
                   S::Capsule{{104, 64}, {132, 22}, 8}, S::Capsule{{132, 20}, {152, 28}, 7.5f});
            for (float dx : {-3.0f, 4.0f}) {  // ossicones
                p.Fill(S::Capsule{{134 + dx, 14}, {132 + dx, 5}, 2}, accent);
                p.Fill(S::Circle{{132 + dx, 5}, 3}, dark);
            }
            p.Fill(S::Circle{{157, 30}, 1.6f}, ink);
            Eye(p, {138, 20});
            break;
        }
        case Family::Elephant: {
            const Coat coat{look, 98, 200};
            const float legs[4] = {58, 80, 108, 126};
            Legs(p, legs, 90, 10, base, Rgba(look.belly), ink);
            p.Fill(S::Capsule{{40, 66}, {34, 92}, 2.5f}, dark);
            Figure(p, coat, ink, S::RoundRect{{86, 74}, {50, 30}, 26}, S::Circle{{142, 62}, 22},
                   S::Capsule{{158, 68}, {166, 110}, 6.5f});
            // Painted after Figure, so ear and tusk need outlines of their own to stand out from
            // the coat.
            p.Fill(S::Grow(S::RoundRect{{130, 64}, {13, 20}, 12}, 2), ink);  // ear
            p.Fill(S::RoundRect{{130, 64}, {13, 20}, 12},
                   Rgba(glm::mix(look.base, look.dark, 0.25f)));
            p.Fill(S::Grow(S::Capsule{{152, 84}, {168, 92}, 3}, 1.5f), ink);  // tusk
            p.Fill(S::Capsule{{152, 84}, {168, 92}, 3}, accent);
            Eye(p, {150, 56});
            break;
        }
    }
    // Comes after the switch so that it lies over the coat of whichever family was drawn.
    if (look.pattern == Pattern::Blanket) {
        p.Fill(S::RoundRect{{84, 58}, {30, 14}, 6}, Rgba(look.secondary));
        p.Fill(S::RoundRect{{84, 70}, {30, 3}, 2}, Rgba(look.accent));
    }
}

}  // namespace vt::art
