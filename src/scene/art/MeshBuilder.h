#pragma once
// Low-poly, flat-shaded meshes from a few primitives. Every primitive goes through the
// current transform and is coloured per face, so patterns (stripes, spots) are crisp facets.
#include <functional>
#include <memory>
#include <string>

#include "platform/render/Mesh.h"

namespace vt::art {

// Colour of a face from its centre and normal, both in the primitive's own space (before
// the builder's transform).
using ColourFn = std::function<Vector4(Vector3 centre, Vector3 normal)>;
inline ColourFn Solid(Vector4 c) {
    return [c](Vector3, Vector3) { return c; };
}
inline Vector4 Rgb(float r, float g, float b, float a = 1) { return {r, g, b, a}; }
Vector4 Hex(unsigned rgb, float a = 1);

class MeshBuilder {
public:
    explicit MeshBuilder(std::string name) : name_(std::move(name)) {}

    // Transform applied to what follows (translate, then rotate, then scale, like a node).
    void SetTransform(Vector3 position, Quaternion rotation = math::Identity(),
                      Vector3 scale = {1, 1, 1});
    void ResetTransform() { SetTransform({0, 0, 0}); }
    // Scales the segment counts of what follows (1: full detail; 0.5 for a far copy).
    void SetDetail(float detail) { detail_ = detail; }

    // An ellipsoid with `rings` bands from pole to pole and `segments` around the pole axis
    // (1: y, the default; 2: z, for bodies banded along their length).
    void Ellipsoid(Vector3 centre, Vector3 radii, int rings, int segments, const ColourFn& colour,
                   int poleAxis = 1);
    // A box; `topScale` narrows the top face (x, z) for wedge and trapezoid shapes.
    void Box(Vector3 centre, Vector3 half, const ColourFn& colour, Vector2 topScale = {1, 1},
             Vector2 topShift = {0, 0});
    // A box without its top face, for a skirt under a surface that always covers that face.
    void OpenBox(Vector3 centre, Vector3 half, const ColourFn& colour);
    // A closed frustum from a to b with radii ra and rb (a cone when rb is 0).
    void Frustum(Vector3 a, Vector3 b, float ra, float rb, int segments, const ColourFn& colour,
                 bool caps = true, int stacks = 1);
    // A flat disc in the xz plane facing up (+y), with `segments` around.
    void Disc(Vector3 centre, float radius, int segments, const ColourFn& colour);
    // A flat ring in the xz plane facing up.
    void Ring(Vector3 centre, float inner, float outer, int segments, const ColourFn& colour);
    // A flat quad facing +normal (corners in order around the face).
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, const ColourFn& colour);
    // A torus around the local y axis.
    void Torus(Vector3 centre, float major, float minor, int segments, int sides,
               const ColourFn& colour);

    // One flat triangle; `outside` is a point the face must look away from (its winding is
    // fixed so that (b - a) x (c - a) points away from it).
    void Triangle(Vector3 a, Vector3 b, Vector3 c, Vector4 colour, Vector3 outside);
    void TriangleFacing(Vector3 a, Vector3 b, Vector3 c, Vector4 colour, Vector3 normal);

    std::shared_ptr<Mesh> Build() const;
    size_t triangleCount() const { return mesh_.indices.size() / 3; }

private:
    void Emit(Vector3 a, Vector3 b, Vector3 c, Vector4 colour);  // already in mesh space
    void FrustumBand(Vector3 a, Vector3 b, float ra, float rb, int segments, const ColourFn& colour,
                     bool capA, bool capB, Vector3 mid);
    void BoxFaces(Vector3 centre, Vector3 half, const ColourFn& colour, Vector2 topScale,
                  Vector2 topShift, bool top);
    Vector3 Apply(Vector3 p) const;
    std::string name_;
    Mesh mesh_;
    int Scaled(int count, int least) const;
    glm::mat4 transform_{1};
    float detail_ = 1;
};

}  // namespace vt::art
