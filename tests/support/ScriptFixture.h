#pragma once
// A headless game process for script tests: fresh device doubles, statics at their
// process-start values, a world whose scene 0 is the builder a test gives, frames of 1/60 s.
// Relaunch() is a new process on the same device: statics reset, a new world, the same store.
#include <cassert>
#include <functional>
#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Statics.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

namespace vt::test {

struct ScriptFixture {
    using Builder = std::function<void(World&)>;
    static constexpr float kFrame = 1.0f / 60;

    // Engine systems each new world gets; tests that need physics or navigation add theirs.
    std::function<void(World&)> systems = [](World& w) {
        w.AddSubsystem<AudioSystem>(w, AudioOutput::None);
    };
    Builder builder;
    std::unique_ptr<World> world;

    ScriptFixture() {
        Log::SetEcho(false);
        Device::ResetToDoubles();
        ResetProcess();
    }
    ~ScriptFixture() {
        world.reset();
        ResetProcess();
    }

    // Builds scene 0 in a new world; Awake runs now, Start in the first frame.
    void Launch(Builder sceneBuilder) {
        builder = std::move(sceneBuilder);
        world = std::make_unique<World>();
        UseStandardInput(*world);
        if (systems) systems(*world);
        world->RegisterScene(0, builder);
        world->LoadSceneNow(0);
    }
    void Relaunch() {
        world.reset();
        ResetProcess();
        Launch(builder);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(kFrame);
    }
    // Real seconds of frames; game time follows the time scale.
    void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

    template <class T>
    T& Get() {
        T* t = world->FindObjectOfType<T>();
        assert(t && "no such script in the scene");
        return *t;
    }
    GameObject& Object(std::string_view name) {
        GameObject* g = nullptr;
        for (GameObject* o : world->Objects())
            if (o->name == name && !o->destroyed()) g = o;  // the newest of that name
        assert(g && "no such object");
        return *g;
    }

    static MemoryPreferenceStore& prefs() {
        return dynamic_cast<MemoryPreferenceStore&>(Device::Prefs());
    }
    static RecordingAnalytics& analytics() {
        return dynamic_cast<RecordingAnalytics&>(Device::Analytics());
    }
    static RecordingNotifications& notifications() {
        return dynamic_cast<RecordingNotifications&>(Device::Notifications());
    }
    static RecordingVibrator& vibrator() {
        return dynamic_cast<RecordingVibrator&>(Device::Vibrator());
    }

private:
    static void ResetProcess() {
        ResetProcessState();
        Log::Clear();
    }
};

}  // namespace vt::test
