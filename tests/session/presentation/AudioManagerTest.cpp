/*
 * Tests AudioManager by itself, in a scene that holds nothing else. The fixture gives it four
 * entries; set-up makes one audio source for each, and the tests call the manager and then look at
 * those sources. Source finds them by position, so the order of the list in the constructor
 * matters to the tests. Play and Stop work on one entry by name, while muting, slowing, StopAll
 * and the pause calls go through the list.
 */
#include <gtest/gtest.h>

#include "kinds/StoredKeys.h"
#include "session/game/FlowScene.h"
#include "session/presentation/AudioManager.h"
#include "support/ScriptFixture.h"

using namespace vt;
using vt::test::Clip;
using vt::test::ScriptFixture;

namespace {

// Volume and priority are the same for each entry; the set-up test looks for exactly these numbers
// on the source.
Sound Entry(const char* name, const char* clip, float pitch = 1, bool loop = true) {
    Sound s;
    s.name = name;
    s.clip = Clip(clip);
    s.volume = 0.5f;
    s.pitch = pitch;
    s.Priority = 64;
    s.loop = loop;
    return s;
}

// "Music" plays the clip named "Main": the pause rule goes by the clip's name.
struct AudioManagerTest : ::testing::Test, ScriptFixture {
    AudioManagerTest() {
        Launch([](World&) {
            // Two entries share the name "Coin" to show which one a name finds. Run has a pitch
            // other than 1, so that a copied pitch and a reset one can be told apart.
            GameObject::Create("AudioManager").AddComponent<AudioManager>().sounds = {
                Entry("Music", "Main"), Entry("Run", "Run", 1.5f), Entry("Coin", "Coin1", 1, false),
                Entry("Coin", "Coin2", 1, false)};
        });
        Frames(1);
    }
    AudioManager& audio() { return *AudioManager::instance; }
    // Expects an index from 0 to 3 and a manager whose set-up has run; neither is checked.
    AudioSource& Source(int i) { return *audio().sounds[static_cast<size_t>(i)].source; }
    int Warnings() {
        int n = 0;
        for (const LogEntry& e : Log::Entries()) n += e.level == LogLevel::Warning;
        return n;
    }
};

TEST_F(AudioManagerTest, SetUpGivesEachEntryItsOwnSilentSource) {
    ASSERT_EQ(audio().gameObject().GetComponents<AudioSource>().size(), 4u);
    AudioSource& run = Source(1);
    EXPECT_EQ(run.clip->name, "Run");
    EXPECT_FLOAT_EQ(run.volume, 0.5f);
    EXPECT_FLOAT_EQ(run.pitch, 1.5f);
    EXPECT_EQ(run.priority, 64);
    EXPECT_TRUE(run.loop);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Source(i).isPlaying()) << i;
}

TEST_F(AudioManagerTest, PlayFollowsTheStoredSoundSetting) {
    struct Case {
        int stored;  // -1: no key
        bool plays;
    };
    // Play reads the stored setting at each call. A missing key counts as on, and of the stored
    // values only 1 lets the sound play: 2 is as silent as 0.
    for (Case c : {Case{-1, true}, Case{1, true}, Case{0, false}, Case{2, false}}) {
        Device::ResetToDoubles();
        if (c.stored >= 0) prefs().SetInt(StoredKeys::Sound.name, c.stored);
        // A source still playing from the case before would look like a successful Play.
        Source(1).Stop();
        audio().Play("Run");
        EXPECT_EQ(Source(1).isPlaying(), c.plays) << c.stored;
    }
    EXPECT_TRUE(Log::Entries().empty());  // a silenced Play says nothing
}

TEST_F(AudioManagerTest, UnknownNamesWarnAndChangeNothing) {
    // Names are compared with their case, so "run" does not find "Run". The message joins the name
    // and the text without a space, and the checks hold it to that.
    audio().Play("run");  // wrong case
    audio().Stop("Jump");
    ASSERT_EQ(Log::Entries().size(), 2u);
    EXPECT_EQ(Log::Entries()[0].level, LogLevel::Warning);
    EXPECT_EQ(Log::Entries()[0].text, "Sound : runNot Found!!!");
    EXPECT_EQ(Log::Entries()[1].text, "Sound : JumpNot Found!!!");
    EXPECT_FALSE(Source(1).isPlaying());
}

