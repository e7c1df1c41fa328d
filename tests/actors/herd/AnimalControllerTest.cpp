/*
 * Drives animals through whole rides in a simulated scene and checks what the player would notice:
 * speed, steering, the alert and wild mode, the tip into a valley and the crash into an obstacle.
 * Each test builds its scene with a RideFixture, starts the run, steps frames or seconds, then
 * reads the animal's script, its rigid body, the triggers fired and the recorded sounds and
 * vibrations. GameManager::IsStart tells whether the run is still on. The parameterised suites put
 * both sides of a rule next to each other, such as a crash that ends the run and one that does
 * not.
 */
#include <gtest/gtest.h>

#include <limits>

#include "session/presentation/CameraFollow.h"
#include "support/RideFixture.h"

using namespace vt;
using vt::test::RideFixture;

namespace {

AnimalController& Script(GameObject& animal) { return *animal.GetComponent<AnimalController>(); }
Rigidbody& Body(GameObject& animal) { return *animal.GetComponent<Rigidbody>(); }
// Looks in the Animator on the animal's first child, so the order of the children matters here. It
// tells only that the trigger was fired at some time, not how often.
bool Fired(GameObject& animal, const char* trigger) {
    auto& fired = animal.transform().GetChild(0).gameObject().GetComponent<Animator>()->fired;
    return std::find(fired.begin(), fired.end(), trigger) != fired.end();
}

// A herd buffalo on flat ground that the player rides from the start of the run; the managers
// (sound and vibration on) come first when `managers`.
GameObject& RiddenFromTheStart(RideFixture& f, bool managers, bool tutorialOver = true) {
    f.Ground();
    if (managers) f.Managers(true, true);
    GameObject& animal = f.Animal("Buffalo", {0, 0.5f, 0});
    // Marks the animal as ridden without seating a rider on it, so the steering and clock tests
    // need no player object.
    Script(animal).Active = true;
    f.StartRun(tutorialOver);
    return animal;
}

}  // namespace

TEST(AnimalRide, WithoutSwipesRunsStraightAheadAt18) {
    RideFixture f;
    GameObject& animal = RiddenFromTheStart(f, false);
    f.Frames(2);
    // The start position is taken after two frames, so the measured second covers the steady run
    // and not the set-up.
    float z0 = animal.transform().position().z;
    f.Seconds(1);
    Vector3 v = Body(animal).velocity();
    EXPECT_NEAR(v.x, 0, 1e-4);
    EXPECT_NEAR(v.z, 18, 1e-4);
    EXPECT_NEAR(animal.transform().position().z - z0, 18, 0.6f);
    EXPECT_NEAR(animal.transform().position().x, 0, 0.05f);
    EXPECT_FALSE(animal.GetComponent<NavMeshAgent>()->enabled) << "the script drives a ridden body";
}

struct SteerCase {
    int screenWidth;
    float dx;           // pixels moved in one frame
    bool tutorialOver;  // swipes turn the animal only once the tutorial is over
    // Degrees after the limit of 45 either way, but before the one frame of smoothing that the
    // test works out itself.
    float swipBeforeSmoothing;
};
// GoogleTest finds this by argument type and uses it to print the case in its output.
void PrintTo(const SteerCase& c, std::ostream* os) {
    *os << c.screenWidth << " px, dx " << c.dx << (c.tutorialOver ? "" : ", tutorial on");
}

class AnimalSteering : public ::testing::TestWithParam<SteerCase> {};

// Thirty degrees times the axis, divided by the screen width in whole hundreds of pixels. On 1080
// px a move of 10 px is axis 1 and the divisor is 10, so 30 * 1 / 10 = 3; a move of 200 px is axis
// 20 and gives 60, held at 45. On 50 px the divisor is held at 1, so 1 px, axis 0.1, gives 3 as
// well.
TEST_P(AnimalSteering, SwipeTurnsByThirtyDegreesPerAxisUnitPerHundredPixels) {
    const SteerCase c = GetParam();
    RideFixture f;
    Screen::width = c.screenWidth;
    GameObject& animal = RiddenFromTheStart(f, false, c.tutorialOver);
    f.Frames(1);
    f.Move(c.dx);
    f.Frames(1);
    float velocity = 0;
    // By the time it is read, the swipe has already been damped for one frame towards 0, starting
    // from rest with a smoothing time of 0.4 s. The same step is repeated here to get the expected
    // value.
    float expected = math::SmoothDamp(c.swipBeforeSmoothing, 0, velocity, 0.4f,
                                      std::numeric_limits<float>::infinity(), RideFixture::kFrame);
    EXPECT_NEAR(Script(animal).Swip, expected, 1e-3);
    // While the tutorial is on, the swipe is still recorded in Swip, but the animal's heading must
    // stay at 0.
    EXPECT_NEAR(RideFixture::Yaw(animal.transform()), c.tutorialOver ? expected : 0, 1e-2);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimalSteering,
                         ::testing::Values(SteerCase{1080, 10, true, 3},      // axis 1 on 1080 px
                                           SteerCase{1080, 200, true, 45},    // +60 held at +45
                                           SteerCase{1080, -200, true, -45},  // -60 held at -45
                                           SteerCase{50, 1, true, 3},         // < 100 px: divisor 1
                                           SteerCase{1080, 10, false, 3}));

