#include "session/presentation/UIManager.h"

#include <glm/geometric.hpp>

#include "session/game/GameManager.h"
#include "kinds/PrefsKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Statics.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "session/presentation/AudioManager.h"
#include "progression/BigIntegerFormatter.h"
#include "progression/ModelRecords.h"

namespace vt {
namespace {
[[maybe_unused]] const bool registered =
    Statics::Register("UIManager", "Distance", UIManager::Distance) &&
    Statics::Register("UIManager", "DistanceFloat", UIManager::DistanceFloat);

// The scene is assembled by code; an element a smaller scene leaves out is skipped.
void SetText(const Ref<Text>& t, const std::string& s) {
    if (t) t->text = s;
}
void SetShown(const Ref<GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}
void SetPicture(const Ref<GameObject>& o, Sprite* picture) {
    if (!o) return;
    if (auto* image = o->GetComponent<Image>()) image->sprite = picture;
}
void Fire(const Ref<GameObject>& o, const char* trigger) {
    if (!o) return;
    if (auto* animator = o->GetComponent<Animator>()) animator->SetTrigger(trigger);
}
std::string Metres(int32_t m) { return std::to_string(m) + "m"; }
}  // namespace

// A setting the loaders cannot read is left as it was, and said once.
static void WarnNotAFlag(std::string_view key, int32_t stored) {
    Log::Warning("Preference \"" + std::string(key) + "\" holds \"" + std::to_string(stored) +
                 "\", not 0 or 1; leaving the setting as it was");
}

// ---- HUD and menus -------------------------------------------------------------------------

void UIManager::Awake() {
    if (Device::Prefs().TypeOf(PrefsKeys::bestDistanse) == PreferenceStore::KeyType::String)
        Log::Warning("Preference \"bestDistanse\" holds the text \"" +
                     Device::Prefs().GetString(PrefsKeys::bestDistanse) + "\", not metres; counting it as 0");
    DistanceFloat = 0;  // Distance keeps the last run's metres until the next run counts
    Device::Prefs().SetInt(PrefsKeys::SoundRun, 0);
    Invoke(&UIManager::VibrateANDSoundSetter, 0.1f);
    // The last run reaches the best distance here even if it never opened the retry panel.
    setDistancePrefs();
    SetText(MainMenuDistance, Metres(Device::Prefs().GetInt(PrefsKeys::bestDistanse)));
    UISets();
}

void UIManager::Update() {
    if (GameManager::IsStart) distanceManager();
}

void UIManager::setDistancePrefs() {
    PreferenceStore& prefs = Device::Prefs();
    if (prefs.HasKey(PrefsKeys::bestDistanse) && prefs.GetInt(PrefsKeys::bestDistanse) >= Distance)
        return;
    prefs.SetInt(PrefsKeys::bestDistanse, Distance);
}

void UIManager::distanceManager() {
    if (!GameManager::IsStart) return;
    if (!Player) return;
    // The ridden animal while mounted, the rider itself in flight.
    auto* body = Player->transform().root().gameObject().GetComponent<Rigidbody>();
    const float speed = body ? glm::length(body->velocity()) : 0.0f;
    // Two world units make one metre; game time, so a pause adds nothing.
    DistanceFloat += Time::deltaTime * speed * 0.5f;
    Distance = static_cast<int32_t>(DistanceFloat);
    SetText(InGameMenuDistance, Metres(Distance));
    SetText(PauseMenuDistance, Metres(Distance));
}

void UIManager::CoinUISet() {
    const std::string shown = BigIntegerFormatter::FormatWithSuffix(GameManager::Coin);
    SetText(MainMenuCoin, shown);
    SetText(InGameMenuCoin, shown);
    SetText(PauseMenuCoin, shown);
    // Every refresh of the balance is also its save.
    Device::Prefs().SetString(PrefsKeys::coin, GameManager::Coin.ToString());
}

void UIManager::CatchCoinAnim(const std::string& value) {
    if (!CatchCoinAnimText) return;
    if (auto* t = CatchCoinAnimText->GetComponent<Text>()) t->text = "+" + value;
    Fire(CatchCoinAnimText, "run");
}

void UIManager::MainMenueActiver() {
    setDistancePrefs();
    SetText(MainMenuDistance, Metres(Device::Prefs().GetInt(PrefsKeys::bestDistanse)));
    SetShown(MainMenu, true);
}
void UIManager::MainMenueDeactiver() { SetShown(MainMenu, false); }
void UIManager::InGameMenueActiver() { SetShown(InGameMenu, true); }
void UIManager::InGameMenueDeactiver() { SetShown(InGameMenu, false); }
void UIManager::PauseMenueActiver() { SetShown(PauseMenu, true); }
void UIManager::PauseMenueDeactiver() { SetShown(PauseMenu, false); }

void UIManager::RetryMenueActiver() {
    setDistancePrefs();
    SetText(RetryMenuDistance, Metres(Distance));
    // Read after the save, so a new record shows on both texts.
    SetText(RetryMenuBestDistance, Metres(Device::Prefs().GetInt(PrefsKeys::bestDistanse)));
    SetShown(RetryMenu, true);
}
void UIManager::RetryMenueDeactiver() { SetShown(RetryMenu, false); }

void UIManager::PressAndHoldOn() { SetShown(PressAndHoldTutorial, true); }
void UIManager::PressAndHoldOff() { SetShown(PressAndHoldTutorial, false); }
void UIManager::ReleaseOn() { SetShown(ReleaseTutorial, true); }
void UIManager::ReleaseOff() { SetShown(ReleaseTutorial, false); }
void UIManager::HoldON() { SetShown(HoldTutorial, true); }
void UIManager::HoldOff() { SetShown(HoldTutorial, false); }
void UIManager::SwipOn() { SetShown(SwipTutorial, true); }
void UIManager::SwipOff() { SetShown(SwipTutorial, false); }

// ---- Shop cards ----------------------------------------------------------------------------

void UIManager::UISets() {
#define VT_CALL_UISET(Name, lower, Family, Voice, Own) Name##UISet();
    VANTOOLA_KINDS(VT_CALL_UISET)
#undef VT_CALL_UISET
}

template <class Record>
void UIManager::CardUISet(const Card& card) {
    const bool owned = Record::Bought();
    SetShown(card.MaskImage, !owned);
    const bool affordable = !(GameManager::Coin < Record::UpgradeCost());
    if (!affordable)
        SetPicture(card.CostImage, owned ? UpgradeDeactive : BuyDeactive);
    else
        SetPicture(card.CostImage, owned ? UpgradeActive : BuyActive);
    if (card.Button)
        if (auto* button = card.Button->GetComponent<Button>()) button->interactable = affordable;
    SetText(card.LVL, "LVL " + Record::LVL().ToString() + "  |  " +
                          BigIntegerFormatter::FormatWithSuffix(Record::Value()));
    SetText(card.Cost, BigIntegerFormatter::FormatWithSuffix(Record::UpgradeCost()));
}

#define VT_DEFINE_UISET(Name, lower, Family, Voice, Own)                                  \
    void UIManager::Name##UISet() {                                                       \
        CardUISet<Model##Name>({Name##MaskImage, Name##LVLUPImage, Name##LVL, Name##Cost, \
                                Name##CostImage, Name##Button});                          \
    }
