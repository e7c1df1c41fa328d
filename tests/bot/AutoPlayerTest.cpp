// The autopilot plays the real game scene with a player's input only: it starts runs, jumps,
// catches, shops and retries, and reports each run.
#include <gtest/gtest.h>

#include "GameSceneFixture.h"
#include "bot/AutoPlayer.h"
#include "session/game/GameManager.h"
#include "platform/device/Device.h"
#include "progression/ModelRecords.h"

namespace vt::bot {
namespace {

struct Autopilot : test::GameSceneFixture {
    // Frames until the autopilot has finished its runs (or a limit far beyond them).
    AutoPlayer& Play(int runs, int maxFrames = 60 * 600) {
        AppOptions o;
        o.autoplay = true;
        o.autoplayRuns = runs;
        bot = std::make_unique<AutoPlayer>(o);
        for (int frame = 0; frame < maxFrames && !bot->finished(); ++frame) {
            bot->BeforeFrame(*world, frame);
            world->Step(kFrame);
        }
        return *bot;
    }
    std::unique_ptr<AutoPlayer> bot;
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
    const auto* heap = std::get_if<uint64_t>(&dump["autoplay"]["runs"][2]["memory"]["heapBytes"].variant());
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

}  // namespace
}  // namespace vt::bot
