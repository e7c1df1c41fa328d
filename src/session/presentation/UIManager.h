#pragma once
// The script behind the game's screens: the four menu panels and their coin and distance
// texts, the distance of the run and the best distance, the coin pop-up, the tutorial hints,
// the twenty shop cards, and the sound and vibration settings. It lives on the object named
// "UIManager".
#include <cstdint>
#include <string>

#include "kinds/AnimalKind.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Statics.h"
#include "platform/ui/Ui.h"

namespace vt {

class UIManager : public Behaviour {
public:
    // ---- HUD and menus (scene data) --------------------------------------------------------
    Ref<GameObject> Player;  // the rider; distance is measured on its root's rigid body
    Ref<GameObject> MainMenu;
    Ref<GameObject> InGameMenu;
    Ref<GameObject> PauseMenu;
    Ref<GameObject> RetryMenu;
    Ref<GameObject> CatchCoinAnimText;  // carries a Text and an Animator
    Ref<Text> MainMenuCoin;
    Ref<Text> InGameMenuCoin;
    Ref<Text> PauseMenuCoin;
    Ref<Text> MainMenuDistance;  // best distance
    Ref<Text> InGameMenuDistance;
    Ref<Text> PauseMenuDistance;
    Ref<Text> RetryMenuDistance;
    Ref<Text> RetryMenuBestDistance;
    Ref<GameObject> PressAndHoldTutorial;
    Ref<GameObject> ReleaseTutorial;
    Ref<GameObject> SwipTutorial;
    Ref<GameObject> HoldTutorial;

    // ---- Shop cards (scene data) -----------------------------------------------------------
    Sprite* BuyActive = nullptr;        // not owned, affordable
    Sprite* BuyDeactive = nullptr;      // not owned, not affordable
    Sprite* UpgradeActive = nullptr;    // owned, affordable
    Sprite* UpgradeDeactive = nullptr;  // owned, not affordable
#define VT_CARD_FIELDS(Name, lower, Family, Voice, Own)                   \
    Ref<GameObject> Name##MaskImage;  /* shown while not owned */         \
    Ref<GameObject> Name##LVLUPImage; /* carries the level-up Animator */ \
    Ref<Text> Name##LVL;              /* "LVL <level>  |  <value>" */     \
    Ref<Text> Name##Cost;                                                 \
    Ref<GameObject> Name##CostImage; /* carries the price-tag Image */    \
    Ref<GameObject> Name##Button;    /* carries the Button */
    VANTOOLA_KINDS(VT_CARD_FIELDS)
#undef VT_CARD_FIELDS

    // ---- Sound and vibration buttons (scene data) ------------------------------------------
    Ref<GameObject> MainMenuSound;  // each carries an Image
    Ref<GameObject> PauseMenuSound;
    Ref<GameObject> MainMenuVibrate;
    Ref<GameObject> PauseMenuVibrate;
    Sprite* SoundOn = nullptr;
    Sprite* SoundOff = nullptr;
    Sprite* VibrateOn = nullptr;
    Sprite* VibrateOff = nullptr;

    // Whole metres of the current run (or of the last one until the next starts).
    static inline int32_t Distance = 0;
    // Metres of the current run, accumulated every frame; reset at set-up.
    static inline float DistanceFloat = 0;

    void Awake() override;  // set-up
    void Update() override;

    void setDistancePrefs();
    void distanceManager();
    void CoinUISet();
    void CatchCoinAnim(const std::string& value);
    void MainMenueActiver();      // (sic): kept as spelled
    void MainMenueDeactiver();    // (sic): kept as spelled
    void InGameMenueActiver();    // (sic): kept as spelled
    void InGameMenueDeactiver();  // (sic): kept as spelled
    void PauseMenueActiver();     // (sic): kept as spelled
    void PauseMenueDeactiver();   // (sic): kept as spelled
    void RetryMenueActiver();     // (sic): kept as spelled
    void RetryMenueDeactiver();   // (sic): kept as spelled

    void PressAndHoldOn();
    void PressAndHoldOff();
    void ReleaseOn();
    void ReleaseOff();
    void HoldON();
    void HoldOff();
    void SwipOn();
    void SwipOff();

    // Shop cards.
    void UISets();
#define VT_DECLARE_UISET(Name, lower, Family, Voice, Own) void Name##UISet();
    VANTOOLA_KINDS(VT_DECLARE_UISET)
#undef VT_DECLARE_UISET
    void LVLUPParticle(const std::string& value);

    // Settings.
    void VibrateANDSoundSetter();
    void VibrateCheckOnLoad();
    void SounCheckOnLoad();  // (sic): kept as spelled
    void VibrateSwitch();
    void SoundsSwitch();

private:
    struct Card {
        Ref<GameObject>& MaskImage;
        Ref<GameObject>& LVLUPImage;
        Ref<Text>& LVL;
        Ref<Text>& Cost;
        Ref<GameObject>& CostImage;
        Ref<GameObject>& Button;
    };
    template <class Record>
    void CardUISet(const Card& card);
    void ShowSound(Sprite* picture);
    void ShowVibrate(Sprite* picture);
    void PlayBackgroundSounds();
    // Registered where declared: a relaunch puts each back, the dump prints each.
    [[maybe_unused]] static inline const bool registered_ =
        Statics::Register("UIManager", "Distance", Distance) &&
        Statics::Register("UIManager", "DistanceFloat", DistanceFloat);
};

}  // namespace vt
