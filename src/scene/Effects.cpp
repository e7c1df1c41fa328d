#include "scene/Effects.h"

namespace vt::scene {

ParticleSettings SettingsOf(Effect effect) {
    ParticleSettings s;
    switch (effect) {
        case Effect::RunDust:
            s = {.burst = 0, .ratePerSecond = 14, .lifetime = 0.7f, .speed = 1.2f, .spread = 0.6f,
                 .direction = {0, 0.5f, -1}, .gravity = -0.4f, .size = 0.55f,
                 .color = {0.78f, 0.68f, 0.5f, 0.55f}, .loop = true};
            break;
        case Effect::CoinBurst:
            s = {.burst = 26, .lifetime = 0.9f, .speed = 6, .spread = 0.5f, .direction = {0, 1, 0},
                 .gravity = 12, .size = 0.35f, .color = {1.0f, 0.82f, 0.15f, 1}};
            break;
        case Effect::CatchBurst:
            s = {.burst = 40, .lifetime = 0.6f, .speed = 7, .spread = 1, .direction = {0, 1, 0},
                 .gravity = 2, .size = 0.3f, .color = {1.0f, 0.95f, 0.6f, 0.9f}};
            break;
        case Effect::CollisionDust:
            s = {.burst = 30, .lifetime = 1.2f, .speed = 3.5f, .spread = 1, .direction = {0, 1, 0},
                 .gravity = 1, .size = 0.8f, .color = {0.7f, 0.6f, 0.45f, 0.7f}};
            break;
        case Effect::Splash:
            s = {.burst = 50, .lifetime = 1.0f, .speed = 7, .spread = 0.35f, .direction = {0, 1, 0},
                 .gravity = 14, .size = 0.4f, .color = {0.75f, 0.9f, 1.0f, 0.85f}};
            break;
        case Effect::LevelUp:
            s = {.burst = 30, .lifetime = 0.8f, .speed = 5, .spread = 1, .size = 0.3f,
                 .color = {1.0f, 0.9f, 0.3f, 1}};
            break;
    }
    return s;
}

ParticleSystem& AddEffect(GameObject* parent, std::string name, Effect effect,
                          Vector3 localPosition) {
    GameObject& go = GameObject::Create(std::move(name));
    if (parent) go.transform().SetParent(&parent->transform(), false);
    go.transform().SetLocalPosition(localPosition);
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.settings = SettingsOf(effect);
    return ps;
}

}  // namespace vt::scene
