#pragma once
// Every key the game keeps in the preference store, declared once as a typed key: its name,
// what it holds and its first-launch value. Seven general keys and four per animal kind,
// stamped from the kind list. Every loader reads a key through Load, the one place that checks
// a stored value and warns about one it cannot use; every writer goes through Store.
#include <array>
#include <cstdint>
#include <string_view>

#include "kinds/AnimalKind.h"
#include "platform/math/BigInteger.h"

namespace vt {

class PreferenceStore;

// An int read as exactly 0 or 1; any other number is not a setting.
struct FlagKey {
    std::string_view name;
    int32_t firstRun;
};
// A 32-bit count or distance.
struct CountKey {
    std::string_view name;
    int32_t firstRun;
};
// A BigInteger kept as its plain decimal text.
struct AmountKey {
    std::string_view name;
    int64_t firstRun;
};

// The four keys of one kind; their first-launch values are the kind's first-run row.
struct KindKeys {
    FlagKey bought;
    AmountKey value;
    AmountKey upgradeCost;
    AmountKey lvl;
};

struct StoredKeys {
    static constexpr AmountKey coin{"coin", 0};
    static constexpr CountKey gameRunCounter{"gameRunCounter", 0};
    static constexpr CountKey GamePlayedCounter{"GamePlayedCounter", 1};
    static constexpr CountKey bestDistanse{"bestDistanse", 0};  // metres; (sic): kept as stored
    static constexpr FlagKey Sound{"Sound", 1};
    // 0 at every scene set-up; the first sound load makes it 1.
    static constexpr FlagKey SoundRun{"SoundRun", 0};
    static constexpr FlagKey Vibrate{"Vibrate", 1};

    static constexpr std::array<KindKeys, kAnimalKindCount> kinds{{
#define VT_KIND_KEYS(Name, lower, Family, Voice, Own, Owned, Value, UpgradeCost, ...) \
    {{#lower "Bought", (Owned) ? 1 : 0},                                              \
     {#lower "Value", Value},                                                         \
     {#lower "UpgradeCost", UpgradeCost},                                             \
     {#lower "LVL", 1}},
        VANTOOLA_KIND_ROWS(VT_KIND_KEYS)
#undef VT_KIND_KEYS
    }};
    static constexpr const KindKeys& Of(AnimalKind kind) {
        return kinds[static_cast<size_t>(kind)];
    }

    // All 87 names: the general keys, then each kind's four in shop order.
    static constexpr std::array<std::string_view, 7 + 4 * kAnimalKindCount> names = [] {
        std::array<std::string_view, 7 + 4 * kAnimalKindCount> all{
            coin.name,         gameRunCounter.name, GamePlayedCounter.name,
            bestDistanse.name, Sound.name,          SoundRun.name,
            Vibrate.name};
        size_t i = 7;
        for (const KindKeys& k : kinds) {
            all[i++] = k.bought.name;
            all[i++] = k.value.name;
            all[i++] = k.upgradeCost.name;
            all[i++] = k.lvl.name;
        }
        return all;
    }();
};

// What a load found: nothing under the key, a value of the key's type (also one stored in
// another form that plainly is the same number: an INTEGER or whole REAL for an amount, " 12"
// or "+3" as text), or a value the game cannot use, which stays stored as it is.
enum class Found { Absent, Value, Unusable };

template <class T>
struct Loaded {
    Found found = Found::Absent;
    T value{};
    bool ok() const { return found == Found::Value; }
};

// The loaders: an unusable value is quoted in one warning. A read with warn false is silent
// (a key read again after the load that warned).
Loaded<int32_t> Load(PreferenceStore& prefs, const FlagKey& key, bool warn = true);
Loaded<int32_t> Load(PreferenceStore& prefs, const CountKey& key, bool warn = true);
Loaded<BigInteger> Load(PreferenceStore& prefs, const AmountKey& key, bool warn = true);

void Store(PreferenceStore& prefs, const FlagKey& key, int32_t value);
void Store(PreferenceStore& prefs, const CountKey& key, int32_t value);
void Store(PreferenceStore& prefs, const AmountKey& key, const BigInteger& value);

// a + 1 without overflow: at the largest count, it stays there with one warning naming the key.
int32_t CountUp(const CountKey& key, int32_t count);

}  // namespace vt