TEST(AnimalRide, AlertAtFiveSecondsWildAtEight) {
    RideFixture f;
    GameObject& animal = RiddenFromTheStart(f, true);
    AnimalController& c = Script(animal);
    // The checks stand just either side of each threshold: 4.9 and 5.1 s for the alert, then 7.9
    // and 8.1 s for wild mode.
    f.Seconds(4.9f);
    EXPECT_FALSE(c.Alert->activeSelf());
    f.Seconds(0.2f);
    EXPECT_TRUE(c.Alert->activeSelf());
    // Compares the whole list, so a trigger fired twice would fail as well as a missing one.
    EXPECT_EQ(c.Alert->GetComponent<Animator>()->fired, std::vector<std::string>{"alert"});
    EXPECT_EQ(f.Plays("Alert"), 1);
    f.Seconds(2.8f);
    EXPECT_FALSE(c.wildMode);
    f.Seconds(0.2f);
    EXPECT_TRUE(c.wildMode);
    EXPECT_TRUE(Fired(animal, "wild"));
    EXPECT_EQ(RideFixture::Vibrations(), std::vector<int>{40});
    // The wild speed is read one frame after the mode switches on.
    f.Frames(1);
    EXPECT_NEAR(glm::length(Body(animal).velocity()), 22, 1e-3);
    EXPECT_EQ(f.Plays("Alert"), 1) << "the alert shows once";
}

TEST(AnimalRide, ReleaseBeforeEightSecondsRestartsTheClock) {
    RideFixture f;
    AnimalController& c = Script(RiddenFromTheStart(f, true));
    // Six seconds is past the alert but short of wild mode, so the single alert counted at the end
    // belongs to this first clock.
    f.Seconds(6);
    f.Press();
    f.Frames(1);
    f.Release();
    f.Frames(1);
    f.Seconds(7.8f);  // 8 s after the start of the ride, under 8 s after the release
    EXPECT_FALSE(c.wildMode);
    EXPECT_TRUE(RideFixture::Vibrations().empty());
    // Brings the time since the release to a little over 8.2 s, past the limit of 8.
    f.Seconds(0.4f);
    EXPECT_TRUE(c.wildMode);
    EXPECT_EQ(f.Plays("Alert"), 1) << "a second ride clock shows no second alert";
}

struct ValleyCase {
    const char* tag;
    float yaw;  // as read back, in [0, 360)
};
void PrintTo(const ValleyCase& c, std::ostream* os) { *os << c.tag; }

class AnimalValley : public ::testing::TestWithParam<ValleyCase> {};

