/*
 * Checks the scene queries, Physics::Raycast and Physics::OverlapSphere, on small scenes built
 * with the fixture's helpers. Each test runs at least one frame before its first query. The
 * expectations cover what a query reports, what it passes over and, for the sphere, the order of
 * the list.
 */
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsFixture.h"

namespace vt::test {
namespace {

class PhysicsTest : public PhysicsFixture {};

TEST_F(PhysicsTest, RayDownHitsTheGroundAtThePointBelow) {
    auto& ground = Ground();
    Box("Trigger", {3, 2, 5}, {4, 2, 4}, "coinBox", true);  // rays pass triggers
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 10, 5}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, &ground);
    EXPECT_EQ(hit.collider, ground.GetComponent<Collider>());
    EXPECT_NEAR(hit.point.x, 3, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    EXPECT_NEAR(hit.point.z, 5, 1e-4f);
    EXPECT_NEAR(hit.distance, 10, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    // Beyond the track's edge there is nothing; a short ray stops above the ground.
    EXPECT_FALSE(Physics::Raycast({40, 10, 5}, {0, -1, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({3, 10, 5}, {0, -1, 0}, hit, 9.5f));
}

TEST_F(PhysicsTest, RayFromInsideACapsulePassesThroughIt) {
    auto& ground = Ground();
    auto& animal = Capsule("Animal", {0, 0, 0});
    Body(animal);
    auto& other = Capsule("Other", {0, 0, 6});
    Frames(2);
    RaycastHit hit;
    ASSERT_TRUE(
        Physics::Raycast(animal.transform().position() + Vector3{0, 1, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, &ground);
    // From outside, the same capsule is hit.
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject, &animal);
    // The ray starts at z -5 and meets the near side of the capsule at z -0.5, hence 4.5 units.
    EXPECT_NEAR(hit.distance, 4.5f, 0.01f);
    ASSERT_TRUE(Physics::Raycast({0, 1, 3}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject, &other);
}

TEST_F(PhysicsTest, OverlapSphereListsSolidCollidersInCreationOrder) {
    std::vector<GameObject*> made;
    for (int i = 0; i < 6; ++i) {
        // Created in one order, placed in another.
        std::string name = "B";
        name += std::to_string(i);
        auto& g = Box(name, {float((i * 7) % 6) - 2.5f, 0, 0}, {0.5f, 0.5f, 0.5f});
        // Every second box gets a body, so the list must keep creation order across colliders with
        // and without one. Gravity is off to hold them in place.
        if (i % 2) Body(g).useGravity = false;
        made.push_back(&g);
    }
    Box("Zone", {0, 0, 0}, {3, 3, 3}, "Untagged", true);
    Box("Far", {0, 0, 30}, {1, 1, 1});
    Frames(1);
    auto found = Physics::OverlapSphere({0, 0, 0}, 5);
    // The equal sizes also rule out Zone, a trigger around the sphere's centre, and Far, 30 units
    // away with a radius of only 5.
    ASSERT_EQ(found.size(), made.size());
    for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(&found[i]->gameObject(), made[i]);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 15}, 2).empty());
}

}  // namespace
}  // namespace vt::test
