/*
 * Builds the functions an Animator runs to make UI elements pop, flash, stamp and throb. They work
 * out the look afresh from the animator's state and times, so nothing accumulates between frames.
 * The two that hide their element also keep its resting look in a shared Rest, so one returned
 * function should drive a single element.
 */
#include "scene/art/UiPoses.h"

#include <cmath>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/ui/Ui.h"

namespace vt::art {

namespace {

// Where the element rests, taken the first time the pose runs (after the layout placed it).
struct Rest {
    bool taken = false;
    Vector2 position{0};
    float textAlpha = 1, imageAlpha = 1;
    void Take(GameObject& go) {
        if (taken) return;
        taken = true;
        if (auto* r = go.GetComponent<UIRect>()) position = r->position;
        if (auto* t = go.GetComponent<Text>()) textAlpha = t->color.a;
        if (auto* i = go.GetComponent<Image>()) imageAlpha = i->color.a;
    }
};

// Scales the resting alpha, not the current one, so repeated calls do not compound: a text resting
// at 0.8 with k at 0.5 gets 0.4 every time.
void SetAlpha(GameObject& go, const Rest& rest, float k) {
    if (auto* t = go.GetComponent<Text>()) t->color.a = rest.textAlpha * k;
    if (auto* i = go.GetComponent<Image>()) i->color.a = rest.imageAlpha * k;
}

// Goes from 0 to 1 with an overshoot, peaking near 1.1 at t = 0.58; the clamp holds it at 1 for
// larger t.
float EaseOutBack(float t) {
    t = math::Clamp01(t);
    const float c = 1.7f;
    return 1 + (c + 1) * std::pow(t - 1, 3.0f) + c * std::pow(t - 1, 2.0f);
}

}  // namespace

std::function<void(Animator&)> PopUpPose() {
    auto rest = std::make_shared<Rest>();
    return [rest](Animator& a) {
        GameObject& go = a.gameObject();
        // Must come before SetAlpha: the hidden branch writes alpha 0, which would otherwise be
        // taken as the resting value.
        rest->Take(go);
        auto* rect = go.GetComponent<UIRect>();
        if (a.state != "run" || a.stateTime > 1.1f) {
            SetAlpha(go, *rest, 0);
            if (rect) rect->position = rest->position;
            return;
        }
        const float t = a.stateTime;
        const float scale = 0.4f + 0.6f * EaseOutBack(t / 0.25f);
        go.transform().SetLocalScale(Vector3(scale, scale, 1));
        if (rect) rect->position = rest->position - Vector2(0, 180 * (1 - std::exp(-t * 3)));
        SetAlpha(go, *rest, t < 0.7f ? 1 : math::Clamp01((1.1f - t) / 0.4f));
    };
}

std::function<void(Animator&)> StampPose() {
    return [](Animator& a) {
        if (a.state != "run") return;
        // Slams in from twice its size, overshoots, then throbs gently while it stays.
        const float t = a.stateTime;
        // The overshoot dips to about 0.9 before settling at 1.
        const float in = t < 0.3f ? 2.0f - EaseOutBack(t / 0.3f) : 1.0f;
        const float throb = t < 0.3f ? 0 : 0.05f * std::sin((t - 0.3f) * 5.0f);
        a.gameObject().transform().SetLocalScale(Vector3(in + throb, in + throb, 1));
    };
}

std::function<void(Animator&)> LevelUpPose() {
    auto rest = std::make_shared<Rest>();
    return [rest](Animator& a) {
        GameObject& go = a.gameObject();
        rest->Take(go);
        if (a.state != "run" || a.stateTime > 0.8f) {
            SetAlpha(go, *rest, 0);
            go.transform().SetLocalScale(Vector3(1));
            return;
        }
        const float t = a.stateTime / 0.8f;
        // The ease ends at t = 0.4 with scale 1.58; the last term then carries it on to 1.7.
        const float scale = 0.5f + 1.0f * EaseOutBack(t * 2.5f) + 0.2f * t;
        go.transform().SetLocalScale(Vector3(scale, scale, 1));
        go.transform().SetLocalEulerAngles({0, 0, 90 * t});
        SetAlpha(go, *rest, t < 0.4f ? 1 : (1 - t) / 0.6f);
    };
}

std::function<void(Animator&)> PulsePose() {
    return [](Animator& a) {
        float s = 1 + 0.06f * std::sin(a.cycle * 2 * math::kPi * 1.2f);
        // Half a sine wave: the kick peaks at 0.2 s and is back at 0 by 0.4 s, so the scale does
        // not jump.
        if (a.state == "run" && a.stateTime < 0.4f)
            s += 0.25f * std::sin(math::kPi * a.stateTime / 0.4f);
        a.gameObject().transform().SetLocalScale(Vector3(s, s, 1));
    };
}

}  // namespace vt::art
