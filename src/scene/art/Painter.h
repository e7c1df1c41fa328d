#pragma once
// Draws anti-aliased shapes into an RGBA picture (for UI sprites made at start). Shapes are
// signed-distance functions; coverage comes from the distance at each pixel centre.
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/Ui.h"

namespace vt::art {

class Painter {
public:
    Painter(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // Distance field: negative inside. Pixel coordinates, origin top-left, y down.
    using Shape = std::function<float(Vector2)>;
    // Paints `shape` with a colour that may vary over the picture.
    void Fill(const Shape& shape, const std::function<Vector4(Vector2)>& colour);
    void Fill(const Shape& shape, Vector4 colour);
    // Soft shadow of a shape (blurred by `softness` pixels).
    void Shadow(const Shape& shape, Vector2 offset, float softness, Vector4 colour);

    Sprite Finish(std::string name) const;

    // Shapes.
    static Shape RoundRect(Vector2 centre, Vector2 half, float radius);
    static Shape Circle(Vector2 centre, float radius);
    static Shape Ring(Vector2 centre, float radius, float thickness);
    static Shape Capsule(Vector2 a, Vector2 b, float radius);
    static Shape Polygon(std::vector<Vector2> points);  // convex or not, any winding
    static Shape Union(Shape a, Shape b);
    static Shape Subtract(Shape a, Shape b);
    static Shape Intersect(Shape a, Shape b);
    // Arc of a ring between two angles (radians, 0 = +x, clockwise on screen as y is down).
    static Shape Arc(Vector2 centre, float radius, float thickness, float from, float to);

    // Colours.
    static std::function<Vector4(Vector2)> Vertical(float top, float bottom, Vector4 a, Vector4 b);

private:
    void Blend(int x, int y, Vector4 c);
    int width_, height_;
    std::vector<Vector4> pixels_;  // straight alpha
};

}  // namespace vt::art
