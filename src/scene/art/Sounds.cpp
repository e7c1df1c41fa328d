#include "scene/art/Sounds.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>

#include "platform/core/Log.h"
#include "platform/math/Math.h"
#include "scene/art/AssetJobs.h"

namespace vt::art {

namespace {

constexpr int kRate = 44100;
constexpr float kTau = 6.28318530718f;

using Buffer = std::vector<float>;

float Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

// RBJ biquad, enough for band-pass formants and gentle low/high passes.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    static Biquad BandPass(float f, float q) {
        const float w = kTau * f / kRate, al = std::sin(w) / (2 * q), a0 = 1 + al;
        Biquad b;
        b.b0 = al / a0;
        b.b1 = 0;
        b.b2 = -al / a0;
        b.a1 = -2 * std::cos(w) / a0;
        b.a2 = (1 - al) / a0;
        return b;
    }
    static Biquad LowPass(float f, float q = 0.707f) {
        const float w = kTau * f / kRate, al = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + al;
        Biquad b;
        b.b0 = (1 - c) / 2 / a0;
        b.b1 = (1 - c) / a0;
        b.b2 = (1 - c) / 2 / a0;
        b.a1 = -2 * c / a0;
        b.a2 = (1 - al) / a0;
        return b;
    }
    static Biquad HighPass(float f, float q = 0.707f) {
        const float w = kTau * f / kRate, al = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + al;
        Biquad b;
        b.b0 = (1 + c) / 2 / a0;
        b.b1 = -(1 + c) / a0;
        b.b2 = (1 + c) / 2 / a0;
        b.a1 = -2 * c / a0;
        b.a2 = (1 - al) / a0;
        return b;
    }
    float operator()(float x) {
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// sin x for the long per-sample loops, within 3e-7 of std::sin and cheaper than a call to it:
// x comes to [-pi/2, pi/2] around the nearest multiple of pi, and a series does the rest.
float Sin(float x) {
    const double q = double(x) * (1 / 3.14159265358979323846);
    const long k = long(q + (q >= 0 ? 0.5 : -0.5));
    const float r = float(double(x) - double(k) * 3.14159265358979323846), r2 = r * r;
    const float odd = 1 / 362880.0f - r2 / 39916800.0f;  // the r^9 and r^11 terms
    const float s = r * (1 + r2 * (-1 / 6.0f + r2 * (1 / 120.0f + r2 * (-1 / 5040.0f + r2 * odd))));
    return k & 1 ? -s : s;
}

// A sine at a fixed frequency, one sample at a time: a unit phasor turned by a fixed step,
// far cheaper than a sinf per sample and exact well below what 16 bits can hold.
struct Sine {
    double c = 1, s = 0, dc, ds;
    explicit Sine(double freq)
        : dc(std::cos(kTau * freq / kRate)), ds(std::sin(kTau * freq / kRate)) {}
    void Next() {
        const double c2 = c * dc - s * ds;
        s = s * dc + c * ds;
        c = c2;
    }
};

// exp(-rate * t) one sample at a time, from t = 0.
struct Fall {
    double v = 1, k;
    explicit Fall(double rate) : k(std::exp(-rate / kRate)) {}
    float Next() {
        const float r = float(v);
        v *= k;
        return r;
    }
};

// Envelope(t, attack, decay) below, for consecutive samples.
struct Swell {
    float attack, decay;
    double v = -1, k;
    Swell(float attackSeconds, float decaySeconds)
        : attack(attackSeconds),
          decay(decaySeconds),
          k(std::exp(-1.0 / (double(kRate) * decaySeconds))) {}
    float operator()(float t) {
        if (t < attack) return t / attack;
        if (v < 0) v = std::exp(-(double(t) - attack) / decay);
        const float r = float(v);
        v *= k;
        return r;
    }
};

struct Noise {
    std::minstd_rand engine;
    explicit Noise(unsigned seed) : engine(seed) {}
    float operator()() { return std::uniform_real_distribution<float>(-1, 1)(engine); }
};

Buffer Silence(float seconds) { return Buffer(size_t(seconds * kRate), 0.0f); }

// Mixes `src` into `dst` at `at` seconds (wrapping round for loops when `wrap`).
void Mix(Buffer& dst, const Buffer& src, float at, float gain, bool wrap = false) {
    if (dst.empty()) return;
    size_t j = size_t(std::max(0.0f, at) * kRate);
    if (j >= dst.size()) {
        if (!wrap) return;
        j %= dst.size();
    }
    for (size_t i = 0; i < src.size();) {
        // Up to the end of dst, then round to its start.
        const size_t n = std::min(src.size() - i, dst.size() - j);
        float* d = dst.data() + j;
        const float* s = src.data() + i;
        for (size_t k = 0; k < n; ++k) d[k] += s[k] * gain;
        i += n;
        if (!wrap) break;
        j = 0;
    }
}

float Envelope(float t, float attack, float decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// ---- instruments ----------------------------------------------------------------------

// Overtones come from the fundamental's sine and cosine: sin 2x = 2 sin x cos x,
// sin 3x = sin x (3 - 4 sin^2 x).
Buffer Pluck(float freq, float seconds, float brightness) {
    Buffer b(size_t(seconds * kRate));
    Sine osc(freq);
    Fall second(6), third(9);
    Swell env(0.004f, seconds * 0.35f);
    for (size_t i = 0; i < b.size(); ++i, osc.Next()) {
        const float t = float(i) / kRate, s = float(osc.s), c = float(osc.c);
        const float tone = s + brightness * 0.5f * (2 * s * c) * second.Next() +
                           brightness * 0.25f * (s * (3 - 4 * s * s)) * third.Next();
        b[i] = tone * env(t);
    }
    return b;
}

Buffer Marimba(float freq, float seconds) {
    Buffer b(size_t(seconds * kRate));
    Sine osc(freq);
    Fall ring(18);
    Swell env(0.002f, 0.28f);
    for (size_t i = 0; i < b.size(); ++i, osc.Next()) {
        const float t = float(i) / kRate, s = float(osc.s), c = float(osc.c);
        const float fourth = 4 * s * c * (1 - 2 * s * s);  // sin 4x = 2 sin 2x cos 2x
        b[i] = (s + 0.35f * fourth * ring.Next()) * env(t);
    }
    return b;
}

Buffer Pad(float freq, float seconds) {
    Buffer b(size_t(seconds * kRate));
    const double detune[3] = {-0.004, 0.0, 0.005};
    double phase[3] = {0, 0, 0}, step[3];
    for (int k = 0; k < 3; ++k) step[k] = freq * (1 + detune[k]) / kRate;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = float(i) / kRate;
        float v = 0;
        for (int k = 0; k < 3; ++k) {
            v += (2 * float(phase[k]) - 1) * 0.33f;  // soft sawtooth, filtered below
            phase[k] += step[k];
            if (phase[k] >= 1) phase[k] -= 1;
        }
        const float env = std::min(1.0f, t / 0.3f) * std::min(1.0f, (seconds - t) / 0.3f);
        b[i] = v * env;
    }
    Biquad lp = Biquad::LowPass(1400);
    for (float& x : b) x = lp(x);
    return b;
}

Buffer Kick() {
    Buffer b = Silence(0.3f);
    float ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = float(i) / kRate;
        ph += kTau * (50 + 110 * std::exp(-t * 30)) / kRate;
        b[i] = std::sin(ph) * std::exp(-t * 12);
    }
    return b;
}

Buffer Hat(unsigned seed, float decay) {
    Buffer b = Silence(0.12f);
    Noise n(seed);
    Biquad hp = Biquad::HighPass(7000);
    Fall env(1 / decay);
    for (size_t i = 0; i < b.size(); ++i) b[i] = hp(n()) * env.Next();
    return b;
}

Buffer Shaker(unsigned seed) {
    Buffer b = Silence(0.1f);
    Noise n(seed);
    Biquad bp = Biquad::BandPass(5000, 1.2f);
    Swell env(0.01f, 0.03f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = float(i) / kRate;
        b[i] = bp(n()) * env(t);
    }
    return b;
}

// Notes that come back are made once.
template <class Make>
const Buffer& Remembered(std::map<float, Buffer>& made, float key, Make make) {
    auto it = made.find(key);
    if (it == made.end()) it = made.emplace(key, make()).first;
    return it->second;
}

// ---- clips -----------------------------------------------------------------------------

// A bright, bouncy loop in C major: four chords, two bars each, 120 beats a minute.
Buffer MainTheme() {
    const float beat = 0.5f, bars = 8;
    Buffer out = Silence(bars * 4 * beat);
    // C, Am, F, G: root notes and triads.
    const float roots[4] = {48, 45, 41, 43};
    const float triads[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    std::map<float, Buffer> pads, plucks, marimbas;
    const Buffer kick = Kick();
    for (int bar = 0; bar < 8; ++bar) {
        const int chord = (bar / 2) % 4;
        const float t0 = bar * 4 * beat;
        for (float n : triads[chord])
            Mix(out, Remembered(pads, n, [&] { return Pad(Midi(n), 4 * beat); }), t0, 0.06f);
        // Bass: root on the beat, fifth on the off-beats.
        for (int b = 0; b < 4; ++b) {
            const float note = roots[chord] + (b % 2 ? 7 : 0);
            Mix(out, Remembered(plucks, note, [&] { return Pluck(Midi(note), 0.45f, 0.8f); }),
                t0 + b * beat, 0.28f);
        }
        // Drums.
        for (int b = 0; b < 4; ++b) {
            Mix(out, kick, t0 + b * beat, b % 2 ? 0.22f : 0.35f);
            Mix(out, Hat(bar * 16 + b, 0.03f), t0 + b * beat + beat * 0.5f, 0.1f);
            Mix(out, Shaker(bar * 32 + b), t0 + b * beat + beat * 0.25f, 0.05f);
            Mix(out, Shaker(bar * 32 + b + 7), t0 + b * beat + beat * 0.75f, 0.05f);
        }
    }
    // Melody on the marimba, eighth notes; 0 is a rest.
    const float melody[8][8] = {{72, 0, 76, 79, 0, 76, 74, 72}, {74, 76, 0, 72, 67, 0, 0, 0},
                                {69, 0, 72, 76, 0, 74, 72, 69}, {71, 72, 0, 69, 64, 0, 0, 0},
                                {65, 0, 69, 72, 0, 74, 72, 69}, {67, 69, 0, 65, 60, 0, 62, 64},
                                {67, 0, 71, 74, 0, 72, 71, 67}, {69, 71, 72, 74, 76, 0, 79, 0}};
    for (int bar = 0; bar < 8; ++bar)
        for (int i = 0; i < 8; ++i)
            if (const float note = melody[bar][i]; note > 0)
                Mix(out, Remembered(marimbas, note, [&] { return Marimba(Midi(note), 0.5f); }),
                    bar * 4 * beat + i * beat * 0.5f, 0.32f, true);
    return out;
}

// Warm insect drone, bird calls and the odd frog, seamless when looped.
Buffer Jungle() {
    const float length = 12;
    Buffer out = Silence(length);
    Noise n(7);
    Biquad bed = Biquad::BandPass(4200, 3), wind = Biquad::LowPass(400);
    // Crickets pulse at a steady rate; a slow swell (whole cycles per loop) keeps it alive.
    Sine cricket(28), breath(2 / length);
    for (size_t i = 0; i < out.size(); ++i, cricket.Next(), breath.Next()) {
        const float pulse = 0.5f + 0.5f * float(cricket.s);
        const float swell = 0.6f + 0.4f * float(breath.s);
        out[i] = bed(n()) * pulse * pulse * swell * 0.22f + wind(n()) * 0.25f;
    }
    Noise pick(11);
    auto u = [&](float lo, float hi) { return lo + (hi - lo) * (pick() * 0.5f + 0.5f); };
    // Birds: quick chirps that sweep up or down, in little phrases.
    for (int k = 0; k < 14; ++k) {
        const float at = u(0, length), base = u(2200, 4200);
        const int chirps = 2 + int(u(0, 4));
        const bool up = u(0, 1) > 0.5f;
        for (int c = 0; c < chirps; ++c) {
            Buffer b = Silence(0.09f);
            float ph = 0;
            for (size_t i = 0; i < b.size(); ++i) {
                const float t = float(i) / kRate, x = t / 0.09f;
                const float f = base * (up ? 0.8f + 0.5f * x : 1.3f - 0.5f * x);
                ph += kTau * f / kRate;
                b[i] = Sin(ph + 0.8f * Sin(ph * 0.25f)) * Sin(math::kPi * x);
            }
            Mix(out, b, at + c * 0.12f, 0.16f, true);
        }
    }
    // Frogs: low croaks.
    for (int k = 0; k < 5; ++k) {
        const float at = u(0, length);
        Buffer b = Silence(0.25f);
        for (size_t i = 0; i < b.size(); ++i) {
            const float t = float(i) / kRate;
            const float f = 180 + 40 * Sin(kTau * 30 * t);
            const float shape = Sin(math::kPi * t / 0.25f);
            b[i] = Sin(kTau * f * t) * shape * shape * (0.6f + 0.4f * Sin(kTau * 35 * t));
        }
        Mix(out, b, at, 0.12f, true);
    }
    return out;
}

// One hoof striking the ground: a thud with a little grit.
Buffer Hoof(unsigned seed, float pitch) {
    Buffer b = Silence(0.14f);
    Noise n(seed);
    Biquad lp = Biquad::LowPass(900);
    Fall bend(60), thud(38), grit(30);
    float ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        ph += kTau * pitch * (1 + 1.5f * bend.Next()) / kRate;
        b[i] = Sin(ph) * thud.Next() * 0.9f + lp(n()) * grit.Next() * 0.8f;
    }
    return b;
}

// A herd galloping: three-beat strides from several animals, a rumble under them.
Buffer Run() {
    const float length = 2.0f;
    Buffer out = Silence(length);
    const float stride = 0.4f;
    const float offsets[3][3] = {{0, 0.07f, 0.15f}, {0.21f, 0.27f, 0.34f}, {0.11f, 0.19f, 0.25f}};
    for (int animal = 0; animal < 3; ++animal)
        for (int s = 0; s < int(length / stride); ++s)
            for (int h = 0; h < 3; ++h)
                Mix(out, Hoof(animal * 100 + s * 3 + h, 90 + animal * 25 + h * 10),
                    s * stride + offsets[animal][h], animal == 0 ? 0.55f : 0.3f, true);
    Noise n(5);
    Biquad rumble = Biquad::LowPass(160);
    for (float& x : out) x += rumble(n()) * 0.5f;
    return out;
}

Buffer Coin() {
    Buffer out = Silence(0.5f);
    // Two bright notes, the second a fourth up: the classic pick-up chime.
    for (int k = 0; k < 2; ++k) {
        const float f = k ? Midi(88) : Midi(83), at = k * 0.07f;
        Buffer b = Silence(0.43f);
        for (size_t i = 0; i < b.size(); ++i) {
            const float t = float(i) / kRate, ph = kTau * f * t;
            const float sq = std::sin(ph) + 0.3f * std::sin(3 * ph) + 0.15f * std::sin(5 * ph);
            b[i] = sq * Envelope(t, 0.002f, k ? 0.16f : 0.05f);
        }
        Mix(out, b, at, 0.45f);
    }
    return out;
}

Buffer NewBest() {
    Buffer out = Silence(1.0f);
    // A rising major arpeggio that rings on its last note: a record, not a pick-up.
    const int notes[] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k) {
        const float f = Midi(notes[k]), at = k * 0.11f;
        Buffer b = Silence(k == 3 ? 0.6f : 0.25f);
        for (size_t i = 0; i < b.size(); ++i) {
            const float t = float(i) / kRate, ph = kTau * f * t;
            const float tone = std::sin(ph) + 0.35f * std::sin(2 * ph) + 0.12f * std::sin(3 * ph);
            b[i] = tone * Envelope(t, 0.004f, k == 3 ? 0.35f : 0.1f);
        }
        Mix(out, b, at, 0.4f);
    }
    return out;
}

