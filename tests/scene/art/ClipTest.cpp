// The synthesised clips: present under their names, audible, unclipped, of sensible length,
// and the voices pitched as their animals would be.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/art/Sounds.h"

using namespace vt;

namespace {
struct Stats {
    float seconds, rms, peak, crossingsPerSecond;
};
Stats Measure(const AudioClip& clip) {
    const std::vector<int16_t>& samples = clip.Samples();
    double sum = 0;
    int peak = 0, crossings = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        sum += double(samples[i]) * samples[i];
        peak = std::max(peak, std::abs(int(samples[i])));
        if (i && (samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
    }
    const float n = float(std::max<size_t>(samples.size(), 1));
    return {clip.length(), float(std::sqrt(sum / n)) / 32768, peak / 32768.0f,
            crossings / clip.length()};
}
}  // namespace

TEST(Clips, EveryNamedClipIsThere) {
    struct Case {
        const char* name;
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {{"Main", 10, 40},     {"jungle", 6, 30},        {"Run", 1, 6},
                          {"Coin", 0.2f, 1},    {"jump", 0.2f, 1},        {"catch", 0.3f, 1.5f},
                          {"Alert", 0.5f, 2},   {"Cow", 0.6f, 2.5f},      {"Zebra", 0.5f, 2},
                          {"Giraffe", 0.5f, 2}, {"Elephant", 0.6f, 2.5f}, {"NewBest", 0.6f, 1.5f}};
    ASSERT_EQ(art::ClipNames().size(), std::size(cases));
    for (const Case& c : cases) {
        auto clip = art::GetClip(c.name);
        ASSERT_NE(clip, nullptr) << c.name;
        EXPECT_EQ(clip->name, c.name);
        EXPECT_EQ(art::GetClip(c.name), clip) << "clips are shared";
        const Stats s = Measure(*clip);
        EXPECT_GE(s.seconds, c.minSeconds) << c.name;
        EXPECT_LE(s.seconds, c.maxSeconds) << c.name;
        EXPECT_GT(s.rms, 0.03f) << c.name << " is too quiet";
        EXPECT_LT(s.peak, 0.99f) << c.name << " clips";
    }
}

TEST(Clips, VoicesAndEffectsSitWhereTheyShould) {
    // Zero crossings per second as a rough brightness: a cow lows, an elephant trumpets, a
    // coin chimes high, hooves thud.
    const float cow = Measure(*art::GetClip("Cow")).crossingsPerSecond;
    const float elephant = Measure(*art::GetClip("Elephant")).crossingsPerSecond;
    const float coin = Measure(*art::GetClip("Coin")).crossingsPerSecond;
    const float run = Measure(*art::GetClip("Run")).crossingsPerSecond;
    EXPECT_LT(cow, elephant);
    EXPECT_GT(coin, 2000);
    EXPECT_LT(run, 1500) << "hoofbeats are low thuds";
}

TEST(Clips, LoopsJoinWithoutAClick) {
    for (const char* name : {"Main", "jungle", "Run"}) {
        const auto& s = art::GetClip(name)->Samples();
        const int step = std::abs(int(s.back()) - int(s.front()));
        EXPECT_LT(step, 6000) << name;
    }
}

// A clip lets its samples go once a sound device has them (or when there is none); a device
// opened later must get the very same sound.
TEST(Clips, MadeAgainTheSame) {
    for (std::string_view name : art::ClipNames()) {
        auto clip = art::GetClip(name);
        ASSERT_NE(clip, nullptr) << name;
        const std::vector<int16_t> first = clip->Samples();
        clip->ReleaseSamples();
        EXPECT_FALSE(clip->holdsSamples()) << name;
        EXPECT_EQ(clip->Samples(), first) << name;
        EXPECT_EQ(clip->frames(), first.size()) << name;
    }
}
