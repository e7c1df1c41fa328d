#include "scene/art/AppIcon.h"

#include <cmath>

#include "scene/art/MeshBuilder.h"
#include "scene/art/Painter.h"

namespace vt::art {

Sprite PaintAppIcon(int size, bool maskable) {
    namespace S = shape;
    Painter p(size, size);
    // Drawn on a 512-unit square. A maskable icon is cut to any shape by the home screen, which
    // keeps only a circle of 80 % of the width for sure: the square fills the corners and the
    // head and coin shrink into that circle (their farthest point is 264 units out).
    const float k = size / 512.0f;
    const float fit = maskable ? 0.74f : 1.0f, u = k * fit;
    auto at = [k, fit](float x, float y) {
        return (Vector2(256, 256) + (Vector2(x, y) - Vector2(256, 256)) * fit) * k;
    };
    const Vector4 shadow{0, 0, 0.05f, 0.35f};

    const auto ground = Vertical{16 * k, 496 * k, Hex(0xffc25a), Hex(0xe0701e)};
    if (maskable)
        p.Fill(S::RoundRect{Vector2(256, 256) * k, Vector2(257, 257) * k, 0}, ground);
    else
        p.Fill(S::RoundRect{Vector2(256, 256) * k, Vector2(240, 240) * k, 96 * k}, ground);
    p.Fill(S::RoundRect{at(256, 150), Vector2(200, 90) * u, 70 * u}, Vector4(1, 1, 1, 0.12f));

    // Horns, then the head over them.
    const Vector4 horn = Hex(0xf4ead2), hornTip = Hex(0xcfc2a4);
    for (float side : {-1.0f, 1.0f}) {
        const Vector2 base = at(256 + side * 100, 206), bend = at(256 + side * 182, 196),
                      tip = at(256 + side * 196, 118);
        p.Shadow(S::Capsule{base, bend, 30 * u}, Vector2(0, 8) * u, 10 * u, shadow);
        p.Fill(S::Capsule{base, bend, 30 * u}, horn);
        p.Fill(S::Capsule{bend, tip, 21 * u}, horn);
        p.Fill(S::Capsule{tip + Vector2(side * -2, 18) * u, tip, 15 * u}, hornTip);
    }
    const Vector4 fur = Hex(0x5a3420), furDark = Hex(0x3c2214);
    p.Shadow(S::RoundRect{at(256, 290), Vector2(120, 130) * u, 80 * u}, Vector2(0, 12) * u, 16 * u,
             shadow);
    p.Fill(S::RoundRect{at(256, 282), Vector2(120, 130) * u, 80 * u},
           Vertical{at(0, 150).y, at(0, 410).y, fur, furDark});
    p.Fill(S::Circle{at(256, 176), 62 * u}, Hex(0x3a1f12));  // the shaggy crown
    p.Fill(S::RoundRect{at(256, 360), Vector2(78, 52) * u, 44 * u}, Hex(0xb07a5a));  // muzzle
    for (float side : {-1.0f, 1.0f}) {
        p.Fill(S::Circle{at(256 + side * 30, 366), 12 * u}, furDark);
        p.Fill(S::Circle{at(256 + side * 58, 262), 17 * u}, Vector4(1, 1, 1, 1));
        p.Fill(S::Circle{at(256 + side * 56, 266), 10 * u}, Hex(0x1a1010));
    }

    // The coin each jump pays.
    const Vector2 c = at(388, 392);
    const float r = 74 * u;
    p.Shadow(S::Circle{c, r}, Vector2(0, 8) * u, 10 * u, shadow);
    p.Fill(S::Circle{c, r}, Hex(0xd88a10));
    p.Fill(S::Circle{c - Vector2(0, 5) * u, r * 0.86f},
           Vertical{c.y - r, c.y + r, Hex(0xffe07a), Hex(0xffc828)});
    std::vector<Vector2> star;
    for (int i = 0; i < 10; ++i) {
        const float a = -math::kPi / 2 + i * math::kPi / 5;
        star.push_back(c - Vector2(0, 5) * u +
                       Vector2(std::cos(a), std::sin(a)) * ((i % 2 ? 0.2f : 0.46f) * r));
    }
    p.Fill(S::Polygon{star}, Hex(0xe0a018));
    return p.Finish("AppIcon");
}

}  // namespace vt::art