Buffer Jump() {
    Buffer out = Silence(0.35f);
    Noise n(3);
    Biquad bp = Biquad::BandPass(1200, 0.8f);
    float ph = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / kRate, x = t / 0.35f;
        ph += kTau * (280 + 700 * x * x) / kRate;  // rising "whoop"
        const float env = std::sin(math::kPi * std::min(1.0f, x * 1.1f));
        out[i] = (std::sin(ph) * 0.55f + bp(n()) * 0.5f * (1 - x)) * env;
    }
    return out;
}

Buffer Catch() {
    Buffer out = Silence(0.7f);
    // The rope's swish, then a happy rising arpeggio.
    Noise n(9);
    Biquad bp = Biquad::BandPass(2500, 1.5f);
    for (size_t i = 0; i < size_t(0.18f * kRate); ++i) {
        const float t = float(i) / kRate, x = t / 0.18f;
        out[i] += bp(n()) * std::sin(math::kPi * x) * 0.8f;
    }
    const float notes[] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k)
        Mix(out, Pluck(Midi(notes[k]), 0.35f, 0.6f), 0.12f + k * 0.06f, 0.3f);
    return out;
}

Buffer Alert() {
    Buffer out = Silence(0.95f);
    // Three urgent two-tone beeps.
    for (int k = 0; k < 3; ++k)
        for (int h = 0; h < 2; ++h) {
            const float f = h ? 660 : 880, at = k * 0.3f + h * 0.12f;
            Buffer b = Silence(0.11f);
            for (size_t i = 0; i < b.size(); ++i) {
                const float t = float(i) / kRate;
                const float sq = std::sin(kTau * f * t) > 0 ? 1.0f : -1.0f;
                b[i] = sq * std::min(1.0f, t / 0.005f) * std::min(1.0f, (0.11f - t) / 0.01f);
            }
            Biquad lp = Biquad::LowPass(3500);
            for (float& x : b) x = lp(x);
            Mix(out, b, at, 0.35f);
        }
    return out;
}

