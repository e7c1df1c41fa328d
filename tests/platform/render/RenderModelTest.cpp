// Animator, particles, the main camera and the animation system: the models scripts drive.
#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/AnimationSystem.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"

using namespace vt;

// One Advance moves both clocks by elapsed time x speed, 0.25 x 2 = 0.5, and calls pose once.
// SetTrigger alone does not pose, so three accepted triggers still leave the count at 1.
TEST(Animator, AcceptsOnlyItsTriggersAndRestartsTheState) {
    World world;
    auto& a = world.CreateObject("Model").AddComponent<Animator>();
    a.triggers = {"run", "wild", "dead"};
    int poses = 0;
    a.pose = [&](Animator&) { ++poses; };

    a.SetTrigger("run");
    a.speed = 2;
    a.Advance(0.25f);
    EXPECT_EQ(a.state, "run");
    EXPECT_FLOAT_EQ(a.stateTime, 0.5f);  // game time x speed
    EXPECT_FLOAT_EQ(a.cycle, 0.5f);

    // Names are matched exactly, and a refused one changes neither the state nor its time, nor is
    // it listed in fired.
    a.SetTrigger("Run");   // wrong case
    a.SetTrigger("jump");  // not one of its triggers
    EXPECT_EQ(a.state, "run");
    EXPECT_FLOAT_EQ(a.stateTime, 0.5f);

    a.SetTrigger("wild");
    EXPECT_EQ(a.state, "wild");
    EXPECT_FLOAT_EQ(a.stateTime, 0);
    EXPECT_FLOAT_EQ(a.cycle, 0.5f);  // the free-running phase carries on
    a.SetTrigger("wild");            // the same trigger again restarts it too
    EXPECT_EQ(a.fired, (std::vector<std::string>{"run", "wild", "wild"}));
    EXPECT_EQ(poses, 1);
}

TEST(Mesh, IdsAreUnique) {
    Mesh a, b;
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a.id, Mesh::NextId());
}

namespace {
// The references are initialised in declaration order, so world must stay above go, and go above
// ps. Each test gets its own fixture and so starts with a fresh world.
struct ParticleFixture : ::testing::Test {
    World world;
    GameObject& go = world.CreateObject("Dust");
    ParticleSystem& ps = go.AddComponent<ParticleSystem>();
};
}  // namespace

// Emission and particle life end separately: at 0.25 s the 0.2 s duration is over while the
// particles, with 0.5 s to live, remain. The second step brings them to 0.55 s and clears them.
TEST_F(ParticleFixture, BurstLivesItsLifetimeAndStops) {
    ps.settings.burst = 12;
    ps.settings.lifetime = 0.5f;
    ps.settings.duration = 0.2f;
    go.transform().SetPosition({3, 1, 7});
    ps.Play();
    ASSERT_EQ(ps.particles().size(), 12u);
    EXPECT_EQ(ps.playCount(), 1);
    for (const Particle& p : ps.particles()) EXPECT_EQ(p.position, Vector3(3, 1, 7));
    ps.Advance(0.25f);
    EXPECT_FALSE(ps.isPlaying());  // past its duration
    EXPECT_FALSE(ps.particles().empty());
    ps.Advance(0.3f);
    EXPECT_TRUE(ps.particles().empty());  // every particle outlived
}

TEST_F(ParticleFixture, StreamEmitsAtItsRateUntilStopped) {
    ps.settings.burst = 0;
    ps.settings.ratePerSecond = 20;
    ps.settings.loop = true;
    // Ten seconds outlasts the two simulated below, so no particle expires and the count shows
    // emission alone.
    ps.settings.lifetime = 10;
    ps.Play();
    // 60 steps of 1/60 s at 20 a second give 20 particles; the tolerance of one allows for
    // rounding in the summed fractions.
    for (int i = 0; i < 60; ++i) ps.Advance(1 / 60.0f);
    EXPECT_NEAR(double(ps.particles().size()), 20, 1);
    EXPECT_TRUE(ps.isPlaying());
    ps.Stop();
    for (int i = 0; i < 60; ++i) ps.Advance(1 / 60.0f);
    EXPECT_NEAR(double(ps.particles().size()), 20, 1);
}

// The same seed must give the same next number with and without a burst in between. If particles
// drew from Random, playing an effect would change what a seeded run does next.
TEST_F(ParticleFixture, LeavesTheRunsRandomStreamAlone) {
    Random::InitState(42);
    const float expected = Random::Range(0.0f, 1.0f);
    Random::InitState(42);
    ps.settings.burst = 50;
    ps.Play();
    ps.Advance(0.1f);
    EXPECT_EQ(Random::Range(0.0f, 1.0f), expected);
}

TEST(CameraMain, IsTheActiveEnabledCameraTaggedMainCamera) {
    World world;
    EXPECT_EQ(Camera::main(), nullptr);
    // An enabled camera without the tag must not be picked, even when it is the only one.
    auto& other = world.CreateObject("Minimap").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject& go = world.CreateObject("Main Camera");
    go.tag = "MainCamera";
    auto& cam = go.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &cam);
    cam.enabled = false;
    EXPECT_EQ(Camera::main(), nullptr);
    cam.enabled = true;
    go.SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    (void)other;
}

TEST(AnimationSystem, AdvancesWhatIsActiveByGameTime) {
    World world;
    auto& sys = world.AddSubsystem<AnimationSystem>(world);
    GameObject& parent = world.CreateObject("Herd");
    GameObject& child = world.CreateObject("Model");
    // The parent link lets the last step switch off shown and ps without touching their own
    // object.
    child.transform().SetParent(&parent.transform());
    auto& shown = child.AddComponent<Animator>();
    auto& hidden = world.CreateObject("Hidden").AddComponent<Animator>();
    hidden.gameObject().SetActive(false);
    auto& switchedOff = world.CreateObject("Off").AddComponent<Animator>();
    switchedOff.enabled = false;
    auto& ps = child.AddComponent<ParticleSystem>();
    ps.settings.lifetime = 1;
    ps.Play();

    shown.speed = 0.5f;
    sys.LateFrame(0.2f);
    // Speed scales the animator, 0.2 x 0.5 = 0.1, while the particle on the same object ages by
    // the full 0.2.
    EXPECT_FLOAT_EQ(shown.cycle, 0.1f);
    EXPECT_FLOAT_EQ(hidden.cycle, 0);
    EXPECT_FLOAT_EQ(switchedOff.cycle, 0);
    ASSERT_FALSE(ps.particles().empty());
    EXPECT_FLOAT_EQ(ps.particles()[0].age, 0.2f);

    parent.SetActive(false);  // an inactive parent stops its children
    sys.LateFrame(0.2f);
    EXPECT_FLOAT_EQ(shown.cycle, 0.1f);
}
