/*
 * Builds a low-poly rider from separate body-part meshes on a small joint hierarchy, poses it in
 * code, and also builds the rope. BuildRider fetches the meshes for a shirt colour, parents the
 * joints, and hands their transforms to a RiderPoser stored in the model's Animator. On each call
 * the poser asks Target for the pose matching the Animator's state and time, blends it in from the
 * pose last shown, and writes the angles to the transforms. Meshes are built on first use and
 * shared between riders afterwards.
 */
#include "scene/art/RiderArt.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "scene/art/Materials.h"
#include "scene/art/MeshBuilder.h"

namespace vt::art {

namespace {

const Vector4 kSkin = Hex(0xf0c090);
const Vector4 kJeans = Hex(0x34508a);
const Vector4 kBoot = Hex(0x5a3a22);
const Vector4 kHat = Hex(0x8a5a2c);
const Vector4 kHatBand = Hex(0x3a2414);
const Vector4 kBelt = Hex(0x2a1a10);

// One mesh per body part; left and right limbs share theirs. Each limb mesh starts at its joint
// and hangs down -y, so its length must agree with the child offsets in BuildRider: the upper arm
// ends at -0.28, where the forearm is attached, and the thigh at -0.38, where the shin is.
struct RiderMeshes {
    std::shared_ptr<const Mesh> hips, torso, head, upperArm, forearm, thigh, shin;
};

// Runs `fn` before returning, which is why the shirt-coloured parts can capture local colours by
// reference.
std::shared_ptr<const Mesh> Shared(const char* name, const std::function<void(MeshBuilder&)>& fn) {
    MeshBuilder b(name);
    fn(b);
    return b.Build();
}

// Returns a reference into the cache. It stays valid as more shirts are added, because std::map
// does not move its elements and nothing is erased here.
const RiderMeshes& MeshesFor(Vector3 shirt) {
    static std::map<unsigned, RiderMeshes> cache;
    // Packs the colour into 8 bits per channel, so channels must lie in 0 to 1 or they spill into
    // their neighbour's bits. The player's shirt (0.95, 0.55, 0.1) becomes 242, 140, 25. Shirts
    // that truncate to the same three bytes share one entry.
    const unsigned key =
        unsigned(shirt.r * 255) << 16 | unsigned(shirt.g * 255) << 8 | unsigned(shirt.b * 255);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    // Parts that do not show the shirt are built once, on the first miss. Torso and upper arm stay
    // null here and are filled in per shirt below.
    static const RiderMeshes common = [] {
        RiderMeshes m;
        m.hips = Shared("RiderHips", [](MeshBuilder& b) {
            b.Box({0, 0.04f, 0}, {0.17f, 0.1f, 0.11f}, Solid(kJeans));
            b.Box({0, 0.13f, 0}, {0.175f, 0.03f, 0.115f}, Solid(kBelt));
            b.Box({0, 0.13f, 0.118f}, {0.04f, 0.03f, 0.01f}, Solid(Hex(0xe0c050)));
        });
        m.head = Shared("RiderHead", [](MeshBuilder& b) {
            b.Frustum({0, 0, 0}, {0, 0.1f, 0}, 0.06f, 0.06f, 6, Solid(kSkin));
            b.Ellipsoid({0, 0.2f, 0.01f}, {0.14f, 0.16f, 0.14f}, 6, 10, Solid(kSkin));
            b.Box({0.05f, 0.23f, 0.135f}, {0.022f, 0.028f, 0.01f}, Solid(Hex(0x202020)));
            b.Box({-0.05f, 0.23f, 0.135f}, {0.022f, 0.028f, 0.01f}, Solid(Hex(0x202020)));
            b.Box({0, 0.17f, 0.15f}, {0.025f, 0.03f, 0.02f}, Solid(Hex(0xe0a878)));
            // Cowboy hat: a wide brim and a crown with a band.
            b.Frustum({0, 0.3f, 0}, {0, 0.33f, 0}, 0.3f, 0.28f, 14, Solid(kHat));
            b.Frustum({0, 0.33f, 0}, {0, 0.37f, 0}, 0.15f, 0.15f, 10, Solid(kHatBand));
            b.Frustum({0, 0.37f, 0}, {0, 0.49f, 0}, 0.15f, 0.12f, 10, Solid(kHat));
        });
        m.forearm = Shared("RiderForearm", [](MeshBuilder& b) {
            b.Frustum({0, 0, 0}, {0, -0.24f, 0}, 0.05f, 0.045f, 6, Solid(kSkin));
            b.Ellipsoid({0, -0.29f, 0}, {0.055f, 0.065f, 0.045f}, 4, 6, Solid(kSkin));
        });
        m.thigh = Shared("RiderThigh", [](MeshBuilder& b) {
            b.Frustum({0, 0.02f, 0}, {0, -0.38f, 0}, 0.085f, 0.07f, 7, Solid(kJeans));
        });
        m.shin = Shared("RiderShin", [](MeshBuilder& b) {
            b.Frustum({0, 0, 0}, {0, -0.24f, 0}, 0.07f, 0.06f, 7, Solid(kJeans));
            // The boot starts at -0.2 while the trouser leg runs to -0.24, so the two overlap and
            // leave no gap.
            b.Frustum({0, -0.2f, 0}, {0, -0.36f, 0}, 0.075f, 0.07f, 7, Solid(kBoot));
            b.Box({0, -0.39f, 0.05f}, {0.07f, 0.04f, 0.12f}, Solid(kBoot));
        });
        return m;
    }();
    // Copies only the pointers, so every shirt uses the same hips, head, forearm, thigh and shin
    // meshes.
    RiderMeshes m = common;
    const Vector4 shirtC(shirt, 1);
    // Moves the shirt 35% of the way to white: a channel of 0.1 becomes 0.1 * 0.65 + 0.35 = 0.415.
    const Vector4 collar(glm::mix(shirt, Vector3(1), 0.35f), 1);
    m.torso = Shared("RiderTorso", [&](MeshBuilder& b) {
        b.Box({0, 0.37f, 0}, {0.18f, 0.25f, 0.12f}, Solid(shirtC), {1.18f, 1.05f});
        b.Box({0, 0.6f, 0.02f}, {0.1f, 0.03f, 0.1f}, Solid(collar));
        // Bandana.
        b.Frustum({0, 0.6f, 0}, {0, 0.66f, 0}, 0.09f, 0.07f, 8, Solid(Hex(0xd83030)));
        b.Box({0, 0.5f, 0.125f}, {0.06f, 0.08f, 0.01f}, Solid(Hex(0xd83030)), {0.1f, 1});
    });
    m.upperArm = Shared("RiderUpperArm", [&](MeshBuilder& b) {
        b.Ellipsoid({0, 0, 0}, {0.075f, 0.075f, 0.075f}, 4, 6, Solid(shirtC));
        b.Frustum({0, 0, 0}, {0, -0.28f, 0}, 0.065f, 0.055f, 6, Solid(shirtC));
    });
    return cache[key] = m;
}

// Without a mesh the object is only a pivot with no renderer, as for "RiderModel".
GameObject& Child(GameObject& parent, const char* name, Vector3 at,
                  std::shared_ptr<const Mesh> mesh = nullptr) {
    GameObject& go = parent.world().CreateObject(name);
    go.transform().SetParent(&parent.transform(), false);
    go.transform().SetLocalPosition(at);
    if (mesh) {
        auto& r = go.AddComponent<MeshRenderer>();
        r.mesh = std::move(mesh);
        r.material = GetMaterial("Rider");
    }
    return go;
}

// Joint angles (Euler degrees) of a whole pose, blended between states.
struct Pose {
    // Added to the rig's resting hip position, not a replacement for it. Everything defaults to
    // zero, so a joint that a pose function leaves out blends back to straight.
    Vector3 hipsOffset{0};
    Vector3 hips{0}, torso{0}, head{0};
    Vector3 arm[2]{}, forearm[2]{}, thigh[2]{}, shin[2]{};
};

// Blends each angle as a plain number, without looking for the shortest turn. That keeps full
// turns such as the -450 to -90 degrees in Fall visible as real spins.
Pose Mix(const Pose& a, const Pose& b, float t) {
    Pose p;
    p.hipsOffset = glm::mix(a.hipsOffset, b.hipsOffset, t);
    p.hips = glm::mix(a.hips, b.hips, t);
    p.torso = glm::mix(a.torso, b.torso, t);
    p.head = glm::mix(a.head, b.head, t);
    for (int i = 0; i < 2; ++i) {
        p.arm[i] = glm::mix(a.arm[i], b.arm[i], t);
        p.forearm[i] = glm::mix(a.forearm[i], b.forearm[i], t);
        p.thigh[i] = glm::mix(a.thigh[i], b.thigh[i], t);
        p.shin[i] = glm::mix(a.shin[i], b.shin[i], t);
    }
    return p;
}

float Ease(float t) {
    t = math::Clamp01(t);
    return t * t * (3 - 2 * t);
}

// Index 0 is the rider's left (-x), 1 the right (+x); `s` mirrors a roll to each side.
constexpr float kSide[2] = {-1, 1};

Pose Ride(float cycle) {
    Pose p;
    const float bounce = std::sin(cycle * 2 * math::kPi * 2.2f);
    // The absolute value lifts the hips twice per swing of the torso, and never below the seat.
    p.hipsOffset = {0, 0.03f * std::abs(bounce), 0};
    p.torso = {12 + 3 * bounce, 0, 0};
    p.head = {-8, 0, 0};
    for (int i = 0; i < 2; ++i) {
        p.arm[i] = {-45, 0, kSide[i] * 12};
        p.forearm[i] = {-55, 0, 0};
        p.thigh[i] = {-65, 0, kSide[i] * 38};
        p.shin[i] = {75, 0, 0};
    }
    return p;
}

Pose Fly(float t) {
    Pose p;
    const float flail = std::sin(t * 2 * math::kPi * 3.0f);
    p.hips = {35, 0, 0};
    p.torso = {10, 0, 0};
    p.head = {-30, 0, 0};
    for (int i = 0; i < 2; ++i) {
        // Opposite signs make the two sides flail against each other: with flail at 1 the left arm
        // is at -130 degrees and the right at -170.
        const float f = i == 0 ? flail : -flail;
        p.arm[i] = {-150 + 20 * f, 0, kSide[i] * 35};
        p.forearm[i] = {-20, 0, 0};
        p.thigh[i] = {15 + 25 * f, 0, kSide[i] * 15};
        p.shin[i] = {40 - 15 * f, 0, 0};
    }
    return p;
}

Pose Catch(float t) {
    // Holds the reaching pose until 0.35, then eases into riding by 0.6; at 0.475 it is half of
    // each. The inner call passes exactly 0.35, which fails the test, so the recursion stops after
    // one level.
    if (t > 0.35f) return Mix(Catch(0.35f), Ride(t), Ease((t - 0.35f) / 0.25f));
    Pose p;
    p.hips = {15, 0, 0};
    p.torso = {20, 0, 0};
    p.head = {-20, 0, 0};
    for (int i = 0; i < 2; ++i) {
        p.arm[i] = {-100, 0, kSide[i] * 10};
        p.forearm[i] = {-10, 0, 0};
        p.thigh[i] = {-70, 0, kSide[i] * 30};
        p.shin[i] = {60, 0, 0};
    }
    return p;
}

Pose LieBack(float t) {
    Pose p;
    p.hips = {-90, 0, 0};
    // Lowers the hips from the seat so that the body lies below the model's origin; the falls do
    // the same with similar offsets.
    p.hipsOffset = {0, -0.45f, 0};
    p.head = {10 + 6 * std::sin(t * 1.3f), 0, 0};
    for (int i = 0; i < 2; ++i) {
        p.arm[i] = {-20, 0, kSide[i] * 80};
        p.forearm[i] = {-30, 0, 0};
        p.thigh[i] = {0, 0, kSide[i] * 18};
        p.shin[i] = {8, 0, 0};
    }
    return p;
}

// `which` is the digit of the state name; 5 is handled by the default case. `t` is the time since
// the state began, and the timed moves clamp it so the final pose holds.
Pose Fall(int which, float t) {
    Pose p;
    switch (which) {
        case 1: {  // face-plant with arms thrown forward
            p.hips = {90, 0, 0};
            p.hipsOffset = {0, -0.48f, 0};
            p.head = {-25, 0, 0};
            for (int i = 0; i < 2; ++i) {
                p.arm[i] = {-170, 0, kSide[i] * 20};
                p.thigh[i] = {-5, 0, kSide[i] * 8};
                // The legs are 3 radians apart, close to half a cycle, so they kick almost
                // alternately between 5 and 55 degrees.
                p.shin[i] = {30 + 25 * std::sin(t * 9 + i * 3), 0, 0};  // feet kicking
            }
            break;
        }
        case 2: {  // on the side, curled up
            p.hips = {0, 0, 90};
            p.hipsOffset = {0, -0.42f, 0};
            p.torso = {25, 0, 0};
            p.head = {20, 0, 0};
            p.arm[0] = {-90, 0, 0};
            p.arm[1] = {-120, 0, 0};
            p.forearm[0] = p.forearm[1] = {-60, 0, 0};
            p.thigh[0] = {-80, 0, 0};
            p.thigh[1] = {-50, 0, 0};
            p.shin[0] = p.shin[1] = {100, 0, 0};
            break;
        }
        case 3: {  // a backflip, then flat on the back with the legs up
            const float spin = std::min(t / 0.7f, 1.0f);
            // Turns from -450 to -90 degrees in 0.7, one full revolution ending on the back.
            // Halfway, at 0.35, the angle is -270 and the hip offset peaks at -0.45 + 0.6 = 0.15.
            p.hips = {-90 - 360 * (1 - spin), 0, 0};
            p.hipsOffset = {0, -0.45f + 0.6f * std::sin(math::kPi * spin), 0};
            for (int i = 0; i < 2; ++i) {
                p.arm[i] = {-10, 0, kSide[i] * 60};
                p.thigh[i] = {-85 + 10 * std::sin(t * 4 + i), 0, kSide[i] * 12};
                p.shin[i] = {20, 0, 0};
            }
            break;
        }
        case 4: {  // tumbles, then sits up dazed
            const float roll = std::min(t / 0.8f, 1.0f);
            // Both turns shrink from a full 360 degrees to zero at 0.8, so the rider ends upright:
            // at 0.4 they are -180 and 180.
            p.hips = {-720 * (1 - roll) * 0.5f, 360 * (1 - roll), 0};
            p.hipsOffset = {0, -0.5f, 0};
            p.torso = {-10, 0, 8 * std::sin(t * 2.5f)};
            p.head = {0, 0, 14 * std::sin(t * 3.1f)};
            for (int i = 0; i < 2; ++i) {
                p.arm[i] = {-10, 0, kSide[i] * 30};
                p.forearm[i] = {-20, 0, 0};
                p.thigh[i] = {-90, 0, kSide[i] * 25};
                p.shin[i] = {20, 0, 0};
            }
            break;
        }
        default: {  // spread-eagle on the belly
            p.hips = {90, 0, 0};
            p.hipsOffset = {0, -0.48f, 0};
            p.head = {-35, 0, 0};
            for (int i = 0; i < 2; ++i) {
                p.arm[i] = {-90, 0, kSide[i] * 70};
                p.forearm[i] = {-15, 0, 0};
                p.thigh[i] = {0, 0, kSide[i] * 40};
                p.shin[i] = {10, 0, 0};
            }
            break;
        }
    }
    return p;
}

// Chooses the pose by state name. Any name not recognised here, including an empty one, gives the
// riding pose, which follows `cycle` instead of the time in the state.
Pose Target(const Animator& a) {
    const std::string& s = a.state;
    if (s == "fly") return Fly(a.stateTime);
    if (s == "catch") return Catch(a.stateTime);
    if (s == "dead") return LieBack(a.stateTime);
    // The length and digit checks come before the conversion, so "fall3" gives 3 while "fall" or
    // "fall12" falls through to riding.
    if (s.size() == 5 && s.rfind("fall", 0) == 0 && s[4] >= '1' && s[4] <= '5')
        return Fall(s[4] - '0', a.stateTime);
    return Ride(a.cycle);
}

// Non-owning pointers to the joints. Apply uses them unchecked, so all must be set and the joints
// must exist whenever the Animator runs the poser.
struct RiderRig {
    Transform *hips, *torso, *head;
    Transform *arm[2], *forearm[2], *thigh[2], *shin[2];
    Vector3 hipsRest;
};

struct RiderPoser {
    RiderRig rig;
    Pose current, from;
    std::string lastState;
    float lastTime = 0;