// A voiced call: a glottal buzz at a moving pitch through two or three formants.
template <class Pitch, class Amplitude>
Buffer Voice(float seconds, Pitch pitch, Amplitude amplitude,
             std::vector<std::pair<float, float>> formants, float breath, unsigned seed) {
    Buffer out(size_t(seconds * kRate));
    std::vector<Biquad> f;
    for (auto [freq, q] : formants) f.push_back(Biquad::BandPass(freq, q));
    Noise n(seed);
    float ph = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / kRate, x = t / seconds;
        ph += pitch(x) / kRate;
        ph -= std::floor(ph);
        const float buzz = (2 * ph - 1) + breath * n();
        float y = 0;
        for (auto& b : f) y += b(buzz);
        out[i] = y * amplitude(x);
    }
    float peak = 1e-6f;
    for (float v : out) peak = std::max(peak, std::abs(v));
    for (float& v : out) v /= peak;
    return out;
}

Buffer Cow() {
    // "Mmmoooo": low, rising then sagging, mouth opening from a hum to "oo".
    return Voice(
        1.3f,
        [](float x) {
            return 105 + 35 * std::sin(math::kPi * std::min(1.0f, x * 1.2f)) + 2 * std::sin(x * 40);
        },
        [](float x) { return std::min(1.0f, x * 6) * std::min(1.0f, (1 - x) * 4); },
        {{320, 4}, {750, 5}, {2400, 8}}, 0.05f, 1);
}

