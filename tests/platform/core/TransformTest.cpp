#include <functional>

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "platform/core/GameObject.h"

using namespace vt;
using vt::test::CoreFixture;

namespace {

// A grandparent, a parent and a child, and a sibling of the parent.
struct Family {
    Transform &grand, &parent, &child, &aunt;
};
Family MakeFamily() {
    Transform& grand = GameObject::Create("grand").transform();
    Transform& parent = GameObject::Create("parent").transform();
    Transform& child = GameObject::Create("child").transform();
    Transform& aunt = GameObject::Create("aunt").transform();
    parent.SetParent(&grand);
    child.SetParent(&parent);
    aunt.SetParent(&grand);
    return {grand, parent, child, aunt};
}

struct StampCase {
    const char* change;
    std::function<void(Family&)> apply;
    bool childStampRises;
};
void PrintTo(const StampCase& c, std::ostream* os) { *os << c.change; }

class ChangeStamp : public ::testing::TestWithParam<StampCase> {};

TEST_P(ChangeStamp, RisesForAnyChangeOnTheWayUpAndOnlyThen) {
    CoreFixture f;
    Family fam = MakeFamily();
    const uint64_t before = fam.child.ChangeStamp();
    GetParam().apply(fam);
    EXPECT_EQ(fam.child.ChangeStamp() > before, GetParam().childStampRises);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeStamp,
    ::testing::Values(
        StampCase{"own local position", [](Family& f) { f.child.SetLocalPosition({1, 0, 0}); }, true},
        StampCase{"own world rotation", [](Family& f) { f.child.SetRotation(math::Euler(0, 90, 0)); }, true},
        StampCase{"parent's scale", [](Family& f) { f.parent.SetLocalScale({2, 2, 2}); }, true},
        StampCase{"grandparent's position", [](Family& f) { f.grand.SetPosition({0, 0, 50}); }, true},
        StampCase{"new parent", [](Family& f) { f.child.SetParent(&f.aunt); }, true},
        StampCase{"parent moved to an older parent",
                  [](Family& f) {
                      Transform& old = GameObject::Create("old").transform();
                      f.aunt.SetLocalPosition({3, 0, 0});  // newer than "old"
                      f.parent.SetParent(&old, false);
                  },
                  true},
        StampCase{"a sibling of the parent", [](Family& f) { f.aunt.SetLocalPosition({0, 9, 0}); }, false},
        StampCase{"a read of the world pose", [](Family& f) { (void)f.child.position(); }, false}));

}  // namespace
