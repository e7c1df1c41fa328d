/*
 * Fits the shop's cards into centred rows inside the scroll window. Update lays them out again
 * only when the window's size differs from the one Arrange last stored.
 */
#include "scene/ShopGrid.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Ui.h"

namespace vt::scene {

void ShopGrid::Arrange() {
    if (!scroll || !scroll->content || pitch.x <= 0) return;
    auto* view = scroll->gameObject().GetComponent<UIRect>();
    auto* grid = scroll->content->GetComponent<UIRect>();
    if (!view || !grid) return;
    view_ = view->ReferenceSize();
    const int count = int(cards.size());
    const int fit = int(view->ReferenceSize().x / pitch.x);
    // At least one column, even with no cards, so the row count never divides by zero. A window
    // 1080 wide with a pitch of 451.5 fits 2 columns, and 20 cards then take 10 rows.
    columns_ = std::clamp(fit, 1, std::min(kMaxColumns, std::max(count, 1)));
    const int rows = (count + columns_ - 1) / columns_;
    grid->size.y = float(rows) * pitch.y;
    for (int i = 0; i < count; ++i) {
        if (!cards[size_t(i)]) continue;
        const int row = i / columns_, col = i % columns_;
        // A short last row keeps to the middle.
        const int inRow = std::min(columns_, count - row * columns_);
        // Measured from the grid's centre: a lone card in the last row gets x = 0.
        cards[size_t(i)]->GetComponent<UIRect>()->position = {
            (float(col) - float(inRow - 1) * 0.5f) * pitch.x,
            (float(row) + 0.5f - float(rows) * 0.5f) * pitch.y};
    }
    scroll->ScrollTo(scroll->offset());  // the same cards in view, as far as the rows allow
}

void ShopGrid::Update() {
    const auto* view = scroll ? scroll->gameObject().GetComponent<UIRect>() : nullptr;
    if (view && view->ReferenceSize() != view_) Arrange();
}

}  // namespace vt::scene
