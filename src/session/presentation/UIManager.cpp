#include "session/presentation/UIManager.h"

#include <glm/geometric.hpp>

#include "kinds/StoredKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Statics.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "progression/BigIntegerFormatter.h"
#include "progression/ModelRecords.h"
#include "session/game/GameManager.h"
#include "session/presentation/AudioManager.h"

namespace vt {
namespace {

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

// The best distance as the menus show it; a stored value that is not metres counts as 0 (and
// stays stored until a run beats it).
static int32_t BestDistance(bool warn = false) {
    // A warning is logged only on request, so that the repeated reads for the texts stay quiet
    // about the same bad value.
    const Loaded<int32_t> best = Load(Device::Prefs(), StoredKeys::bestDistanse, warn);
    return best.ok() ? best.value : 0;
}

// ---- HUD and menus -------------------------------------------------------------------------

void UIManager::Awake() {
    BestDistance(true);  // the one load of the best distance that speaks about a bad value
    DistanceFloat = 0;   // Distance keeps the last run's metres until the next run counts
    Store(Device::Prefs(), StoredKeys::SoundRun, 0);
    Invoke(&UIManager::VibrateANDSoundSetter, 0.1f);
    // The last run reaches the best distance here even if it never opened the retry panel.
    setDistancePrefs();
    SetText(MainMenuDistance, Metres(BestDistance()));
    UISets();
}

void UIManager::Update() {
    if (GameManager::IsStart) distanceManager();
}

void UIManager::setDistancePrefs() {
    PreferenceStore& prefs = Device::Prefs();
    const Loaded<int32_t> best = Load(prefs, StoredKeys::bestDistanse, false);
    // An absent value is replaced even by a distance of 0, while an unreadable one counts as 0 and
    // gives way only to a longer run. With 120 stored, a run of 120 m returns here and one of 121
    // m is written.
    if (best.found != Found::Absent && (best.ok() ? best.value : 0) >= Distance) return;
    Store(prefs, StoredKeys::bestDistanse, Distance);
}

void UIManager::distanceManager() {
    if (!GameManager::IsStart) return;
    if (!Player) return;
    // The ridden animal while mounted, the rider itself in flight.
    auto* body = Player->transform().root().gameObject().GetComponent<Rigidbody>();
    // The length of the whole velocity is used, so rising and falling add distance too. A root
    // without a rigid body counts as standing still.
    const float speed = body ? glm::length(body->velocity()) : 0.0f;
    // Two world units make one metre; game time, so a pause adds nothing.
    DistanceFloat += Time::deltaTime * speed * 0.5f;
    // The fractions stay in the float sum and only the copy is cut to whole metres. At 18 units
    // per second a frame of 1/60 s adds just 0.15 m, which would be lost if each frame were cut.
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
    GameManager::StoreCoin();
}

void UIManager::CatchCoinAnim(const std::string& value) {
    if (!CatchCoinAnimText) return;
    // The value comes as finished text and is shown as given, without any number formatting here.
    if (auto* t = CatchCoinAnimText->GetComponent<Text>()) t->text = "+" + value;
    Fire(CatchCoinAnimText, "run");
}

void UIManager::MainMenueActiver() {
    // Saving comes before the read below, so a record from the run just ended is already in the
    // menu text.
    setDistancePrefs();
    SetText(MainMenuDistance, Metres(BestDistance()));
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
    SetText(RetryMenuBestDistance, Metres(BestDistance()));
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
// Each kind in the list becomes one call, so a kind added there has its card drawn without a
// change here.
#define VT_CALL_UISET(Name, lower, Family, Voice, Own) Name##UISet();
    VANTOOLA_KINDS(VT_CALL_UISET)
#undef VT_CALL_UISET
}

// Draws one card from two answers, owned and affordable: the first drives the mask, the second the
// button, and both together pick the price tag. The balance is read at the time of the call, so
// the cards have to be drawn again after Coin changes.
template <class Record>
void UIManager::CardUISet(const Card& card) {
    const bool owned = Record::Bought();
    SetShown(card.MaskImage, !owned);
    // Written as not less than, so a balance exactly equal to the cost is enough.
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

// The braces fill Card by position, so the fields must stand in the order the struct declares
// them. Several have the same type, and swapping two of those would compile and draw into the
// wrong element.
#define VT_DEFINE_UISET(Name, lower, Family, Voice, Own)                                  \
    void UIManager::Name##UISet() {                                                       \
        CardUISet<Model##Name>({Name##MaskImage, Name##LVLUPImage, Name##LVL, Name##Cost, \
                                Name##CostImage, Name##Button});                          \
    }
VANTOOLA_KINDS(VT_DEFINE_UISET)
#undef VT_DEFINE_UISET

void UIManager::LVLUPParticle(const std::string& value) {
    // Text that names no kind is ignored. For the others the generated switch leads from the kind
    // to its own field, since the cards are separate members and not an array.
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
    // The main and the pause menu each have their own button for the setting; both are changed
    // together so that they agree.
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
    const Loaded<int32_t> stored = Load(prefs, StoredKeys::Vibrate);
    if (stored.found == Found::Absent) {
        // With nothing stored yet, vibration begins switched on, and the value written below sends
        // later loads down the other path.
        ShowVibrate(VibrateOn);
        GameManager::Vibrate = true;
        Store(prefs, StoredKeys::Vibrate, StoredKeys::Vibrate.firstRun);
        return;
    }
    // Anything but 0 or 1 leaves the setting as it was (the load said so).
    if (!stored.ok()) return;
    if (stored.value == 1) {
        ShowVibrate(VibrateOn);
        GameManager::Vibrate = true;
    } else {
        ShowVibrate(VibrateOff);
        GameManager::Vibrate = false;
    }
}

void UIManager::SounCheckOnLoad() {
    PreferenceStore& prefs = Device::Prefs();
    const Loaded<int32_t> stored = Load(prefs, StoredKeys::Sound);
    if (stored.found == Found::Absent) {
        ShowSound(SoundOn);
        GameManager::Sounds = true;
        PlayBackgroundSounds();
        Store(prefs, StoredKeys::Sound, StoredKeys::Sound.firstRun);
        // The background sounds have just been asked to start, so a later switch-on has only to
        // lift the mute.
        Store(prefs, StoredKeys::SoundRun, 1);
        return;
    }
    // An unreadable setting changes neither the flag nor the pictures and starts no sound.
    if (!stored.ok()) return;
    if (stored.value == 1) {
        ShowSound(SoundOn);
        GameManager::Sounds = true;
        PlayBackgroundSounds();
        // The next switch can only be a switch-off, which stores 1 before a switch-on reads it.
        Store(prefs, StoredKeys::SoundRun, 0);
    } else {
        ShowSound(SoundOff);
        GameManager::Sounds = false;
        // This load starts no background sound; the 0 makes the first switch-on do it.
        Store(prefs, StoredKeys::SoundRun, 0);
    }
}

void UIManager::VibrateSwitch() {
    PreferenceStore& prefs = Device::Prefs();
    // The flag in memory decides the direction, not the stored value, so a switch also replaces an
    // unreadable entry with 0 or 1.
    if (GameManager::Vibrate) {
        ShowVibrate(VibrateOff);
        GameManager::Vibrate = false;
        Store(prefs, StoredKeys::Vibrate, 0);
    } else {
        ShowVibrate(VibrateOn);
        GameManager::Vibrate = true;
        Store(prefs, StoredKeys::Vibrate, 1);
    }
}

void UIManager::SoundsSwitch() {
    PreferenceStore& prefs = Device::Prefs();
    auto* audio = FindObjectOfType<AudioManager>();
    if (GameManager::Sounds) {
        // Off is a mute: the background sounds run on silently.
        ShowSound(SoundOff);
        GameManager::Sounds = false;
        Store(prefs, StoredKeys::Sound, 0);
        Store(prefs, StoredKeys::SoundRun, 1);
        if (audio) audio->MuteOn();
        return;
    }
    ShowSound(SoundOn);
    GameManager::Sounds = true;
    // Has to be stored before the sounds are started below: Play reads this entry for each name
    // and would start nothing while it still held 0.
    Store(prefs, StoredKeys::Sound, 1);
    const Loaded<int32_t> soundRun = Load(prefs, StoredKeys::SoundRun, false);
    if (soundRun.ok() && soundRun.value == 0) {
        // Never started in this scene (loaded off): start them now.
        Log::Debug("11111111");
        // The surviving audio manager can still be muted from an earlier scene, and sounds started
        // on muted sources would run unheard.
        if (audio) audio->MuteOff();
        PlayBackgroundSounds();
    } else if (soundRun.ok() && soundRun.value == 1) {
        if (audio) audio->MuteOff();
    }
}

}  // namespace vt
