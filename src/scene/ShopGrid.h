#pragma once
// The shop's cards in as many columns as the screen's width holds (two on a phone, up to five
// on a wide screen), in a scrolling window; laid out again when the screen changes shape.
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace vt {
class GameObject;
class ScrollRect;
}  // namespace vt

namespace vt::scene {

class ShopGrid : public Behaviour {
public:
    static constexpr int kMaxColumns = 5;
    std::vector<Ref<GameObject>> cards;  // in shop order
    Ref<ScrollRect> scroll;
    Vector2 pitch{0, 0};  // from one card's centre to the next, in reference pixels

    void Arrange();
    void OnEnable() override { Arrange(); }
    void Update() override;
    int columns() const { return columns_; }

private:
    int columns_ = 0;
    Vector2 view_{0, 0};  // the window's size when last arranged
};

}  // namespace vt::scene
