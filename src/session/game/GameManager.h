#pragma once
// Controller of the game scene: the run flags every script reads, the coin balance, and the
// transitions of play (start, pause, resume, restart, quit). A restart reloads the scene, so the
// flags live in static fields that outlast it.
#include <cstdint>
#include <optional>
#include <string>

#include "kinds/AnimalKind.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Statics.h"
#include "platform/math/BigInteger.h"

namespace vt {

class UIManager;

class GameManager : public Behaviour {
public:
    // Scene data: the tutorial buffalo, inactive until a tutorial run starts.
    Ref<GameObject> TutorialBuffalo;

    // Run flags. Kept across scene reloads; the start step resets the ones it says.
    static inline bool IsStart = false;  // a run is in progress
    static inline bool IsPause = false;  // paused, and for 0.1 s after resuming
    static inline bool Vibrate = false;
    static inline bool Sounds = false;
    static inline BigInteger Coin{};           // 0
    static inline int32_t GameRunCounter = 0;  // tutorial runs completed; tutorial while <= 5
    static inline bool TutorialPlayed = false;
    static inline bool TutorialPlayedAndEnd = false;

    // The balance's save (the HUD's refresh and the restart). A stored balance the load could
    // not read stays in the store until the balance changes.
    static void StoreCoin();

    void Start() override;
    void OnApplicationQuit() override;

    void StartGame();
    void StartSeter();  // (sic): kept as spelled
    void Pause();
    void UnPause();
    void unPauseDelay();
    void GameOver();
    void Add(BigInteger value);
    void ReStart();

    // Purchases: buy a kind that is not owned, or upgrade one that is, when Coin covers the cost.
#define VT_DECLARE_BUY(Name, lower, Family, Voice, Own) void Buy##Name();
    VANTOOLA_KINDS(VT_DECLARE_BUY)
#undef VT_DECLARE_BUY
    // Plain deduction: no affordability test, no refresh, no save.
    void Shop(int value);

private:
    template <class Record>
    void Buy();
    UIManager* ui() const;

    Ref<GameObject> uIManager;  // the object named "UIManager"
    // Set by a load that could not read the stored balance: the balance it kept instead.
    static inline std::optional<BigInteger> unreadCoinKeptAt_;
    // Registered where declared: a relaunch puts each back, the dump prints each.
    [[maybe_unused]] static inline const bool registered_ =
        Statics::Register("GameManager", "IsStart", IsStart) &&
        Statics::Register("GameManager", "IsPause", IsPause) &&
        Statics::Register("GameManager", "Vibrate", Vibrate) &&
        Statics::Register("GameManager", "Sounds", Sounds) &&
        Statics::Register("GameManager", "Coin", Coin) &&
        Statics::Register("GameManager", "GameRunCounter", GameRunCounter) &&
        Statics::Register("GameManager", "TutorialPlayed", TutorialPlayed) &&
        Statics::Register("GameManager", "TutorialPlayedAndEnd", TutorialPlayedAndEnd) &&
        Statics::RegisterUndumped("GameManager", "unreadCoinKeptAt_", unreadCoinKeptAt_);
};

}  // namespace vt
