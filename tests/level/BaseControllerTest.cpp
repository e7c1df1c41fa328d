/*
 * Sends a rider through the trigger markers p1 to p8 and checks which of four track blocks are on
 * and where they lie along z. The scene struct builds the ride, the blocks and the controller, and
 * the test then enters markers in lap order, because the outcome of a marker depends on those
 * before it.
 */
#include <gtest/gtest.h>

#include "level/BaseController.h"
#include "support/RideFixture.h"

using namespace vt;
using vt::test::RideFixture;

namespace {

struct TrackScene {
    RideFixture f;
    PlayerController& rider = f.Rider();
    GameObject* blocks[4];
    BaseController* base = nullptr;
    TrackScene() {
        for (int k = 0; k < 4; ++k) {
            blocks[k] = &GameObject::Create("B" + std::to_string(k + 1));
            blocks[k]->transform().SetPosition({3, -2, 1200.0f * k});
        }
        GameObject& o = GameObject::Create("BaseController");
        base = &o.AddComponent<BaseController>();
        base->B1 = blocks[0];
        base->B2 = blocks[1];
        base->B3 = blocks[2];
        base->B4 = blocks[3];
        // The four block fields are filled in before this frame runs.
        f.Frames(1);
    }
    void Enter(const char* tag) {
        GameObject& marker = f.Box(std::string("marker ") + tag, tag, {0, 0, 0}, {1, 1, 1}, true);
        // Calls the trigger handler directly, so the rider need not move or touch the marker.
        rider.OnTriggerEnter(*marker.GetComponent<BoxCollider>());
    }
    bool On(int k) const { return blocks[k]->activeSelf(); }
    float Z(int k) const { return blocks[k]->transform().position().z; }
};

}  // namespace

TEST(BaseController, TheRidersMarkersKeepTwoBlocksOnAndAdvanceOneLapPerLap) {
    TrackScene t;
    EXPECT_TRUE(t.On(0));
    EXPECT_FALSE(t.On(1) || t.On(2) || t.On(3));
    t.Enter("p1");
    // This block was built at z 3600 (1200 x 3), so 0 shows that p1 moved it, with no lap added
    // yet.
    EXPECT_EQ(t.Z(3), 0);
    for (const char* tag : {"p2", "p3", "p4", "p5", "p6", "p7"}) t.Enter(tag);
    EXPECT_TRUE(t.On(3));
    EXPECT_FALSE(t.On(0) || t.On(1) || t.On(2));
    t.Enter("p8");
    t.Enter("p8");  // a second entry in the same lap changes nothing
    EXPECT_EQ(t.base->i, 4863);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(t.Z(k), 4863);
    EXPECT_EQ(t.blocks[0]->transform().position().x, 3) << "x and y are kept";
    EXPECT_EQ(t.blocks[0]->transform().position().y, -2);
    EXPECT_TRUE(t.On(0) && t.On(3));
    EXPECT_EQ(t.Z(3), 0) << "the block still ridden moves at the next lap's p1";

    t.Enter("p1");
    EXPECT_EQ(t.Z(3), 4863);
    EXPECT_FALSE(t.On(3));
    t.Enter("p8");
    // After a new p1 the next p8 counts again: 2 x 4863 = 9726.
    EXPECT_EQ(t.base->i, 9726);
}