TEST_P(AnimalValley, RiddenAnimalTipsIntoTheValleyAndTheRunEndsOnce) {
    const ValleyCase c = GetParam();
    RideFixture f;
    // The ground stops at z = 10, where the valley box, 20 deep about z = 20, takes over, so the
    // animal only has to run straight on to reach it.
    f.Ground(-20, 20, -100, 10);
    f.Box("Valley", c.tag, {0, -0.5f, 20}, {40, 1, 20});
    f.Managers(true, true);
    GameObject& animal = f.Animal("Bison", {0, 0.5f, 0});
    PlayerController& rider = f.Rider();
    f.Mount(rider, animal);
    f.StartRun();
    AnimalController& s = Script(animal);
    // An assertion that stops the test: without the fall, none of the angles and speeds below
    // would mean anything.
    ASSERT_TRUE(f.StepUntil([&] { return s.fall; }, 120));
    Vector3 e = animal.transform().eulerAngles();
    EXPECT_NEAR(e.x, 40, 1e-2);
    EXPECT_NEAR(e.y, c.yaw, 1e-2);
    // A roll of nearly zero may read back as 359.99 instead of -0.01; taking the shorter way round
    // turns both into 0.01.
    EXPECT_NEAR(std::min(e.z, 360 - e.z), 0, 1e-2);
    EXPECT_NEAR(glm::length(Body(animal).velocity()), 21.6f, 1e-3);
    EXPECT_FALSE(GameManager::IsStart);
    EXPECT_FALSE(CameraFollow::Following);
    EXPECT_FALSE(CameraFollow::LookAt);
    EXPECT_EQ(f.Plays("Cow"), 1) << "a bison's voice";
    // Runs on for a second after the fall, so that a second ending, with another vibration or
    // voice, would show in the counts below.
    f.Seconds(1);
    EXPECT_EQ(RideFixture::Vibrations(), std::vector<int>{80}) << "the run ends once";
    EXPECT_EQ(f.Plays("Cow"), 1);
    EXPECT_EQ(rider.transform().root().gameObject().name, "Animal")
        << "the rider tips over with it";
}

// The two valleys mirror each other: a turn of -50 degrees reads back as 310.
INSTANTIATE_TEST_SUITE_P(Cases, AnimalValley,
                         ::testing::Values(ValleyCase{"rightValley", 50},
                                           ValleyCase{"leftValley", 310}));

struct CrashCase {
    float speed;
    bool smashes;
};
void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.speed << " units/s"; }

class AnimalCrash : public ::testing::TestWithParam<CrashCase> {};

