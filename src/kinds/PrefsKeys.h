#pragma once
// Every key the game keeps in the preference store, named once: seven general keys and four
// per animal kind (the kind's lower-case prefix + "Bought", "Value", "UpgradeCost", "LVL").
#include <array>
#include <string_view>

#include "kinds/AnimalKind.h"

namespace vt {

struct PrefsKeys {
    static constexpr std::string_view coin = "coin";                            // BigInteger text
    static constexpr std::string_view gameRunCounter = "gameRunCounter";        // int
    static constexpr std::string_view GamePlayedCounter = "GamePlayedCounter";  // int
    static constexpr std::string_view bestDistanse = "bestDistanse";            // int, metres (sic)
    static constexpr std::string_view Sound = "Sound";                          // int flag
    static constexpr std::string_view SoundRun = "SoundRun";                    // int flag
    static constexpr std::string_view Vibrate = "Vibrate";                      // int flag

#define VT_KIND_KEYS(Name, lower, Family, Voice, Own)                            \
    static constexpr std::string_view lower##Bought = #lower "Bought";           \
    static constexpr std::string_view lower##Value = #lower "Value";             \
    static constexpr std::string_view lower##UpgradeCost = #lower "UpgradeCost"; \
    static constexpr std::string_view lower##LVL = #lower "LVL";
    VANTOOLA_KINDS(VT_KIND_KEYS)
#undef VT_KIND_KEYS

    static constexpr std::array<std::string_view, 7> general{
        coin, gameRunCounter, GamePlayedCounter, bestDistanse, Sound, SoundRun, Vibrate};

    // All 87, general keys first, then each kind's four in shop order.
    static constexpr std::array<std::string_view, 87> all{coin,
                                                          gameRunCounter,
                                                          GamePlayedCounter,
                                                          bestDistanse,
                                                          Sound,
                                                          SoundRun,
                                                          Vibrate,
#define VT_KIND_KEY_LIST(Name, lower, Family, Voice, Own) \
    lower##Bought, lower##Value, lower##UpgradeCost, lower##LVL,
                                                          VANTOOLA_KINDS(VT_KIND_KEY_LIST)
#undef VT_KIND_KEY_LIST
    };
};

}  // namespace vt