TEST_F(AudioManagerTest, ANameFindsTheFirstEntryAndTheAllSoundCallsReachEvery) {
    audio().Play("Coin");
    EXPECT_TRUE(Source(2).isPlaying());
    EXPECT_FALSE(Source(3).isPlaying());
    // Started on the source itself, because Play by name stops at the first "Coin" and cannot
    // reach this one.
    Source(3).Play();
    audio().MuteOn();
    EXPECT_TRUE(Source(2).mute && Source(3).mute);
    audio().Stop("Coin");
    EXPECT_FALSE(Source(2).isPlaying());
    EXPECT_TRUE(Source(3).isPlaying());
    audio().StopAll();
    EXPECT_FALSE(Source(3).isPlaying());
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(AudioManagerTest, PauseSparesTheMainClipAndUnPauseStartsNothingNew) {
    audio().Play("Music");
    audio().Play("Run");
    // The serial changes with each start, so an equal number later proves that the music ran
    // through and was not stopped and begun again.
    const uint32_t musicSerial = Source(0).playSerial();
    audio().Pause();
    EXPECT_TRUE(Source(0).isPlaying());
    EXPECT_TRUE(Source(1).isPaused());
    Seconds(0.5f);
    audio().UnPause();
    EXPECT_TRUE(Source(0).isPlaying());
    EXPECT_EQ(Source(0).playSerial(), musicSerial);  // never restarted
    EXPECT_TRUE(Source(1).isPlaying());
    EXPECT_FALSE(Source(2).isPlaying());  // was stopped, stays stopped
}

TEST_F(AudioManagerTest, MutedSourcesRunOnSilently) {
    audio().MuteOn();
    // Muting comes first on purpose: Play starts the source but leaves its mute flag alone.
    audio().Play("Run");
    Seconds(1);
    EXPECT_TRUE(Source(1).mute);
    EXPECT_TRUE(Source(1).isPlaying());
    const float position = Source(1).time();
    EXPECT_GT(position, 0);
    audio().MuteOff();
    EXPECT_FALSE(Source(1).mute);
    // No frame passes between the two readings, so the position can be compared exactly.
    EXPECT_EQ(Source(1).time(), position);  // heard from where it got to
}

TEST_F(AudioManagerTest, SlowOffGoesBackToOneNotToTheEntryPitch) {
    audio().SlowOn();
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Source(i).pitch, 0.9f);
    audio().SlowOff();
    // SlowOff assigns 1 and does not restore: Run goes from 1.5 to 0.9 and then to 1.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Source(i).pitch, 1.0f);
}

TEST_F(AudioManagerTest, AReloadKeepsTheFirstManagerAndItsSounds) {
    AudioManager* first = &audio();
    audio().Play("Music");
    // The slowed pitch serves as a marker. If the reload set the sources up again, it would be
    // back at the entry's pitch.
    audio().SlowOn();
    const uint32_t serial = Source(0).playSerial();
    world->LoadScene(0);
    // The reload needs frames to take place and for the second manager to be gone before objects
    // are counted.
    Frames(2);
    EXPECT_EQ(AudioManager::instance.get(), first);
    EXPECT_EQ(world->FindObjectOfType<AudioManager>(), first);
    int managers = 0;
    for (GameObject* g : world->Objects()) managers += g->GetComponent<AudioManager>() != nullptr;
    EXPECT_EQ(managers, 1);  // the newcomer removed itself
    // A second set-up on the surviving object would have made this 8.
    EXPECT_EQ(first->gameObject().GetComponents<AudioSource>().size(), 4u);
    EXPECT_TRUE(Source(0).isPlaying());
    EXPECT_EQ(Source(0).playSerial(), serial);
    EXPECT_FLOAT_EQ(Source(0).pitch, 0.9f);
}

}  // namespace