Buffer Zebra() {
    // A barking bray: alternating high squeals and low honks.
    Buffer out = Silence(1.1f);
    for (int k = 0; k < 3; ++k) {
        Buffer hi = Voice(
            0.16f, [](float x) { return 620 - 120 * x; },
            [](float x) { return std::sin(math::kPi * x); }, {{900, 4}, {2600, 6}}, 0.15f, 20 + k);
        Buffer lo = Voice(
            0.2f, [](float x) { return 240 - 40 * x; },
            [](float x) { return std::sin(math::kPi * x); }, {{600, 4}, {1400, 5}}, 0.2f, 40 + k);
        Mix(out, hi, k * 0.36f, 0.4f);
        Mix(out, lo, k * 0.36f + 0.16f, 0.5f);
    }
    return out;
}

Buffer Giraffe() {
    // A snort and a soft nasal hum.
    Buffer out = Silence(1.0f);
    Noise n(13);
    Biquad bp = Biquad::BandPass(900, 1.2f);
    for (size_t i = 0; i < size_t(0.25f * kRate); ++i) {
        const float t = float(i) / kRate;
        out[i] = bp(n()) * Envelope(t, 0.02f, 0.07f) * 1.6f;
    }
    Buffer hum = Voice(
        0.6f, [](float x) { return 150 + 20 * x + 3 * std::sin(x * 30); },
        [](float x) { return std::sin(math::kPi * x); }, {{250, 3}, {1100, 6}}, 0.1f, 14);
    Mix(out, hum, 0.3f, 0.5f);
    return out;
}

