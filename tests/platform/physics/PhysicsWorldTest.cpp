/*
 * Checks how colliders and bodies lead to collision and trigger callbacks, and how poses pass
 * between transforms and the simulation. The tests build a scene with the fixture's helpers,
 * advance it with Frames or Seconds, then read ContactLog counts, transforms, velocities or ray
 * hits. Where a transform or collider is changed, at least one frame runs before a ray looks for
 * the result. The parameterised suites repeat one scene over several time steps, ways to end an
 * overlap or kinds of change.
 */
#include "platform/physics/PhysicsFixture.h"
#include "platform/physics/PhysicsWorld.h"

namespace vt::test {
namespace {

class PhysicsWorldTest : public PhysicsFixture {};

// ---- collisions --------------------------------------------------------------------------

struct StepCase {
    float fixedStep;
};
class CollisionAtStep : public PhysicsFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(CollisionAtStep, RunnerIntoStandingBoxHearsOneEnterWithItsClosingSpeed) {
    // Set before the first frame, so that the whole run uses one step length: 0.02 s makes 50
    // steps a second, 0.005 s makes 200.
    Time::fixedDeltaTime = GetParam().fixedStep;
    Ground();
    auto& obstacle = Box("Obstacle", {0, 1, 12}, {4, 2, 1}, "obstacle");
    auto& obstacleLog = obstacle.AddComponent<ContactLog>();
    auto& animal = Capsule("Animal", {0, 0, 0});
    auto& rb = Body(animal);
    rb.SetConstraints(kFreezeRotation);
    animal.AddComponent<Runner>().velocity = {0, 0, 18};
    auto& log = animal.AddComponent<ContactLog>();

    Seconds(1.5f);  // reaches the box after ~0.6 s and keeps pushing against it

    // Asserted rather than expected, because the next line dereferences the entry that First
    // finds.
    ASSERT_EQ(log.Count("collision", "Obstacle"), 1);
    // Each side hears the other's velocity minus its own: 0 - 18 = -18 for the animal and 18 - 0 =
    // 18 for the box. It has to be the speed from before the contact stopped the animal.
    EXPECT_NEAR(log.First("collision", "Obstacle")->relativeVelocity.z, -18, 0.3f);
    ASSERT_EQ(obstacleLog.Count("collision", "Animal"), 1);
    EXPECT_NEAR(obstacleLog.First("collision", "Animal")->relativeVelocity.z, 18, 0.3f);
    // Running on the ground is one long contact, not one per step.
    EXPECT_EQ(log.Count("collision", "Ground"), 1);
    // Unhindered, the animal would have covered 18 * 1.5 = 27 units by now, well beyond the box.
    EXPECT_LT(animal.transform().position().z, 12);  // it did not pass through
}

INSTANTIATE_TEST_SUITE_P(BothSteps, CollisionAtStep,
                         ::testing::Values(StepCase{0.02f}, StepCase{0.005f}));

TEST_F(PhysicsWorldTest, StaticAndKinematicPairsHearNoCollision) {
    Ground();
    auto& mover = Box("Mover", {0, 0.5f, 0}, {1, 1, 1});
    // The last argument makes the body kinematic. The box's underside is at 0.5 - 0.5 = 0, right
    // on the ground, so the two touch throughout, yet neither is simulated and no collision may be
    // reported.
    Body(mover, 1, true);
    auto& log = mover.AddComponent<ContactLog>();
    Frames(10);
    EXPECT_EQ(log.Count("collision"), 0);
}

TEST_F(PhysicsWorldTest, FallingBodyLandsWithoutBouncingWhateverTheStep) {
    Ground();
    auto& crate = Box("Crate", {0, 6, 0}, {1, 1, 1});
    Body(crate);
    auto& log = crate.AddComponent<ContactLog>();
    float maxUp = 0;
    bool landed = false;
    // The 240 frames fall into twelve runs of 20, which alternate between steps of 0.02 and 0.005,
    // starting with 0.02.
    for (int i = 0; i < 240; ++i) {
        // The step flips as it does between jumps and mounts.
        Time::fixedDeltaTime = (i / 20) % 2 ? 0.005f : 0.02f;
        Frames(1);
        float vy = crate.GetComponent<Rigidbody>()->velocity().y;
        if (log.Count("collision") > 0) landed = true;
        // Upward speed counts from the landing frame on, as landed is set just above; a bounce
        // would show here as a positive vy.
        if (landed) maxUp = std::max(maxUp, vy);
    }
    EXPECT_TRUE(landed);
    EXPECT_LT(maxUp, 0.2f);
    // The contact has to outlast the changes of step length, as a contact that was dropped and
    // found again would count twice.
    EXPECT_EQ(log.Count("collision", "Ground"), 1);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
}

// ---- triggers ----------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, TriggerHearsOneEnterAndOneExitPerPass) {
    auto& gate = Box("Gate", {0, 1, 10}, {10, 2, 1}, "p1", true);
    auto& gateLog = gate.AddComponent<ContactLog>();
    auto& rider = Box("Rider", {0, 1, 0}, {1, 1, 1});
    Body(rider, 1, true);
    auto& riderLog = rider.AddComponent<ContactLog>();

