/*
 * Builds the jointed model of a herd animal from simple solids and animates it. A look picks the
 * family geometry, and its coat pattern is evaluated as the colour of each solid, so pattern and
 * shape are worked out in the same model space. Body, head and leg meshes are made once per kind,
 * linked to coarser copies and cached. BuildAnimalModel hangs them on a tree of objects placed
 * from the family's layout, then gives the Animator a pose function. That function computes the
 * whole pose from the animator's state and times and keeps nothing between calls.
 */
#include "scene/art/AnimalArt.h"

#include <cmath>
#include <map>
#include <string>

#include "platform/core/World.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "scene/art/Materials.h"
#include "scene/art/MeshBuilder.h"
#include "scene/art/Noise.h"

namespace vt::art {

namespace {

enum class Part { Body, Head, Leg, Tail, Horn, Dark, Eye, Muzzle, Ear };

Vector4 V4(Vector3 c) { return {c, 1}; }

// The coat colour at a point of the model (feet at y = 0, +z forward).
Vector4 Coat(const AnimalLook& k, Part part, Vector3 p, Vector3 n) {
    // Parts with a fixed colour return from this switch. Body, head, leg and the outer face of an
    // ear go on to the pattern below.
    switch (part) {
        case Part::Horn:
            return V4(k.accent);
        case Part::Dark:
            return V4(k.dark);
        case Part::Eye:
            return Hex(0x101010);
        case Part::Muzzle:
            if (k.family == Family::Cow && k.pattern == Pattern::Patches) return Hex(0xf0a0a8);
            return V4(glm::mix(k.base, k.dark, 0.45f));
        case Part::Ear:
            // The inner face (n.x < 0 in the ear's own frame) is pinker.
            if (n.x < -0.3f) return V4(glm::mix(k.base, Vector3(1, 0.7f, 0.75f), 0.35f));
            break;
        default:
            break;
    }
    Vector3 c = k.base;
    // For a unit normal this means facing more than about 27 degrees below the horizontal. Head
    // and legs are left out, so they don't pick up the belly colour through this test.
    const bool underside = n.y < -0.45f && part == Part::Body;
    switch (k.pattern) {
        case Pattern::Plain:
            if (underside) c = k.belly;
            // A darker back line gives plain coats some shape.
            if (part == Part::Body && n.y > 0.8f) c = glm::mix(k.base, k.secondary, 0.5f);
            break;
        case Pattern::Front:
            // The edge of the dark front waves with height, between z = 0.10 and z = 0.40.
            if (p.z > 0.25f + 0.15f * std::sin(p.y * 7))
                c = k.secondary;
            else if (underside)
                c = k.belly;
            // Overrides the test above, so the head is one colour wherever its points lie.
            if (part == Part::Head) c = k.secondary;
            break;
        case Pattern::Patches: {
            // One unit of noise space covers 1 / 1.6 = 0.625 units of coat. Raise the factor for
            // smaller blotches, or the threshold below for fewer.
            const float v = ValueNoise(p * 1.6f + Vector3(3.1f, 0.7f, 5.3f));
            if (v > 0.56f)
                c = k.secondary;
            else if (underside && k.family == Family::Cow)
                c = k.belly;
            break;
        }
        case Pattern::Stripes: {
            // Stripes run around the body and neck and across the legs; the quagga-like coat
            // fades them out towards the rump.
            float v;
            // Each branch only chooses the phase v; the code after them turns it into stripes. Leg
            // bands depend on height alone, so they run level around the leg.
            if (part == Part::Leg)
                v = p.y * 14.0f;
            else if (part == Part::Head)
                v = p.z * 16.0f + p.y * 6.0f;
            else if (p.y > 1.75f && p.z > 0.75f)
                v = (p.y - p.z * 0.7f) * 16.0f;  // neck
            else
                v = p.z * 8.5f + 1.2f * std::sin(p.y * 3.0f + p.z * 1.5f);
            // w passes 0.5 exactly when sin(v) is positive, so stripe and gap are equally wide. On
            // a leg v = 14y, which repeats every 0.45 units: about 0.22 of stripe, then 0.22 of
            // gap.
            float w = 0.5f + 0.5f * std::sin(v);
            bool stripe = w > 0.5f;
            // The rump test applies to the body part alone, so the legs keep their bands.
            if (k.kind == "Gratiszeb" && p.z < -0.2f && part == Part::Body) stripe = false;
            if (underside && part == Part::Body) stripe = false;
            c = stripe ? k.secondary : (underside ? k.belly : k.base);
            break;
        }
        case Pattern::Net: {
            // Here base is the colour of the thin lines and secondary fills the patches, so
            // secondary covers more of the animal. A larger threshold widens the lines.
            const float edge = CellEdge(p * 3.2f);
            c = edge > 0.16f ? k.secondary : k.base;
            // Leg points arrive with the hip added, so 0.9 is a height above the ground and not a
            // distance from the hip.
            if (part == Part::Leg && p.y < 0.9f) c = k.belly;
            if (underside) c = k.belly;
            break;
        }
        case Pattern::Spots: {
            // The spot test comes before the belly colour, so spots carry on across the underside.
            const float d = CellDistance(p * 3.0f);
            c = d < 0.32f ? k.secondary : (underside ? k.belly : k.base);
            break;
        }
        case Pattern::Speckles: {
            // The same test as for spots, with a higher frequency and a smaller cutoff, which
            // gives smaller and denser marks. The offset shifts the cells so the two patterns
            // don't line up.
            const float d = CellDistance(p * 4.5f + Vector3(1.3f));
            c = d < 0.22f ? k.secondary : (underside ? k.belly : k.base);
            break;
        }
        case Pattern::Blanket:
            if (underside) c = k.belly;
            // The cloth covers upward-facing body points from z = -1.10 to z = 0.80.
            if (part == Part::Body && n.y > 0.35f && std::abs(p.z + 0.15f) < 0.95f) {
                // Nearness to the hem is the smaller of two margins: distance along z to the front
                // or back edge, and how far the normal is above the 0.35 cutoff. At z = 0.7 the
                // first is |0.85 - 0.95| = 0.1, below 0.12, so the point is gold trim. Further in,
                // the cloth is secondary with gold dots.
                const float border = std::min(std::abs(std::abs(p.z + 0.15f) - 0.95f), n.y - 0.35f);
                c = border < 0.12f ? Vector3(1.0f, 0.84f, 0.25f) : k.secondary;
                if (border >= 0.12f && CellDistance(p * 5.0f) < 0.2f)
                    c = Vector3(1.0f, 0.84f, 0.25f);
            }
            break;
        case Pattern::Flames: {
            // Height mapped to 0 at y = 0.9 and 1 at y = 2.8, then shifted by up to 0.28 either
            // way to make the tongues. At y = 1.2 with no shift, t is 0.16 and the point is full
            // flame colour; with the full upward shift it is 0.44 and falls in the blended band.
            const float t = (p.y - 0.9f) / 1.9f + 0.18f * std::sin(p.z * 6.5f + p.x * 3.0f) +
                            0.1f * std::sin(p.z * 13.0f);
            if (t < 0.32f)
                c = k.secondary;
            else if (t < 0.5f)
                c = glm::mix(k.secondary, k.base, 0.5f);
            // Legs ignore t and change colour at a fixed height, so they don't reach the plain
            // base colour.
            if (part == Part::Leg)
                c = p.y < 0.6f ? k.secondary : glm::mix(k.secondary, k.base, 0.5f);
            break;
        }
    }
    return V4(c);
}

// Holds the look by reference, so the look must outlive the function. The ones used here, the kind
// table and the fallback in BuildAnimalModel, have static storage.
ColourFn CoatFn(const AnimalLook& k, Part part) {
    return [&k, part](Vector3 p, Vector3 n) { return Coat(k, part, p, n); };
}

// Where a family's pieces sit (scaled by the kind's scale).
struct Layout {
    Vector3 spine;    // body centre
    Vector3 mount;    // the seat on the back
    Vector3 head;     // head pivot (neck top)
    Vector3 hips[4];  // FL, FR, BL, BR
    // Equal to the height of the matching hip, which is what puts the hooves at y = 0. Change the
    // two together.
    float legLength[4];
    Vector3 tail;
    // Distance from the centre line to the edge the animal tips over when it dies.
    float halfWidth;
    // Gait
    float frequency;  // strides per animation second
    float swing;      // leg swing, degrees
    float bob;
    // Same leg order as hips; 0.5 is half a stride behind.
    float phase[4];  // leg phases in turns
};

Layout LayoutOf(Family f, float s) {
    Layout l{};
    switch (f) {
        case Family::Cow:
            // The front legs swing 0.12 of a turn apart and the back pair follows about half a
            // turn later, which reads as a bounding run. The zebra uses nearly the same pattern.
            l = {{0, 1.3f, 0},
                 {0, 1.86f, -0.1f},
                 {0, 1.4f, 1.5f},
                 {{0.4f, 1.0f, 0.82f},
                  {-0.4f, 1.0f, 0.82f},
                  {0.4f, 1.0f, -0.85f},
                  {-0.4f, 1.0f, -0.85f}},
                 {1.0f, 1.0f, 1.0f, 1.0f},
                 {0, 1.62f, -1.22f},
                 0.72f,
                 1.9f,
                 32,
                 0.07f,
                 {0.0f, 0.12f, 0.55f, 0.67f}};
            break;
        case Family::Zebra:
            l = {{0, 1.45f, 0},
                 {0, 1.95f, -0.1f},
                 {0, 2.45f, 1.42f},
                 {{0.27f, 1.25f, 0.7f},
                  {-0.27f, 1.25f, 0.7f},
                  {0.27f, 1.25f, -0.72f},
                  {-0.27f, 1.25f, -0.72f}},
                 {1.25f, 1.25f, 1.25f, 1.25f},
                 {0, 1.78f, -1.05f},
                 0.5f,
                 2.0f,
                 40,
                 0.1f,
                 {0.0f, 0.1f, 0.55f, 0.65f}};
            break;
        case Family::Giraffe:
            l = {{0, 2.25f, 0},
                 {0, 2.6f, -0.15f},
                 {0, 4.4f, 1.32f},
                 {{0.28f, 2.05f, 0.62f},
                  {-0.28f, 2.05f, 0.62f},
                  {0.28f, 1.92f, -0.68f},
                  {-0.28f, 1.92f, -0.68f}},
                 {2.05f, 2.05f, 1.92f, 1.92f},
                 {0, 2.3f, -0.95f},
                 0.55f,
                 1.5f,
                 28,
                 0.06f,
                 {0.0f, 0.5f, 0.0f, 0.5f}};  // pace: one side together
            break;
        case Family::Elephant:
            l = {{0, 1.95f, -0.1f},
                 {0, 2.82f, -0.25f},
                 {0, 2.3f, 1.25f},
                 {{0.55f, 1.35f, 0.82f},
                  {-0.55f, 1.35f, 0.82f},
                  {0.55f, 1.35f, -0.9f},
                  {-0.55f, 1.35f, -0.9f}},
                 {1.35f, 1.35f, 1.35f, 1.35f},
                 {0, 2.35f, -1.52f},
                 1.0f,
                 1.6f,
                 20,
                 0.05f,
                 {0.0f, 0.5f, 0.5f, 0.0f}};  // trot: diagonal pairs
            break;
    }
    // Positions and lengths take the kind's scale here, so users of a Layout must not scale them
    // again. The gait values stay as they are in the table.
    l.spine *= s;
    l.mount *= s;
    l.head *= s;
    for (int i = 0; i < 4; ++i) {
        l.hips[i] *= s;
        l.legLength[i] *= s;
    }
    l.tail *= s;
    l.halfWidth *= s;
    return l;
}

// The full-detail meshes of one kind. Coarser copies are reached through each mesh's lod link.
struct KindMeshes {
    std::shared_ptr<const Mesh> body, head, leg;
};

// ---- family geometry, in model space (feet at y = 0) --------------------------------------

void CowBody(MeshBuilder& b, const AnimalLook& k) {
    const float s = k.scale;
    // The pattern also selects geometry: Front raises the shoulder hump here and adds a beard in
    // CowHead. Giving a kind another pattern can therefore change its shape.
    const bool bison = k.pattern == Pattern::Front;
    b.SetTransform({0, 0, 0}, math::Identity(), Vector3(s));
    b.Ellipsoid({0, 1.3f, -0.05f}, {0.72f, 0.62f, 1.3f}, 12, 12, CoatFn(k, Part::Body), 2);
    b.Ellipsoid({0, bison ? 1.72f : 1.5f, 0.6f},
                bison ? Vector3(0.7f, 0.72f, 0.72f) : Vector3(0.66f, 0.56f, 0.62f), 5, 9,
                CoatFn(k, Part::Body));
    b.Ellipsoid({0, 1.3f, -0.85f}, {0.66f, 0.58f, 0.5f}, 5, 9, CoatFn(k, Part::Body));
    b.Frustum({0, 1.45f, 0.9f}, {0, 1.42f, 1.55f}, 0.48f, 0.36f, 8, CoatFn(k, Part::Body), false,
              1);
    if (k.pattern != Pattern::Patches) return;
    b.Ellipsoid({0, 0.72f, -0.55f}, {0.24f, 0.14f, 0.2f}, 4, 8, Solid(Hex(0xf0a8b0)));  // udder
}

void CowHead(MeshBuilder& b, const AnimalLook& k, Vector3 pivot) {
    const float s = k.scale;
    const bool bubalus = k.kind == "Bubalus";
    // The head is modelled at its place on the whole animal, then moved so the pivot becomes the
    // mesh origin and it turns about the top of the neck. At scale 1 the skull centre (0, 1.3,
    // 1.85) less the pivot (0, 1.4, 1.5) gives (0, -0.1, 0.35). The pivot comes in already scaled.
    b.SetTransform(-pivot, math::Identity(), Vector3(s));
    auto coat = CoatFn(k, Part::Head);
    b.Box({0, 1.3f, 1.85f}, {0.3f, 0.3f, 0.34f}, coat, {0.95f, 0.85f});
    b.Box({0, 1.12f, 2.22f}, {0.27f, 0.2f, 0.14f}, CoatFn(k, Part::Muzzle), {0.9f, 0.8f});
    b.Box({0.3f, 1.38f, 1.98f}, {0.03f, 0.06f, 0.06f}, CoatFn(k, Part::Eye));
    b.Box({-0.3f, 1.38f, 1.98f}, {0.03f, 0.06f, 0.06f}, CoatFn(k, Part::Eye));
    for (float side : {1.0f, -1.0f}) {
        b.Box({side * 0.4f, 1.45f, 1.7f}, {0.14f, 0.05f, 0.09f}, coat);  // ears
        auto horn = CoatFn(k, Part::Horn);
        if (bubalus) {
            // Wide horns that sweep out and back.
            b.Frustum({side * 0.22f, 1.58f, 1.78f}, {side * 0.75f, 1.66f, 1.62f}, 0.11f, 0.08f, 6,
                      horn);
            b.Frustum({side * 0.75f, 1.66f, 1.62f}, {side * 1.0f, 1.88f, 1.38f}, 0.08f, 0.0f, 6,
                      horn);
        } else {
            // The second piece starts at the end point and radius of the first, so the bend has no
            // step. Radius 0 brings the tip to a point.
            b.Frustum({side * 0.22f, 1.55f, 1.8f}, {side * 0.55f, 1.64f, 1.82f}, 0.09f, 0.06f, 6,
                      horn);
            b.Frustum({side * 0.55f, 1.64f, 1.82f}, {side * 0.66f, 1.95f, 1.74f}, 0.06f, 0.0f, 6,
                      horn);
        }
    }
    if (k.pattern == Pattern::Front)  // the bison's beard
        b.Ellipsoid({0, 1.0f, 1.9f}, {0.2f, 0.22f, 0.18f}, 4, 8, CoatFn(k, Part::Dark));
}

void ZebraBody(MeshBuilder& b, const AnimalLook& k) {
    const float s = k.scale;
    b.SetTransform({0, 0, 0}, math::Identity(), Vector3(s));
    auto coat = CoatFn(k, Part::Body);
    b.Ellipsoid({0, 1.47f, 0}, {0.46f, 0.46f, 1.0f}, 18, 10, coat, 2);
    b.Ellipsoid({0, 1.52f, 0.62f}, {0.45f, 0.5f, 0.5f}, 8, 10, coat, 2);
    b.Ellipsoid({0, 1.52f, -0.68f}, {0.48f, 0.5f, 0.45f}, 8, 10, coat, 2);
    // The neck belongs to the body mesh and doesn't bend. It ends at y = 2.48, z = 1.42, almost on
    // the head pivot in LayoutOf (2.45, 1.42), which keeps the joint covered as the head nods.
    // Move both together.
    b.Frustum({0, 1.62f, 0.82f}, {0, 2.48f, 1.42f}, 0.3f, 0.19f, 8, coat, false, 7);
    // Upright mane along the back of the neck.
    b.Frustum({0, 1.83f, 0.61f}, {0, 2.62f, 1.28f}, 0.09f, 0.07f, 4, Solid(V4(k.dark)));
}

void ZebraHead(MeshBuilder& b, const AnimalLook& k, Vector3 pivot) {
    const float s = k.scale;
    b.SetTransform(-pivot, math::Identity(), Vector3(s));
    auto coat = CoatFn(k, Part::Head);
    b.Frustum({0, 2.55f, 1.45f}, {0, 2.12f, 2.0f}, 0.2f, 0.13f, 6, coat, true, 3);
    b.Ellipsoid({0, 2.1f, 2.02f}, {0.13f, 0.11f, 0.12f}, 4, 8, CoatFn(k, Part::Muzzle));
    for (float side : {1.0f, -1.0f}) {
        b.Frustum({side * 0.1f, 2.62f, 1.45f}, {side * 0.15f, 2.92f, 1.38f}, 0.07f, 0.0f, 5, coat);
        b.Box({side * 0.17f, 2.48f, 1.62f}, {0.03f, 0.04f, 0.05f}, CoatFn(k, Part::Eye));
    }
}

void GiraffeBody(MeshBuilder& b, const AnimalLook& k) {
    const float s = k.scale;
    auto coat = CoatFn(k, Part::Body);
    b.SetTransform({0, 0, 0}, math::Identity(), Vector3(s));
    b.Ellipsoid({0, 2.22f, -0.1f}, {0.5f, 0.5f, 0.92f}, 12, 10, coat, 2);
    b.Ellipsoid({0, 2.38f, 0.45f}, {0.52f, 0.6f, 0.55f}, 7, 10, coat);
    // As with the zebra, the neck's end must stay near the head pivot, here (4.4, 1.32).
    b.Frustum({0, 2.5f, 0.62f}, {0, 4.42f, 1.3f}, 0.3f, 0.14f, 8, coat, false, 11);
    b.Frustum({0, 2.79f, 0.42f}, {0, 4.37f, 1.13f}, 0.06f, 0.045f, 4, Solid(V4(k.dark)));
}

void GiraffeHead(MeshBuilder& b, const AnimalLook& k, Vector3 pivot) {
    const float s = k.scale;
    b.SetTransform(-pivot, math::Identity(), Vector3(s));
    auto coat = CoatFn(k, Part::Head);
    b.Frustum({0, 4.5f, 1.28f}, {0, 4.34f, 1.86f}, 0.18f, 0.11f, 6, coat, true, 2);
    b.Ellipsoid({0, 4.33f, 1.86f}, {0.11f, 0.1f, 0.1f}, 4, 8, CoatFn(k, Part::Muzzle));
    for (float side : {1.0f, -1.0f}) {
        b.Frustum({side * 0.08f, 4.62f, 1.3f}, {side * 0.1f, 4.92f, 1.26f}, 0.04f, 0.035f, 5,
                  CoatFn(k, Part::Horn));
        b.Ellipsoid({side * 0.1f, 4.95f, 1.26f}, {0.055f, 0.055f, 0.055f}, 3, 6,
                    CoatFn(k, Part::Dark));
        b.Frustum({side * 0.14f, 4.58f, 1.28f}, {side * 0.34f, 4.62f, 1.22f}, 0.06f, 0.0f, 5, coat);
        b.Box({side * 0.16f, 4.52f, 1.5f}, {0.03f, 0.04f, 0.05f}, CoatFn(k, Part::Eye));
    }
}

void ElephantBody(MeshBuilder& b, const AnimalLook& k) {
    const float s = k.scale;
    auto coat = CoatFn(k, Part::Body);
    b.SetTransform({0, 0, 0}, math::Identity(), Vector3(s));
    b.Ellipsoid({0, 1.95f, -0.1f}, {0.98f, 0.92f, 1.42f}, 12, 14, coat, 2);
    b.Ellipsoid({0, 2.2f, 0.45f}, {0.9f, 0.8f, 0.85f}, 7, 12, coat);
}

void ElephantHead(MeshBuilder& b, const AnimalLook& k, Vector3 pivot) {
    const float s = k.scale;
    b.SetTransform(-pivot, math::Identity(), Vector3(s));
    auto coat = CoatFn(k, Part::Head);
    b.Ellipsoid({0, 2.35f, 1.5f}, {0.62f, 0.66f, 0.58f}, 7, 12, coat);
    // Trunk, hanging and curling forward at the tip.
    const Vector3 t0(0, 2.15f, 1.98f), t1(0, 1.6f, 2.28f), t2(0, 1.05f, 2.35f), t3(0, 0.62f, 2.28f),
        t4(0, 0.45f, 2.45f);
    // Each piece takes over the end point and radius of the one before (0.21, 0.16, 0.12), so a
    // change at a joint has to be made on both sides of it.
    b.Frustum(t0, t1, 0.27f, 0.21f, 7, coat, false);
    b.Frustum(t1, t2, 0.21f, 0.16f, 7, coat, false);
    b.Frustum(t2, t3, 0.16f, 0.12f, 6, coat, false);
    b.Frustum(t3, t4, 0.12f, 0.1f, 6, coat);
    for (float side : {1.0f, -1.0f}) {
        auto ivory = CoatFn(k, Part::Horn);
        b.Frustum({side * 0.3f, 1.92f, 1.95f}, {side * 0.4f, 1.5f, 2.4f}, 0.08f, 0.06f, 6, ivory);
        b.Frustum({side * 0.4f, 1.5f, 2.4f}, {side * 0.38f, 1.62f, 2.78f}, 0.06f, 0.0f, 6, ivory);
        b.Box({side * 0.5f, 2.5f, 1.86f}, {0.04f, 0.05f, 0.05f}, CoatFn(k, Part::Eye));
        // Big flat ears.
        b.SetTransform(Vector3(side * 0.72f, 2.35f, 1.2f) * s - pivot,
                       math::Euler(0, side * -28.0f, side * 6.0f), Vector3(s));
        // The normal is multiplied by side so that the inner face has negative x on both ears,
        // which is what Coat tests. Flipping y and z as well does no harm, since Coat reads only
        // the normal's x for an ear.
        b.Ellipsoid({0, 0, 0}, {0.1f, 0.68f, 0.56f}, 4, 8,
                    [&k, side](Vector3 p, Vector3 n) { return Coat(k, Part::Ear, p, n * side); });
        // Back to the head's frame. Without this the second tusk and eye would be built in the
        // first ear's tilted frame.
        b.SetTransform(-pivot, math::Identity(), Vector3(s));
    }
}

// A leg from its hip (origin) down to the hoof (y = -length), in the leg's own space.
void Leg(MeshBuilder& b, const AnimalLook& k, float length, Vector3 hip) {
    const float s = k.scale;
    // No scale in this transform: length and hip are already scaled, and the remaining sizes are
    // multiplied by s below.
    b.SetTransform({0, 0, 0});
    // Colour from the leg's place on the model, so patterns continue down the legs.
    ColourFn coat = [&k, hip](Vector3 p, Vector3 n) { return Coat(k, Part::Leg, p + hip, n); };
    // These are the cow's measures; the other families replace them.
    float top = 0.17f, bottom = 0.12f, hoofH = 0.13f;
    Vector4 hoof = V4(k.dark);
    switch (k.family) {
        case Family::Cow:
            break;
        case Family::Zebra:
            top = 0.13f;
            bottom = 0.07f;
            hoofH = 0.1f;
            break;
        case Family::Giraffe:
            top = 0.12f;
            bottom = 0.07f;
            hoofH = 0.1f;
            break;
        case Family::Elephant:
            top = 0.31f;
            bottom = 0.28f;
            hoofH = 0.1f;
            hoof = V4(glm::mix(k.base, Vector3(0.95f, 0.92f, 0.85f), 0.6f));
            break;
    }
    top *= s;
    bottom *= s;
    hoofH *= s;
    const int segs = k.family == Family::Elephant ? 7 : 5;
    // The shaft starts slightly above the hip so that its top stays inside the body as the leg
    // swings. For a zebra at scale 1 it runs from 0.05 down to -1.15, and the hoof fills the last
    // 0.1 to -1.25.
    b.Frustum({0, 0.05f * s, 0}, {0, -(length - hoofH), 0}, top, bottom, segs, coat, false,
              k.pattern == Pattern::Stripes ? 5 : 1);
    b.Frustum({0, -(length - hoofH), 0}, {0, -length, 0.02f * s}, bottom * 1.05f, bottom * 1.15f,
              segs, Solid(hoof));
}

// The tail hangs from `root`, swung a little outwards, as part of the body mesh.
void Tail(MeshBuilder& b, const AnimalLook& k, Vector3 root) {
    const float s = k.scale;
    // Replaces the transform left by the body function. The root is already scaled and this
    // transform adds no scale, so the sizes below are multiplied by s.
    b.SetTransform(root, math::Euler(-22, 0, 8));
    const float len = (k.family == Family::Elephant  ? 0.9f
                       : k.family == Family::Giraffe ? 0.85f
                                                     : 0.8f) *
                      s;
    b.Frustum({0, 0, 0}, {0, -len, -0.22f * s}, 0.06f * s, 0.03f * s, 5, CoatFn(k, Part::Body));
    b.Ellipsoid({0, -len - 0.08f * s, -0.24f * s}, Vector3(0.08f, 0.16f, 0.08f) * s, 3, 5,
                CoatFn(k, Part::Dark));
}

// Animals far from the camera are drawn from coarser copies of their meshes: full detail up
// close, about half beyond the first distance, a rough shape beyond the second.
constexpr float kAnimalLodDistances[2] = {28, 60};
// Entry i goes with distance i: 0.55 beyond 28, 0.3 beyond 60.
constexpr float kAnimalLodDetails[2] = {0.55f, 0.3f};

// Builds one detail level of a kind. The tail goes into the body builder, so it moves with the
// body and has no joint.
KindMeshes BuildKindMeshes(const AnimalLook& k, float detail) {
    const Layout l = LayoutOf(k.family, k.scale);
    const std::string name(k.kind);
    MeshBuilder body(name + "Body"), head(name + "Head"), leg(name + "Leg");
    for (MeshBuilder* b : {&body, &head, &leg}) b->SetDetail(detail);
    switch (k.family) {
        case Family::Cow:
            CowBody(body, k);
            CowHead(head, k, l.head);
            break;
        case Family::Zebra:
            ZebraBody(body, k);
            ZebraHead(head, k, l.head);
            break;
        case Family::Giraffe:
            GiraffeBody(body, k);
            GiraffeHead(head, k, l.head);
            break;
        case Family::Elephant:
            ElephantBody(body, k);
            ElephantHead(head, k, l.head);
            break;
    }
    Tail(body, k, l.tail);
    // One leg mesh for all four (the back legs are scaled to their length).
    Leg(leg, k, l.legLength[0], l.hips[0]);
    // The leg's colours were sampled at the front-left hip, so all four legs show the same
    // markings.
    return {body.Build(), head.Build(), leg.Build()};
}

// Builds a kind's meshes on first use and returns the cached set afterwards. The map has no lock,
// so calls must come from one thread. Its keys are views that don't own their text, so k.kind must
// point to text that lasts as long as the program. References stay valid when more kinds are
// added, because std::map doesn't move its elements.
const KindMeshes& MeshesOf(const AnimalLook& k) {
    static std::map<std::string_view, KindMeshes> cache;
    auto it = cache.find(k.kind);
    if (it != cache.end()) return it->second;
    KindMeshes near = BuildKindMeshes(k, 1);
    KindMeshes levels[2] = {BuildKindMeshes(k, kAnimalLodDetails[0]),
                            BuildKindMeshes(k, kAnimalLodDetails[1])};
    auto link = [](const std::shared_ptr<const Mesh>& a, const std::shared_ptr<const Mesh>& b,
                   float distance) {
        // The cast allows the links to be set after building. It happens before the meshes are put
        // in the cache or handed out.
        auto m = std::const_pointer_cast<Mesh>(a);
        m->lod = b;
        m->lodDistance = distance;
    };
    // Full detail hands over to the first copy at 28, and that copy to the second at 60. The last
    // has no successor set here.
    const KindMeshes* chain[3] = {&near, &levels[0], &levels[1]};
    for (int i = 0; i < 2; ++i) {
        link(chain[i]->body, chain[i + 1]->body, kAnimalLodDistances[i]);
        link(chain[i]->head, chain[i + 1]->head, kAnimalLodDistances[i]);
        link(chain[i]->leg, chain[i + 1]->leg, kAnimalLodDistances[i]);
    }
    return cache[k.kind] = near;
}

std::shared_ptr<const Mesh> ShadowMesh() {
    // One disc of radius 1 serves all animals; each shadow object stretches it to size.
    static std::shared_ptr<const Mesh> mesh = [] {
        MeshBuilder b("Shadow");
        b.Disc({0, 0, 0}, 1, 16, Solid({1, 1, 1, 1}));
        return b.Build();
    }();
    return mesh;
}

// Creates an object under parent, with localPosition in the parent's frame. The order of calls
// matters, since AnimalArt.h promises callers certain child positions.
GameObject& Child(GameObject& parent, const char* name, Vector3 localPosition) {
    GameObject& go = parent.world().CreateObject(name);
    go.transform().SetParent(&parent.transform(), false);
    go.transform().SetLocalPosition(localPosition);
    return go;
}

void Render(GameObject& go, std::shared_ptr<const Mesh> mesh, Material* material) {
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.material = material;
}

// The joints that PoseAnimal moves. The pointers don't own anything, so a copy is usable only
// while the model's objects exist.
struct AnimalRig {
    Transform *rig, *body, *head;
    Transform* legs[4];
    Vector3 headRest;
    Layout layout;
};

float Smooth(float t) {
    t = math::Clamp01(t);
    return t * t * (3 - 2 * t);
}

// Any state other than "wild" and "dead" gets the normal gait.
void PoseAnimal(const AnimalRig& r, Animator& a) {
    const Layout& l = r.layout;
    const bool wild = a.state == "wild";
    const bool dead = a.state == "dead";
    const float t = a.cycle;
    const float freq = l.frequency * (wild ? 1.5f : 1.0f);
    const float swing = l.swing * (wild ? 1.2f : 1.0f);
    // Stride angle in radians. A cow at 1.9 strides per second completes one in about 0.53 of
    // cycle time, or 0.35 when wild.
    const float ph = t * freq * 2 * math::kPi;

    Vector3 pos(0, 0, 0);
    Quaternion rot = math::Identity();
    float headPitch = 0, headYaw = 0;
    float legAngles[4];
    if (dead) {
        // Tip over onto the left side, legs stiff.
        const float k = Smooth(a.stateTime / 0.6f);
        // The fall takes 0.6 of stateTime and then holds, since Smooth clamps. Halfway, k is 0.5
        // and the tilt is 41 degrees.
        rot = math::AngleAxis(82 * k, {0, 0, 1});
        const Vector3 pivot(-l.halfWidth, 0, 0);
        // Adding pivot - rot * pivot keeps the ground point at the animal's edge fixed, so it
        // rolls over that edge and not through the ground. For a cow with half width 0.72 at the
        // full 82 degrees the shift is about (-0.62, 0.71), and the last term then sinks it by
        // 0.08.
        pos = pivot - rot * pivot + Vector3(0, -0.08f * k, 0);
        for (int i = 0; i < 4; ++i) legAngles[i] = (i < 2 ? -14.0f : 14.0f) * k;
        headPitch = 25 * k;
    } else {
        // Equal phases move together: the giraffe's two legs on one side, the elephant's diagonal
        // pairs.
        for (int i = 0; i < 4; ++i)
            legAngles[i] = swing * std::sin(ph + l.phase[i] * 2 * math::kPi);
        // The absolute value gives two rises per stride and keeps the body from dipping below its
        // rest height.
        const float bounce = std::abs(std::sin(ph));
        pos.y = l.bob * bounce * (wild ? 1.4f : 1.0f);
        const float pitch = 2.5f * std::sin(ph + 0.6f) * (wild ? 2.0f : 1.0f);
        float roll = 0;
        headPitch = 4 * std::sin(ph + 1.0f);
        // These run on t and not on the stride angle, so the tossing isn't locked to the legs.
        // Head pitch swings between -44 and 8 degrees, replacing the gentle nod above.
        if (wild) {
            // Bucking: the head tosses and the body rolls.
            headPitch = -18 + 26 * std::sin(t * 9.0f);
            headYaw = 16 * std::sin(t * 5.3f);
            roll = 5 * std::sin(t * 6.1f);
        }
        rot = math::Euler(pitch, 0, roll);
    }
    // Body is a sibling of Rig and not its child, so both need the same pose. If one were missed,
    // the trunk would part from the head and legs.
    r.rig->SetLocalPosition(pos);
    r.rig->SetLocalRotation(rot);
    r.body->SetLocalPosition(pos);
    r.body->SetLocalRotation(rot);
    for (int i = 0; i < 4; ++i) r.legs[i]->SetLocalEulerAngles({legAngles[i], 0, 0});
    r.head->SetLocalRotation(math::Euler(headPitch, headYaw, 0));
}

}  // namespace

// Returns null for an unknown kind, where BuildAnimalModel falls back to a plain cow. The first
// call for a kind builds its head and leg too.
std::shared_ptr<const Mesh> AnimalBodyMesh(std::string_view kind) {
    const AnimalLook* look = LookOf(kind);
    return look ? MeshesOf(*look).body : nullptr;
}

GameObject& BuildAnimalModel(GameObject& root, std::string_view kind, float groundY) {
    // Stands in for unknown kinds as a grey cow. It is static because the mesh cache keeps a view
    // of its kind text.
    static const AnimalLook fallback{"",
                                     Family::Cow,
                                     Pattern::Plain,
                                     {0.5f, 0.5f, 0.5f},
                                     {0.4f, 0.4f, 0.4f},
                                     {0.6f, 0.6f, 0.6f},
                                     {0.9f, 0.9f, 0.8f},
                                     {0.1f, 0.1f, 0.1f},
                                     1};
    const AnimalLook* found = LookOf(kind);
    const AnimalLook& look = found ? *found : fallback;
    const KindMeshes& meshes = MeshesOf(look);
    const Layout l = LayoutOf(look.family, look.scale);
    Material* parts = GetMaterial("AnimalParts");

    GameObject& model = Child(root, std::string(kind).c_str(), {0, groundY, 0});
    model.name = std::string(kind);
    GameObject& rig = Child(model, "Rig", {0, 0, 0});
    GameObject& body = Child(model, "Body", {0, 0, 0});
    Render(body, meshes.body, BodyMaterialFor(kind));

    GameObject& spine = Child(rig, "Spine", l.spine);
    // Child positions are relative to the spine, so the spine's own offset is subtracted. For a
    // cow at scale 1 the saddle sits 1.86 - 1.3 = 0.56 above it, which lands on the mount point.
    GameObject& saddle = Child(spine, "Saddle", l.mount - l.spine);
    Child(saddle, "MountPoint", {0, 0, 0});
    GameObject& head = Child(spine, "Head", l.head - l.spine);
    Render(head, meshes.head, parts);

    AnimalRig r{};
    r.rig = &rig.transform();
    r.body = &body.transform();
    r.head = &head.transform();
    r.headRest = l.head - l.spine;
    r.layout = l;
    const char* legNames[4] = {"LegFL", "LegFR", "LegBL", "LegBR"};
    for (int i = 0; i < 4; ++i) {
        GameObject& leg = Child(rig, legNames[i], l.hips[i]);
        Render(leg, meshes.leg, parts);
        // Stretches the shared leg mesh, built to the front-left length, to this leg's length.
        // Giraffe back legs get 1.92 / 2.05, about 0.94; the other families get 1.
        leg.transform().SetLocalScale({1, l.legLength[i] / l.legLength[0], 1});
        r.legs[i] = &leg.transform();
    }

    auto& anim = model.AddComponent<Animator>();
    anim.triggers = {"run", "wild", "dead"};
    // The rig is captured by value, because r is a local that ends with this function.
    anim.pose = [r](Animator& a) { PoseAnimal(r, a); };
    // Poses the model once now, so it is in a proper stance before the animator first runs.
    PoseAnimal(r, anim);

    const AnimalSize size = SizeOf(look.family);
    // A child of the root and not of the model's rig, so it stays flat while the animal bobs or
    // falls. The small lift keeps it from coinciding with the ground surface.
    GameObject& shadow = Child(root, "Shadow", {0, groundY + 0.04f, -0.05f});
    // SizeOf is unscaled, hence the factor look.scale. A cow at scale 1 gets a half width of 0.93
    // and a half length of about 1.66.
    shadow.transform().SetLocalScale(Vector3(size.width * 0.62f, 1, size.length * 0.52f) *
                                     look.scale);
    Render(shadow, ShadowMesh(), GetMaterial("Shadow"));
    return model;
}

}  // namespace vt::art