Buffer Elephant() {
    // A trumpet blast: bright, swooping up and down, with a growl in it.
    Buffer out = Voice(
        1.2f,
        [](float x) {
            return 330 + 260 * std::sin(math::kPi * std::min(1.0f, x * 1.4f)) +
                   18 * std::sin(x * 70);
        },
        [](float x) { return std::min(1.0f, x * 8) * std::min(1.0f, (1 - x) * 3); },
        {{700, 2}, {1600, 3}, {3000, 5}}, 0.25f, 2);
    for (float& v : out) v = std::tanh(v * 2.2f) * 0.8f;
    return out;
}

// Loops start and end at zero crossings of the same slope, so a short crossfade of the
// ends hides any step.
void SealLoop(Buffer& b) {
    const size_t fade = std::min<size_t>(b.size() / 4, size_t(0.05f * kRate));
    for (size_t i = 0; i < fade; ++i) {
        const float w = float(i) / fade;
        b[i] = b[i] * w + b[b.size() - fade + i] * (1 - w);
    }
    b.resize(b.size() - fade);
}

std::vector<int16_t> ToSamples(Buffer b, float loudness, bool loop) {
    if (loop) SealLoop(b);
    float peak = 1e-6f;
    for (float v : b) peak = std::max(peak, std::abs(v));
    std::vector<int16_t> samples(b.size());
    const float k = loudness / peak;
    for (size_t i = 0; i < b.size(); ++i) {
        // Half rounds away from zero, as lround does; in double the added half is exact.
        const float x = std::min(std::max(b[i] * k, -1.0f), 1.0f) * 32767;
        samples[i] = int16_t(int(double(x) + (x < 0 ? -0.5 : 0.5)));
    }
    if (!loop) {
        // Short fade at both ends: no clicks.
        const size_t f = std::min<size_t>(samples.size() / 2, 64);
        for (size_t i = 0; i < f; ++i) {
            samples[i] = int16_t(samples[i] * float(i) / f);
            samples[samples.size() - 1 - i] =
                int16_t(samples[samples.size() - 1 - i] * float(i) / f);
        }
    }
    return samples;
}

