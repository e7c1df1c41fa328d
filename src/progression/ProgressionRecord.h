#pragma once
// The logic shared by the twenty progression records (ModelBuffalo ... ModelEflamma): the load
// step, Upgrade() and SetPrefs(). Each record class only names its four static fields and its
// first-run row; this template reaches them through the class's private accessors.
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "kinds/AnimalKind.h"
#include "platform/core/Component.h"
#include "platform/math/BigInteger.h"

namespace vt {

// First-run row of a kind: owned flag, value (= addUnit) and upgrade cost; the level is 1.
struct RecordDefaults {
    bool owned;
    int64_t value;
    int64_t upgradeCost;
};

// Shop order, stamped from the kind list.
inline constexpr RecordDefaults kRecordDefaults[kAnimalKindCount] = {
#define VT_RECORD_DEFAULTS(Name, lower, Family, Voice, Own, Owned, Value, Cost, ...) \
    {Owned, Value, Cost},
    VANTOOLA_KIND_ROWS(VT_RECORD_DEFAULTS)
#undef VT_RECORD_DEFAULTS
};

template <AnimalKind K>
constexpr const RecordDefaults& DefaultsOf() {
    return kRecordDefaults[static_cast<int>(K)];
}

// A kind whose first-run value fits in 32 bits adds a 32-bit amount per upgrade (the thirteen
// kinds Buffalo to Bupouli); the seven larger ones need a BigInteger.
template <AnimalKind K>
using AddUnitOf = std::conditional_t<(DefaultsOf<K>().value <= std::numeric_limits<int32_t>::max()),
                                     int32_t, BigInteger>;
static_assert(std::is_same_v<AddUnitOf<AnimalKind::Bupouli>, int32_t> &&
              std::is_same_v<AddUnitOf<AnimalKind::Zepouli>, BigInteger>);

// r(x) of the upgrade formula: trunc(e ^ (0.5 * ln x)) in double precision, which for many
// perfect squares lands one below the true root (r(4) = 1, r(36) = 5). Kept bit for bit.
BigInteger UpgradeRootTerm(const BigInteger& x);

template <class Self, AnimalKind K>
class ProgressionRecord : public Behaviour {
public:
    static constexpr AnimalKind kind = K;
    static std::string Name() { return std::string(InfoOf(K).name); }         // "Buffalo"
    static std::string Prefix() { return std::string(InfoOf(K).lowerName); }  // "buffalo"

    // Load step: first start writes the four keys; later starts read them back.
    void Start() override;
    // One level up in memory: cost += r(cost) + r(value), value += addUnit, level += 1.
    static void Upgrade();
    // Stores Bought = 1, then Value, UpgradeCost and LVL as decimal text.
    static void SetPrefs();

    // Generic access for the shop and the spawner, which walk all twenty through one template.
    static bool& Bought() { return Self::boughtField(); }
    static BigInteger& Value() { return Self::valueField(); }
    static BigInteger& UpgradeCost() { return Self::upgradeCostField(); }
    static BigInteger& LVL() { return Self::lvlField(); }
};

}  // namespace vt
