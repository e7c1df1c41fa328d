// The audio source model keeps its own clock, as the scripts read it on every machine.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"

using namespace vt;

namespace {
// Silence is enough here, since these tests read the clock and not the sound. The sample count
// sets the length: 2 s is 88,200 samples.
std::shared_ptr<AudioClip> Clip(float seconds) {
    return std::make_shared<AudioClip>("Test", 44100,
                                       std::vector<int16_t>(size_t(seconds * 44100), 0));
}

struct SourceFixture : ::testing::Test {
    // The world must be declared before the source, which is created in it.
    World world;
    AudioSource& s = world.CreateObject("Audio").AddComponent<AudioSource>();
};
}  // namespace

TEST_F(SourceFixture, PlayRestartsFromTheBeginning) {
    s.clip = Clip(2);
    EXPECT_FALSE(s.isPlaying());
    s.Play();
    s.Advance(0.5f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.5f);
    const uint32_t serial = s.playSerial();
    s.Play();
    EXPECT_FLOAT_EQ(s.time(), 0);
    // The serial goes up even though the source was already playing, so a restart can be told
    // apart from playing on.
    EXPECT_EQ(s.playSerial(), serial + 1);
}

TEST_F(SourceFixture, PauseAndUnPauseActOnlyOnAPlayingSource) {
    s.clip = Clip(2);
    s.Pause();  // stopped: nothing to pause
    EXPECT_FALSE(s.isPaused());
    s.Play();
    s.Advance(0.25f);
    s.Pause();
    EXPECT_TRUE(s.isPaused());
    EXPECT_FALSE(s.isPlaying());
    s.Advance(1);
    EXPECT_FLOAT_EQ(s.time(), 0.25f);  // a paused source keeps its place
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    s.Advance(0.25f);
    EXPECT_FLOAT_EQ(s.time(), 0.5f);
    s.Stop();
    // Stop ends the pause state as well: UnPause must not bring a stopped source back.
    s.UnPause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0);
}

// The clock moves by dt times pitch. On the 1 s clip, 0.6 s at pitch 2 is 1.2 s: a single play is
// over and reads 0, while a loop wraps to 0.2. Likewise 3 s at pitch 0.5 is 1.5 s and wraps to
// 0.5.
TEST_F(SourceFixture, PitchSpeedsTheClockAndClipsEndOrWrap) {
    struct Case {
        bool loop;
        float pitch, dt;
        bool playing;
        float time;
    };
    const Case cases[] = {
        {false, 1, 0.9f, true, 0.9f}, {false, 2, 0.6f, false, 0},  // 1.2 s of a 1 s clip: over
        {true, 2, 0.6f, true, 0.2f},  {true, 0.5f, 3, true, 0.5f},
        {false, 0, 5, true, 0},  // a zero pitch stands still
    };
    for (const Case& c : cases) {
        s.clip = Clip(1);
        s.loop = c.loop;
        s.pitch = c.pitch;
        s.Play();
        s.Advance(c.dt);
        EXPECT_EQ(s.isPlaying(), c.playing) << "loop " << c.loop << " pitch " << c.pitch;
        EXPECT_NEAR(s.time(), c.time, 1e-4f) << "loop " << c.loop << " pitch " << c.pitch;
    }
}

// Play without a clip must do no harm and leave the source stopped.
TEST_F(SourceFixture, NoClipDoesNotPlay) {
    s.Play();
    s.Advance(0.1f);
    EXPECT_FALSE(s.isPlaying());
}
