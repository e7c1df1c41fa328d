#pragma once
// Particle systems of the scene: running dust, coin burst, catch burst, collision dust, splash.
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"

namespace vt::scene {

enum class Effect { RunDust, CoinBurst, CatchBurst, CollisionDust, Splash };

ParticleSettings SettingsOf(Effect effect);
// A child object of `parent` (or a root when null) carrying the effect, not playing.
ParticleSystem& AddEffect(GameObject* parent, std::string name, Effect effect,
                          Vector3 localPosition = {0, 0, 0});

}  // namespace vt::scene
