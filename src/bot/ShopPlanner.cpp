#include "bot/ShopPlanner.h"

#include "bot/TrackView.h"

namespace vt::bot {

BigInteger ShopPlanner::GainOf(AnimalKind kind) {
    // Every upgrade adds the kind's first value again; the first purchase makes the value count.
    const CardState card = TrackView::Card(kind);
    return card.bought ? card.step : card.value;
}

std::optional<AnimalKind> ShopPlanner::Choose(const BigInteger& coins) {
    std::optional<AnimalKind> best;
    double bestRatio = 0;
    for (const AnimalKindInfo& info : kAnimalKinds) {
        const BigInteger cost = TrackView::Card(info.kind).upgradeCost;
        if (cost.Sign() <= 0 || coins < cost) continue;
        double ratio = GainOf(info.kind).Log() - cost.Log();  // log(gain / cost)
        if (!best || ratio > bestRatio) {
            best = info.kind;
            bestRatio = ratio;
        }
    }
    return best;
}

}  // namespace vt::bot
