#include "scene/art/AppIcon.h"

#include <cmath>

#include "scene/art/MeshBuilder.h"
#include "scene/art/Painter.h"

namespace vt::art {

Sprite PaintAppIcon(int size) {
    namespace S = shape;
    Painter p(size, size);
    // Drawn on a 512-unit square.
    const float k = size / 512.0f;
    auto at = [k](float x, float y) { return Vector2(x, y) * k; };
    const Vector4 shadow{0, 0, 0.05f, 0.35f};

    p.Fill(S::RoundRect{at(256, 256), at(240, 240), 96 * k},
           Vertical{16 * k, 496 * k, Hex(0xffc25a), Hex(0xe0701e)});
    p.Fill(S::RoundRect{at(256, 150), at(200, 90), 70 * k}, Vector4(1, 1, 1, 0.12f));

    // Horns, then the head over them.
    const Vector4 horn = Hex(0xf4ead2), hornTip = Hex(0xcfc2a4);
    for (float side : {-1.0f, 1.0f}) {
        const Vector2 base = at(256 + side * 100, 206), bend = at(256 + side * 182, 196),
                      tip = at(256 + side * 196, 118);
        p.Shadow(S::Capsule{base, bend, 30 * k}, at(0, 8), 10 * k, shadow);
        p.Fill(S::Capsule{base, bend, 30 * k}, horn);
        p.Fill(S::Capsule{bend, tip, 21 * k}, horn);
        p.Fill(S::Capsule{tip + at(side * -2, 18), tip, 15 * k}, hornTip);
    }
    const Vector4 fur = Hex(0x5a3420), furDark = Hex(0x3c2214);
    p.Shadow(S::RoundRect{at(256, 290), at(120, 130), 80 * k}, at(0, 12), 16 * k, shadow);
    p.Fill(S::RoundRect{at(256, 282), at(120, 130), 80 * k},
           Vertical{150 * k, 410 * k, fur, furDark});
    p.Fill(S::Circle{at(256, 176), 62 * k}, Hex(0x3a1f12));                 // the shaggy crown
    p.Fill(S::RoundRect{at(256, 360), at(78, 52), 44 * k}, Hex(0xb07a5a));  // muzzle
    for (float side : {-1.0f, 1.0f}) {
        p.Fill(S::Circle{at(256 + side * 30, 366), 12 * k}, furDark);
        p.Fill(S::Circle{at(256 + side * 58, 262), 17 * k}, Vector4(1, 1, 1, 1));
        p.Fill(S::Circle{at(256 + side * 56, 266), 10 * k}, Hex(0x1a1010));
    }

    // The coin each jump pays.
    const Vector2 c = at(388, 392);
    const float r = 74 * k;
    p.Shadow(S::Circle{c, r}, at(0, 8), 10 * k, shadow);
    p.Fill(S::Circle{c, r}, Hex(0xd88a10));
    p.Fill(S::Circle{c - at(0, 5), r * 0.86f},
           Vertical{c.y - r, c.y + r, Hex(0xffe07a), Hex(0xffc828)});
    std::vector<Vector2> star;
    for (int i = 0; i < 10; ++i) {
        const float a = -math::kPi / 2 + i * math::kPi / 5;
        star.push_back(c - at(0, 5) +
                       Vector2(std::cos(a), std::sin(a)) * ((i % 2 ? 0.2f : 0.46f) * r));
    }
    p.Fill(S::Polygon{star}, Hex(0xe0a018));
    return p.Finish("AppIcon");
}

}  // namespace vt::art
