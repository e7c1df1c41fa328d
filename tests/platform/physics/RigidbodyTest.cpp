/*
 * Checks, by running whole frames, how a Rigidbody takes forces, release, constraints and
 * placement, and where it is drawn between physics steps. The tests build boxes and bodies with
 * the fixture, advance them with Frames and then read velocity or position. Work that must happen
 * inside a frame is done by small behaviours added to the box: one pushes from Update, another
 * moves its body from a callback. Expected values follow from speed, mass and step length, so a
 * changed step changes them.
 */
#include "platform/physics/PhysicsFixture.h"
#include "platform/physics/Rigidbody.h"

namespace vt::test {
namespace {

class RigidbodyTest : public PhysicsFixture {};

// Pushes once, from Update, as the rider's jump does.
struct Pusher : Behaviour {
    Vector3 force{0, 0, 0};
    ForceMode mode = ForceMode::Force;
    bool release = false;  // make the body simulated first, in the same frame
    bool done = false;
    void Update() override {
        if (done) return;
        done = true;
        auto* rb = gameObject().GetComponent<Rigidbody>();
        // Must come before AddForce, since a kinematic body ignores forces.
        if (release) rb->SetKinematic(false);
        rb->AddForce(force, mode);
    }
};

// What each mode adds to the velocity: Force gives force * step / mass, Acceleration force * step,
// Impulse force / mass, VelocityChange the force value alone. So 1500 at 0.02 s on mass 2 gives
// 15, and an impulse of 10 on mass 4 gives 2.5.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float step;
    float mass;
    float force;
    float expectedChange;
};
class ForceModes : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityByTheirRule) {
    const ForceCase& c = GetParam();
    Time::fixedDeltaTime = c.step;
    auto& rider = Box("Rider", {0, 10, 0}, {1, 1, 1});
    auto& rb = Body(rider, c.mass);
    rb.useGravity = false;
    auto& p = rider.AddComponent<Pusher>();
    p.force = {0, 0, c.force};
    p.mode = c.mode;
    Frames(1);  // Start
    Frames(1);  // the push in Update
    Frames(3);  // later steps change nothing more
    // A force that acted for a second step would double the result, 30 instead of 15 in the long
    // step case.
    EXPECT_NEAR(rb.velocity().z, c.expectedChange, 1e-3f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    All, ForceModes,
    ::testing::Values(
        // A force acts over exactly one step: the jump's 1500 at 0.005 s on mass 1 gives 7.5.
        ForceCase{"force short step", ForceMode::Force, 0.005f, 1, 1500, 7.5f},
        ForceCase{"force long step", ForceMode::Force, 0.02f, 2, 1500, 15},
        ForceCase{"acceleration", ForceMode::Acceleration, 0.02f, 4, 100, 2},
        ForceCase{"impulse", ForceMode::Impulse, 0.02f, 4, 10, 2.5f},
        ForceCase{"velocity change", ForceMode::VelocityChange, 0.02f, 4, 3, 3}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "force short step" becomes
        // force_short_step.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(RigidbodyTest, ReleasedKinematicBodyTakesTheJumpFromRest) {
    Time::fixedDeltaTime = 0.005f;
    auto& rider = Box("Rider", {0, 10, 0}, {1, 1, 1});
    auto& rb = Body(rider, 1, true);
    rb.SetVelocity({0, 0, 30});  // a kinematic body's velocity is not carried into flight
    Frames(3);
    auto& p = rider.AddComponent<Pusher>();
    p.release = true;
    // Over one 0.005 s step on mass 1 this adds 7.5 to y and 2.4 * 7.5 = 18 to z; had the 30 set
    // above been kept, z would read 48.
    p.force = Vector3{0, 1, 2.4f} * 1500.0f;
    Frames(1);  // Start and the push; the steps of the next frame move it
    Frames(1);
    Vector3 v = rb.velocity();
    EXPECT_NEAR(v.z, 18, 1e-3f);
    // Midway between three steps (7.353) and four (7.304); the tolerance covers both.
    EXPECT_NEAR(v.y, 7.5f - 9.81f * 0.005f * 3.5f, 0.03f);  // gravity over 3 or 4 steps
}

TEST_F(RigidbodyTest, KinematicBodiesIgnoreForces) {
    auto& box = Box("Box", {0, 10, 0}, {1, 1, 1});
    auto& rb = Body(box, 1, true);
    rb.AddForce({0, 0, 1000});
    rb.AddForce({0, 0, 10}, ForceMode::VelocityChange);
    Frames(3);
    // Both calls come before the first frame, so a force kept for later would also show here as
    // movement.
    EXPECT_FLOAT_EQ(box.transform().position().z, 0);
}

TEST_F(RigidbodyTest, ExplosionPushesInsideItsRadiusOnly) {
    auto& near = Box("Near", {3, 0, 4}, {1, 1, 1});  // 5 from the centre, radius 10
    auto& far = Box("Far", {0, 0, -11}, {1, 1, 1});
    auto& nearRb = Body(near, 2);
    auto& farRb = Body(far, 2);
    // With gravity off the explosion is the only source of speed, so the far body must read
    // exactly zero.
    nearRb.useGravity = farRb.useGravity = false;
    Frames(1);
    nearRb.AddExplosionForce(1000, {0, 0, 0}, 10);
    farRb.AddExplosionForce(1000, {0, 0, 0}, 10);
    Frames(2);
    // 1000 * (1 - 5/10) over one 0.02 s step on mass 2: 5 units/s away from the centre.
    Vector3 v = nearRb.velocity();
    EXPECT_NEAR(glm::length(v), 5, 1e-3f);
    EXPECT_NEAR(v.x / v.z, 3.0f / 4.0f, 1e-4f);
    EXPECT_EQ(farRb.velocity(), Vector3(0, 0, 0));
}

struct FreezeCase {
    const char* name;
    uint32_t constraints;
    Vector3 push;
    Vector3 expectMoves;  // 1 where the body may move
};
class Constraints : public PhysicsFixture, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(Constraints, FrozenAxesDoNotMove) {
    const FreezeCase& c = GetParam();
    auto& box = Box("Box", {0, 10, 0}, {1, 1, 1});
    auto& rb = Body(box);
    rb.SetConstraints(c.constraints);
    Frames(1);
    rb.SetVelocity(c.push);
    rb.SetAngularVelocity({3, 3, 3});
    Frames(30);
    Vector3 p = box.transform().position();
    Vector3 start{0, 10, 0};
    for (int axis = 0; axis < 3; ++axis) {
        // Where y is free no case pushes it: gravity, left on, brings the movement. Where y is
        // frozen it must hold against gravity.
        if (c.expectMoves[axis] == 0)
            EXPECT_NEAR(p[axis], start[axis], 1e-5f) << c.name << " axis " << axis;
        else
            EXPECT_GT(std::abs(p[axis] - start[axis]), 0.5f) << c.name << " axis " << axis;
    }
    if (c.constraints & kFreezeRotation) {
        // q and -q are the same rotation, so the absolute dot product is 1 when the box has not
        // turned.
        EXPECT_NEAR(std::abs(glm::dot(box.transform().rotation(), math::Identity())), 1, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(All, Constraints,
                         ::testing::Values(FreezeCase{"all", kFreezeAll, {4, 4, 4}, {0, 0, 0}},
                                           FreezeCase{
                                               "height", kFreezePositionY, {4, 0, 4}, {1, 0, 1}},
                                           FreezeCase{"sideways and turning",
                                                      kFreezePositionX | kFreezeRotation,
                                                      {4, 0, 4},
                                                      {0, 1, 1}}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST_F(RigidbodyTest, MovingTheTransformOfASimulatedBodyTeleportsIt) {
    auto& box = Box("Box", {0, 10, 0}, {1, 1, 1});
    auto& rb = Body(box);
    rb.useGravity = false;
    rb.SetVelocity({0, 0, 6});
    Frames(3);
    box.transform().SetPosition({0, 9, 100});
    Frames(1);
    EXPECT_NEAR(box.transform().position().y, 9, 1e-4f);
    // Past 100, not at it: the body keeps its velocity and flies on from the new place in the same
    // frame.
    EXPECT_GT(box.transform().position().z, 100);
    EXPECT_NEAR(rb.velocity().z, 6, 1e-3f);
}

// ---- the drawn pose of bodies ----------------------------------------------------------------

TEST_F(RigidbodyTest, DrawnPoseOfASimulatedBodyAdvancesEvenlyBetweenSteps) {
    auto& box = Box("Box", {0, 10, 0}, {1, 1, 1});
    auto& rb = Body(box);
    rb.useGravity = false;
    rb.SetVelocity({0, 0, 18});
    Frames(3);
    float drawn = box.transform().DrawnPosition(world->drawBlend()).z;
    float simulated = box.transform().position().z;
    float stoodStill = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        const float d = box.transform().DrawnPosition(world->drawBlend()).z;
        // Simulated positions jump in whole steps of 18 * 0.02 = 0.36; the drawn one must move by
        // speed times frame time in every frame, also in one without a step.
        EXPECT_NEAR(d - drawn, 18 * kFrame, 2e-3f) << "frame " << i;
        if (box.transform().position().z == simulated) ++stoodStill;
        drawn = d;
        simulated = box.transform().position().z;
    }
    // 30 / 6 = 5 frames without a step, less one for where the count happens to begin.
    EXPECT_GE(stoodStill, 4);  // one frame in six brings no step
}

// Moves its body far ahead in a contact callback, or from FixedUpdate after making it
// kinematic: both are placements the picture must not smear across.
struct Placer : Behaviour {
    bool inFixedUpdate = false;
    bool placed = false;
    void OnTriggerEnter(Collider&) override {
        if (!inFixedUpdate) Place();
    }
    void FixedUpdate() override {
        if (inFixedUpdate && transform().position().z > 3 && !placed) {
            gameObject().GetComponent<Rigidbody>()->SetKinematic(true);
            Place();
        }
    }
    void Place() {
        // A second call would jump another 100 units, so only the first one moves the body.
        if (placed) return;
        placed = true;
        transform().SetPosition(transform().position() + Vector3(0, 0, 100));
    }
};

class PlacedBody : public RigidbodyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PlacedBody, ShowsAtItsNewPlaceAtOnce) {
    Box("Gate", {0, 10, 5}, {4, 4, 1}, "Untagged", true);
    auto& box = Box("Box", {0, 10, 0}, {1, 1, 1});
    auto& rb = Body(box);
    rb.useGravity = false;
    rb.SetVelocity({0, 0, 18});
    auto& placer = box.AddComponent<Placer>();
    placer.inFixedUpdate = GetParam();
    // Stops in the very frame of the placement, since the checks below are about what that frame
    // shows.
    for (int i = 0; i < 60 && !placer.placed; ++i) Frames(1);
    ASSERT_TRUE(placer.placed);
    const Transform& t = box.transform();
    // Below 0.95 a blend across the 100 units would still lag by more than 5, far over the
    // tolerance; close to 1 it could pass unnoticed.
    ASSERT_LT(world->drawBlend().alpha, 0.95f);  // a blend would show
    EXPECT_LT(glm::length(t.DrawnPosition(world->drawBlend()) - t.position()), 1e-3f);
    // Moving on, it blends again from the new place.
    Frames(3);
    // At most one step behind, 0.36 units; the body made kinematic may stand still, hence no lower
    // bound.
    EXPECT_LE(glm::length(t.DrawnPosition(world->drawBlend()) - t.position()), 18 * 0.02f + 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Places, PlacedBody, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "made_kinematic_in_FixedUpdate" : "in_a_trigger_callback");
});

}  // namespace
}  // namespace vt::test
