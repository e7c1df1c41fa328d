/*
 * Checks two things a Transform offers to its readers: a change stamp that rises when anything
 * above it changes, and a drawn pose blended between fixed steps. The stamp tests apply one change
 * to a small family and compare the child's stamp before and after. The pose tests run a Stepper
 * that moves in FixedUpdate, then compare the drawn pose with the simulated one at the world's
 * current blend. They cover steady motion, children, jumps and a change of step length.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CoreFixture.h"
#include "platform/core/GameObject.h"

using namespace vt;
using vt::test::CoreFixture;

namespace {

// A grandparent, a parent and a child, and a sibling of the parent.
struct Family {
    // References into the current world, so a Family must not be used after its CoreFixture is
    // gone.
    Transform &grand, &parent, &child, &aunt;
};
// Needs a living world, so the fixture has to be constructed first. The links give the chain
// child, parent, grand, with aunt beside parent.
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
// GoogleTest finds this by argument-dependent lookup and prints the description in place of raw
// bytes.
void PrintTo(const StampCase& c, std::ostream* os) { *os << c.change; }

class ChangeStamp : public ::testing::TestWithParam<StampCase> {};

TEST_P(ChangeStamp, RisesForAnyChangeOnTheWayUpAndOnlyThen) {
    CoreFixture f;
    Family fam = MakeFamily();
    // Read after the family is linked, so the SetParent calls that built it do not count as the
    // change under test.
    const uint64_t before = fam.child.ChangeStamp();
    GetParam().apply(fam);
    // Compares with > and not with !=, so a stamp that fell would fail the cases that expect a
    // rise.
    EXPECT_EQ(fam.child.ChangeStamp() > before, GetParam().childStampRises);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeStamp,
    ::testing::Values(
        StampCase{"own local position",
                  [](Family& f) {
                      f.child.SetLocalPosition({1, 0, 0});
                  },
                  true},
        StampCase{"own world rotation",
                  [](Family& f) { f.child.SetRotation(math::Euler(0, 90, 0)); }, true},
        StampCase{"parent's scale",
                  [](Family& f) {
                      f.parent.SetLocalScale({2, 2, 2});
                  },
                  true},
        StampCase{"grandparent's position",
                  [](Family& f) {
                      f.grand.SetPosition({0, 0, 50});
                  },
                  true},
        StampCase{"new parent", [](Family& f) { f.child.SetParent(&f.aunt); }, true},
        StampCase{"parent moved to an older parent",
                  [](Family& f) {
                      Transform& old = GameObject::Create("old").transform();
                      f.aunt.SetLocalPosition({3, 0, 0});  // newer than "old"
                      f.parent.SetParent(&old, false);
                  },
                  true},
        StampCase{"a sibling of the parent",
                  [](Family& f) {
                      f.aunt.SetLocalPosition({0, 9, 0});
                  },
                  false},
        StampCase{"a read of the world pose", [](Family& f) { (void)f.child.position(); }, false}));

}  // namespace

// ---- the drawn pose ------------------------------------------------------------------------

namespace {

// Moves its object by a fixed amount each fixed step (as the camera follows in FixedUpdate);
// hooks let a test jump it somewhere at a chosen point of the frame.
struct Stepper : Behaviour {
    Vector3 perStep{0, 0, 1};
    float yawPerStep = 0;
    std::function<void(Stepper&)> onFixed, onUpdate;
    int steps = 0;
    void FixedUpdate() override {
        ++steps;
        // The move and the turn come before the hook, so a hook sees the pose of the finished
        // step, and a perStep it sets takes effect from the next step on.
        transform().SetPosition(transform().position() + perStep);
        // With no yaw the rotation is not written at all, which leaves it free for tests that set
        // it from Update.
        if (yawPerStep != 0)
            transform().SetRotation(math::Euler(0, yawPerStep, 0) * transform().rotation());
        if (onFixed) onFixed(*this);
    }
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
};

Stepper& MakeStepper(Vector3 at = {0, 0, 0}) {
    GameObject& g = GameObject::Create("stepper");
    g.transform().SetPosition(at);
    return g.AddComponent<Stepper>();
}

// One rate to test. The steps per frame are frame * timeScale / step: a frame of 1/60 s with a
// step of 0.02 s gives about 0.83, and the slow-motion row gives (1/60) * 0.4 / 0.005, about 1.33.
struct BlendCase {
    const char* name;
    float frame;  // real seconds
    float step;   // fixedDeltaTime
    float timeScale;
};
void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }

class DrawnPose : public ::testing::TestWithParam<BlendCase> {};

TEST_P(DrawnPose, AdvancesEvenlyEveryFrameWhileTheStepsComeUnevenly) {
    const BlendCase& c = GetParam();
    CoreFixture f;
    // Set after the fixture is built, because its constructor calls Time::Reset and would undo
    // both values.
    Time::fixedDeltaTime = c.step;
    Time::timeScale = c.timeScale;
    Stepper& s = MakeStepper();
    s.yawPerStep = 2;
    Transform& t = s.transform();
    // Even the slowest moving row, 144 Hz, brings about 0.35 steps a frame, so 12 frames hold
    // about four steps.
    f.Frames(12, c.frame);  // past the first step, whatever the rate

    // One unit and two degrees per step: the picture moves by the part of a step each frame
    // brings, every frame alike.
    const float perFrame = c.frame * c.timeScale / c.step;
    // Starting values for the per-frame differences; each frame below replaces them with its own
    // pose.
    Vector3 lastPos = t.DrawnPosition(f.world.drawBlend());
    Quaternion lastRot = t.DrawnRotation(f.world.drawBlend());
    std::vector<float> simulated;
    float lastSim = t.position().z;
    for (int i = 0; i < 40; ++i) {
        f.Frames(1, c.frame);
        // Fetched again after each frame, since the blend belongs to the moment the frame ended.
        const DrawBlend b = f.world.drawBlend();
        ASSERT_GE(b.alpha, 0);
        ASSERT_LE(b.alpha, 1);
        const Vector3 p = t.DrawnPosition(b);
        const Quaternion q = t.DrawnRotation(b);
        EXPECT_NEAR(p.z - lastPos.z, perFrame, 2e-3f) << "frame " << i;
        // The stepper turns two degrees a step, so at 60 Hz the picture should turn about 1.67
        // degrees each frame.
        EXPECT_NEAR(math::Angle(lastRot, q), 2 * perFrame, 2e-2f) << "frame " << i;
        // Never ahead of the simulation, and at most one step behind it.
        EXPECT_LE(p.z, t.position().z + 1e-4f);
        // The 1 is perStep.z, the distance of a single step.
        EXPECT_GE(p.z, t.position().z - 1 - 1e-4f);
        simulated.push_back(t.position().z - lastSim);
        lastSim = t.position().z;
        lastPos = p;
        lastRot = q;
    }
    // Leaves out stopped time and rates that bring a whole number of steps. At 60 Hz the
    // simulation moves by 1 in most frames and by 0 in some, while the picture has to move by 0.83
    // in each.
    if (c.timeScale > 0 && perFrame != std::round(perFrame)) {
        // The simulation itself moves in whole steps.
        for (float d : simulated) EXPECT_NEAR(d, std::round(d), 1e-3f);
    }
}

// The last argument names each case from the table. GoogleTest accepts only letters, digits and
// underscores there, hence the underscores in the names.
INSTANTIATE_TEST_SUITE_P(
    Rates, DrawnPose,
    ::testing::Values(BlendCase{"frames_of_60_Hz", 1.0f / 60, 0.02f, 1},
                      BlendCase{"frames_of_144_Hz", 1.0f / 144, 0.02f, 1},
                      BlendCase{"frames_of_75_Hz", 1.0f / 75, 0.02f, 1},
                      BlendCase{"frames_of_30_Hz_two_steps_or_one", 1.0f / 30, 0.02f, 1},
                      BlendCase{"fine_steps_in_slow_motion", 1.0f / 60, 0.005f, 0.4f},
                      BlendCase{"fine_steps_at_full_speed", 1.0f / 120, 0.005f, 1},
                      BlendCase{"time_stopped", 1.0f / 60, 0.02f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawnPoseOfChildren, FollowTheirParentsDrawnPose) {
    CoreFixture f;
    Stepper& s = MakeStepper();
    s.yawPerStep = 5;
    Transform& child = GameObject::Create("child").transform();
    child.SetParent(&s.transform());
    child.SetLocalPosition({0, 1, 2});
    f.Frames(3);
    for (int i = 0; i < 9; ++i) {
        f.Frames(1);
        const DrawBlend b = f.world.drawBlend();
        // The child's local offset carried by the parent's drawn pose. No scale is set, so
        // rotating the offset and adding the position is enough.
        const Vector3 expected =
            s.transform().DrawnPosition(b) + s.transform().DrawnRotation(b) * Vector3(0, 1, 2);
        EXPECT_LT(glm::length(child.DrawnPosition(b) - expected), 1e-4f) << "frame " << i;
        // The parent trails by 1 - alpha units, half a unit at alpha 0.5. Close to alpha 1 the gap
        // is too small to prove that the child is blended at all, so those frames are left out.
        if (b.alpha < 0.95f) {
            EXPECT_GT(glm::length(child.DrawnPosition(b) - child.position()), 0.05f)
                << "frame " << i;
        }
    }
}

TEST(DrawnPoseOfChildren, RotationSetInUpdateShowsAtOnceWhilePositionBlends) {
    // A ridden animal: physics moves it, its script turns it every frame.
    CoreFixture f;
    // yawPerStep stays 0, so FixedUpdate writes the position only and Update alone sets the
    // rotation.
    Stepper& s = MakeStepper();
    float yaw = 0;
    s.onUpdate = [&](Stepper& me) { me.transform().SetLocalRotation(math::Euler(0, yaw += 3, 0)); };
    f.Frames(10);
    for (int i = 0; i < 6; ++i) {
        f.Frames(1);
        const DrawBlend b = f.world.drawBlend();
        EXPECT_LT(math::Angle(s.transform().DrawnRotation(b), s.transform().rotation()), 1e-3f);
        // The blend runs from the previous step at z - 1 to the current one at z, so an alpha of
        // 0.25 draws the object at z - 0.75.
        EXPECT_NEAR(s.transform().DrawnPosition(b).z, s.transform().position().z - 1 + b.alpha,
                    1e-4f);
    }
}

// A jump: the picture shows the new place at once, then blends from there.
struct JumpCase {
    // Install returns a function and not a transform, because one of the cases creates its object
    // only when the jump happens.
    const char* name;
    // Installs the jump on the stepper; gives the transform that jumps, once it has.
    std::function<std::function<Transform*()>(Stepper&, bool& jumped)> install;
};
void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.name; }

class DrawnPoseJump : public ::testing::TestWithParam<JumpCase> {};

TEST_P(DrawnPoseJump, ShowsTheNewPlaceWithoutSmearing) {
    CoreFixture f;
    Stepper& s = MakeStepper();
    // Gives the stepper several steps of history, so that a pose blended across the jump would
    // show as a smear.
    f.Frames(8);
    bool jumped = false;
    auto watch = GetParam().install(s, jumped);
    // Stops after the very frame in which the jump happened, since that picture is the one under
    // test. The limit of 10 keeps a jump that never comes from looping for ever.
    for (int i = 0; i < 10 && !jumped; ++i) f.Frames(1);
    ASSERT_TRUE(jumped);
    // Must come after the check on jumped: until then the watcher may give a null pointer.
    Transform& t = *watch();
    DrawBlend b = f.world.drawBlend();
    ASSERT_GT(b.alpha, 0.05f);  // a blend would show
    EXPECT_LT(glm::length(t.DrawnPosition(b) - t.position()), 1e-4f);
    EXPECT_LT(math::Angle(t.DrawnRotation(b), t.rotation()), 1e-3f);
    // Drops both hooks, so the frames that follow contain nothing but the steady motion.
    s.onFixed = s.onUpdate = nullptr;
    // After the next steps it blends again, from the new place.
    f.Frames(3);
    b = f.world.drawBlend();
    // One step is one unit, so a larger gap would mean the blend still reaches back to the place
    // before the jump.
    EXPECT_LE(glm::length(t.DrawnPosition(b) - t.position()), 1.0f + 1e-4f);
}

// Far away and turned by 90 degrees, so that hanging an object under it changes both its position
// and its rotation.
Transform& FarParent() {
    Transform& far = GameObject::Create("far").transform();
    far.SetPosition({0, 0, 500});
    far.SetRotation(math::Euler(0, 90, 0));
    return far;
}

// Jumps once, from FixedUpdate, by `jump`.
std::function<Transform*()> OnceInFixedUpdate(Stepper& s, bool& jumped,
                                              std::function<void(Transform&)> jump) {
    // The jump is captured by value because the hook outlives this call; jumped is a reference to
    // the test's own flag, which must live as long as the hook can run.
    s.onFixed = [&jumped, jump](Stepper& me) {
        if (jumped) return;
        jump(me.transform());
        jumped = true;
    };
    // Fits jumps that move the stepper itself. A jump that makes another object needs a watcher of
    // its own.
    return [&s] { return &s.transform(); };
}

INSTANTIATE_TEST_SUITE_P(
    Jumps, DrawnPoseJump,
    ::testing::Values(JumpCase{"moved_in_Update",
                               [](Stepper& s, bool& jumped) -> std::function<Transform*()> {
                                   s.onUpdate = [&jumped](Stepper& me) {
                                       if (jumped) return;
                                       // A hundred units is far beyond the one unit of a step, so
                                       // even a small share of the old place in the blend would
                                       // exceed the tolerance.
                                       me.transform().SetPosition(me.transform().position() +
                                                                  Vector3(0, 0, 100));
                                       jumped = true;
                                   };
                                   return [&s] { return &s.transform(); };
                               }},
                      JumpCase{"reparented_in_FixedUpdate",
                               [](Stepper& s, bool& jumped) {
                                   // Created when the case is installed, so the step itself only
                                   // changes the parent.
                                   Transform* far = &FarParent();
                                   return OnceInFixedUpdate(
                                       s, jumped, [far](Transform& t) { t.SetParent(far, false); });
                               }},
                      JumpCase{"placed_in_FixedUpdate_after_a_reset",
                               [](Stepper& s, bool& jumped) {
                                   return OnceInFixedUpdate(s, jumped, [](Transform& t) {
                                       // The reset comes first and the new pose is written after
                                       // it, within the same step; the test requires that later
                                       // pose to be the one shown.
                                       t.ResetDrawnPose();
                                       t.SetPosition(t.position() + Vector3(0, 0, 100));
                                       t.SetRotation(math::Euler(0, 120, 0));
                                   });
                               }},
                      JumpCase{"created_and_placed_in_FixedUpdate",
                               [](Stepper& s, bool& jumped) -> std::function<Transform*()> {
                                   // A shared slot, empty until the jump fills it. Both lambdas
                                   // hold it, so it outlives this function, and the watcher reads
                                   // it only after the jump.
                                   auto made = std::make_shared<Transform*>(nullptr);
                                   // The returned watcher is dropped on purpose: it would give the
                                   // stepper, while the object to watch is the new one.
                                   OnceInFixedUpdate(s, jumped, [made](Transform&) {
                                       *made = &GameObject::Create("made").transform();
                                       (*made)->SetPosition({0, 0, 300});
                                       (*made)->SetRotation(math::Euler(0, 45, 0));
                                   });
                                   return [made] { return *made; };
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawnPoseStepChange, StaysEvenAcrossAChangeOfStep) {
    // Fine steps start in Update (a jump) and end in FixedUpdate, as in play; the object moves
    // at 10 units a second whatever the step.
    CoreFixture f;
    Stepper& s = MakeStepper();
    // Runs after the move, so it sets the distance of the next step: 0.2 for a step of 0.02 s and
    // 0.05 for one of 0.005 s.
    s.onFixed = [](Stepper& me) { me.perStep = {0, 0, 10 * Time::fixedDeltaTime}; };
    // The first step moves before the hook has ever run, so its distance has to be set by hand.
    s.perStep = {0, 0, 0.2f};
    Transform& t = s.transform();
    f.Frames(10);
    float last = t.DrawnPosition(f.world.drawBlend()).z;
    for (int i = 0; i < 60; ++i) {
        if (i == 15) s.onUpdate = [](Stepper&) { Time::fixedDeltaTime = 0.005f; };
        // The hook has done its work after one frame. Left in place, it would set the short step
        // again after the change back at frame 40.
        if (i == 16) s.onUpdate = nullptr;
        if (i == 40)
            s.onFixed = [](Stepper& me) {
                // The step length and the distance change together, so the speed stays at 0.2 /
                // 0.02 = 10 units a second from the next step on.
                Time::fixedDeltaTime = 0.02f;
                me.perStep = {0, 0, 0.2f};
            };
        f.Frames(1);
        const DrawBlend b = f.world.drawBlend();
        ASSERT_GE(b.alpha, 0);
        ASSERT_LE(b.alpha, 1);
        const float z = t.DrawnPosition(b).z;
        // Forwards only, never ahead of the simulation nor more than a long step behind it.
        EXPECT_GE(z, last - 1e-4f) << "frame " << i;
        EXPECT_LE(z, t.position().z + 1e-4f) << "frame " << i;
        // 0.2 is the distance of the longest step used here, so the bound holds for both lengths
        // and across the changes.
        EXPECT_GE(z, t.position().z - 0.2f - 1e-4f) << "frame " << i;
        // Away from the changes, every frame alike.
        if ((i > 18 && i < 40) || i > 44) {
            // Ten units a second over 1/60 s is about 0.167 units a frame. The frames just after
            // each change are excused from this, but not from the bounds above.
            EXPECT_NEAR(z - last, 10.0f / 60, 2e-3f) << "frame " << i;
        }
        last = z;
    }
}

}  // namespace