    void operator()(Animator& a) {
        // A smaller stateTime means the same state was triggered again. Starting from `current`,
        // the pose on show, avoids a jump even when the previous blend was unfinished. The blend
        // is half done at 0.09 and complete at 0.18.
        if (a.state != lastState || a.stateTime < lastTime) {
            from = current;
            lastState = a.state;
        }
        lastTime = a.stateTime;
        // Falls and deaths snap in faster than the softer flight changes.
        const float blend = Ease(a.stateTime / 0.18f);
        current = Mix(from, Target(a), blend);
        Apply(current);
    }

    void Apply(const Pose& p) const {
        rig.hips->SetLocalPosition(rig.hipsRest + p.hipsOffset);
        rig.hips->SetLocalEulerAngles(p.hips);
        rig.torso->SetLocalEulerAngles(p.torso);
        rig.head->SetLocalEulerAngles(p.head);
        for (int i = 0; i < 2; ++i) {
            rig.arm[i]->SetLocalEulerAngles(p.arm[i]);
            rig.forearm[i]->SetLocalEulerAngles(p.forearm[i]);
            rig.thigh[i]->SetLocalEulerAngles(p.thigh[i]);
            rig.shin[i]->SetLocalEulerAngles(p.shin[i]);
        }
    }
};

}  // namespace

Vector3 PlayerShirt() { return {0.95f, 0.55f, 0.1f}; }

Vector3 RivalShirt(int index) {
    static const Vector3 shirts[] = {{0.2f, 0.7f, 0.3f},  {0.6f, 0.25f, 0.75f},
                                     {0.15f, 0.6f, 0.8f}, {0.85f, 0.2f, 0.3f},
                                     {0.9f, 0.85f, 0.2f}, {0.35f, 0.35f, 0.4f}};
    const int n = int(std::size(shirts));
    // The second modulo keeps negative indices in range: -1 gives 5, and 6 wraps to 0.
    return shirts[((index % n) + n) % n];
}

// Arms and head hang from the torso and legs from the hips, so leaning the torso leaves the legs
// in place, while turning the hips carries the whole body.
GameObject& BuildRider(GameObject& parent, Vector3 shirtColour) {
    const RiderMeshes& m = MeshesFor(shirtColour);
    GameObject& model = Child(parent, "RiderModel", {0, 0, 0});
    GameObject& hips = Child(model, "Hips", {0, 0.05f, 0}, m.hips);
    GameObject& torso = Child(hips, "Torso", {0, 0.12f, 0}, m.torso);
    GameObject& head = Child(torso, "Head", {0, 0.63f, 0}, m.head);
    RiderRig rig{};
    rig.hips = &hips.transform();
    rig.torso = &torso.transform();
    rig.head = &head.transform();
    // Must equal the local position given to "Hips" above, since Apply overwrites that position
    // each time.
    rig.hipsRest = {0, 0.05f, 0};
    for (int i = 0; i < 2; ++i) {
        const float x = kSide[i];
        GameObject& arm = Child(torso, i ? "ArmR" : "ArmL", {x * 0.25f, 0.56f, 0}, m.upperArm);
        GameObject& fore = Child(arm, i ? "ForearmR" : "ForearmL", {0, -0.28f, 0}, m.forearm);
        GameObject& thigh = Child(hips, i ? "ThighR" : "ThighL", {x * 0.1f, 0, 0}, m.thigh);
        GameObject& shin = Child(thigh, i ? "ShinR" : "ShinL", {0, -0.38f, 0}, m.shin);
        rig.arm[i] = &arm.transform();
        rig.forearm[i] = &fore.transform();
        rig.thigh[i] = &thigh.transform();
        rig.shin[i] = &shin.transform();
    }
    auto& anim = model.AddComponent<Animator>();
    // These names must match those Target tests for; an unmatched one would show the riding pose.
    anim.triggers = {"fly", "catch", "dead", "fall1", "fall2", "fall3", "fall4", "fall5"};
    RiderPoser poser{rig, Ride(0), Ride(0), "", 0};
    // Poses the joints at once, so the rider is not seen with straight limbs before the Animator
    // first runs the poser.
    poser.Apply(poser.current);
    anim.pose = poser;
    return model;
}

GameObject& BuildRope(GameObject& parent) {
    static std::shared_ptr<const Mesh> mesh = [] {
        MeshBuilder b("Rope");
        const Vector4 rope = Hex(0xc8a060);
        // From the hand forward, ending in an open loop.
        b.Frustum({0, 0, 0}, {0, 0.05f, 1.3f}, 0.025f, 0.025f, 5, Solid(rope), true, 3);
        // Set after the straight piece so that only the loop is moved and tilted. Its centre at
        // 1.6 less its radius of 0.3 is 1.3, where the straight piece ends; change these together.
        b.SetTransform({0, 0.05f, 1.6f}, math::Euler(20, 0, 0));
        b.Torus({0, 0, 0}, 0.3f, 0.025f, 16, 4, Solid(rope));
        return b.Build();
    }();
    GameObject& go = parent.world().CreateObject("Rope");
    go.transform().SetParent(&parent.transform(), false);
    go.transform().SetLocalPosition({0.3f, 0.9f, 0.2f});
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.material = GetMaterial("Props");
    return go;
}

}  // namespace vt::art
