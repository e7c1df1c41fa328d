#pragma once
// Picks what to buy between runs: among the cards the balance covers, the one that adds the
// most coins per jump for each coin it costs (a new kind adds its whole value, an upgrade adds
// the kind's step).
#include <optional>

#include "kinds/AnimalKind.h"
#include "platform/math/BigInteger.h"

namespace vt::bot {

class ShopPlanner {
public:
    static std::optional<AnimalKind> Choose(const BigInteger& coins);
    // What one purchase of `kind` adds to its value.
    static BigInteger GainOf(AnimalKind kind);
};

}  // namespace vt::bot