VANTOOLA_KINDS(VT_DEFINE_UISET)
#undef VT_DEFINE_UISET

void UIManager::LVLUPParticle(const std::string& value) {
    const auto kind = KindFromName(value);
    if (!kind) return;
    switch (*kind) {
#define VT_LVLUP_CASE(Name, lower, Family, Voice, Own) \
    case AnimalKind::Name:                             \
        Fire(Name##LVLUPImage, "run");                 \
        break;
        VANTOOLA_KINDS(VT_LVLUP_CASE)
#undef VT_LVLUP_CASE
    }
}

// ---- Sound and vibration settings ----------------------------------------------------------

void UIManager::ShowSound(Sprite* picture) {
    SetPicture(MainMenuSound, picture);
    SetPicture(PauseMenuSound, picture);
}

void UIManager::ShowVibrate(Sprite* picture) {
    SetPicture(MainMenuVibrate, picture);
    SetPicture(PauseMenuVibrate, picture);
}

void UIManager::PlayBackgroundSounds() {
    auto* audio = FindObjectOfType<AudioManager>();
    if (!audio) return;
    audio->Play("Main");
    audio->Play("Run");
    audio->Play("jungle");
}

void UIManager::VibrateANDSoundSetter() {
    VibrateCheckOnLoad();
    SounCheckOnLoad();
}

void UIManager::VibrateCheckOnLoad() {
    PreferenceStore& prefs = Device::Prefs();
    if (!prefs.HasKey(PrefsKeys::Vibrate)) {
        ShowVibrate(VibrateOn);
        GameManager::Vibrate = true;
        prefs.SetInt(PrefsKeys::Vibrate, 1);
        return;
    }
    const int32_t stored = prefs.GetInt(PrefsKeys::Vibrate);
    if (stored == 1) {
        ShowVibrate(VibrateOn);
        GameManager::Vibrate = true;
    } else if (stored == 0) {
        ShowVibrate(VibrateOff);
        GameManager::Vibrate = false;
    } else {
        WarnNotAFlag(PrefsKeys::Vibrate, stored);
    }
}

void UIManager::SounCheckOnLoad() {
    PreferenceStore& prefs = Device::Prefs();
    if (!prefs.HasKey(PrefsKeys::Sound)) {
        ShowSound(SoundOn);
        GameManager::Sounds = true;
        PlayBackgroundSounds();
        prefs.SetInt(PrefsKeys::Sound, 1);
        prefs.SetInt(PrefsKeys::SoundRun, 1);
        return;
    }
    const int32_t stored = prefs.GetInt(PrefsKeys::Sound);
    if (stored == 1) {
        ShowSound(SoundOn);
        GameManager::Sounds = true;
        PlayBackgroundSounds();
        // The next switch can only be a switch-off, which stores 1 before a switch-on reads it.
        prefs.SetInt(PrefsKeys::SoundRun, 0);
    } else if (stored == 0) {
        ShowSound(SoundOff);
        GameManager::Sounds = false;
        prefs.SetInt(PrefsKeys::SoundRun, 0);
    } else {
        WarnNotAFlag(PrefsKeys::Sound, stored);
    }
}

void UIManager::VibrateSwitch() {
    PreferenceStore& prefs = Device::Prefs();
    if (GameManager::Vibrate) {
        ShowVibrate(VibrateOff);
        GameManager::Vibrate = false;
        prefs.SetInt(PrefsKeys::Vibrate, 0);
    } else {
        ShowVibrate(VibrateOn);
        GameManager::Vibrate = true;
        prefs.SetInt(PrefsKeys::Vibrate, 1);
    }
}

void UIManager::SoundsSwitch() {
    PreferenceStore& prefs = Device::Prefs();
    auto* audio = FindObjectOfType<AudioManager>();
    if (GameManager::Sounds) {
        // Off is a mute: the background sounds run on silently.
        ShowSound(SoundOff);
        GameManager::Sounds = false;
        prefs.SetInt(PrefsKeys::Sound, 0);
        prefs.SetInt(PrefsKeys::SoundRun, 1);
        if (audio) audio->MuteOn();
        return;
    }
    ShowSound(SoundOn);
    GameManager::Sounds = true;
    prefs.SetInt(PrefsKeys::Sound, 1);
    const int32_t soundRun = prefs.GetInt(PrefsKeys::SoundRun);
    if (soundRun == 0) {
        // Never started in this scene (loaded off): start them now.
        Log::Debug("11111111");
        if (audio) audio->MuteOff();
        PlayBackgroundSounds();
    } else if (soundRun == 1) {
        if (audio) audio->MuteOff();
    }
}

}  // namespace vt
