/*
 * Turns an effect name into particle settings by overriding library defaults, so a field that a
 * branch leaves out keeps its default. The names are compared exactly, and an unmatched one still
 * returns usable settings after the warning.
 */
#include "scene/art/Particles.h"

#include <string>

#include "platform/core/Log.h"

namespace vt::art {

ParticleSettings ParticlePreset(std::string_view name) {
    ParticleSettings s;
    if (name == "RunDust") {
        // No initial burst: the stream comes from the rate alone, and 7 a second living 0.7 s
        // keeps about five particles alive.
        s.burst = 0;
        s.ratePerSecond = 7;
        s.loop = true;
        s.lifetime = 0.7f;
        s.speed = 1.6f;
        s.spread = 0.6f;
        s.direction = {0, 0.6f, -1};
        s.gravity = -0.4f;  // drifts up a little
        s.size = 0.55f;
        s.color = {0.82f, 0.7f, 0.52f, 0.5f};
    } else if (name == "CoinBurst") {
        s.burst = 26;
        s.lifetime = 0.8f;
        s.speed = 6;
        s.spread = 0.55f;
        s.direction = {0, 1, 0};
        s.gravity = 9;
        s.size = 0.32f;
        s.color = {1.0f, 0.84f, 0.2f, 1};
        s.duration = 0.1f;
    } else if (name == "CatchBurst") {
        s.burst = 40;
        s.lifetime = 0.6f;
        s.speed = 7;
        s.spread = 1;
        s.direction = {0, 1, 0};
        s.gravity = 2;
        s.size = 0.4f;
        s.color = {1.0f, 1.0f, 0.75f, 1};
        s.duration = 0.1f;
    } else if (name == "CollisionDust") {
        s.burst = 30;
        s.lifetime = 1.1f;
        s.speed = 3.5f;
        s.spread = 0.8f;
        s.direction = {0, 1, 0};
        s.gravity = 1.5f;
        s.size = 1.0f;
        s.color = {0.72f, 0.6f, 0.44f, 0.7f};
        s.duration = 0.1f;
    } else if (name == "Splash") {
        s.burst = 45;
        s.lifetime = 0.9f;
        s.speed = 7;
        s.spread = 0.35f;
        s.direction = {0, 1, 0};
        s.gravity = 14;
        // Gravity is strongest here, so drops thrown up at 7 turn after about 7 / 14 = 0.5 s and
        // fall back within their 0.9 s life.
        s.size = 0.35f;
        s.color = {0.75f, 0.9f, 1.0f, 0.85f};
        s.duration = 0.1f;
    } else {
        Log::Warning("Art: no particle look named " + std::string(name));
    }
    return s;
}

}  // namespace vt::art
