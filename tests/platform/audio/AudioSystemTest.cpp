// The OpenAL backend, heard through the loopback device: what plays, at what pitch, and
// what the low-pass filter takes away.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

using namespace vt;

namespace {

// A mono sine with a peak of 12000, well below the 16-bit limit of 32767.
std::vector<int16_t> ToneSamples(float hz, float seconds) {
    std::vector<int16_t> s(size_t(seconds * 44100));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(12000 * std::sin(2 * 3.14159265 * hz * double(i) / 44100));
    return s;
}

std::shared_ptr<AudioClip> Tone(float hz, float seconds = 2) {
    return std::make_shared<AudioClip>("Tone", 44100, ToneSamples(hz, seconds));
}

// A tone that can be made again, as the game's clips can; `made` counts the makings.
std::shared_ptr<AudioClip> RemadeTone(float hz, int& made) {
    // The last argument is what allows the clip to drop its samples and get them back. It holds
    // made by reference, so the counter must be alive whenever the clip may be made again.
    return std::make_shared<AudioClip>("Tone", 44100, ToneSamples(hz, 2), [hz, &made] {
        ++made;
        return ToneSamples(hz, 2);
    });
}

struct Heard {
    float rms = 0;
    float frequency = 0;  // from zero crossings
};

// A world with an audio system that renders into memory instead of to a speaker, a listener on the
// camera and one source. Tests set up the source and call Listen to measure what would be heard.
struct LoopbackFixture : ::testing::Test {
    World world;
    AudioSystem* audio = nullptr;
    GameObject& cameraObject = world.CreateObject("Main Camera");
    AudioSource* source = nullptr;

    void SetUp() override {
        Log::SetEcho(false);
        audio = &world.AddSubsystem<AudioSystem>(world, AudioOutput::Loopback);
        // Skipping in SetUp leaves out the test body, but TearDown still runs and restores the
        // log's echo.
        if (!audio->hasDevice()) GTEST_SKIP() << "no OpenAL loopback device";
        cameraObject.tag = "MainCamera";
        cameraObject.AddComponent<AudioListener>();
        source = &world.CreateObject("Source").AddComponent<AudioSource>();
        // The sources' clocks advance by this global step, not by the argument given to LateFrame.
        Time::unscaledDeltaTime = 1.0f / 60;
    }
    void TearDown() override { Log::SetEcho(true); }

    // One frame of the loop, then what the device plays next (after the gain ramps settle).
    Heard Listen(int frames = 8820) {
        audio->LateFrame(0);
        // These frames are thrown away: a gain that is still ramping would distort the measured
        // level.
        audio->RenderLoopback(2048);
        const std::vector<float> s = audio->RenderLoopback(frames);
        Heard h;
        int crossings = 0;
        double sum = 0;
        for (int i = 0; i < frames; ++i) {
            // The output is interleaved stereo, so the left channel is at the even indices.
            const float l = s[size_t(i) * 2];
            sum += double(l) * l;
            if (i > 0 && (s[size_t(i - 1) * 2] < 0) != (l < 0)) ++crossings;
        }
        h.rms = float(std::sqrt(sum / frames));
        // A sine crosses zero twice per cycle, so half the crossings divided by the seconds
        // rendered gives the pitch in Hz.
        h.frequency = crossings / 2.0f / (float(frames) / AudioSystem::kLoopbackRate);
        return h;
    }
};

}  // namespace

// Each change to the source is followed by a Listen, which runs the frame that carries it to the
// device. Silence is tested as a very low level rather than exact zero.
TEST_F(LoopbackFixture, PlayingMutingPausingAndStopping) {
    source->clip = Tone(440);
    source->loop = true;
    EXPECT_LT(Listen().rms, 1e-4f);
    source->Play();
    const Heard playing = Listen();
    EXPECT_GT(playing.rms, 0.05f);
    EXPECT_NEAR(playing.frequency, 440, 15);

    source->mute = true;
    EXPECT_LT(Listen().rms, 1e-3f);
    source->mute = false;
    source->volume = 0.25f;
    // Measured against the full-volume level, so the device's absolute loudness does not matter.
    EXPECT_NEAR(Listen().rms / playing.rms, 0.25f, 0.03f);
    source->volume = 1;

    source->Pause();
    EXPECT_LT(Listen().rms, 1e-3f);
    source->UnPause();
    EXPECT_GT(Listen().rms, 0.05f);
    source->Stop();
    EXPECT_LT(Listen().rms, 1e-3f);
}

// The player's mix scales the looping sounds by the music volume and the others by the
// effects volume, over each source's own volume.
TEST_F(LoopbackFixture, MusicAndEffectsVolumesScaleTheirOwnSounds) {
    source->clip = Tone(440);
    source->loop = true;
    source->Play();
    const float full = Listen().rms;
    ASSERT_GT(full, 0.05f);
    struct Case {
        bool loop;
        float music, effects, heard;
    };
    // Each kind of sound is also tried with the other kind's volume turned down, which must leave
    // it unchanged: a loop with effects at 0 still plays in full.
    const Case cases[] = {{true, 0.5f, 1, 0.5f},
                          {true, 1, 0, 1},
                          {true, 0, 1, 0},
                          {false, 1, 0.25f, 0.25f},
                          {false, 0.1f, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "loop " << c.loop << " music " << c.music << " effects " << c.effects);
        source->loop = c.loop;
        AudioSystem::SetMix(c.music, c.effects);
        EXPECT_NEAR(Listen().rms / full, c.heard, 0.03f);
    }
    // The mix is static and would otherwise carry over into later tests.
    AudioSystem::SetMix(1, 1);
}

