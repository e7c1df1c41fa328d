/*
 * Follows the sound and vibration switches through first launch, toggling and restart. A switch
 * has to keep three things in step: the static flag, the stored key and the button pictures in
 * both menus. SoundRun is stored beside them and is 1 once the background sounds have been started
 * in the current scene. It separates the two ways of switching on: with 1 the running sources are
 * only unmuted, with 0 they are started afresh. Restart goes through a real reload, which clears
 * SoundRun but keeps the audio sources.
 */
#include <gtest/gtest.h>

#include "kinds/StoredKeys.h"
#include "session/game/FlowScene.h"
#include "session/game/GameManager.h"
#include "support/ScriptFixture.h"

using namespace vt;
using vt::test::FlowArt;
using vt::test::ScriptFixture;

namespace {

struct SoundSettingsTest : ::testing::Test, ScriptFixture {
    void Boot() {
        Launch([](World& w) { test::BuildFlowScene(w); });
        Seconds(0.2f);
    }
    // A restart: the retry button's reload, then the settings load.
    void Restart() {
        Get<GameManager>().ReStart();
        // Covers both the reload, which takes effect in the next frames, and the settings load 0.1
        // s after it.
        Seconds(0.2f);
    }
    UIManager& ui() { return Get<UIManager>(); }
    // Works across a restart as well, since the audio manager and its sources outlive the reload.
    AudioSource& Source(const char* name) {
        for (Sound& s : AudioManager::instance->sounds)
            if (s.name == name) return *s.source;
        throw std::runtime_error(name);
    }
    // Null as long as nothing has given the button a picture.
    Sprite* Picture(const char* button) { return Object(button).GetComponent<Image>()->sprite; }
    void ExpectSoundPicture(Sprite& s) {
        EXPECT_EQ(Picture("MainMenuSound"), &s);
        EXPECT_EQ(Picture("PauseMenuSound"), &s);
    }
    void ExpectVibratePicture(Sprite& s) {
        EXPECT_EQ(Picture("MainMenuVibrate"), &s);
        EXPECT_EQ(Picture("PauseMenuVibrate"), &s);
    }
    // Switching on writes a debug line only when it starts the sounds afresh, so the count tells
    // which way was taken: 0 after an unmute, 1 after a start. Each line's text is checked on the
    // way.
    int DebugLines() {
        int n = 0;
        for (const LogEntry& e : Log::Entries())
            if (e.level == LogLevel::Debug) {
                EXPECT_EQ(e.text, "11111111");
                ++n;
            }
        return n;
    }
    static constexpr const char* kBackground[] = {"Main", "Run", "jungle"};
};

TEST_F(SoundSettingsTest, FirstLaunchTurnsBothOnAndStartsTheBackgroundSounds) {
    Launch([](World& w) { test::BuildFlowScene(w); });
    // One frame stops short of the load's delay and shows the state in between, which is why this
    // test does not use Boot.
    Frames(1);
    EXPECT_FALSE(prefs().HasKey(StoredKeys::Sound.name));
    EXPECT_EQ(prefs().GetInt(StoredKeys::SoundRun.name), 0);  // set-up
    Seconds(0.2f);
    EXPECT_TRUE(GameManager::Sounds);
    EXPECT_TRUE(GameManager::Vibrate);
    EXPECT_EQ(prefs().GetInt(StoredKeys::Sound.name), 1);
    EXPECT_EQ(prefs().GetInt(StoredKeys::SoundRun.name), 1);
    EXPECT_EQ(prefs().GetInt(StoredKeys::Vibrate.name), 1);
    ExpectSoundPicture(FlowArt::Get().SoundOn);
    ExpectVibratePicture(FlowArt::Get().VibrateOn);
    for (const char* s : kBackground) EXPECT_TRUE(Source(s).isPlaying()) << s;
}

TEST_F(SoundSettingsTest, OffAndOnInOneSceneMutesAndUnmutesWithoutRestarting) {
    Boot();
    const uint32_t serial = Source("Main").playSerial();
    ui().SoundsSwitch();
    EXPECT_FALSE(GameManager::Sounds);
    EXPECT_EQ(prefs().GetInt(StoredKeys::Sound.name), 0);
    // Still 1 although the sound is off: the sources keep running muted, so switching on again has
    // nothing to start.
    EXPECT_EQ(prefs().GetInt(StoredKeys::SoundRun.name), 1);
    ExpectSoundPicture(FlowArt::Get().SoundOff);
    for (const char* s : kBackground) {
        EXPECT_TRUE(Source(s).mute) << s;
        EXPECT_TRUE(Source(s).isPlaying()) << s;  // running on, silently
    }
    Seconds(0.5f);
    ui().SoundsSwitch();
    EXPECT_TRUE(GameManager::Sounds);
    EXPECT_EQ(prefs().GetInt(StoredKeys::Sound.name), 1);
    ExpectSoundPicture(FlowArt::Get().SoundOn);
    for (const char* s : kBackground) EXPECT_FALSE(Source(s).mute) << s;
    // The same serial means that the music was heard again from where it had got to.
    EXPECT_EQ(Source("Main").playSerial(), serial);
    EXPECT_EQ(DebugLines(), 0);
}

TEST_F(SoundSettingsTest, OffThenRestartThenOnStartsTheBackgroundSoundsAgain) {
    Boot();
    ui().SoundsSwitch();
    Restart();
    // Loaded off: the scene start stopped everything and nothing was started.
    EXPECT_FALSE(GameManager::Sounds);
    EXPECT_EQ(prefs().GetInt(StoredKeys::SoundRun.name), 0);
    ExpectSoundPicture(FlowArt::Get().SoundOff);
    for (const char* s : kBackground) EXPECT_FALSE(Source(s).isPlaying()) << s;
    EXPECT_TRUE(Source("Main").mute);  // mute flags outlive the reload

    // Starting and pausing a run while silent must not start the sounds early; the pause menu's
    // switch has to do it.
    Get<GameManager>().StartGame();
    Seconds(0.2f);
    Get<GameManager>().Pause();  // switching on from the pause menu
    const uint32_t serial = Source("Run").playSerial();
    ui().SoundsSwitch();
    EXPECT_EQ(DebugLines(), 1);
    for (const char* s : kBackground) {
        EXPECT_TRUE(Source(s).isPlaying()) << s;
        EXPECT_FALSE(Source(s).mute) << s;
    }
    // Exactly one more start: Run is begun once by the switch, even though the game is paused.
    EXPECT_EQ(Source("Run").playSerial(), serial + 1);
}

TEST_F(SoundSettingsTest, VibrationSwitchIsRememberedAcrossARestart) {
    Boot();
    ui().VibrateSwitch();
    EXPECT_FALSE(GameManager::Vibrate);
    EXPECT_EQ(prefs().GetInt(StoredKeys::Vibrate.name), 0);
    ExpectVibratePicture(FlowArt::Get().VibrateOff);
    Restart();
    EXPECT_FALSE(GameManager::Vibrate);
    // The reloaded scene has new buttons without a picture, so this one was chosen by the load
    // from the stored 0.
    ExpectVibratePicture(FlowArt::Get().VibrateOff);
    ui().VibrateSwitch();
    EXPECT_TRUE(GameManager::Vibrate);
    EXPECT_EQ(prefs().GetInt(StoredKeys::Vibrate.name), 1);
    ExpectVibratePicture(FlowArt::Get().VibrateOn);
}

TEST_F(SoundSettingsTest, StoredValuesOtherThanZeroOrOneChangeNothingAtLoad) {
    // 7 is neither on nor off, so the load takes neither way: the flags keep their starting value
    // false and the key is left as it is.
    prefs().SetInt(StoredKeys::Sound.name, 7);
    prefs().SetInt(StoredKeys::Vibrate.name, 7);
    Boot();
    EXPECT_FALSE(GameManager::Sounds);
    EXPECT_FALSE(GameManager::Vibrate);
    EXPECT_EQ(Picture("MainMenuSound"), nullptr);  // the scene's own picture stays
    EXPECT_EQ(Picture("PauseMenuVibrate"), nullptr);
    EXPECT_EQ(prefs().GetInt(StoredKeys::Sound.name), 7);
    for (const char* s : kBackground) EXPECT_FALSE(Source(s).isPlaying()) << s;
    // The switch overwrites the odd value.
    ui().SoundsSwitch();
    EXPECT_EQ(prefs().GetInt(StoredKeys::Sound.name), 1);
    EXPECT_EQ(DebugLines(), 1);
    for (const char* s : kBackground) EXPECT_TRUE(Source(s).isPlaying()) << s;
}

}  // namespace
