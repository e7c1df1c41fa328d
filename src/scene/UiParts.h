#pragma once
// The pieces every screen is built of, in the 1080 x 1920 reference frame: an element, a
// picture, a label, a button with a caption, a panel and a UI animator.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/render/Animator.h"
#include "platform/ui/Ui.h"

namespace vt::scene {

inline const Vector4 kWhite{1, 1, 1, 1}, kGold{1.0f, 0.84f, 0.25f, 1}, kInk{0.16f, 0.12f, 0.1f, 1};

GameObject& Element(const std::string& name, GameObject& parent, Vector2 pos, Vector2 size);
GameObject& Picture(const std::string& name, GameObject& parent, Vector2 pos, Vector2 size,
                    std::string_view sprite, Vector4 tint = kWhite);
Text& Label(const std::string& name, GameObject& parent, Vector2 pos, Vector2 size, float fontSize,
            std::string text, Vector4 color = kWhite, TextAlign align = TextAlign::Center);
GameObject& MakeButton(const std::string& name, GameObject& parent, Vector2 pos, Vector2 size,
                       std::string_view sprite, std::function<void()> onClick,
                       const std::string& caption = "", float fontSize = 64);
// Covers the whole screen, whatever its shape, with `shade` (nothing drawn when clear); on a
// short landscape screen its halves stand side by side.
GameObject& Panel(const std::string& name, GameObject& parent, bool active, Vector4 shade,
                  Vector2 pos = {0, 0},
                  Vector2 size = {Canvas::kReferenceWidth, Canvas::kReferenceHeight});
Animator& UiAnimator(GameObject& g, std::function<void(Animator&)> pose);

}  // namespace vt::scene