    // Pass through, come back, pass again: two enters and two exits on both sides.
    for (float z : {0.f, 20.f, 0.f}) {
        // Half a unit a frame covers the 20 units of a leg in 40 of its 60 frames; after that the
        // rider swings half a unit about its target, far from the gate at z 10. The first leg
        // starts on its target and only does that swing, so just the other two cross the gate.
        for (int i = 0; i < 60; ++i) {
            Vector3 p = rider.transform().position();
            p.z += (z > p.z ? 1 : -1) * 0.5f;
            rider.transform().SetPosition(p);
            Frames(1);
        }
    }
    EXPECT_EQ(gateLog.Count("enter", "Rider"), 2);
    EXPECT_EQ(gateLog.Count("exit", "Rider"), 2);
    EXPECT_EQ(riderLog.Count("enter", "Gate"), 2);
    EXPECT_EQ(riderLog.Count("exit", "Gate"), 2);
}

TEST_F(PhysicsWorldTest, TriggersNeedABodyOnOneSide) {
    Box("Gate", {0, 1, 0}, {4, 2, 4}, "p1", true);
    auto& wall = Box("Wall", {0, 1, 0}, {1, 1, 1});  // static, inside the gate
    auto& log = wall.AddComponent<ContactLog>();
    Frames(5);
    EXPECT_EQ(log.Count("enter"), 0);
}

enum class Ending { DisableCollider, DeactivateObject, DestroyObject, DisableTrigger };
class OverlapEnds : public PhysicsFixture, public ::testing::WithParamInterface<Ending> {};

TEST_P(OverlapEnds, WhenEitherSideGoesAway) {
    auto& zone = Box("Zone", {0, 1, 0}, {6, 2, 6}, "Untagged", true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    auto& animal = Capsule("Animal", {0, 0, 0});
    Body(animal, 1, true);
    Frames(2);
    // The overlap has to be established first, otherwise there would be no exit to wait for.
    ASSERT_EQ(zoneLog.Count("enter", "Animal"), 1);

    switch (GetParam()) {
        case Ending::DisableCollider:
            animal.GetComponent<Collider>()->enabled = false;
            break;
        case Ending::DeactivateObject:
            animal.SetActive(false);
            break;
        case Ending::DestroyObject:
            world->Destroy(animal);
            break;
        case Ending::DisableTrigger:
            zone.GetComponent<Collider>()->enabled = false;
            break;
    }
    Frames(2);
    // Both sides hear it, the switched-off trigger included.
    EXPECT_EQ(zoneLog.Count("exit", "Animal"), 1);
    // Only this case uses animal again, as its object may be gone after DestroyObject. The zone's
    // object is never destroyed, so its log can be read in all four.
    if (GetParam() == Ending::DisableCollider) {
        // Back on: a new overlap begins.
        animal.GetComponent<Collider>()->enabled = true;
        Frames(2);
        // The log keeps its earlier entries, so the new enter brings the count to two.
        EXPECT_EQ(zoneLog.Count("enter", "Animal"), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(AllWays, OverlapEnds,
                         ::testing::Values(Ending::DisableCollider, Ending::DeactivateObject,
                                           Ending::DestroyObject, Ending::DisableTrigger));

// Reads the log on the animal, where the OverlapEnds cases read the one on the zone.
TEST_F(PhysicsWorldTest, DisabledTriggerTellsTheOtherSide) {
    auto& zone = Box("Zone", {0, 1, 0}, {6, 2, 6}, "Untagged", true);
    auto& animal = Capsule("Animal", {0, 0, 0});
    Body(animal, 1, true);
    auto& log = animal.AddComponent<ContactLog>();
    Frames(2);
    zone.GetComponent<Collider>()->enabled = false;
    Frames(2);
    EXPECT_EQ(log.Count("enter", "Zone"), 1);
    EXPECT_EQ(log.Count("exit", "Zone"), 1);
}

TEST_F(PhysicsWorldTest, ChildTriggerReportsToItsObjectAndToTheBodyObject) {
    auto& rider = Box("Rider", {0, 1, -20}, {1, 1, 1});
    Body(rider, 1, true);
    auto& riderLog = rider.AddComponent<ContactLog>();
    auto& zoneObj = world->CreateObject("CatchZonePos");
    zoneObj.transform().SetParent(&rider.transform(), false);
    zoneObj.transform().SetLocalPosition({0, 0, 3});
    auto& zone = zoneObj.AddComponent<CapsuleCollider>();
    zone.isTrigger = true;
    zone.radius = 4;
    // A height of twice the radius leaves no straight part, so the capsule is a sphere. It is
    // centred at z -20 + 3 = -17 and reaches z -13, still short of the marker.
    zone.height = 8;
    auto& zoneLog = zoneObj.AddComponent<ContactLog>();
    auto& animal = Capsule("Animal", {0, 0, 0});
    Body(animal);
    Box("Ground", {0, -0.5f, 0}, {60, 1, 100}, "ground");
    auto& marker = Box("Marker", {0, 1, -10}, {20, 2, 1}, "p2", true);  // static trigger

    // The rider's own box must not count as being inside its own catch zone.
    Frames(2);
    // The zone already overlaps the rider's box and, reaching down to y 1 - 4 = -3, the ground as
    // well. Neither may count as an enter.
    EXPECT_EQ(zoneLog.Count("enter"), 0);
    // Thirty moves of 0.5 take the rider from z -20 to -5. The zone's centre is then at -2 and it
    // reaches z 2, around the animal at 0.
    for (int i = 0; i < 30; ++i) {  // stops at z -5, short of the animal
        rider.transform().SetPosition(rider.transform().position() + Vector3{0, 0, 0.5f});
        Frames(1);
    }
    // The catch zone reached the animal; the rider's box and zone passed the marker.
    EXPECT_EQ(zoneLog.Count("enter", "Animal"), 1);
    // The rider's box never touches the animal. It hears this enter because the zone is a collider
    // of the rider's body.
    EXPECT_EQ(riderLog.Count("enter", "Animal"), 1);
    EXPECT_EQ(riderLog.Count("enter", "Marker"), 2);  // box and catch zone
    EXPECT_EQ(zoneLog.Count("enter", "Marker"), 1);
    EXPECT_EQ(zoneLog.Count("enter", "Ground"), 0);  // triggers ignore the static ground
    (void)marker;
}

// ---- bodies and transforms ---------------------------------------------------------------

TEST_F(PhysicsWorldTest, KinematicChildFollowsItsMovingParent) {
    auto& carrier = world->CreateObject("Carrier");
    auto& rider = Box("Rider", {0, 2, 0}, {1, 1, 1});
    rider.transform().SetParent(&carrier.transform());
    Body(rider, 1, true);
    Frames(2);
    // The rider sits 2 above the carrier on the axis of the turn, so the yaw does not shift it. It
    // ends at (5, 2, 30) with its top at 2 + 0.5 = 2.5, where the ray must hit.
    carrier.transform().SetPosition({5, 0, 30});
    carrier.transform().SetRotation(math::Euler(0, 90, 0));
    Frames(2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 10, 30}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, &rider);
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
}

TEST_F(PhysicsWorldTest, DynamicBodyWritesItsWorldPoseUnderAParent) {
    Ground();
    auto& holder = world->CreateObject("Holder");
    holder.transform().SetPosition({10, 3, 20});
    holder.transform().SetRotation(math::Euler(0, 45, 0));
    auto& crate = Box("Crate", {10, 4, 20}, {1, 1, 1});
    // The crate keeps its world place when parented, so it falls straight down at x 10, z 20. If
    // the body's world pose were written as a local one, the holder's offset would be added and y
    // would end near 3.5 instead of 0.5.
    crate.transform().SetParent(&holder.transform());
    Body(crate);
    Seconds(2);
    Vector3 p = crate.transform().position();
    EXPECT_NEAR(p.x, 10, 0.05f);
    EXPECT_NEAR(p.y, 0.5f, 0.05f);
    EXPECT_NEAR(p.z, 20, 0.05f);
}

TEST_F(PhysicsWorldTest, ChildCollidersJoinTheNearestAncestorsBody) {
    Ground();
    auto& animal = world->CreateObject("Animal");
    animal.transform().SetPosition({0, 3, 0});
    // The animal has a body but no collider of its own; what holds it up on the ground is the box
    // of its child.
    auto& rb = Body(animal);
    rb.SetConstraints(kFreezeRotation);
    auto& model = world->CreateObject("Model");
    model.transform().SetParent(&animal.transform(), false);
    model.transform().SetLocalPosition({0, 0.5f, 0});
    model.AddComponent<BoxCollider>().size = {1, 1, 2};
    auto& log = animal.AddComponent<ContactLog>();
    auto& modelLog = model.AddComponent<ContactLog>();
    Seconds(2);
    // The body rests on its child's box: the box bottom is at the body's y.
    EXPECT_NEAR(animal.transform().position().y, 0, 0.05f);
    EXPECT_EQ(log.Count("collision", "Ground"), 1);
    EXPECT_EQ(modelLog.Count("collision", "Ground"), 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    // A ray names the object that holds the collider, not the one that holds the body.
    EXPECT_EQ(hit.gameObject, &model);
}

TEST_F(PhysicsWorldTest, MovedStaticColliderIsFoundAtItsNewPlace) {
    auto& block = Ground();
    Frames(1);
    block.transform().SetPosition({0, -0.5f, 4863});
    Frames(1);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    // This ray lands 150 units from the block's new centre, so the full length of the block has to
    // have moved along.
    ASSERT_TRUE(Physics::Raycast({0, 10, 4863 + 150}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
}

// A static box under two parents: whatever changes it, a ray finds it where it now is.
struct StaticChange {
    const char* change;
    // A plain function pointer takes only lambdas without captures, so the objects to change come
    // in as arguments.
    void (*apply)(GameObject& grand, GameObject& parent, BoxCollider& box);
    Vector3 rayFrom;  // straight down from here hits the box only after the change
};
void PrintTo(const StaticChange& c, std::ostream* os) { *os << c.change; }
class StaticColliderChange : public PhysicsFixture,
                             public ::testing::WithParamInterface<StaticChange> {};

TEST_P(StaticColliderChange, IsFoundWhereItNowIs) {
    GameObject& grand = world->CreateObject("Block");
    GameObject& parent = world->CreateObject("Rocks");
    parent.transform().SetParent(&grand.transform());
    GameObject& rock = Box("Rock", {0, -0.5f, 0}, {4, 1, 4}, "obstacle");
    rock.transform().SetParent(&parent.transform());
    Frames(2);
    RaycastHit hit;
    const Vector3 from = GetParam().rayFrom;
    // Both rays are checked before the change: the box must be at its first place and absent from
    // the new one, or the hit at the end would prove nothing.
    ASSERT_FALSE(Physics::Raycast(from, {0, -1, 0}, hit));
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    GetParam().apply(grand, parent, *rock.GetComponent<BoxCollider>());
    Frames(1);
    EXPECT_TRUE(Physics::Raycast(from, {0, -1, 0}, hit));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StaticColliderChange,
    ::testing::Values(StaticChange{"grandparent moved",
                                   [](GameObject& g, GameObject&, BoxCollider&) {
                                       // The box's own transform and its parent's are not written
                                       // here; the move has to come down through two levels.
                                       g.transform().SetPosition({0, 0, 100});
                                   },
                                   {0, 10, 100}},
                      StaticChange{"parent scaled",
                                   [](GameObject&, GameObject& p, BoxCollider&) {
                                       // Scaled by 10, the box of width 4 reaches from x -20 to 20
                                       // and covers the ray at x 15; before, it ended at x 2.
                                       p.transform().SetLocalScale({10, 1, 10});
                                   },
                                   {15, 10, 0}},
                      StaticChange{"box resized",
                                   [](GameObject&, GameObject&, BoxCollider& b) {
                                       b.size = {40, 1, 40};
                                   },
                                   {15, 10, 0}},
                      StaticChange{"centre moved",
                                   [](GameObject&, GameObject&, BoxCollider& b) {
                                       // The object stays where it is and only the box shifts, to
                                       // z 18..22.
                                       b.center = {0, 0, 20};
                                   },
                                   {0, 10, 20}}));

TEST_F(PhysicsWorldTest, DeactivatedBodyKeepsItsVelocityForLater) {
    auto& crate = Box("Crate", {0, 10, 0}, {1, 1, 1});
    auto& rb = Body(crate);
    rb.useGravity = false;
    rb.SetVelocity({0, 0, 5});
    Frames(6);
    float z = crate.transform().position().z;
    crate.SetActive(false);
    Frames(6);
    EXPECT_FLOAT_EQ(crate.transform().position().z, z);
    crate.SetActive(true);
    Frames(6);
    // Six frames at 5 units/s make about 0.5 units, so the body must have gone on at its old speed
    // without a new SetVelocity.
    EXPECT_GT(crate.transform().position().z, z + 0.4f);
    EXPECT_NEAR(rb.velocity().z, 5, 1e-3f);
}

// ---- what the step hands to Bullet ----------------------------------------------------------

// Sends its object back down the track when it meets a trigger, as a lap move does.
struct LapMover : Behaviour {
    bool moved = false;
    void OnTriggerEnter(Collider&) override {
        // A later enter is ignored, so the object goes back by 100 just once.
        if (moved) return;
        moved = true;
        transform().SetPosition(transform().position() - Vector3{0, 0, 100});
    }
};

// A body placed anew between steps, however and by whom: the next steps go on from the new
// place and queries find it there, never at the old one.
struct PlacedCase {
    const char* name;
    bool kinematic;
    bool underParent;  // the write goes to the parent
    bool inCallback;   // the write comes from a trigger callback inside the step
};
void PrintTo(const PlacedCase& c, std::ostream* os) { *os << c.name; }
class PlacedBetweenSteps : public PhysicsFixture,
                           public ::testing::WithParamInterface<PlacedCase> {};

TEST_P(PlacedBetweenSteps, GoesOnFromItsNewPlace) {
    const PlacedCase& c = GetParam();
    auto& holder = world->CreateObject("Holder");
    auto& box = Box("Box", {0, 10, 0}, {1, 1, 1});
    if (c.underParent) box.transform().SetParent(&holder.transform());
    auto& rb = Body(box, 1, c.kinematic);
    rb.useGravity = false;
    // A kinematic box gets no velocity and stays where it is put, which is why travelled is 0 for
    // it below.
    if (!c.kinematic) rb.SetVelocity({0, 0, 6});
    Frames(6);  // long enough for every sync shortcut to settle
    Vector3 before = box.transform().position();
    float expectZ;
    if (c.inCallback) {
        // The gate's near face is at before.z + 0.9 and the box's front at before.z + 0.5, so a
        // box doing 0.1 a frame meets it after about four frames. The limit of 60 ends the loop if
        // no callback comes.
        Box("Gate", {0, 10, before.z + 1}, {4, 4, 0.2f}, "p1", true);
        auto& mover = box.AddComponent<LapMover>();
        for (int i = 0; i < 60 && !mover.moved; ++i) {
            // Nothing else moves a kinematic box, so it is pushed by 0.1 a frame, the pace of the
            // simulated one at 6 units/s.
            if (c.kinematic)
                box.transform().SetPosition(box.transform().position() + Vector3{0, 0, 0.1f});
            Frames(1);
        }
        ASSERT_TRUE(mover.moved);
        // Read back from the transform, because how far the box had got when the enter came
        // depends on the steps.
        expectZ = box.transform().position().z;
        ASSERT_LT(expectZ, before.z - 90);
    } else {
        Transform& moved = c.underParent ? holder.transform() : box.transform();
        moved.SetPosition(moved.position() + Vector3{0, 0, 200});
        // The holder is neither turned nor scaled, so moving it by 200 moves the box by the same
        // 200.
        expectZ = before.z + 200;
    }
    Frames(6);
    const float travelled = c.kinematic ? 0 : 6 * 0.1f;  // six frames at 6 units/s
    EXPECT_NEAR(box.transform().position().z, expectZ + travelled, 0.05f);
    EXPECT_NEAR(box.transform().position().y, 10, 1e-3f);
    RaycastHit hit;
    Vector3 now = box.transform().position();
    ASSERT_TRUE(Physics::Raycast({now.x, 20, now.z}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, &box);
    // Nothing may be left at the old place, which would be the case if queries still used the pose
    // from before the write.
    EXPECT_FALSE(Physics::Raycast({before.x, 20, before.z}, {0, -1, 0}, hit));
}

INSTANTIATE_TEST_SUITE_P(
    Writes, PlacedBetweenSteps,
    ::testing::Values(PlacedCase{"simulated_by_a_script", false, false, false},
                      PlacedCase{"simulated_through_its_parent", false, true, false},
                      PlacedCase{"simulated_from_a_trigger_callback", false, false, true},
                      PlacedCase{"kinematic_by_a_script", true, false, false},
                      PlacedCase{"kinematic_through_its_parent", true, true, false},
                      PlacedCase{"kinematic_from_a_trigger_callback", true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A moving body's own collider: what changes its shape or its place in the body still
// reaches Bullet while the body moves every step.
struct OwnColliderChange {
    const char* name;
    void (*apply)(GameObject& parent, GameObject& body, BoxCollider& box);
};
void PrintTo(const OwnColliderChange& c, std::ostream* os) { *os << c.name; }
class MovingBodyCollider : public PhysicsFixture,
                           public ::testing::WithParamInterface<OwnColliderChange> {};

TEST_P(MovingBodyCollider, FollowsAChangeOfItsShape) {
    auto& parent = world->CreateObject("Herd");
    auto& animal = Box("Animal", {0, 10, 0}, {1, 1, 1});
    animal.transform().SetParent(&parent.transform());
    auto& rb = Body(animal);
    rb.useGravity = false;
    rb.SetVelocity({0, 0, 6});
    Frames(6);
    RaycastHit hit;
    // The position is read anew on each call, as the body moves 0.1 a frame. The unit box reaches
    // only 0.5 to the side, so the ray misses until the change widens or shifts it.
    auto aside = [&] {  // three units to the side of the body, where it now is
        Vector3 p = animal.transform().position();
        return Physics::Raycast({p.x + 3, 20, p.z}, {0, -1, 0}, hit);
    };
    ASSERT_FALSE(aside());
    GetParam().apply(parent, animal, *animal.GetComponent<BoxCollider>());
    Frames(2);
    ASSERT_TRUE(aside());
    EXPECT_EQ(hit.gameObject, &animal);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MovingBodyCollider,
    ::testing::Values(OwnColliderChange{"scaled",
                                        [](GameObject&, GameObject& a, BoxCollider&) {
                                            // Ten times the width makes the box reach 5 units to
                                            // each side, enough for the ray at 3.
                                            a.transform().SetLocalScale({10, 1, 1});
                                        }},
                      OwnColliderChange{"parent_scaled",
                                        [](GameObject& p, GameObject&, BoxCollider&) {
                                            // The parent stands at the origin and the animal at x
                                            // 0, so the scale widens the box without moving it
                                            // sideways.
                                            p.transform().SetLocalScale({10, 1, 1});
                                        }},
                      OwnColliderChange{"resized",
                                        [](GameObject&, GameObject&, BoxCollider& b) {
                                            b.size = {10, 1, 1};
                                        }},
                      OwnColliderChange{"centre_moved",
                                        [](GameObject&, GameObject&, BoxCollider& b) {
                                            // The box keeps its size and now spans 2.5 to 3.5
                                            // beside the body, right under the ray.
                                            b.center = {3, 0, 0};
                                        }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt::test
