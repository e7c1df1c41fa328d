#pragma once
// What the autopilot can see of the game, read fresh every frame: the run, the rider and its
// mount, the catchable animals with their kinds and values, the obstacles and the ground's
// width. The autopilot reads the game's scripts through this view only, so a script's fields
// are named in one place of the bot (TrackView.cpp).
#include <optional>
#include <string>
#include <vector>

#include "kinds/AnimalKind.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/math/BigInteger.h"
#include "platform/math/Math.h"

namespace vt {
class BoxCollider;
class PlayerController;
class Transform;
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
    float radius = 0.5f;   // of its capsule
    float halfLength = 1;  // of its capsule, along forward
    bool rival = false;    // carries a rival rider (not catchable)
    bool chased = false;   // a rival mount is running after it to jump over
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

// The run as the game keeps it.
struct RunState {
    bool started = false;  // a run is on
    bool paused = false;
    bool steering = false;  // the tutorial is over: horizontal moves steer the mount
    BigInteger coins;       // the balance
    int32_t distance = 0;   // whole metres of the current or last run
};

// The rider, as far as a player could tell it.
struct RiderState {
    Transform* transform = nullptr;
    std::optional<Vector3> velocity;  // none without a body
    bool attached = false;            // on an animal, riding or mounting
    bool onAir = false;               // flying, or mounting after a catch
    bool firstJumped = false;         // the first jump of a run has not landed yet
    // An animal can be caught now: it glows in the catch zone and time runs slow.
    bool glowing = false;
    GameObject* chosen = nullptr;  // the animal a press now would catch
    // For the trace: the body's and the collider's modes, the catch zone's switch.
    bool kinematic = false;
    bool boxTrigger = false;
    bool zoneActive = false;
};

// The ride state both kinds of mount keep.
struct MountState {
    float swip = 0;             // degrees the rider has steered it
    bool clockRunning = false;  // the ride's clock towards wildness has started
    float clockStart = 0;
    bool wild = false;
    float speed = 18;
};

// An animal that crashed or fell in this scene, for the trace.
struct LostAnimal {
    std::string name;
    bool smashed = false;  // else fell
    Vector3 position{0, 0, 0};
    bool ridden = false;
    bool rival = false;
};

// A shop card: its kind's progression record.
struct CardState {
    bool bought = false;
    BigInteger value;        // what a dismount pays now
    BigInteger upgradeCost;  // the card's price
    BigInteger step;         // what each upgrade adds (the kind's first value)
};

class TrackView {
public:
    static RunState Run();
    static CardState Card(AnimalKind kind);
    // What a dismount from an animal of this kind pays now.
    static BigInteger ValueOf(AnimalKind kind);
    static std::vector<LostAnimal> Lost(World& world);

    // Collects the level's obstacles and ground once per scene (the blocks move as a whole,
    // so their children are looked up again through their transforms every frame).
    void Rescan(World& world);
    // Reads the moving parts: rider, ridden animal, herd.
    void Refresh(World& world);

    // Null when the scene has no rider.
    const RiderState* rider() const { return player_ ? &rider_ : nullptr; }
    // The animal under the rider (its root), when riding or mounting.
    GameObject* mount() const { return mount_; }
    const std::optional<MountState>& mountState() const { return mountState_; }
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
    RiderState rider_;
    GameObject* mount_ = nullptr;
    std::optional<MountState> mountState_;
    std::vector<AnimalSighting> animals_;
    float catchRadius_ = 4;
    Vector3 catchOffset_{0, -2, 4};
};

}  // namespace vt::bot
