#pragma once
// The whole game scene in a headless world with the engine systems the app gives it, for
// tests of the autopilot's view of the game and of its play.
#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/AnimationSystem.h"
#include "scene/GameScene.h"
#include "support/ScriptFixture.h"

namespace vt::bot::test {

struct GameSceneFixture : ::testing::Test, vt::test::ScriptFixture {
    GameSceneFixture() {
        systems = [](World& w) {
            w.AddSubsystem<PhysicsWorld>();
            w.AddSubsystem<NavigationWorld>();
            w.AddSubsystem<AnimationSystem>(w);
            w.AddSubsystem<AudioSystem>(w, AudioOutput::None);
        };
        Launch([](World& w) { scene::BuildGameScene(w); });
        Frames(2);
    }
    template <class Pred>
    bool StepUntil(Pred done, int maxFrames = 2000) {
        for (int k = 0; k < maxFrames; ++k) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
};

}  // namespace vt::bot::test
