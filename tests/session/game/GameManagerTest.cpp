/*
 * Plays the game's flow from scene start to quit by calling the manager's button methods directly
 * and letting game time pass in between. After each step the tests look at what a player or the
 * next launch would find: visible menus, audio sources, static flags, stored preferences and
 * analytics events. Boot has to come before the button calls, because the balance, counters and
 * sound settings are read while the scene starts. Flags such as IsStart and the coin balance are
 * static and outlive a scene, so a test that boots several times clears them itself.
 */
#include <gtest/gtest.h>

#include "kinds/StoredKeys.h"
#include "session/game/FlowScene.h"
#include "session/game/GameManager.h"
#include "session/presentation/CameraFollow.h"
#include "support/ScriptFixture.h"

using namespace vt;
using vt::test::ScriptFixture;

namespace {

struct GameFlowTest : ::testing::Test, ScriptFixture {
    // Scene start, then the settings load 0.1 s later.
    void Boot() {
        Launch([](World& w) { test::BuildFlowScene(w); });
        // The wait is twice the load's delay, so the settings are in place by the time Boot
        // returns.
        Seconds(0.2f);
    }
    // Looks the manager up on every call, because a restart replaces the object and a kept
    // reference would still mean the old one.
    GameManager& gm() { return Get<GameManager>(); }
    bool Shown(const char* name) { return Object(name).activeSelf(); }
    // The first entry with this name wins. A name that is not in the list throws, so a misspelt
    // sound ends the test instead of passing as a silent one.
    AudioSource& Source(const char* name) {
        for (Sound& s : AudioManager::instance->sounds)
            if (s.name == name) return *s.source;
        throw std::runtime_error(name);
    }
    AudioLowPassFilter& LowPass() {
        return *Object("Main Camera").GetComponent<AudioLowPassFilter>();
    }
};

TEST_F(GameFlowTest, RunStartsOneTenthOfASecondAfterTheStartButton) {
    Boot();
    // Both values are set to the opposite of what a started run needs, so the checks at the end
    // show that the start itself changes them.
    LowPass().enabled = true;
    CameraFollow::LookAt = true;
    gm().StartGame();
    EXPECT_FALSE(Shown("MainMenu"));
    EXPECT_TRUE(Shown("InGameMenu"));
    Frames(3);
    EXPECT_FALSE(GameManager::IsStart);  // a tap here finds no run yet
    EXPECT_TRUE(analytics().events.empty());

    // The three frames above stayed inside the delay; this wait carries the run past it.
    Seconds(0.1f);
    EXPECT_TRUE(GameManager::IsStart);
    ASSERT_EQ(analytics().events.size(), 1u);
    EXPECT_EQ(analytics().events[0].name, "level_start");
    EXPECT_TRUE(analytics().events[0].params.empty());
    EXPECT_TRUE(Source("Run").isPlaying());
    EXPECT_FALSE(LowPass().enabled);
    EXPECT_FALSE(CameraFollow::LookAt);
}

TEST_F(GameFlowTest, TutorialRunsLastWhileTheCounterIsFiveOrLess) {
    struct Case {
        int counter;
        bool tutorial;
    };
    // Counter 0 is the case without a stored key, as the SetInt below is skipped for it. 5 and 6
    // lie on either side of the limit: 5 still shows the tutorial, 6 does not.
    for (Case c : {Case{0, true}, Case{5, true}, Case{6, false}}) {
        Device::ResetToDoubles();
        if (c.counter) prefs().SetInt(StoredKeys::gameRunCounter.name, c.counter);
        Boot();
        EXPECT_EQ(GameManager::GameRunCounter, c.counter);
        // The decision is already made at load: a counter of 6 marks the tutorial as played before
        // the start button is pressed.
        EXPECT_EQ(GameManager::TutorialPlayedAndEnd, !c.tutorial) << c.counter;
        EXPECT_FALSE(GameManager::TutorialPlayed);
        gm().StartGame();
        Seconds(0.2f);
        EXPECT_EQ(Shown("PressAndHoldTutorial"), c.tutorial) << c.counter;
        EXPECT_EQ(Shown("TutorialBuffalo"), c.tutorial) << c.counter;
        // The next case must begin like a new process. Without this, the flags and the scene of
        // the last case would carry over into it.
        world.reset();
        Statics::ResetAll();
    }
}

TEST_F(GameFlowTest, MusicAndRunSoundFollowTheSoundsFlag) {
    Launch([](World& w) { test::BuildFlowScene(w); });
    Frames(1);
    // A fresh process: Sounds is still false at scene start, the settings load starts them.
    EXPECT_FALSE(Source("Main").isPlaying());
    Seconds(0.2f);
    EXPECT_TRUE(Source("Main").isPlaying());
    EXPECT_TRUE(Source("jungle").isPlaying());

    // Setting the flag directly leaves the sources unmuted and the stored setting at 1, so a
    // silent Run can only come from the start step looking at the flag.
    GameManager::Sounds = false;
    Source("Run").Stop();  // the settings load started it with the background sounds
    gm().StartGame();
    Seconds(0.2f);
    EXPECT_TRUE(GameManager::IsStart);
    EXPECT_FALSE(Source("Run").isPlaying());
}

TEST_F(GameFlowTest, PauseStopsGameTimeAndTheResumingTapIsIgnoredForATenth) {
    Boot();
    gm().StartGame();
    Seconds(0.2f);
    gm().Pause();
    EXPECT_TRUE(Shown("PauseMenu"));
    EXPECT_FALSE(Shown("InGameMenu"));
    EXPECT_TRUE(GameManager::IsPause);
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(LowPass().enabled);
    EXPECT_TRUE(Source("Run").isPaused());
    EXPECT_TRUE(Source("Main").isPlaying());  // the menu music goes on

    // Frames go on for a second here, but at time scale 0 none of it counts as game time.
    const float pausedAt = Time::time;
    Seconds(1);
    EXPECT_EQ(Time::time, pausedAt);

    gm().UnPause();
    EXPECT_FALSE(Shown("PauseMenu"));
    EXPECT_TRUE(Shown("InGameMenu"));
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(LowPass().enabled);
    EXPECT_TRUE(Source("Run").isPlaying());
    // The game is visibly running again while IsPause still holds, which keeps the tap on the
    // resume button from also counting as a tap in the run.
    Frames(3);
    EXPECT_TRUE(GameManager::IsPause);
    Seconds(0.1f);
    EXPECT_FALSE(GameManager::IsPause);
    EXPECT_TRUE(GameManager::IsStart);
}

TEST_F(GameFlowTest, RestartReportsTheRunStoresCoinsAndReloads) {
    Boot();
    gm().StartGame();
    Seconds(0.2f);
    // Written straight to the static, so the store still has the old balance. Finding 42 there
    // later shows that ReStart saves before it reloads.
    GameManager::Coin = BigInteger(42);  // earned without a save yet
    UIManager::Distance = 37;
    gm().Pause();
    GameManager* before = &gm();
    gm().ReStart();
    EXPECT_FALSE(GameManager::IsPause);
    EXPECT_EQ(prefs().GetString(StoredKeys::coin.name), "42");
    ASSERT_EQ(analytics().events.size(), 2u);
    EXPECT_EQ(analytics().events[1].name, "level_end");
    EXPECT_EQ(analytics().events[1].params, (std::map<std::string, int32_t>{{"meter", 37}}));

    Time::timeScale = 1;  // the rider's start step does this in the game
    Frames(2);
    // The launch was the first load and the restart is the second.
    EXPECT_EQ(world->sceneLoads(), 2);
    EXPECT_NE(&gm(), before);
    EXPECT_FALSE(GameManager::IsStart);
    EXPECT_EQ(GameManager::Coin, BigInteger(42));
    EXPECT_EQ(Object("MainMenuCoin").GetComponent<Text>()->text, "42");
    EXPECT_TRUE(Shown("MainMenu"));
}

TEST_F(GameFlowTest, EarningShowsAndStoresTheBalance) {
    Boot();
    // The labels shorten 1250 to 1.2k, while the store keeps every digit, so nothing is lost at
    // the next launch.
    gm().Add(BigInteger(1250));
    for (const char* t : {"MainMenuCoin", "InGameMenuCoin", "PauseMenuCoin"})
        EXPECT_EQ(Object(t).GetComponent<Text>()->text, "1.2k") << t;
    EXPECT_EQ(prefs().GetString(StoredKeys::coin.name), "1250");
    // No run was started here, so this also shows that GameOver can be called without one and
    // leaves the flag false.
    gm().GameOver();
    EXPECT_FALSE(GameManager::IsStart);
}

TEST_F(GameFlowTest, QuitStoresSoundRunAndFlushesAnalytics) {
    Boot();
    // Boot started the background sounds, which set this key to 1; quitting has to clear it.
    EXPECT_EQ(prefs().GetInt(StoredKeys::SoundRun.name), 1);
    world->ApplicationQuit();
    EXPECT_EQ(prefs().GetInt(StoredKeys::SoundRun.name), 0);
    EXPECT_EQ(analytics().flushes, 1);
}

TEST_F(GameFlowTest, UnreadableStoredCoinsKeepTheBalanceAndAreQuoted) {
    // The comma makes the number unreadable. It must be stored before Boot, which is when the
    // balance is read.
    prefs().SetString(StoredKeys::coin.name, "12,500");
    prefs().SetInt(StoredKeys::gameRunCounter.name, 3);
    Boot();
    // The start step went on past the bad text.
    EXPECT_EQ(GameManager::GameRunCounter, 3);
    EXPECT_EQ(GameManager::Coin, BigInteger(0));
    EXPECT_EQ(Object("MainMenuCoin").GetComponent<Text>()->text, "0");
    int warnings = 0;
    for (const LogEntry& e : Log::Entries())
        if (e.level == LogLevel::Warning) {
            ++warnings;
            EXPECT_NE(e.text.find("\"12,500\""), std::string::npos) << e.text;
        }
    EXPECT_EQ(warnings, 1);
    // The text stays stored through the start's refresh and a restart, until the balance
    // changes; then the balance shown is the balance saved.
    EXPECT_EQ(prefs().GetString(StoredKeys::coin.name), "12,500");
    Get<GameManager>().ReStart();
    Frames(2);
    EXPECT_EQ(prefs().GetString(StoredKeys::coin.name), "12,500");
    // The unreadable text counted as 0, so adding 5 gives 5, and only this change of balance
    // replaces the old text.
    Get<GameManager>().Add(BigInteger(5));
    EXPECT_EQ(prefs().GetString(StoredKeys::coin.name), "5");
}

}  // namespace
