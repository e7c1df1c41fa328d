#pragma once
// The autopilot: plays the game as a good player would, with a player's input only (presses,
// releases, horizontal moves, clicks on buttons), reading the scene to decide. It starts runs,
// holds while riding, steers clear of obstacles and valley edges, jumps before the mount turns
// wild or meets trouble, catches the best animal in reach, shops between runs and retries.
// Per-run figures go into the state dump under "autoplay".
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bot/AutopilotOptions.h"
#include "bot/FrameClock.h"
#include "bot/MemoryProbe.h"
#include "bot/PlayTrace.h"
#include "bot/TrackView.h"
#include "platform/app/App.h"
#include "platform/math/BigInteger.h"

namespace vt::bot {

struct RunRecord {
    int32_t distance = 0;    // whole metres, as the game counts them
    BigInteger coinsEarned;  // paid by jumps during the run
    BigInteger balance;      // at the end of the run
    int jumps = 0;
    int catches = 0;
    int purchases = 0;       // made in the menu before the run
    float gameSeconds = 0;   // from the start button to the fall
    std::string endedWhile;  // "riding", "flying" or "mounting"
    MemorySample memory;     // just after the restart that follows the run
};

class AutoPlayer : public FrameDriver {
public:
    explicit AutoPlayer(const AppOptions& options, const AutopilotOptions& pilot = {});
    static std::unique_ptr<FrameDriver> Make(const AppOptions& options,
                                             const AutopilotOptions& pilot);

    void BeforeFrame(World& world, int frame) override;
    bool finished() const override;
    void Report(DumpValue& dump) const override;

    const std::vector<RunRecord>& runs() const { return runs_; }

private:
    enum class Phase { Menu, Shopping, Starting, Running, Ended };

    void Menu(World& world, int frame);
    void Shop(int frame);
    void Run(World& world, int frame);
    void Ride(int frame);
    void Fly(int frame);
    void EndRun();
    void Ended(World& world, int frame);

    void Click(const std::string& target, int frame, int settleFrames = 3);
    void Press();
    void Release();
    bool Waiting(int frame) const { return frame < waitUntil_; }

    int runsWanted_ = 0;
    PlayTrace trace_;
    FrameClock clock_;
    Phase phase_ = Phase::Menu;
    TrackView view_;
    int sceneLoads_ = -1;
    int waitUntil_ = 0;
    int phaseFrames_ = 0;
    bool held_ = false;
    int pendingClickRelease_ = -1;
    Vector2 clickAt_{0, 0};

    // The run under way.
    RunRecord current_;
    BigInteger startBalance_;
    float startTime_ = 0;
    int menuPurchases_ = 0;
    BigInteger coinsBeforeClick_;
    bool shopStalled_ = false;
    bool wasFlying_ = false;
    bool wasMounting_ = false;
    float mountStart_ = 0;
    bool glowedThisFlight_ = false;
    int lastPlanFrame_ = -100;
    float steerYaw_ = 0;  // radians
    Ref<GameObject> aimTarget_;
    // Where the mount last was more than a unit from, and since when.
    Ref<GameObject> stuckMount_;
    Vector3 stuckAt_{0, 0, 0};
    float stuckSince_ = 0;

    std::vector<RunRecord> runs_;
};

}  // namespace vt::bot
