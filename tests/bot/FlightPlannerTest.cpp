// The autopilot's picture of a jump: the flight it predicts against the engine's, the animal
// it aims at, and the solids in the way.
#include <gtest/gtest.h>

#include "GameSceneFixture.h"
#include "actors/herd/AnimalController.h"
#include "actors/riders/PlayerController.h"
#include "bot/FlightPlanner.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "scene/AnimalPrefabs.h"
#include "session/game/GameManager.h"

namespace vt::bot {
namespace {

// Checks FlightPlanner inside the running game scene. One test lets the engine fly a real jump and
// compares the rider's position with RiderAt; the others clear the herd, place animals or a solid
// at chosen points, and see what Best and FirstSolidHit make of them. They share one TrackView,
// which has to be scanned again after objects are added or removed.
struct Planner : test::GameSceneFixture {
    PlayerController& rider() { return Get<PlayerController>(); }
    Vector3 riderAt() { return rider().transform().position(); }

    // Only the ridden buffalo stays, so each case sets out its own herd.
    void ClearHerd() {
        // The rider hangs below its mount in the transform tree, so the root is the animal that
        // must survive the clearing.
        GameObject* ridden = &rider().transform().root().gameObject();
        for (Behaviour* b : world->behaviours())
            if (auto* a = dynamic_cast<AnimalController*>(b); a && &a->gameObject() != ridden)
                world->Destroy(a->gameObject());
        Frames(1);
    }
    GameObject& Place(const char* kind, Vector3 at) {
        GameObject& g = scene::AnimalPrefab(kind).build();
        g.transform().SetPosition(at);
        return g;
    }
    std::optional<FlightPlan> Plan() {
        // The view outlives each call, so animals placed since the last plan are picked up here
        // before Best reads it.
        view.Rescan(*world);
        view.Refresh(*world);
        return FlightPlanner::Best(view, riderAt(), 0, 0.5f);
    }
    TrackView view;
};

TEST_F(Planner, PredictsTheFlightTheEngineFlies) {
    Get<GameManager>().StartGame();
    ASSERT_TRUE(StepUntil([] { return GameManager::IsStart; }));
    Frames(30);
    // Letting go of the pointer is what makes the rider jump.
    Input::QueueRelease(Input::mousePosition());
    ASSERT_TRUE(StepUntil([&] { return rider().PlayerOnAir; }));
    // Position and time are taken in the same frame, once the rider is in the air, so the
    // prediction starts where the measured stretch does.
    const Vector3 from = riderAt();
    const float t0 = Time::time;
    Frames(25);
    ASSERT_TRUE(rider().PlayerOnAir) << "still in the air";
    Vector3 predicted = FlightPlanner::RiderAt(from, 0, Time::time - t0);
    EXPECT_NEAR(glm::length(riderAt() - predicted), 0, 0.35f)
        << "at (" << riderAt().x << ", " << riderAt().y << ", " << riderAt().z << ")";
}

TEST_F(Planner, AimsAtTheDearestAnimalThatComesIntoTheZoneAfterTheJump) {
    ClearHerd();
    GameObject& buffalo = Place("Buffalo", {-1, 0, 22});
    auto plan = Plan();
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->target.get(), &buffalo);
    EXPECT_GT(plan->catchTime, 0.3f);
    // Farther away than the buffalo (z 25 against 22), so choosing the nearest animal would fail
    // here.
    GameObject& zebra = Place("Zebra", {1.5f, 0, 25});
    plan = Plan();
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->target.get(), &zebra) << "a zebra pays ten times a buffalo";
}

TEST_F(Planner, LeavesOutWhatTheZoneAlreadyHoldsOrCannotReach) {
    ClearHerd();
    Place("Zebra", riderAt() + Vector3(0, -1.9f, 4));  // inside the zone before the jump
    Place("Zebra", {30, 0, 20});                       // far off to the side
    Place("Zebra", {0, 0, 90});                        // beyond a flight
    EXPECT_FALSE(Plan().has_value());
}

TEST_F(Planner, SeesATallSolidInTheWay) {
    ClearHerd();
    view.Rescan(*world);
    view.Refresh(*world);
    // Infinity means nothing is hit; this shows the track is clear before the tree goes in.
    EXPECT_TRUE(std::isinf(FlightPlanner::FirstSolidHit(view, riderAt(), 0)));
    GameObject& tree = GameObject::Create("Tree");
    tree.tag = "obstacle";
    tree.transform().SetPosition({0, 0, 10});
    auto& box = tree.AddComponent<BoxCollider>();
    box.size = {1, 8, 1};
    // Raising the centre by half the height makes the box span 0 to 8, standing on the ground.
    box.center = {0, 4, 0};
    view.Rescan(*world);
    float hit = FlightPlanner::FirstSolidHit(view, riderAt(), 0);
    // The box is 1 deep around z 10, so its near face is at 9.5; another 0.5 comes off, leaving 9
    // units to cover at the forward speed.
    EXPECT_NEAR(hit, (10 - 0.5f - 0.5f) / FlightPlanner::kForwardSpeed, 0.05f);
    GameObject& zebra = Place("Zebra", {0, 0, 21});  // met only behind the tree
    (void)zebra;
    EXPECT_FALSE(Plan().has_value());
}

}  // namespace
}  // namespace vt::bot