std::vector<int16_t> Synthesise(std::string_view name) {
    if (name == "Main") return ToSamples(MainTheme(), 0.8f, true);
    if (name == "jungle") return ToSamples(Jungle(), 0.6f, true);
    if (name == "Run") return ToSamples(Run(), 0.8f, true);
    if (name == "Coin") return ToSamples(Coin(), 0.8f, false);
    if (name == "jump") return ToSamples(Jump(), 0.8f, false);
    if (name == "NewBest") return ToSamples(NewBest(), 0.8f, false);
    if (name == "catch") return ToSamples(Catch(), 0.8f, false);
    if (name == "Alert") return ToSamples(Alert(), 0.7f, false);
    if (name == "Cow") return ToSamples(Cow(), 0.85f, false);
    if (name == "Zebra") return ToSamples(Zebra(), 0.8f, false);
    if (name == "Giraffe") return ToSamples(Giraffe(), 0.8f, false);
    if (name == "Elephant") return ToSamples(Elephant(), 0.85f, false);
    return {};
}

// Synthesised again for a sound device that opens after the first copy was let go.
std::shared_ptr<const AudioClip> Make(std::string_view name) {
    return std::make_shared<AudioClip>(std::string(name), kRate, Synthesise(name),
                                       [name] { return Synthesise(name); });
}

}  // namespace

const std::vector<std::string_view>& ClipNames() {
    static const std::vector<std::string_view> names = {"Main",  "jungle",  "Run",      "Coin",
                                                        "jump",  "catch",   "Alert",    "Cow",
                                                        "Zebra", "Giraffe", "Elephant", "NewBest"};
    return names;
}

namespace {

// One clip per name, in the order of ClipNames(); each made once, by whoever claims it.
struct Slot {
    AssetClaim claim;
    std::shared_ptr<const AudioClip> clip;
};

std::vector<Slot>& Slots() {
    static std::vector<Slot> slots(ClipNames().size());
    return slots;
}

void MakeClip(size_t i, bool wait) {
    Slot& s = Slots()[i];
    if (wait ? s.claim.Take() : s.claim.TryTake()) {
        s.clip = Make(ClipNames()[i]);
        s.claim.Give(true);
    }
}

}  // namespace

std::vector<AssetJob> ClipJobs() {
    Slots();  // before the jobs run, so that it outlives them
    std::vector<AssetJob> jobs;
    for (size_t i = 0; i < ClipNames().size(); ++i) jobs.push_back([i] { MakeClip(i, false); });
    return jobs;
}

std::shared_ptr<const AudioClip> GetClip(std::string_view name) {
    const auto& names = ClipNames();
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) {
        Log::Warning("Art: no sound named " + std::string(name));
        return nullptr;
    }
    StartAssets();
    const size_t i = size_t(it - names.begin());
    // The scene asks for them all in a row: the ones no worker has begun are made here
    // first, then the one asked for is waited for if a worker has it.
    for (size_t k = 0; k < names.size(); ++k)
        if (k != i) MakeClip(k, false);
    MakeClip(i, true);
    return Slots()[i].clip;
}

}  // namespace vt::art