// The limit itself does not smash: 18 does, 15 does not. After a smash the run is over and the
// rider is off; otherwise the run goes on with the rider still seated.
TEST_P(AnimalCrash, HeadOnIntoAnObstacleSmashesOnlyAbove15) {
    const CrashCase c = GetParam();
    RideFixture f;
    f.Ground();
    f.Box("Rock", "obstacle", {0, 1, 6}, {6, 4, 1});
    f.Managers(true, true);
    GameObject& animal = f.Animal("Buffalo", {0, 0.5f, 0});
    Script(animal).activeSpeed = c.speed;
    PlayerController& rider = f.Rider();
    f.Mount(rider, animal);
    f.StartRun();
    // Long enough to reach the rock at either speed: 15 units/s would cover 22.5 units in this
    // time, and the rock stands about 6 away.
    f.Seconds(1.5f);
    AnimalController& s = Script(animal);
    EXPECT_EQ(s.smash, c.smashes);
    EXPECT_EQ(GameManager::IsStart, !c.smashes);
    if (c.smashes) {
        EXPECT_TRUE(Body(animal).isKinematic());
        EXPECT_FALSE(animal.GetComponent<CapsuleCollider>()->enabled);
        EXPECT_FALSE(animal.transform().GetChild(1).gameObject().activeSelf());
        EXPECT_TRUE(Fired(animal, "dead"));
        EXPECT_EQ(rider.transform().parent(), nullptr) << "thrown off";
        EXPECT_EQ(RideFixture::Vibrations(), std::vector<int>{80});
    } else {
        EXPECT_EQ(rider.transform().root().gameObject().name, "Animal");
        EXPECT_TRUE(RideFixture::Vibrations().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimalCrash,
                         ::testing::Values(CrashCase{18, true}, CrashCase{15, false}));

// Who is on the animal that crashes decides whether the run ends.
enum class OnBoard { Player, PlayerMounting, Nobody, Rival };
// The crash itself is the same in each case; only who sits on the animal differs, and with it
// whether the run must end.
struct WhoseCrashCase {
    const char* name;
    OnBoard onBoard;
    bool endsRun;
};
void PrintTo(const WhoseCrashCase& c, std::ostream* os) { *os << c.name; }

class AnimalCrashWhose : public ::testing::TestWithParam<WhoseCrashCase> {};

TEST_P(AnimalCrashWhose, OnlyACrashUnderThePlayerEndsTheRun) {
    const WhoseCrashCase c = GetParam();
    RideFixture f;
    f.Ground(-30, 30);
    f.Box("Rock", "obstacle", {10, 1, 6}, {4, 4, 1});
    f.Managers(true, true);
    GameObject& crasher = f.Animal("Zebra", {10, 0.5f, 3});
    GameObject& safe = f.Animal("Buffalo", {-10, 0.5f, 0});
    PlayerController& rider = f.Rider();
    switch (c.onBoard) {
        case OnBoard::Player:
            f.Mount(rider, crasher);
            break;
        case OnBoard::PlayerMounting:
            // Seated on the mount point while the slide is still under way: not yet Active.
            f.Mount(rider, crasher);
            // Set after Mount, to put the pair back into the state of an unfinished slide. The
            // crash must still count as the player's, so Active alone cannot decide it.
            Script(crasher).Active = false;
            rider.transform().SetLocalPosition({0, 0.3f, 0});
            break;
        case OnBoard::Nobody:
        case OnBoard::Rival:
            // The player rides the other animal, ten units to the far side and clear of the rock,
            // so the crash happens away from the player.
            f.Mount(rider, safe);
            break;
    }
    RivalController* rival = nullptr;
    if (c.onBoard == OnBoard::Rival) {
        rival = &f.Rival({10, 2, 3});
        // Seated by hand: the parent changes without keeping the world position, and the zero
        // offset then puts the rival right on the mount point. The flag and the tag below are set
        // by hand too.
        rival->transform().SetParent(MountPointOf(crasher), false);
        rival->transform().SetLocalPosition({0, 0, 0});
        Script(crasher).RivalRide = true;
        crasher.tag = "Untagged";
    }
    f.StartRun();
    AnimalController& s = Script(crasher);
    // Whatever drives it, it meets the rock head-on at 20.
    ASSERT_TRUE(f.StepUntil(
        [&] {
            // Pushed again on each step until the smash, and not after it, since the checks below
            // require the dead animal to stay put by itself.
            if (!s.smash) Body(crasher).SetVelocity({0, 0, 20});
            return s.smash;
        },
        60));
    f.Frames(2);
    // Taken two frames after the smash and compared more than a second later; a dead animal that
    // still slid or was driven on would have moved from here.
    const Vector3 crashedAt = crasher.transform().position();

    EXPECT_TRUE(Body(crasher).isKinematic());
    EXPECT_FALSE(crasher.GetComponent<CapsuleCollider>()->enabled);
    EXPECT_FALSE(crasher.transform().GetChild(1).gameObject().activeSelf());
    EXPECT_TRUE(Fired(crasher, "dead"));
    EXPECT_FALSE(s.ParticleRunDust->isPlaying());

    EXPECT_EQ(GameManager::IsStart, !c.endsRun);
    if (c.endsRun) {
        EXPECT_EQ(rider.transform().parent(), nullptr) << "thrown off";
        EXPECT_EQ(RideFixture::Vibrations(), std::vector<int>{80});
    } else {
        EXPECT_EQ(rider.transform().parent(), MountPointOf(safe)) << "still riding";
        EXPECT_TRUE(Script(safe).Active);
        EXPECT_FALSE(Script(safe).smash);
        EXPECT_TRUE(RideFixture::Vibrations().empty());
        // Gives a wrongly ended run time to show, and checks that the player's own animal still
        // runs at its usual 18.
        f.Seconds(1);
        EXPECT_TRUE(GameManager::IsStart);
        EXPECT_NEAR(Body(safe).velocity().z, 18, 1e-3) << "the ride goes on";
    }
    // Dead, it stays where it crashed, whoever rode it, and a rival on it falls off.
    f.Seconds(1);
    EXPECT_FALSE(crasher.GetComponent<NavMeshAgent>()->enabled);
    EXPECT_LT(glm::length(crasher.transform().position() - crashedAt), 1e-3f);
    if (rival) {
        EXPECT_EQ(rival->transform().parent(), nullptr) << "a rival is thrown off";
        // Gravity does not move a kinematic body, so the rival can fall only once this is off.
        EXPECT_FALSE(rival->gameObject().GetComponent<Rigidbody>()->isKinematic());
        EXPECT_TRUE(rival->gameObject().GetComponent<NavMeshObstacle>()->enabled);
        EXPECT_LT(rival->transform().position().y, 2) << "and falls";
    }
}

// The first two cases have the player on the crashing animal, seated or still sliding into place,
// and end the run; the last two have the player elsewhere and must leave the run going.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimalCrashWhose,
    ::testing::Values(WhoseCrashCase{"ridden", OnBoard::Player, true},
                      WhoseCrashCase{"mounting", OnBoard::PlayerMounting, true},
                      WhoseCrashCase{"free runner elsewhere", OnBoard::Nobody, false},
                      WhoseCrashCase{"rival mount elsewhere", OnBoard::Rival, false}));
