/*
 * Hangs a particle effect of the scene on an object of its own, with its settings looked up by
 * preset name from the effect asked for.
 */
#include "scene/Effects.h"

#include "scene/art/Particles.h"

namespace vt::scene {

ParticleSettings SettingsOf(Effect effect) {
    switch (effect) {
        case Effect::RunDust:
            return art::ParticlePreset("RunDust");
        case Effect::CoinBurst:
            return art::ParticlePreset("CoinBurst");
        case Effect::CatchBurst:
            return art::ParticlePreset("CatchBurst");
        case Effect::CollisionDust:
            return art::ParticlePreset("CollisionDust");
        case Effect::Splash:
            return art::ParticlePreset("Splash");
    }
    // Reached only by a value outside the enum, which gets default settings.
    return {};
}

ParticleSystem& AddEffect(GameObject* parent, std::string name, Effect effect,
                          Vector3 localPosition) {
    GameObject& go = GameObject::Create(std::move(name));
    // Parented before it is placed, so localPosition counts from the parent.
    if (parent) go.transform().SetParent(&parent->transform(), false);
    go.transform().SetLocalPosition(localPosition);
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.settings = SettingsOf(effect);
    return ps;
}

}  // namespace vt::scene
