/*
 * Drives the HUD and the game manager in a headless scene and checks what they leave behind: card
 * texts and sprites, panel states, the stored best distance and the analytics event at a run's
 * end. Each test calls Boot first, and the distance tests then start a run through RunAt. Run
 * state sits in statics, such as Distance and IsStart, which the script fixture resets for each
 * test. Card tests write those statics directly and call UISets to redraw without stepping a
 * frame.
 */
#include <gtest/gtest.h>

#include "kinds/StoredKeys.h"
#include "platform/physics/Rigidbody.h"
#include "session/game/FlowScene.h"
#include "session/game/GameManager.h"
#include "support/ScriptFixture.h"

using namespace vt;
using vt::test::FlowArt;
using vt::test::ScriptFixture;

namespace {

// The rider sits on an animal: the root's body is the one measured.
void SceneWithRider(World& w) {
    test::FlowSceneOptions o;
    o.extra = [](World&) {
        GameObject& animal = GameObject::Create("Animal");
        animal.AddComponent<Rigidbody>();
        GameObject& rider = GameObject::Create("Player");
        rider.transform().SetParent(&animal.transform());
        // The lookup is by name, so the scene builder must have created the UIManager object
        // before it calls this hook.
        GameObject::Find("UIManager")->GetComponent<UIManager>()->Player = &rider;
    };
    test::BuildFlowScene(w, o);
}

struct UIManagerTest : ::testing::Test, ScriptFixture {
    // 0.2 s is 12 frames of 1/60 s, enough for Start and for the settings the HUD loads 0.1 s in,
    // so values a test sets afterwards are not overwritten by that load.
    void Boot() {
        Launch(SceneWithRider);
        Seconds(0.2f);
    }
    UIManager& ui() { return Get<UIManager>(); }
    GameManager& gm() { return Get<GameManager>(); }
    std::string TextOf(const std::string& name) { return Object(name).GetComponent<Text>()->text; }
    // Metres gathered in the 12 frames after StartGame are dropped by the final reset, so a test
    // counts from zero at a steady speed.
    void RunAt(float unitsPerSecond) {
        Object("Animal").GetComponent<Rigidbody>()->SetVelocity({0, 0, unitsPerSecond});
        gm().StartGame();
        Seconds(0.2f);
        ASSERT_TRUE(GameManager::IsStart);
        UIManager::DistanceFloat = 0;
    }
};

TEST_F(UIManagerTest, CardsShowTheFourLooks) {
    Boot();
    FlowArt& art = FlowArt::Get();
    struct Case {
        bool owned;
        int coins;
        bool mask;
        Sprite* tag;
        bool interactable;
    };
    // The cost is 25, so 24 and 25 coins straddle the limit: having exactly the cost is enough.
    // Ownership picks the mask and the buy or upgrade sprite, coins pick the active look.
    const Case cases[] = {{false, 24, true, &art.BuyDeactive, false},
                          {false, 25, true, &art.BuyActive, true},
                          {true, 24, false, &art.UpgradeDeactive, false},
                          {true, 25, false, &art.UpgradeActive, true}};
    for (const Case& c : cases) {
        ModelZebra::zebraBought = c.owned;
        GameManager::Coin = BigInteger(c.coins);
        ui().UISets();
        const SCOPED_TRACE(std::string(c.owned ? "owned" : "not owned") + ", " +
                           std::to_string(c.coins));
        EXPECT_EQ(Object("ZebraMaskImage").activeSelf(), c.mask);
        EXPECT_EQ(Object("ZebraCostImage").GetComponent<Image>()->sprite, c.tag);
        EXPECT_EQ(Object("ZebraButton").GetComponent<Button>()->interactable, c.interactable);
        EXPECT_EQ(TextOf("ZebraLVL"), "LVL 1  |  10");
        EXPECT_EQ(TextOf("ZebraCost"), "25");
    }
}

TEST_F(UIManagerTest, FirstStartCardsAndTheLevelInFullDigits) {
    Boot();
    EXPECT_FALSE(Object("BuffaloMaskImage").activeSelf());
    EXPECT_EQ(Object("BuffaloCostImage").GetComponent<Image>()->sprite,
              &FlowArt::Get().UpgradeDeactive);
    EXPECT_FALSE(Object("BuffaloButton").GetComponent<Button>()->interactable);
    EXPECT_EQ(TextOf("BuffaloLVL"), "LVL 1  |  1");
    EXPECT_EQ(TextOf("BuffaloCost"), "7");
    // Values are shortened by thousands: the first-run value 350000000000000 is 350 times 10^12,
    // shown as 350Q, and the cost 20000000000000000 is 20 times 10^15, shown as 20a.
    EXPECT_EQ(TextOf("EflammaLVL"), "LVL 1  |  350Q");
    EXPECT_EQ(TextOf("EflammaCost"), "20a");
    // The level is too big for 32 bits and must still appear digit by digit, unlike the value
    // beside it.
    ModelEflamma::eflammaLVL = *BigInteger::Parse("123456789012345");
    ui().UISets();
    EXPECT_EQ(TextOf("EflammaLVL"), "LVL 123456789012345  |  350Q");
}

TEST_F(UIManagerTest, LevelUpAnimationMatchesTheExactKindName) {
    Boot();
    auto fired = [&](const char* kind) {
        return Object(std::string(kind) + "LVLUPImage").GetComponent<Animator>()->fired.size();
    };
    // A wrong case or an extra letter must fire nothing; only the whole name selects an image.
    ui().LVLUPParticle("zebra");
    ui().LVLUPParticle("Zebras");
    EXPECT_EQ(fired("Zebra"), 0u);
    ui().LVLUPParticle("Zebra");
    ui().LVLUPParticle("Gispiculus");
    EXPECT_EQ(fired("Zebra"), 1u);
    EXPECT_EQ(fired("Gispiculus"), 1u);
    EXPECT_EQ(fired("Giraffe"), 0u);
}

TEST_F(UIManagerTest, CoinPopUpAndMenuPanels) {
    Boot();
    EXPECT_EQ(TextOf("MainMenuDistance"), "0m");
    EXPECT_EQ(prefs().GetInt(StoredKeys::bestDistanse.name), 0);
    ui().CatchCoinAnim("25");
    EXPECT_EQ(TextOf("CatchCoinAnimText"), "+25");
    EXPECT_EQ(Object("CatchCoinAnimText").GetComponent<Animator>()->fired,
              std::vector<std::string>{"run"});
    ui().RetryMenueActiver();
    EXPECT_TRUE(Object("RetryMenu").activeSelf());
    ui().RetryMenueDeactiver();
    EXPECT_FALSE(Object("RetryMenu").activeSelf());
    // Closing the menu first makes the last check depend on MainMenueActiver, not on the state
    // left by Boot.
    ui().MainMenueDeactiver();
    ui().MainMenueActiver();
    EXPECT_TRUE(Object("MainMenu").activeSelf());
}

TEST_F(UIManagerTest, BestDistanceOnlyEverGrows) {
    Boot();
    prefs().SetInt(StoredKeys::bestDistanse.name, 10);
    struct Case {
        int run;
        int best;
        bool written;
    };
    // An equal or shorter run must not touch the store; only 11 against 10 costs one write. The
    // best carries over from row to row, so the record-breaking row comes last.
    for (Case c : {Case{10, 10, false}, Case{5, 10, false}, Case{11, 11, true}}) {
        UIManager::Distance = c.run;
        const int writes = prefs().writes;
        ui().RetryMenueActiver();
        EXPECT_EQ(prefs().GetInt(StoredKeys::bestDistanse.name), c.best) << c.run;
        EXPECT_EQ(prefs().writes, writes + (c.written ? 1 : 0)) << c.run;
        EXPECT_EQ(TextOf("RetryMenuDistance"), std::to_string(c.run) + "m");
        EXPECT_EQ(TextOf("RetryMenuBestDistance"), std::to_string(c.best) + "m");
    }
}

TEST_F(UIManagerTest, DistanceFollowsGameTimeThroughPauseAndSlowMotion) {
    Boot();
    RunAt(10);  // 5 metres a second
    Seconds(1);
    EXPECT_NEAR(UIManager::DistanceFloat, 5, 0.01);
    // Sixty float steps may end just below or above 5, and whole metres are cut off, so 4.9999
    // gives 4 and 5.0001 gives 5.
    EXPECT_EQ(UIManager::Distance, 4 + (UIManager::DistanceFloat >= 5));
    EXPECT_EQ(TextOf("InGameMenuDistance"), std::to_string(UIManager::Distance) + "m");

    gm().Pause();
    Seconds(1);
    EXPECT_NEAR(UIManager::DistanceFloat, 5, 0.01);

    gm().UnPause();
    Time::timeScale = 0.4f;  // the rider's slow motion
    Seconds(1);
    // One real second at scale 0.4 adds 0.4 times 5, or 2 metres, to the 5 already run.
    EXPECT_NEAR(UIManager::DistanceFloat, 7, 0.01);
    Time::timeScale = 1;

    gm().GameOver();  // a fall clears the run flag: the count freezes
    Seconds(1);
    EXPECT_NEAR(UIManager::DistanceFloat, 7, 0.01);
    EXPECT_EQ(TextOf("PauseMenuDistance"), TextOf("InGameMenuDistance"));
}

TEST_F(UIManagerTest, RunEndReportsWholeMetresAndTheNextSceneKeepsTheBest) {
    Boot();
    // Half the body's speed is counted, and 12.9 must be cut to 12, not rounded to 13.
    RunAt(25.8f);  // 12.9 metres in a second
    Seconds(1);
    EXPECT_EQ(UIManager::Distance, 12);
    EXPECT_EQ(TextOf("InGameMenuDistance"), "12m");
    gm().Pause();
    gm().ReStart();  // left from the pause menu, before any fall
    EXPECT_EQ(analytics().events.back().name, "level_end");
    EXPECT_EQ(analytics().events.back().params.at("meter"), 12);
    Frames(1);
    Time::timeScale = 1;  // the reloaded rider's start step
    Frames(1);
    // The running count starts again, while the static Distance keeps the last run's 12 across the
    // reload.
    EXPECT_EQ(UIManager::DistanceFloat, 0);
    EXPECT_EQ(UIManager::Distance, 12);
    EXPECT_EQ(prefs().GetInt(StoredKeys::bestDistanse.name), 12);
    EXPECT_EQ(TextOf("MainMenuDistance"), "12m");
}

TEST_F(UIManagerTest, AQuickFallReportsZeroMetres) {
    Boot();
    RunAt(0);
    gm().ReStart();
    // A run without movement must still send the parameter, since at() throws when the key is
    // absent.
    EXPECT_EQ(analytics().events.back().params.at("meter"), 0);
}

}  // namespace
