#pragma once
// The logic shared by the twenty progression records (ModelBuffalo ... ModelEflamma): the load
// step, Upgrade() and SetPrefs(). Each record class only names its four static fields and its
// first-run row; this template reaches them through the class's private accessors.
#include <cstdint>
#include <string>
#include <type_traits>

#include "kinds/AnimalKind.h"
#include "platform/core/Component.h"
#include "platform/device/BigInteger.h"

namespace vt {

// First-run row of a kind: owned flag, value (= addUnit) and upgrade cost; the level is 1.
struct RecordDefaults {
    bool owned;
    int64_t value;
    int64_t upgradeCost;
};

// Shop order, as VANTOOLA_KINDS.
inline constexpr RecordDefaults kRecordDefaults[kAnimalKindCount] = {
    {true, 1, 7},                                 // Buffalo
    {false, 10, 25},                              // Zebra
    {false, 50, 250},                             // Giraffe
    {false, 250, 1400},                           // Elephant
    {false, 1300, 7000},                          // Bubalus
    {false, 6300, 175000},                        // Gratiszeb
    {false, 31300, 750000},                       // Ganasraffe
    {false, 156300, 3000000},                     // Amableleph
    {false, 781300, 12500000},                    // Bison
    {false, 3900000, 62500000},                   // Zinata
    {false, 19500000, 625000000},                 // Gipuffy
    {false, 97700000, 3100000000},                // Elendia
    {false, 488300000, 85600000000},              // Bupouli
    {false, 2400000000, 156300000000},            // Zepouli
    {false, 12200000000, 781300000000},           // Gipouli
    {false, 61000000000, 3900000000000},          // Elepouli
    {false, 300000000000, 40000000000000},        // Buzetraites
    {false, 1500000000000, 500000000000000},      // Zepriscus
    {false, 65000000000000, 3500000000000000},    // Gispiculus
    {false, 350000000000000, 20000000000000000},  // Eflamma
};

// The thirteen kinds Buffalo to Bupouli add a 32-bit amount per upgrade; the seven larger ones
// need a BigInteger.
template <AnimalKind K>
using AddUnitOf = std::conditional_t<(static_cast<int>(K) < 13), int32_t, BigInteger>;

template <AnimalKind K>
inline const RecordDefaults& DefaultsOf() {
    return kRecordDefaults[static_cast<int>(K)];
}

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
