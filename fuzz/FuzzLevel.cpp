// libFuzzer target: the fuzz bytes as the level file's text, checked and built into the four
// ground blocks the way the game builds them, in a world with physics stepped a few frames.
// Whatever the text holds, nothing may crash, hang or run out of memory: a damaged one is named
// and the plain track is built instead.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "scene/Level.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vt::Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::Log::Clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vt::World world;
    world.AddSubsystem<vt::PhysicsWorld>();
    world.RegisterScene(0, [&](vt::World&) { vt::scene::BuildLevelFromText(text, "level.json"); });
    world.LoadSceneNow(0);
    for (int frame = 0; frame < 3; ++frame) world.Step(1.0f / 60);
    return 0;
}
