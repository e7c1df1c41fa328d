/*
 * Builds the UI's pieces in layers: Element makes a named child with a rectangle, and the picture,
 * label, button and panel builders add their components to it. UiAnimator instead attaches to an
 * object that already exists. The parent owns the placement, so positions passed in are relative
 * to it.
 */
#include "scene/UiParts.h"

#include "scene/art/Sprites.h"

namespace vt::scene {

// The UIRect is added here, so callers can fetch it from any piece built on Element without a null
// check.
GameObject& Element(const std::string& name, GameObject& parent, Vector2 pos, Vector2 size) {
    GameObject& g = GameObject::Create(name);
    g.transform().SetParent(&parent.transform(), false);
    auto& r = g.AddComponent<UIRect>();
    r.position = pos;
    r.size = size;
    return g;
}

GameObject& Picture(const std::string& name, GameObject& parent, Vector2 pos, Vector2 size,
                    std::string_view sprite, Vector4 tint) {
    GameObject& g = Element(name, parent, pos, size);
    auto& img = g.AddComponent<Image>();
    img.sprite = art::GetSprite(sprite);
    img.color = tint;
    // Pictures let presses through; a caller that needs one to catch them turns this back on
    // afterwards.
    img.raycastTarget = false;
    return g;
}

Text& Label(const std::string& name, GameObject& parent, Vector2 pos, Vector2 size, float fontSize,
            std::string text, Vector4 color, TextAlign align) {
    GameObject& g = Element(name, parent, pos, size);
    auto& t = g.AddComponent<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = color;
    t.align = align;
    t.resizeTextForBestFit = true;  // amounts grow without bound: shrink rather than spill
    return t;
}

GameObject& MakeButton(const std::string& name, GameObject& parent, Vector2 pos, Vector2 size,
                       std::string_view sprite, std::function<void()> onClick,
                       const std::string& caption, float fontSize) {
    GameObject& g = Element(name, parent, pos, size);
    auto& img = g.AddComponent<Image>();
    img.sprite = art::GetSprite(sprite);
    img.raycastTarget = true;
    g.AddComponent<Button>().onClick = std::move(onClick);
    // The caption is a child as large as the button, set 4 units above its centre. With an empty
    // caption no child is made, which suits icon buttons.
    if (!caption.empty()) Label(name + "Label", g, {0, -4}, size, fontSize, caption);
    return g;
}

GameObject& Panel(const std::string& name, GameObject& parent, bool active, Vector4 shade,
                  Vector2 pos, Vector2 size) {
    GameObject& g = Element(name, parent, pos, size);
    g.GetComponent<UIRect>()->stretch = {1, 1};
    g.GetComponent<UIRect>()->fold = UIRect::Fold::Columns;
    // At zero alpha the panel gets no Image at all, so code that fetches one from it must allow
    // for null.
    if (shade.a > 0) {
        auto& img = g.AddComponent<Image>();
        img.sprite = art::GetSprite("Panel");
        img.color = shade;
        img.raycastTarget = false;
    }
    g.SetActive(active);
    return g;
}

Animator& UiAnimator(GameObject& g, std::function<void(Animator&)> pose) {
    auto& a = g.AddComponent<Animator>();
    // "run" is the only trigger set up here, so whatever starts the animation must use that name.
    a.triggers = {"run"};
    a.pose = std::move(pose);
    return a;
}

}  // namespace vt::scene
