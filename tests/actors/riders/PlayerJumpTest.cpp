/*
 * Covers the end of a ride and the ends of a run. Releasing a mounted rider pays for the animal,
 * detaches the rider and pushes him off, and the tests check the coins, sounds and resulting
 * velocity. The later tests place a flying rider far below the track or above a prop and expect
 * the run to stop with its delayed ending scheduled. Prices, coins, start flag and physics step
 * are static, so each case sets what it needs before the frame that uses it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/physics/Physics.h"
#include "progression/BigIntegerFormatter.h"
#include "progression/ModelRecords.h"
#include "scene/Level.h"
#include "support/RideFixture.h"

using namespace vt;
using vt::test::RideFixture;

// zebraValue is the price set for the zebra kind before the jump, and reward is what the release
// must pay, which is 0 when the model name matches no kind.
struct JumpCase {
    const char* modelName;
    int64_t zebraValue;
    int64_t reward;
};
void PrintTo(const JumpCase& c, std::ostream* os) {
    *os << c.modelName << " worth " << c.zebraValue;
}

class PlayerJump : public ::testing::TestWithParam<JumpCase> {};

TEST_P(PlayerJump, ReleasePaysTheKindsValueAndPushesTheRiderOff) {
    const JumpCase c = GetParam();
    RideFixture f;
    f.Ground();
    f.Managers(true, true);
    ModelZebra::zebraValue = BigInteger(c.zebraValue);
    GameObject& animal = f.Animal(c.modelName, {0, 0.5f, 0});
    PlayerController& rider = f.Rider();
    f.Mount(rider, animal);
    f.StartRun();
    f.Press();
    f.Frames(1);
    f.Release();
    f.Frames(1);

    // The balance must be exact, while the text on screen goes through the suffix formatter and
    // may be shortened.
    EXPECT_EQ(GameManager::Coin, BigInteger(c.reward));
    const std::string shown = f.ui->CatchCoinAnimText->GetComponent<Text>()->text;
    EXPECT_EQ(shown, "+" + BigIntegerFormatter::FormatWithSuffix(BigInteger(c.reward)));
    EXPECT_EQ(f.Plays("jump"), 1);
    EXPECT_EQ(f.Plays("Coin"), 1);
    EXPECT_FALSE(animal.GetComponent<AnimalController>()->Active);
    EXPECT_EQ(rider.transform().parent(), nullptr);
    EXPECT_TRUE(rider.PlayerOnAir);
    EXPECT_TRUE(rider.isFirstJumped);
    EXPECT_EQ(Time::fixedDeltaTime, 0.005f);
    auto* rb = rider.gameObject().GetComponent<Rigidbody>();
    EXPECT_FALSE(rb->isKinematic());
    // One 0.005 s step of (2.4 f + u) 1500 on a body of mass 1: 18 forward, 7.5 up.
    f.Frames(1);
    EXPECT_NEAR(rb->velocity().z, 18, 0.05f);
    // The tolerance is wider than for z because gravity also acts during the frame and takes a
    // little off the 7.5.
    EXPECT_NEAR(rb->velocity().y, 7.5f, 0.5f);

    f.Release();  // in flight a release does nothing
    f.Frames(1);
    EXPECT_EQ(f.Plays("jump"), 1);
}

// The name is matched with its case: "zebra" is not "Zebra", so the jump still happens but the
// balance stays at 0.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerJump,
                         ::testing::Values(JumpCase{"Zebra", 1500, 1500},
                                           JumpCase{"Zebra", 123456789, 123456789},
                                           JumpCase{"zebra", 1500, 0}));  // no kind: pays nothing

TEST(PlayerJumpTutorial, TheTutorialBuffaloIsCatchableAgainHalfASecondLater) {
    RideFixture f;
    f.Ground();
    f.Managers(true, true);
    GameObject& buffalo = f.TutorialBuffalo({0, 0.5f, 0});
    PlayerController& rider = f.Rider();
    f.Mount(rider, buffalo);
    f.StartRun(false);
    f.Release();
    f.Frames(1);
    EXPECT_EQ(GameManager::Coin, ModelBuffalo::buffaloValue);
    EXPECT_FALSE(buffalo.GetComponent<BuffaloController>()->Active);
    // The buffalo loses its tag at the release, so the rider cannot catch it again in the instant
    // he leaves it. It becomes catchable once the half second is over, which the 0.6 s wait just
    // covers.
    EXPECT_EQ(buffalo.tag, "Untagged");
    f.Seconds(0.6f);
    EXPECT_EQ(buffalo.tag, "animal");
}

// A rival's mount completing in the frame of the jump sets the fixed step back to 0.02 before
// the push is integrated; the push must stay the same.
class PlayerJumpStep : public ::testing::TestWithParam<float> {};

TEST_P(PlayerJumpStep, ThePushDoesNotDependOnTheStepSetAfterIt) {
    RideFixture f;
    f.Ground();
    f.Managers(true, true);
    GameObject& animal = f.Animal("Zebra", {0, 0.5f, 0});
    PlayerController& rider = f.Rider();
    f.Mount(rider, animal);
    f.StartRun();
    f.Release();
    f.Frames(1);
    // Changes the step between the frame that handles the release and the frame that integrates
    // the push. A plain force would grow with the step: 2.4 * 1500 * 0.02 = 72 forward instead of
    // 18, and 30 up instead of 7.5.
    Time::fixedDeltaTime = GetParam();
    f.Frames(1);
    auto* rb = rider.gameObject().GetComponent<Rigidbody>();
    EXPECT_NEAR(rb->velocity().z, 18, 0.05f);
    EXPECT_NEAR(rb->velocity().y, 7.5f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Steps, PlayerJumpStep, ::testing::Values(0.005f, 0.02f));

struct DepthCase {
    float y;
    bool runGoesOn;
};
void PrintTo(const DepthCase& c, std::ostream* os) { *os << "at y " << c.y; }

class RiderDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(RiderDepth, FarBelowTheTrackTheRunEnds) {
    const DepthCase c = GetParam();
    RideFixture f;
    f.Managers(true, true);
    PlayerController& rider = f.Rider({0, c.y, 0});
    rider.PlayerOnAir = rider.isFirstJumped = true;
    // A kinematic body does not fall, so the height under test is still the one given when the
    // check runs.
    rider.gameObject().GetComponent<Rigidbody>()->SetKinematic(true);
    f.StartRun();
    f.Frames(2);
    EXPECT_EQ(GameManager::IsStart, c.runGoesOn);
    EXPECT_EQ(rider.IsInvoking(&PlayerController::doDelayEnd), !c.runGoesOn);
}

// The limit lies between -39 and -41. The case at -8 shows that merely being under the track does
// not end the run, and -5000 that there is no lower bound to the check.
INSTANTIATE_TEST_SUITE_P(Cases, RiderDepth,
                         ::testing::Values(DepthCase{-8, true}, DepthCase{-39, true},
                                           DepthCase{-41, false}, DepthCase{-5000, false}));

// Every kind of prop in the level with a top to stand on, found in the level as it is built:
// the rider is let go just above the top of the first one (for coin boxes, the highest box).
class PropTop : public ::testing::TestWithParam<const char*> {};

TEST_P(PropTop, ARiderDroppedOnItEndsTheRunAsAFallDoes) {
    const std::string kind = GetParam();
    RideFixture f;
    f.Managers(true, true);
    scene::LevelBlocks level;
    f.world.Build([&] { level = scene::BuildLevel(); });
    f.Frames(1);
    Transform* prop = nullptr;
    // Walks the whole subtree and keeps the highest match. The strict comparison keeps the first
    // one found among equals. It is a std::function because the lambda has to call itself by name.
    std::function<void(Transform&)> visit = [&](Transform& t) {
        if (t.gameObject().name == kind && (!prop || t.position().y > prop->position().y))
            prop = &t;
        for (Transform* c : t.children()) visit(*c);
    };
    for (GameObject* block : level.blocks) visit(block->transform());
    ASSERT_TRUE(prop) << "no " << kind << " in the level";
    const Vector3 at = prop->position();
    RaycastHit top;
    ASSERT_TRUE(Physics::Raycast(at + Vector3(0, 20, 0), -math::Up(), top));
    // Something above the prop, or a collider on another object, would stop the ray first. The
    // rider would then be dropped on that and the test would say nothing about this prop.
    ASSERT_EQ(&top.collider->transform(), prop) << "the ray meets the prop's own top";

    PlayerController& rider = f.Rider(top.point + Vector3(0, 1.5f, 0));
    rider.PlayerOnAir = rider.isFirstJumped = true;
    rider.gameObject().GetComponent<Rigidbody>()->SetKinematic(false);
    f.StartRun();
    ASSERT_TRUE(f.StepUntil([] { return !GameManager::IsStart; }, 180)) << "the run went on";
    // A rider who slid off and ended the run on the ground would be below this height, so the
    // check ties the ending to the prop.
    EXPECT_GT(rider.transform().position().y, top.point.y) << "it ended on the top";
    EXPECT_FALSE(rider.PlayerOnAir);
    EXPECT_TRUE(rider.IsInvoking(&PlayerController::doDelayEnd));
    // Exactly one vibration of 80 is expected; a second entry would mean that the ending ran
    // twice.
    EXPECT_EQ(RideFixture::Vibrations(), std::vector<int>{80});
}

// The kinds also serve as test names, and GoogleTest accepts only letters, digits and underscores
// there, so an added prop name has to keep to these.
INSTANTIATE_TEST_SUITE_P(Props, PropTop,
                         ::testing::Values("rock", "tree", "log", "wall", "CoinBox"),
                         [](const auto& info) { return std::string(info.param); });
