#pragma once
// A burst or a stream of small coloured quads, simulated by the animation system in step 6.
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace vt {

struct ParticleSettings {
    int burst = 20;           // particles emitted by Play
    float ratePerSecond = 0;  // continuous emission while playing (0: burst only)
    float lifetime = 0.8f;
    float speed = 4;
    float spread = 1;  // 0: along `direction` only; 1: any direction
    Vector3 direction{0, 1, 0};
    float gravity = 6;
    float size = 0.3f;
    Vector4 color{1, 1, 1, 1};
    bool loop = false;
    float duration = 0.5f;  // how long a non-looping system emits
};

struct Particle {
    Vector3 position, velocity;
    float age, lifetime;
};

class ParticleSystem : public Component {
public:
    ParticleSettings settings;
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    int playCount() const { return playCount_; }
    const std::vector<Particle>& particles() const { return particles_; }
    void Advance(float dt);

protected:
    void OnAttached() override;
    void OnDetached() override;

private:
    void Emit(int count);
    std::vector<Particle> particles_;
    bool playing_ = false;
    int playCount_ = 0;
    float playTime_ = 0, emitDebt_ = 0;
};

}  // namespace vt