TEST_F(LoopbackFixture, PitchRaisesTheTone) {
    source->clip = Tone(440);
    source->loop = true;
    source->pitch = 2;
    source->Play();
    EXPECT_NEAR(Listen().frequency, 880, 25);
    // The pitch changes while the tone is playing, without a new Play: 440 x 0.5 = 220 Hz.
    source->pitch = 0.5f;
    EXPECT_NEAR(Listen().frequency, 220, 15);
}

// The filter sits on the camera next to the listener, so it acts on what is heard and not on one
// source. A high and a low note are each measured open and muffled, because a filter that merely
// turned everything down would pass with the high note alone.
TEST_F(LoopbackFixture, LowPassBesideTheListenerMufflesHighNotes) {
    auto& filter = cameraObject.AddComponent<AudioLowPassFilter>();
    filter.enabled = false;
    source->loop = true;
    for (float hz : {8000.0f, 200.0f}) {
        source->clip = Tone(hz);
        source->Play();
        filter.enabled = false;
        const float open = Listen().rms;
        filter.enabled = true;
        const float muffled = Listen().rms;
        ASSERT_GT(open, 0.05f);
        if (hz > 1000)
            EXPECT_LT(muffled / open, 0.05f) << hz << " Hz gets through";
        else
            EXPECT_GT(muffled / open, 0.7f) << hz << " Hz should stay";
    }
    filter.enabled = false;
    source->clip = Tone(8000);
    source->Play();
    EXPECT_GT(Listen().rms, 0.05f) << "switching the filter off opens the sound again";
}

TEST_F(LoopbackFixture, AClipThatEndsFallsSilentAndADestroyedSourceGoes) {
    source->clip = Tone(440, 0.1f);
    source->Play();
    // The clip has just 4410 samples, so this listen is shorter than the default.
    EXPECT_GT(Listen(2205).rms, 0.05f);
    // Ten frames of 1/60 s take the source's clock past the 0.1 s length.
    for (int i = 0; i < 10; ++i) audio->LateFrame(0);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_LT(Listen().rms, 1e-3f);

    source->clip = Tone(440);
    source->loop = true;
    source->Play();
    EXPECT_GT(Listen().rms, 0.05f);
    // The source pointer is dead once the object is gone. The last Listen goes through the audio
    // system alone.
    world.Destroy(source->gameObject());
    world.Step(1.0f / 60);
    EXPECT_LT(Listen().rms, 1e-3f);
}

// The device keeps its own copy of what it played: a clip that can be made again lets its
// samples go, and a device opened later still plays it, made again once.
TEST_F(LoopbackFixture, ADeviceOpenedLaterStillGetsAClipLetGo) {
    int made = 0;
    auto clip = RemadeTone(440, made);
    auto kept = Tone(440);
    for (const auto& c : {clip, kept}) {
        source->clip = c;
        source->loop = true;
        source->Play();
        const Heard h = Listen();
        EXPECT_GT(h.rms, 0.05f);
        EXPECT_NEAR(h.frequency, 440, 15);
    }
    EXPECT_FALSE(clip->holdsSamples());
    EXPECT_TRUE(kept->holdsSamples()) << "a clip that cannot be made again keeps its samples";
    // The first device used the samples the clip came with, so nothing had to be made again.
    EXPECT_EQ(made, 0);

    World other;
    auto& second = other.AddSubsystem<AudioSystem>(other, AudioOutput::Loopback);
    ASSERT_TRUE(second.hasDevice());
    auto& s = other.CreateObject("Source").AddComponent<AudioSource>();
    s.clip = clip;
    s.loop = true;
    s.Play();
    // The same steps as Listen, done by hand because that helper is tied to the fixture's own
    // audio system.
    second.LateFrame(0);
    second.RenderLoopback(2048);
    const std::vector<float> out = second.RenderLoopback(8820);
    double sum = 0;
    for (size_t i = 0; i < out.size(); i += 2) sum += double(out[i]) * out[i];
    EXPECT_GT(std::sqrt(sum / 8820), 0.05) << "the second device plays the clip";
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(clip->holdsSamples());
}

// With no output the sources must still run and end on time, since game code reads their state.
TEST(AudioSystemSilent, ModelsKeepTimeWithoutADevice) {
    World world;
    auto& audio = world.AddSubsystem<AudioSystem>(world, AudioOutput::None);
    EXPECT_FALSE(audio.hasDevice());
    auto& s = world.CreateObject("Source").AddComponent<AudioSource>();
    int made = 0;
    s.clip = RemadeTone(440, made);
    s.Play();
    Time::unscaledDeltaTime = 0.25f;
    audio.LateFrame(0);
    EXPECT_FLOAT_EQ(s.time(), 0.25f);
    // 16 stereo frames are 32 values, even without a device.
    EXPECT_TRUE(audio.RenderLoopback(16).size() == 32);
    // Nobody hears the samples here: they go, and the clip's length still ends it.
    EXPECT_FALSE(s.clip->holdsSamples());
    // Six more frames of 0.25 s bring the clock from 0.25 to 1.75. The one after that reaches 2 s
    // and ends the clip.
    for (int i = 0; i < 6; ++i) audio.LateFrame(0);
    EXPECT_FLOAT_EQ(s.time(), 1.75f);
    audio.LateFrame(0);
    EXPECT_FALSE(s.isPlaying()) << "ended at the 2 s length";
    EXPECT_EQ(made, 0);
}
