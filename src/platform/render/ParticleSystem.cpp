/*
 * Emits particles as a burst on Play and at a steady rate while playing, and moves them under
 * gravity until they expire. Advance first ages and culls the live particles, then emits, so a new
 * one stays at the origin until the next call. Stopping ends only the timed emission; live
 * particles run out their lifetimes.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace vt {

void ParticleSystem::OnAttached() { gameObject().world().Enlist(this); }
void ParticleSystem::OnDetached() { gameObject().world().Delist(this); }

namespace {
// Particles are eye candy: they draw from their own stream, never the run's seeded one,
// so a replayed seed gives the same game whatever the effects did.
std::minstd_rand& ParticleRandom() {
    static std::minstd_rand engine(0x5eed);
    return engine;
}

float Uniform(float lo, float hi) {
    std::uniform_real_distribution<float> d(lo, hi);
    return d(ParticleRandom());
}
}  // namespace

void ParticleSystem::Play() {
    playing_ = true;
    ++playCount_;
    playTime_ = 0;
    emitDebt_ = 0;
    Emit(settings.burst);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    const Vector3 origin = transform().position();
    Vector3 dir = settings.direction;
    const float len = glm::length(dir);
    dir = len > 1e-6f ? dir / len : Vector3(0, 1, 0);
    const float spread = math::Clamp01(settings.spread);
    for (int i = 0; i < count; ++i) {
        // A random unit vector, blended towards the main direction by (1 - spread).
        const float z = Uniform(-1, 1), a = Uniform(0, 2 * math::kPi);
        // A uniform height z with the ring radius at that height spreads the points evenly over
        // the sphere.
        const float r = std::sqrt(std::max(0.0f, 1 - z * z));
        Vector3 any{r * std::cos(a), z, r * std::sin(a)};
        Vector3 v = glm::mix(dir, any, spread);
        const float vl = glm::length(v);
        // At spread 0.5 a random vector opposite to dir cancels it to zero length; falling back to
        // dir avoids dividing by zero.
        v = vl > 1e-6f ? v / vl : dir;
        Particle p;
        p.position = origin;
        p.velocity = v * settings.speed * Uniform(0.6f, 1.0f);
        p.age = 0;
        p.lifetime = settings.lifetime * Uniform(0.7f, 1.0f);
        particles_.push_back(p);
    }
}

void ParticleSystem::Advance(float dt) {
    if (dt <= 0) return;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= settings.gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    playTime_ += dt;
    if (settings.ratePerSecond > 0) {
        emitDebt_ += settings.ratePerSecond * dt;
        // The fraction carries over: at 30 a second and dt 0.02 the debt goes 0.6, 1.2, emitting 0
        // then 1 and keeping 0.2.
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= n;
        Emit(n);
    }
    if (!settings.loop && playTime_ >= settings.duration) playing_ = false;
}

}  // namespace vt
