#include <gtest/gtest.h>

#include "support/RideFixture.h"

using namespace vt;
using vt::test::RideFixture;

namespace {

Material* BodyMaterial(GameObject& animal) {
    return animal.transform()
        .GetChild(0)
        .GetChild(1)
        .gameObject()
        .GetComponent<MeshRenderer>()
        ->material;
}

// A started run with a zebra on the ground and a rival standing free behind and above it.
struct ZebraAndRival {
    GameObject& zebra;
    RivalController& rival;
};
ZebraAndRival ZebraWithARival(RideFixture& f) {
    f.Ground();
    GameObject& zebra = f.Animal("Zebra", {0, 0.5f, 0});
    RivalController& rival = f.Rival({0, 4, -1});
    f.StartRun();
    return {zebra, rival};
}

}  // namespace

TEST(Rival, MountWaitsOutAFrameWithoutGameTime) {
    RideFixture f;
    auto [zebra, rival] = ZebraWithARival(f);
    rival.animalChoosed = &zebra;
    Time::timeScale = 0;  // paused: this frame has no game time
    f.Frames(1);
    rival.delayCatch();  // must come back although the approach makes no progress
    EXPECT_EQ(rival.transform().parent(), MountPointOf(zebra));
    EXPECT_EQ(zebra.tag, "animal") << "not mounted yet";

    Time::timeScale = 1;
    f.Frames(1);
    EXPECT_EQ(rival.transform().localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(rival.distance, 100);
    EXPECT_EQ(zebra.tag, "Untagged");
    EXPECT_TRUE(zebra.GetComponent<AnimalController>()->RivalRide);
    EXPECT_EQ(Time::fixedDeltaTime, 0.02f);
}

TEST(Rival, AbandonsAnAnimalSomeoneElseTook) {
    RideFixture f;
    auto [zebra, rival] = ZebraWithARival(f);
    zebra.tag = "Untagged";
    zebra.transform().GetChild(0).GetChild(1).gameObject().GetComponent<MeshRenderer>()->material =
        &f.golden;
    rival.animalChoosed = &zebra;
    rival.delayCatch();
    EXPECT_EQ(rival.transform().parent(), nullptr);
    EXPECT_FALSE(rival.gameObject().GetComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(rival.gameObject().GetComponent<BoxCollider>()->isTrigger);
    EXPECT_FALSE(rival.CatchZonePos->activeSelf());
    EXPECT_EQ(BodyMaterial(zebra), &f.zebra);
    EXPECT_FALSE(zebra.GetComponent<AnimalController>()->RivalRide);
}

TEST(Rival, AfterTheRunHasEndedNeitherLosesNorMounts) {
    RideFixture f;
    auto [zebra, rival] = ZebraWithARival(f);
    GameManager::IsStart = false;
    rival.lose();
    EXPECT_FALSE(rival.gameObject().GetComponent<NavMeshObstacle>()->enabled);
    rival.animalChoosed = &zebra;
    rival.delayCatch();
    EXPECT_EQ(rival.transform().parent(), nullptr);
}

// The physics step is one for the whole world: a rival that lands puts it back to the ride
// step even while the player is still in the air after a jump.
TEST(Rival, LandingSetsTheRideStepForTheWholeWorld) {
    RideFixture f;
    f.Ground();
    f.Managers(true, true);
    GameObject& buffalo = f.Animal("Buffalo", {10, 0.5f, 0});
    GameObject& zebra = f.Animal("Zebra", {0, 0.5f, 0});
    PlayerController& player = f.Rider({10, 1, 0});
    f.Mount(player, buffalo);
    RivalController& rival = f.Rival({0, 4, -1});
    f.StartRun();
    f.Press();
    f.Frames(1);
    f.Release();
    f.Frames(1);
    ASSERT_TRUE(player.PlayerOnAir);
    ASSERT_EQ(player.transform().parent(), nullptr);
    ASSERT_EQ(Time::fixedDeltaTime, 0.005f) << "the player's flight steps";

    rival.animalChoosed = &zebra;
    rival.delayCatch();
    f.Frames(1);
    ASSERT_EQ(rival.transform().parent(), MountPointOf(zebra));
    EXPECT_TRUE(player.PlayerOnAir) << "still flying";
    EXPECT_EQ(Time::fixedDeltaTime, 0.02f);
}
