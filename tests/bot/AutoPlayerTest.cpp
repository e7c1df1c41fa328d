// The autopilot plays the real game scene with a player's input only: it starts runs, jumps,
// catches, shops and retries, and reports each run.
#include <gtest/gtest.h>

#include "GameSceneFixture.h"
#include "actors/herd/AnimalController.h"
#include "actors/herd/AnimalGenerator.h"
#include "actors/riders/PlayerController.h"
#include "bot/AutoPlayer.h"
#include "platform/device/Device.h"
#include "platform/physics/Collider.h"
#include "progression/ModelRecords.h"
#include "session/game/GameManager.h"

namespace vt::bot {
namespace {

struct Autopilot : test::GameSceneFixture {
    // Frames until the autopilot has finished its runs (or a limit far beyond them).
    AutoPlayer& Play(int runs, int maxFrames = 60 * 600) {
        return PlayUntil(
            runs, [] { return false; }, maxFrames);
    }
    // The same, stopping early once `done` holds.
    template <class Pred>
    AutoPlayer& PlayUntil(int runs, Pred done, int maxFrames = 60 * 600) {
        if (!bot) {
            AppOptions o;
            o.autoplay = true;
            AutopilotOptions pilot;
            pilot.runs = runs;
            bot = std::make_unique<AutoPlayer>(o, pilot);
        }
        for (int n = 0; n < maxFrames && !bot->finished() && !done(); ++n, ++frame) {
            bot->BeforeFrame(*world, frame);
            world->Step(kFrame);
        }
        return *bot;
    }
    std::unique_ptr<AutoPlayer> bot;
    int frame = 0;
};

TEST_F(Autopilot, PlaysRunsAndRetriesAndTheStoreKeepsWhatItEarned) {
    AutoPlayer& player = Play(3);
    ASSERT_TRUE(player.finished());
    ASSERT_EQ(player.runs().size(), 3u);
    int catches = 0;
    BigInteger earned(0);
    for (const RunRecord& r : player.runs()) {
        EXPECT_GE(r.jumps, 1);
        catches += r.catches;
        earned += r.coinsEarned;
    }
    EXPECT_GT(catches, 0);
    EXPECT_GT(earned, BigInteger(2)) << "more than the first jumps of three runs";
    // Three retries: the scene has started four times, and the balance went to the store.
    EXPECT_EQ(prefs().GetInt("GamePlayedCounter"), 4);
    EXPECT_EQ(prefs().GetString("coin"), GameManager::Coin.ToString());

    DumpValue dump;
    player.Report(dump);
    ASSERT_EQ(dump["autoplay"]["runs"].size(), 3u);
    EXPECT_EQ(dump["autoplay"]["summary"]["runs"], 3);
    const auto* heap =
        std::get_if<uint64_t>(&dump["autoplay"]["runs"][2]["memory"]["heapBytes"].variant());
    ASSERT_TRUE(heap);
    EXPECT_GT(*heap, 0u);
}

TEST_F(Autopilot, SpendsItsCoinsInTheShopBeforeTheNextRun) {
    // A balance that covers a zebra: the shop's best buy at first-launch prices.
    prefs().SetString("coin", "30");
    Relaunch();
    AutoPlayer& player = Play(1);
    ASSERT_EQ(player.runs().size(), 1u);
    EXPECT_GE(player.runs()[0].purchases, 1);
    EXPECT_TRUE(ModelZebra::zebraBought);
    EXPECT_EQ(prefs().GetInt("zebraBought"), 1);
}

TEST_F(Autopilot, JumpsOffAMountPressedAgainstSomethingWithNothingToAim) {
    prefs().SetInt("gameRunCounter", 6);  // past the tutorial
    Relaunch();
    auto& rider = Get<PlayerController>();
    auto riding = [&] {
        return GameManager::IsStart && rider.transform().parent() && !rider.PlayerOnAir;
    };
    PlayUntil(1, riding);
    ASSERT_TRUE(riding());
    // Alone on the track, and a wall that is no obstacle right in front: the mount runs nowhere.
    Get<AnimalGenerator>().gameObject().SetActive(false);
    GameObject* mount = &rider.transform().root().gameObject();
    for (Behaviour* b : world->behaviours())
        if (auto* a = dynamic_cast<AnimalController*>(b); a && &a->gameObject() != mount)
            world->Destroy(a->gameObject());
    GameObject& wall = world->CreateObject("Boards");
    Vector3 at = mount->transform().position();
    wall.transform().SetPosition(at + Vector3(0, 1, 3));
    wall.AddComponent<BoxCollider>().size = {30, 4, 1};
    PlayUntil(
        1, [&] { return rider.PlayerOnAir; }, 60 * 4);
    EXPECT_TRUE(rider.PlayerOnAir) << "jumped off within four seconds";
    EXPECT_LT(mount->transform().position().z - at.z, 3) << "the mount was held up";
}

}  // namespace
}  // namespace vt::bot
