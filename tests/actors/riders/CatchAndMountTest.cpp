/*
 * Follows a rider from flight through the catch zone, the slide onto the mount point and the
 * finished mount, including the ways each stage can be cut short. Entering the zone chooses an
 * animal, gilds it and slows time; a press parents the rider to its mount point; the mount is over
 * when the rider is no longer in the air. Time scale, physics step and run counters are global, so
 * the tests also check that they are put back. The shockwave tests call the blast directly and
 * measure how bodies and running animals react.
 */
#include <gtest/gtest.h>

#include "scene/AnimalPrefabs.h"
#include "support/RideFixture.h"

using namespace vt;
using vt::test::RideFixture;

namespace {

// Relies on the hierarchy of the animals: the renderer sits on the second child of the first
// child. An animal built in another order would make the material checks look at the wrong object.
Material* BodyMaterial(GameObject& animal) {
    return animal.transform()
        .GetChild(0)
        .GetChild(1)
        .gameObject()
        .GetComponent<MeshRenderer>()
        ->material;
}

// The rider in flight, `height` above the animal's mount point, as a jump leaves it (held in
// place, so that only the catch moves it).
void FlyOver(PlayerController& rider, GameObject& animal, float height) {
    // Detaching comes first because the rider may still be seated on the animal from an earlier
    // mount, as in the tests that catch twice.
    rider.transform().SetParent(nullptr);
    rider.transform().SetPosition(MountPointOf(animal)->position() + Vector3(0, height, 0));
    rider.gameObject().GetComponent<Rigidbody>()->SetKinematic(true);
    // The flags are set by hand, so no jump is played and no coins or jump sounds get mixed into
    // what a test counts.
    rider.PlayerOnAir = true;
    rider.isFirstJumped = true;
}

// A started run with the rider in flight 3 above the ground (f.player) and a zebra walked into
// its catch zone; returns the zebra.
GameObject& ZebraUnderTheFlyingRider(RideFixture& f) {
    f.Ground();
    PlayerController& rider = f.Rider({0, 3, 0});
    rider.PlayerOnAir = rider.isFirstJumped = true;
    f.StartRun();
    GameObject& first = f.Animal("Zebra", {0, 0.5f, 1});
    f.Frames(2);
    return first;
}

// Flies over the animal, waits until it is chosen, presses and waits for the mount to end.
::testing::AssertionResult CatchAndMount(RideFixture& f, PlayerController& rider,
                                         GameObject& animal) {
    FlyOver(rider, animal, 0.8f);
    // Both conditions matter: the zone flag alone could still belong to another animal that was
    // chosen before this one.
    if (!f.StepUntil([&] { return rider.animalInCatchZonebool && rider.animalChoosed == &animal; },
                     30))
        return ::testing::AssertionFailure() << "the animal was never chosen";
    f.Press();
    f.Frames(1);
    // A catch shows at once as a new parent, while PlayerOnAir stays true until the slide is done.
    // Checking them apart tells a missed press from a mount that hangs.
    if (rider.transform().parent() != MountPointOf(animal))
        return ::testing::AssertionFailure() << "the press caught nothing";
    if (!f.StepUntil([&] { return !rider.PlayerOnAir; }))
        return ::testing::AssertionFailure() << "the mount never completed";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(CatchZone, TheLastAnimalInIsChosenAndTheOtherGetsItsLookBack) {
    RideFixture f;
    GameObject& first = ZebraUnderTheFlyingRider(f);
    PlayerController& rider = *f.player;
    ASSERT_TRUE(rider.animalChoosed == &first);
    EXPECT_EQ(BodyMaterial(first), &f.golden);
    EXPECT_EQ(Time::timeScale, 0.4f);

    GameObject& second = f.Animal("Giraffe", {2, 0.5f, 1});
    // The first zebra is still in the zone, so the count goes to 2. The newcomer takes over the
    // choice and the gold, and the press below must go to it.
    ASSERT_TRUE(f.StepUntil([&] { return rider.animalChoosed == &second; }, 30));
    EXPECT_EQ(rider.animalNumberCatch, 2);
    EXPECT_EQ(BodyMaterial(first), &f.zebra);
    EXPECT_EQ(BodyMaterial(second), &f.golden);

    f.Press();
    f.Frames(1);
    EXPECT_EQ(rider.transform().parent(), MountPointOf(second));
    EXPECT_TRUE(rider.gameObject().GetComponent<BoxCollider>()->isTrigger);
    EXPECT_FALSE(rider.ImageCatchZone->gameObject().activeSelf());
}

TEST(CatchZone, ADestroyedChoiceIsNeitherTouchedNorCaught) {
    RideFixture f;
    GameObject& first = ZebraUnderTheFlyingRider(f);
    PlayerController& rider = *f.player;
    GameObject& second = f.Animal("Zebra", {2, 0.5f, 1});
    ASSERT_TRUE(f.StepUntil([&] { return rider.animalChoosed == &second; }, 30));
    Destroy(second);
    f.Frames(1);
    // The choice does not fall back to the first zebra, although that one is still counted in the
    // zone. A press therefore has no target until another animal is chosen.
    EXPECT_FALSE(rider.animalChoosed);
    EXPECT_EQ(rider.animalNumberCatch, 1);
    f.Press();
    f.Frames(1);
    EXPECT_EQ(rider.transform().parent(), nullptr) << "nothing to catch";

    Destroy(first);  // the zone empties: the slow motion ends even without a chosen animal
    f.Frames(1);
    EXPECT_EQ(rider.animalNumberCatch, 0);
    EXPECT_FALSE(rider.animalInCatchZonebool);
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST(Mount, CompletesTakesTheAnimalOverAndCountsTheTutorialOnce) {
    RideFixture f;
    f.Ground();
    f.Managers(true, true);
    // Starting from 2 rather than 0 shows that the mount adds one to the counter and stores the
    // result, 3, instead of writing a fixed value.
    GameManager::GameRunCounter = 2;
    PlayerController& rider = f.Rider({0, 5, 0});
    f.StartRun(false);
    f.Seconds(3.1f);  // voices wait out the first 3 s of game time
    GameObject& zebra = f.Animal("Zebra", {0, 0.5f, 0});
    f.Frames(1);
    ASSERT_TRUE(CatchAndMount(f, rider, zebra));

    AnimalController& ridden = *zebra.GetComponent<AnimalController>();
    EXPECT_TRUE(ridden.Active);
    EXPECT_EQ(zebra.tag, "Untagged");
    EXPECT_EQ(rider.transform().localPosition(), Vector3(0, 0, 0));
    // Here 100 is not a remaining gap, since the rider already sits at local zero. It is the value
    // a finished mount leaves behind, well above the 0.1 that the sliding tests compare with.
    EXPECT_EQ(rider.distance, 100);
    EXPECT_FALSE(rider.isFirstJumped);
    EXPECT_EQ(rider.animalCatchCounter, 1);
    EXPECT_EQ(BodyMaterial(zebra), &f.zebra);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(Time::fixedDeltaTime, 0.02f);
    EXPECT_EQ(rider.Rope->transform().localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(f.Plays("catch"), 1);
    EXPECT_EQ(f.Plays("Zebra"), 1);
    EXPECT_EQ(GameManager::GameRunCounter, 3);
    EXPECT_EQ(Device::Prefs().GetInt("gameRunCounter"), 3);
    EXPECT_TRUE(GameManager::TutorialPlayedAndEnd);

    // The z is read from the rider at this moment, because the ride on the zebra may have carried
    // him away from the start.
    GameObject& next = f.Animal("Bison", {10, 0.5f, rider.transform().position().z});
    f.Frames(1);
    ASSERT_TRUE(CatchAndMount(f, rider, next));
    EXPECT_EQ(GameManager::GameRunCounter, 3) << "only the first mount of a tutorial run counts";
    EXPECT_EQ(rider.animalCatchCounter, 2);
}

// Voices are counted under the name of the sound, not of the animal, so a Zepouli that is heard
// adds to zebraVoices.
struct VoiceCase {
    const char* secondKind;
    float wait;  // game seconds between the first mount and the second flight
    int zebraVoices, giraffeVoices;
};
void PrintTo(const VoiceCase& c, std::ostream* os) {
    *os << c.secondKind << " after " << c.wait << " s";
}

class MountVoice : public ::testing::TestWithParam<VoiceCase> {};

TEST_P(MountVoice, EachVoiceRestsThreeSecondsAfterItPlays) {
    const VoiceCase c = GetParam();
    RideFixture f;
    f.Ground();
    f.Managers(true, true);
    PlayerController& rider = f.Rider({0, 5, 0});
    f.StartRun();
    // Gets past the opening 3 s in which voices are held back; otherwise the first zebra could be
    // silent and every count would be off by one.
    f.Seconds(3.1f);
    GameObject& zebra = f.Animal("Zebra", {0, 0.5f, 0});
    f.Frames(1);
    ASSERT_TRUE(CatchAndMount(f, rider, zebra));
    f.Seconds(c.wait);
    GameObject& second = f.Animal(c.secondKind, {10, 0.5f, rider.transform().position().z});
    f.Frames(1);
    ASSERT_TRUE(CatchAndMount(f, rider, second));
    EXPECT_EQ(f.Plays("Zebra"), c.zebraVoices);
    EXPECT_EQ(f.Plays("Giraffe"), c.giraffeVoices);
}

// The rest is kept per voice. At wait 0 the Zepouli is silent and Zebra stays at 1, while the
// Giraffe is heard at the same moment. After 3.5 s the 3 s rest is over and the Zepouli brings
// Zebra to 2.
INSTANTIATE_TEST_SUITE_P(Cases, MountVoice,
                         ::testing::Values(VoiceCase{"Zepouli", 0, 1, 0},  // same voice: held back
                                           VoiceCase{"Giraffe", 0, 1, 1},  // other voice: plays
                                           VoiceCase{"Zepouli", 3.5f, 2, 0}));

TEST(Mount, ARivalCompletingFirstDropsTheRider) {
    RideFixture f;
    f.Ground();
    PlayerController& rider = f.Rider({0, 5, 0});
    f.StartRun();
    GameObject& zebra = f.Animal("Zebra", {0, 0.5f, 0});
    f.Frames(1);
    FlyOver(rider, zebra, 0.8f);
    ASSERT_TRUE(f.StepUntil([&] { return rider.animalChoosed == &zebra; }, 30));
    f.Press();
    // Two frames are enough to attach the rider but not to seat him. The assertions below guard
    // that state, since a finished mount would make the rest of the test meaningless.
    f.Frames(2);
    ASSERT_TRUE(rider.transform().parent());
    ASSERT_GT(rider.distance, 0.1f) << "still sliding onto the mount point";

    RivalController& rival = f.Rival(MountPointOf(zebra)->position() + Vector3(1, 0, 0));
    f.Frames(1);
    rival.animalChoosed = &zebra;
    // The choice is set by hand and delayCatch called directly, so the rival needs no catch zone.
    // The changed tag shows that its mount is complete on return, before the rider gets another
    // frame.
    rival.delayCatch();
    ASSERT_EQ(zebra.tag, "Untagged");
    EXPECT_TRUE(zebra.GetComponent<AnimalController>()->RivalRide);

    // The rider learns of the loss in his own next frame. He must then undo all that the catch set
    // up: parent, kinematic body, trigger, catch zone, gold material and slow motion.
    f.Frames(1);
    EXPECT_EQ(rider.transform().parent(), nullptr);
    EXPECT_FALSE(rider.gameObject().GetComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(rider.gameObject().GetComponent<BoxCollider>()->isTrigger);
    EXPECT_FALSE(rider.CatchZonePos->activeSelf());
    EXPECT_FALSE(rider.animalInCatchZonebool);
    EXPECT_EQ(BodyMaterial(zebra), &f.zebra);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(zebra.GetComponent<AnimalController>()->Active) << "the rider took nothing over";
    // More frames show that the slide has really ended and does not take hold of the rider again.
    f.Frames(5);
    EXPECT_EQ(rider.transform().parent(), nullptr);
}

TEST(Mount, ACrashUnderTheSlideEndsItWithoutAMount) {
    RideFixture f;
    f.Ground();
    f.Managers(true, true);
    GameManager::GameRunCounter = 2;
    // The scene sits at z 30 so that a slide running on without its parent, with a local target of
    // zero, would show as a jump towards the world's origin.
    PlayerController& rider = f.Rider({0, 5, 30});
    f.StartRun(false);
    GameObject& zebra = f.Animal("Zebra", {0, 0.5f, 30});
    f.Frames(1);
    FlyOver(rider, zebra, 0.8f);
    ASSERT_TRUE(f.StepUntil([&] { return rider.animalChoosed == &zebra; }, 30));
    f.Press();
    f.Frames(2);
    ASSERT_GT(rider.distance, 0.1f) << "still sliding onto the mount point";

    // What the zebra's crash does to the rider being seated on it.
    rider.DeadInRide();
    rider.lose();
    f.Frames(30);
    EXPECT_EQ(rider.transform().parent(), nullptr);
    EXPECT_GT(rider.transform().position().z, 25) << "not pulled to the world's origin";
    EXPECT_EQ(rider.animalCatchCounter, 0);
    EXPECT_EQ(GameManager::GameRunCounter, 2) << "no mount finished in this run";
    // The 2 was set in memory only, so 0 here means that nothing stored the counter during the
    // run.
    EXPECT_EQ(Device::Prefs().GetInt("gameRunCounter"), 0);
    EXPECT_FALSE(GameManager::TutorialPlayedAndEnd);
    EXPECT_FALSE(zebra.GetComponent<AnimalController>()->Active);
    EXPECT_EQ(zebra.tag, "animal");
    EXPECT_EQ(BodyMaterial(zebra), &f.zebra);
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST(Mount, TheShockwaveSparesElephantsAndBodiesOutOfReach) {
    RideFixture f;
    f.Ground();
    PlayerController& rider = f.Rider({0, 1, 0});
    // The kind is given by the child's name, as on a real animal. The parent is called "Body" for
    // all of them and so cannot decide who is spared.
    auto body = [&](const char* model, Vector3 at) -> Rigidbody& {
        GameObject& g = GameObject::Create("Body");
        g.transform().SetPosition(at);
        auto& rb = g.AddComponent<Rigidbody>();
        g.AddComponent<BoxCollider>();
        GameObject& child = GameObject::Create(model);
        child.transform().SetParent(&g.transform(), false);
        return rb;
    };
    // ExplosionWork puts its centre 2 ahead of the point it gets, here at {0, 0.5, 2}. The first
    // three bodies are each 2 away from it and the last is 7 away, so between the near ones only
    // the name makes a difference.
    Rigidbody& elephant = body("Eflamma", {0, 0.5f, 4});
    Rigidbody& buffalo = body("Buffalo", {2, 0.5f, 2});
    Rigidbody& nameless = body("Cow", {-2, 0.5f, 2});
    Rigidbody& far = body("Zebra", {0, 0.5f, 9});
    f.StartRun();
    f.Frames(10);
    rider.ExplosionWork({0, 0.5f, 0});
    f.Frames(3);
    // Vertical speed is left out because gravity and contact with the ground change it without any
    // blast.
    auto flat = [](Rigidbody& r) {
        return glm::length(Vector3(r.velocity().x, 0, r.velocity().z));
    };
    EXPECT_LT(flat(elephant), 0.05f);
    EXPECT_GT(flat(buffalo), 1);
    EXPECT_GT(flat(nameless), 1) << "a name that is no kind gives no shelter";
    EXPECT_LT(flat(far), 0.05f);
}

struct ShockwaveCase {
    const char* kind;
    bool knocked;
};
void PrintTo(const ShockwaveCase& c, std::ostream* os) { *os << c.kind; }

class MountShockwave : public ::testing::TestWithParam<ShockwaveCase> {};

// The game's own herd template, running on its agent straight down the track at 10.
TEST_P(MountShockwave, KnocksARunningAnimalAsideAndItRunsOnButNotAnElephant) {
    const ShockwaveCase c = GetParam();
    RideFixture f;
    f.Ground(-30, 30);
    PlayerController& rider = f.Rider({-10, 2, 0});
    GameObject* animal = nullptr;
    f.world.Build([&] {
        animal = &scene::AnimalPrefab(c.kind).build();
        animal->transform().SetPosition({0, 0, 0});
    });
    f.StartRun();
    auto& script = *animal->GetComponent<AnimalController>();
    script.CancelInvoke(&AnimalController::SetNewDistance);  // no zig-zag: a path we know
    auto& agent = *animal->GetComponent<NavMeshAgent>();
    const Vector3 destination{0, 0, 50};
    agent.speed = 10;
    agent.SetDestination(destination);
    f.Seconds(1);
    Vector3 p = animal->transform().position();
    ASSERT_NEAR(p.x, 0, 0.01f);
    // The agent's motion must show in the rigidbody's velocity before the blast; 9.5 allows a
    // little under the set speed of 10.
    ASSERT_GT(animal->GetComponent<Rigidbody>()->velocity().z, 9.5f);

    // A rider on a mount alongside: the centre at the height of a seat, 3 units from the animal.
    float seat = MountPointOf(*animal)->position().y - p.y;
    // The sideways offset is chosen so that the slanted distance is exactly 3. A seat 1.8 high,
    // for example, gives sqrt(9 - 3.24) = 2.4. This needs a seat lower than 3.
    Vector3 centre = p + Vector3(-std::sqrt(9 - seat * seat), seat, 0);
    // Taking 2 off z cancels the 2 that ExplosionWork adds, so the centre ends up level with the
    // animal and pushes it sideways.
    rider.ExplosionWork(centre - Vector3(0, 0, 2));
    float aside = 0;
    for (int i = 0; i < 30; ++i) {
        f.Frames(1);
        // Keeps the largest deviation, since the animal may already be steering back to its path
        // when the loop ends.
        aside = std::max(aside, std::abs(animal->transform().position().x));
    }
    if (!c.knocked) {
        EXPECT_LT(aside, 0.01f) << "elephants stand their ground";
        return;
    }
    EXPECT_GT(aside, 1) << "knocked aside within half a second";
    // At speed 10 the 50 units take about 5 s. The 1 s before the blast, the half second of the
    // loop and these 4 s leave a small margin for the detour.
    f.Seconds(4);
    EXPECT_NEAR(glm::length(animal->transform().position() - destination), agent.stoppingDistance,
                0.5f)
        << "ran on to where it was going";
}

INSTANTIATE_TEST_SUITE_P(Kinds, MountShockwave,
                         ::testing::Values(ShockwaveCase{"Zebra", true},
                                           ShockwaveCase{"Buffalo", true},
                                           ShockwaveCase{"Elephant", false}));

TEST(Mount, ACatchRightAfterTheJumpKeepsTheRiderATrigger) {
    RideFixture f;
    f.Ground();
    f.Managers(true, true);
    GameObject& first = f.Animal("Zebra", {0, 0.5f, 0});
    GameObject& second = f.Animal("Zebra", {3, 0.5f, 0});
    PlayerController& rider = f.Rider();
    f.Mount(rider, first);
    f.StartRun();
    f.Release();
    f.Frames(1);
    ASSERT_TRUE(rider.PlayerOnAir);
    // Setting the choice by hand allows a catch earlier than the zone would offer one, while the
    // effects of the jump are still fresh.
    rider.animalChoosed = &second;  // chosen and caught 1/60 s into the flight
    rider.animalInCatchZonebool = true;
    f.Press();
    f.Frames(1);
    ASSERT_EQ(rider.transform().parent(), MountPointOf(second));
    // Waits long enough for a delayed effect of the jump to reach the collider during the new
    // mount.
    f.Seconds(0.3f);
    EXPECT_TRUE(rider.gameObject().GetComponent<BoxCollider>()->isTrigger)
        << "a solid rider inside its animal would shove it away";
}
