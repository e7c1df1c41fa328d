#include "session/game/GameManager.h"

#include "kinds/Pace.h"
#include "kinds/StoredKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Statics.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "progression/ModelRecords.h"
#include "session/presentation/AudioManager.h"
#include "session/presentation/CameraFollow.h"
#include "session/presentation/UIManager.h"

namespace vt {
namespace {

AudioManager* Audio() { return FindObjectOfType<AudioManager>(); }

// The main camera's filter muffles the world while the run is paused or lost.
void SetLowPass(bool on) {
    Camera* camera = Camera::main();
    if (!camera) return;
    if (auto* filter = camera->gameObject().GetComponent<AudioLowPassFilter>())
        filter->enabled = on;
}
}  // namespace

UIManager* GameManager::ui() const {
    return uIManager ? uIManager->GetComponent<UIManager>() : nullptr;
}

void GameManager::Start() {
    TutorialPlayed = false;
    TutorialPlayedAndEnd = false;
    IsStart = false;
    uIManager = GameObject::Find("UIManager");

    PreferenceStore& prefs = Device::Prefs();
    unreadCoinKeptAt_.reset();
    Loaded<BigInteger> coin = Load(prefs, StoredKeys::coin);
    if (coin.ok()) {
        Coin = std::move(coin.value);
    } else if (coin.found == Found::Unusable) {
        // Played from the balance in memory; the stored text is only replaced by a real change.
        unreadCoinKeptAt_ = Coin;
    } else {
        Store(prefs, StoredKeys::coin, Coin);
    }
    const Loaded<int32_t> runs = Load(prefs, StoredKeys::gameRunCounter);
    if (runs.ok()) {
        GameRunCounter = runs.value;
    } else if (runs.found == Found::Absent) {
        Store(prefs, StoredKeys::gameRunCounter, StoredKeys::gameRunCounter.firstRun);
    }
    if (GameRunCounter > 5) TutorialPlayedAndEnd = true;

    if (AudioManager* audio = Audio()) {
        audio->StopAll();
        // On a fresh launch Sounds is still false here; the settings load starts the music.
        if (Sounds) {
            audio->Play("Main");
            audio->Play("jungle");
        }
    }
    if (UIManager* u = ui()) {
        u->CoinUISet();
        u->UISets();
    }
}

void GameManager::StartGame() {
    if (UIManager* u = ui()) {
        u->MainMenueDeactiver();
        u->InGameMenueActiver();
    }
    Invoke(&GameManager::StartSeter, 0.1f);
}

void GameManager::StartSeter() {
    Device::Analytics().Report("level_start");
    IsStart = true;
    if (Sounds)
        if (AudioManager* audio = Audio()) audio->Play("Run");
    SetLowPass(false);
    CameraFollow::LookAt = false;
    if (GameRunCounter <= 5) {
        if (UIManager* u = ui()) u->PressAndHoldOn();
        if (TutorialBuffalo) TutorialBuffalo->SetActive(true);
    }
}

void GameManager::Pause() {
    if (UIManager* u = ui()) {
        u->PauseMenueActiver();
        u->InGameMenueDeactiver();
    }
    IsPause = true;
    Pace::Paused();
    if (AudioManager* audio = Audio()) audio->Pause();
    SetLowPass(true);
}

void GameManager::UnPause() {
    if (UIManager* u = ui()) {
        u->PauseMenueDeactiver();
        u->InGameMenueActiver();
    }
    // Scheduled before time runs again, so it fires 0.1 s after the resume: the tap that
    // resumed the game is not taken as a jump.
    Invoke(&GameManager::unPauseDelay, 0.1f);
    Pace::Normal();
    if (AudioManager* audio = Audio()) audio->UnPause();
    SetLowPass(false);
}

void GameManager::unPauseDelay() { IsPause = false; }

void GameManager::GameOver() { IsStart = false; }

void GameManager::Add(BigInteger value) {
    Coin = Coin + value;
    if (UIManager* u = ui()) u->CoinUISet();
}

void GameManager::ReStart() {
    Device::Analytics().Report("level_end", {{"meter", UIManager::Distance}});
    StoreCoin();
    IsPause = false;
    SceneManager::LoadScene(0);
}

void GameManager::OnApplicationQuit() {
    Store(Device::Prefs(), StoredKeys::SoundRun, 0);
    Device::Analytics().Flush();
}

// ---- Purchases -----------------------------------------------------------------------------

template <class Record>
void GameManager::Buy() {
    // The price is always the cost from before the purchase.
    const BigInteger cost = Record::UpgradeCost();
    if ((Coin - cost).Sign() < 0) return;
    // The balance and the record are stored together: a kill between them must not lose the
    // coins paid and keep the old level.
    PreferenceBatch batch(Device::Prefs());
    UIManager* u = ui();
    if (u) u->LVLUPParticle(Record::Name());
    if (Record::Bought()) {
        Coin = Coin - cost;
        Record::Upgrade();
    } else {
        // A first purchase keeps level 1 and the cost, so the first upgrade costs the same.
        Record::Bought() = true;
        Coin = Coin - cost;
    }
    if (u) {
        u->CoinUISet();
        u->UISets();
    }
    Record::SetPrefs();
}

#define VT_DEFINE_BUY(Name, lower, Family, Voice, Own) \
    void GameManager::Buy##Name() { Buy<Model##Name>(); }
VANTOOLA_KINDS(VT_DEFINE_BUY)
#undef VT_DEFINE_BUY

void GameManager::StoreCoin() {
    if (unreadCoinKeptAt_ && *unreadCoinKeptAt_ == Coin) return;
    unreadCoinKeptAt_.reset();
    Store(Device::Prefs(), StoredKeys::coin, Coin);
}

void GameManager::Shop(int value) { Coin = Coin - BigInteger(static_cast<int32_t>(value)); }

}  // namespace vt
