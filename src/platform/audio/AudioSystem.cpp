/*
 * Keeps audio sources in time and makes an OpenAL device follow them. Each LateFrame advances
 * every live source's own model first, then Backend::Mirror compares that model with the source's
 * voice and starts, pauses or stops the voice to match. Control runs one way: the device's state
 * never changes the model, so playback reads the same with or without sound. Clip data is uploaded
 * once into a shared buffer, after which the clip may let its samples go.
 */
#include "platform/audio/AudioSystem.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#include <AL/efx.h>
#define VT_OPENAL_SOFT 1
#else
// The browser's OpenAL has neither the loopback device nor EFX filters: sound plays there
// without the muffle of a fall.
#define VT_OPENAL_SOFT 0
#endif

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace vt {

namespace {
// A stopped source still heard for less than this is a clip running out on its own: the
// model and the device clocks drift by a frame, so let the tail finish instead of cutting it.
constexpr float kNaturalEndSlack = 0.1f;
}  // namespace

// Owns all OpenAL objects. A null context means silence, and the destructor then has nothing to
// release.
struct AudioSystem::Backend {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    ALuint filter = 0;
    bool haveFilter = false;

    struct Voice {
        ALuint source = 0;
        uint32_t serial = 0;
        const AudioClip* clip = nullptr;
        float filterGainHF = -1;  // -1: no filter set
    };
    // Keyed by address, so OnComponentDestroyed must erase a source's voice, or a new source at
    // the same address would inherit it.
    std::unordered_map<const AudioSource*, Voice> voices;
    struct Buffer {
        // Weak, so the cache does not keep a clip alive, and expiry reveals that a clip now at
        // this address is not the one the buffer was made from.
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer = 0;
    };
    std::map<const AudioClip*, Buffer> buffers;

    ~Backend() {
        if (!context) return;
        // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
        // source.
        for (auto& [_, v] : voices) alDeleteSources(1, &v.source);
        for (auto& [_, b] : buffers) alDeleteBuffers(1, &b.buffer);
#if VT_OPENAL_SOFT
        if (haveFilter) alDeleteFilters(1, &filter);
#endif
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }

    bool Open(AudioOutput output) {
        if (output == AudioOutput::Loopback) {
#if VT_OPENAL_SOFT
            device = alcLoopbackOpenDeviceSOFT(nullptr);
            if (!device) return false;
            const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                                    ALC_STEREO_SOFT,
                                    ALC_FORMAT_TYPE_SOFT,
                                    ALC_FLOAT_SOFT,
                                    ALC_FREQUENCY,
                                    kLoopbackRate,
                                    0};
            context = alcCreateContext(device, attrs);
            loopback = true;
#else
            return false;
#endif
        } else {
            device = alcOpenDevice(nullptr);
            if (!device) return false;
#if VT_OPENAL_SOFT
            // A few dozen flat sources and no effect sends: the default context reserves
            // voices and send buffers for hundreds.
            const ALCint attrs[] = {
                ALC_MONO_SOURCES, 64, ALC_STEREO_SOURCES, 4, ALC_MAX_AUXILIARY_SENDS, 0, 0};
#else
            // The browser's context refuses attributes it does not know.
            const ALCint* attrs = nullptr;
#endif
            context = alcCreateContext(device, attrs);
        }
        if (!context || !alcMakeContextCurrent(context)) {
            if (context) alcDestroyContext(context);
            alcCloseDevice(device);
            // Cleared so that the destructor does not release the context and device a second
            // time.
            context = nullptr;
            device = nullptr;
            return false;
        }
#if VT_OPENAL_SOFT
        if (alcIsExtensionPresent(device, "ALC_EXT_EFX")) {
            // Clears any earlier error, so that the check below reports on alGenFilters alone.
            alGetError();
            alGenFilters(1, &filter);
            if (alGetError() == AL_NO_ERROR) {
                alFilteri(filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
                haveFilter = alGetError() == AL_NO_ERROR;
            }
        }
#endif
        return true;
    }

    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end() && !it->second.clip.expired()) return it->second.buffer;
        // An entry found here belongs to a dead clip whose address was reused; its buffer holds
        // the wrong sound.
        if (it != buffers.end()) {
            alDeleteBuffers(1, &it->second.buffer);
            buffers.erase(it);
        }
        ALuint b = 0;
        alGenBuffers(1, &b);
        const std::vector<int16_t>& samples = clip->Samples();
        alBufferData(b, AL_FORMAT_MONO16, samples.data(), ALsizei(samples.size() * sizeof(int16_t)),
                     clip->sampleRate);
        clip->ReleaseSamples();  // the device has its own copy now
        buffers[clip.get()] = {clip, b};
        return b;
    }

    // Makes the OpenAL source on first use and sets the properties that stay fixed for its life;
    // Mirror sets the changing ones.
    Voice& VoiceFor(const AudioSource& s) {
        auto [it, fresh] = voices.try_emplace(&s);
        if (fresh) {
            alGenSources(1, &it->second.source);
            // Every sound of the game is heard flat, at the listener.
            alSourcei(it->second.source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(it->second.source, AL_POSITION, 0, 0, 0);
            alSourcef(it->second.source, AL_ROLLOFF_FACTOR, 0);
        }
        return it->second;
    }

    // Copies volume, pitch, looping and filter on each call, then acts on the play state. A
    // changed play serial means a restart; otherwise only a difference between the model and the
    // device leads to a call. A negative gainHF means no filter.
    void Mirror(AudioSource& s, float gainHF) {
        Voice& v = VoiceFor(s);
        const ALuint src = v.source;
        const bool heard = s.isActiveAndEnabled() && s.clip && s.clip->frames() > 0;
        alSourcef(src, AL_GAIN,
                  (s.mute || !heard) ? 0.0f : std::max(0.0f, s.volume) * AudioSystem::MixFor(s));
        // OpenAL takes only positive pitches.
        alSourcef(src, AL_PITCH, std::clamp(s.pitch, 0.01f, 16.0f));
        alSourcei(src, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
#if VT_OPENAL_SOFT
        // One filter object serves all voices, because attaching it copies its settings into the
        // source. A change therefore needs a new attach, and the remembered gain avoids doing that
        // every frame.
        if (haveFilter && gainHF != v.filterGainHF) {
            if (gainHF < 0) {
                alSourcei(src, AL_DIRECT_FILTER, AL_FILTER_NULL);
            } else {
                alFilterf(filter, AL_LOWPASS_GAIN, 1.0f);
                alFilterf(filter, AL_LOWPASS_GAINHF, gainHF);
                alSourcei(src, AL_DIRECT_FILTER, ALint(filter));
            }
            v.filterGainHF = gainHF;
        }
#else
        (void)gainHF;
#endif

        ALint state = AL_INITIAL;
        alGetSourcei(src, AL_SOURCE_STATE, &state);
        // Both serials start at 0, so a source that was never played stays silent.
        if (v.serial != s.playSerial() && s.clip && s.clip->frames() > 0) {
            // Play was called: restart from where the model is.
            v.serial = s.playSerial();
            // The buffer of a playing or paused source cannot be changed, so the stop comes first.
            alSourceStop(src);
            if (v.clip != s.clip.get()) {
                alSourcei(src, AL_BUFFER, ALint(BufferFor(s.clip)));
                v.clip = s.clip.get();
            }
#if !VT_OPENAL_SOFT
            alSourceRewind(src);  // the browser's OpenAL refuses an offset on a stopped source
#endif
            // A clip shorter than the frame may have run out in Advance before it is first
            // mirrored; its model is then stopped, and it is still played from the start.
            alSourcef(src, AL_SEC_OFFSET, s.isPlaying() || s.isPaused() ? s.time() : 0.0f);
            alSourcePlay(src);
            if (s.isPaused()) alSourcePause(src);
            return;
        }
        // Reached with a new serial only when there was nothing to play. Taking it over means that
        // a clip set later does not start by itself.
        v.serial = s.playSerial();
        if (s.isPlaying()) {
            if (state == AL_PAUSED) alSourcePlay(src);
        } else if (s.isPaused()) {
            if (state == AL_PLAYING) alSourcePause(src);
        } else if (state == AL_PLAYING || state == AL_PAUSED) {
            float offset = 0;
            alGetSourcef(src, AL_SEC_OFFSET, &offset);
            const float remaining = (s.clip ? s.clip->length() : 0) - offset;
            // With 0.03 s left a stopped one-shot plays out; with 0.6 s left it is cut. A loop
            // never runs out by itself, so it is always cut.
            if (s.loop || state == AL_PAUSED || remaining > kNaturalEndSlack) alSourceStop(src);
        }
    }
};

AudioSystem::AudioSystem(World& world, AudioOutput output)
    : world_(world), backend_(std::make_unique<Backend>()) {
    if (output == AudioOutput::None) return;
    if (!backend_->Open(output)) {
        Log::Warning(output == AudioOutput::Loopback
                         ? "Sound: loopback device not available, running silent"
                         : "Sound: no sound device, running silent");
        // A fresh backend drops what the failed Open left set, such as the loopback flag.
        backend_.reset(new Backend());
    }
}

// Defined here because unique_ptr needs the complete Backend to delete it.
AudioSystem::~AudioSystem() = default;

bool AudioSystem::hasDevice() const { return backend_->context != nullptr; }

float AudioSystem::LowPassGainHF(float cutoffHz) {
    // The device's low-pass is a shelf at 5 kHz; give it the response a two-pole low-pass
    // with this cutoff has there, so 1.2 kHz muffles the mix as it should.
    const float r = std::max(cutoffHz, 1.0f) / 5000.0f;
    // A cutoff of 1200 Hz gives 0.24 squared, about 0.058; from 5000 Hz up the gain is 1.
    return std::clamp(r * r, 0.0f, 1.0f);
}

// Ignores the frame time passed in and uses the unscaled one, so sound keeps its pace when the
// game's time scale changes.
void AudioSystem::LateFrame(float) {
    const float realDt = Time::unscaledDeltaTime;
    float gainHF = -1;
    if (hasDevice()) {
        if (AudioListener* listener = AudioListener::Find(world_))
            if (auto* lp = listener->gameObject().GetComponent<AudioLowPassFilter>())
                if (lp->enabled) gainHF = LowPassGainHF(lp->cutoffFrequency);
        alcMakeContextCurrent(backend_->context);
    }
    // By index: advancing or mirroring a source never adds or removes one.
    const std::vector<AudioSource*>& sources = world_.Registry<AudioSource>();
    for (size_t i = 0; i < sources.size(); ++i) {
        AudioSource* s = sources[i];
        if (s->gameObject().destroyed()) continue;
        // Advanced before mirroring, so that a restart or pause on the device uses this frame's
        // position.
        s->Advance(realDt);
        if (hasDevice())
            backend_->Mirror(*s, gainHF);
        else if (s->clip)
            s->clip->ReleaseSamples();  // silent: only the length is read
    }
}

void AudioSystem::OnComponentDestroyed(Component& c) {
    auto* s = dynamic_cast<AudioSource*>(&c);
    if (!s) return;
    auto it = backend_->voices.find(s);
    // Voices are made only while a device is open, so past this line the context is not null.
    if (it == backend_->voices.end()) return;
    alcMakeContextCurrent(backend_->context);
    alSourceStop(it->second.source);
    alDeleteSources(1, &it->second.source);
    backend_->voices.erase(it);
}

std::vector<float> AudioSystem::RenderLoopback(int frames) {
    // Two floats a frame: 512 frames give 1024 values. Without a loopback device they stay zero,
    // and a negative count gives an empty result.
    std::vector<float> out(size_t(std::max(frames, 0)) * 2, 0.0f);
    if (!backend_->loopback || !backend_->device || frames <= 0) return out;
#if VT_OPENAL_SOFT
    alcMakeContextCurrent(backend_->context);
    alcRenderSamplesSOFT(backend_->device, out.data(), frames);
#endif
    return out;
}

namespace {
// Shared by all AudioSystem instances. Mirror reads the mix on every call, so a change also
// reaches sounds already playing.
float gMusicMix = 1, gEffectsMix = 1;
}  // namespace

void AudioSystem::SetMix(float music, float effects) {
    gMusicMix = std::clamp(music, 0.0f, 1.0f);
    gEffectsMix = std::clamp(effects, 0.0f, 1.0f);
}

float AudioSystem::MixFor(const AudioSource& source) {
    return source.loop ? gMusicMix : gEffectsMix;
}

}  // namespace vt
