#pragma once
// What the autopilot can see of the scene, read fresh every frame: the rider and its mount,
// the catchable animals with their kinds and values, the obstacles and the ground's width.
#include <optional>
#include <vector>

#include "kinds/AnimalKind.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/device/BigInteger.h"
#include "platform/math/Math.h"

namespace vt {
class BoxCollider;
class PlayerController;
class World;
}  // namespace vt

namespace vt::bot {

struct AnimalSighting {
    Ref<GameObject> object;
    AnimalKind kind = AnimalKind::Buffalo;
    BigInteger value;
    Vector3 position{0, 0, 0};  // feet, world
    Vector3 velocity{0, 0, 0};  // units per game second, horizontal
    Vector3 forward{0, 0, 1};
    float radius = 0.5f;      // of its capsule
    float halfLength = 1;     // of its capsule, along forward
    bool rival = false;       // carries a rival rider (not catchable)
    bool chased = false;      // a rival mount is running after it to jump over
};

// A solid the ridden animal or the flying rider must not touch, as a box turned about y.
struct Solid {
    Vector3 centre{0, 0, 0};
    Vector3 half{0, 0, 0};
    float yaw = 0;  // radians
    // The box grown by `margin` on x and z contains the point (x, z); height is not tested.
    bool ContainsXZ(float x, float z, float margin) const;
    bool Contains(Vector3 p, float margin, float riderHeight) const;
};

class TrackView {
public:
    // Collects the level's obstacles and ground once per scene (the blocks move as a whole,
    // so their children are looked up again through their transforms every frame).
    void Rescan(World& world);
    // Reads the moving parts: rider, ridden animal, herd.
    void Refresh(World& world);

    PlayerController* player() const { return player_; }
    // The animal under the rider (its root), when riding or mounting.
    GameObject* mount() const { return mount_; }
    const std::vector<AnimalSighting>& animals() const { return animals_; }
    // Solids whose z range overlaps [z0, z1].
    std::vector<Solid> SolidsBetween(float z0, float z1) const;
    // Half the width of the ground at z (0 where there is none, e.g. past the last block).
    float HalfWidthAt(float z) const;
    float catchRadius() const { return catchRadius_; }
    Vector3 catchOffset() const { return catchOffset_; }

private:
    struct Piece {
        Ref<GameObject> object;
        BoxCollider* box = nullptr;
    };
    std::vector<Piece> solids_;
    std::vector<Piece> grounds_;
    PlayerController* player_ = nullptr;
    GameObject* mount_ = nullptr;
    std::vector<AnimalSighting> animals_;
    float catchRadius_ = 4;
    Vector3 catchOffset_{0, -2, 4};
};

}  // namespace vt::bot
