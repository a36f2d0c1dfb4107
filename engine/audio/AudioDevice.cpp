/*
 * Opens an OpenAL output in one of three modes and keeps the sound buffers uploaded to it. Open
 * picks the device and Impl::Start gives it a context; a null context marks a silent device and is
 * tested before OpenAL is used. BufferFor uploads a clip once and caches the buffer, and Collect
 * later frees buffers whose clips are gone. In loopback mode nothing is mixed until Render asks.
 * OpenAL's current context is shared state, so buffers are created and freed only after making
 * this one current.
 */
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// fetch_add returns the old value, so the first device gets 1 and the next 2. Atomic, so devices
// opened on different threads still differ.
std::atomic<std::uint64_t> g_nextGeneration{1};

struct LoopbackCalls {
    LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT formatSupported = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
};

// The loopback functions belong to an extension, so they are looked up by name. Passing null asks
// the library itself, which works before any device is open.
LoopbackCalls FindLoopback() {
    LoopbackCalls calls;
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return calls;
    calls.open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    calls.formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    calls.render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    // All or nothing: without both the open and the render call the whole set is cleared, so
    // callers need only test open.
    if (!calls.open || !calls.render) calls = {};
    return calls;
}
}  // namespace

struct AudioDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LoopbackCalls loopback;
    int frequency = 0;
    long long renderedFrames = 0;
    bool floatBuffers = false;
    // The clip is held weakly so that the cache does not keep it alive; an expired pointer is what
    // tells Collect that the buffer can go.
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint id = 0;
    };
    std::unordered_map<std::uint64_t, Buffer> buffers;
    LPALCDEVICEPAUSESOFT pauseDevice = nullptr;
    LPALCDEVICERESUMESOFT resumeDevice = nullptr;

    // Needs device already open. Null attributes leave the output format to the driver. On failure
    // the context is destroyed and null again, but the device stays open and the caller must close
    // it.
    bool Start(const ALCint* attributes) {
        context = alcCreateContext(device, attributes);
        if (!context || !alcMakeContextCurrent(context)) {
            if (context) alcDestroyContext(context);
            context = nullptr;
            return false;
        }
        ALCint f = 0;
        alcGetIntegerv(device, ALC_FREQUENCY, 1, &f);
        frequency = f;
        // AL queries work on the current context, so this has to follow alcMakeContextCurrent.
        floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32");
        // Optional: without the extension both pointers stay null and Pause only records its flag.
        if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
            pauseDevice =
                reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
            resumeDevice =
                reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
        }
        return true;
    }
};

AudioDevice::AudioDevice(AudioMode mode)
    : mode_(mode), generation_(g_nextGeneration.fetch_add(1)), impl_(std::make_unique<Impl>()) {}

bool AudioDevice::LoopbackAvailable() { return FindLoopback().open != nullptr; }

std::unique_ptr<AudioDevice> AudioDevice::Open(const AudioOptions& options) {
    std::unique_ptr<AudioDevice> d(new AudioDevice(options.mode));
    Impl& impl = *d->impl_;
    switch (options.mode) {
        case AudioMode::Silent:
            break;
        case AudioMode::Default: {
            impl.device = alcOpenDevice(options.deviceName.empty() ? nullptr : options.deviceName.c_str());
            if (!impl.device) {
                Log::Warning("Audio: no sound device" +
                             (options.deviceName.empty() ? std::string() : " '" + options.deviceName + "'") +
                             "; the game plays silently");
                break;
            }
            if (!impl.Start(nullptr)) {
                Log::Warning("Audio: the sound device would not start; the game plays silently");
                // The destructor returns early without a context, so a device that did not start
                // has to be closed here or it would leak.
                alcCloseDevice(impl.device);
                impl.device = nullptr;
            }
            break;
        }
        case AudioMode::Loopback: {
            impl.loopback = FindLoopback();
            if (!impl.loopback.open) {
                Log::Warning(
                    "Audio: this OpenAL cannot mix into memory (no loopback); the game plays silently");
                break;
            }
            impl.device = impl.loopback.open(nullptr);
            if (!impl.device) {
                Log::Warning("Audio: the loopback mixer would not open; the game plays silently");
                impl.loopback = {};
                break;
            }
            // Plain linear mixing: no limiter and no head-related filtering, so what a test
            // measures is the sum of what was played.
            const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                         ALC_STEREO_SOFT,
                                         ALC_FORMAT_TYPE_SOFT,
                                         ALC_FLOAT_SOFT,
                                         ALC_FREQUENCY,
                                         options.loopbackFrequency,
                                         ALC_HRTF_SOFT,
                                         ALC_FALSE,
                                         ALC_OUTPUT_LIMITER_SOFT,
                                         ALC_FALSE,
                                         0};
            // The list asks for float stereo because Render hands back two floats per frame.
            if (!impl.Start(attributes)) {
                Log::Warning(
                    "Audio: the loopback mixer refused float stereo output; the game plays silently");
                alcCloseDevice(impl.device);
                impl.device = nullptr;
                impl.loopback = {};
            }
            break;
        }
    }
    return d;
}

AudioDevice::~AudioDevice() {
    if (!impl_->context) return;
    alcMakeContextCurrent(impl_->context);
    // Sources were released by their owners before the device goes; free the buffers with
    // the context still current, as OpenAL wants.
    for (auto& [id, b] : impl_->buffers) alDeleteBuffers(1, &b.id);
    impl_->buffers.clear();
    // A context must be released before it is destroyed, and the device can close only after its
    // contexts are gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(impl_->context);
    alcCloseDevice(impl_->device);
}

bool AudioDevice::active() const { return impl_->context != nullptr; }
bool AudioDevice::loopback() const { return impl_->context && impl_->loopback.render; }
int AudioDevice::frequency() const { return impl_->context ? impl_->frequency : 0; }

void AudioDevice::MakeCurrent() {
    if (impl_->context && alcGetCurrentContext() != impl_->context) alcMakeContextCurrent(impl_->context);
}

std::vector<float> AudioDevice::Render(int frames) {
    if (!loopback() || frames <= 0) return {};
    // Two floats per frame: 480 frames give 960 values. The vector starts zeroed, so a paused
    // device returns silence of the requested length rather than an empty result.
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    // A paused device mixes nothing, as a suspended phone app hears nothing.
    if (!paused_) impl_->loopback.render(impl_->device, out.data(), frames);
    // Counts paused frames as well, so renderedSeconds follows the frames requested: 24000 at
    // 48000 Hz is 0.5 s.
    impl_->renderedFrames += frames;
    return out;
}

double AudioDevice::renderedSeconds() const {
    return impl_->frequency > 0 ? static_cast<double>(impl_->renderedFrames) / impl_->frequency : 0.0;
}

void AudioDevice::Pause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (!impl_->context) return;
    if (paused && impl_->pauseDevice)
        impl_->pauseDevice(impl_->device);
    else if (!paused && impl_->resumeDevice)
        impl_->resumeDevice(impl_->device);
}

std::uint32_t AudioDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip || !impl_->context) return 0;
    // Keyed by clip id, so sources playing the same clip share one buffer. A hit needs no OpenAL
    // call.
    auto it = impl_->buffers.find(clip->id());
    if (it != impl_->buffers.end()) return it->second.id;
    MakeCurrent();
    // OpenAL keeps an error until it is read. Reading it here drops one left by earlier calls, so
    // the checks below report only this upload.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("Audio: no sound buffer left for '" + clip->name() + "'");
        return 0;
    }
    const auto& data = clip->data();
    if (impl_->floatBuffers) {
        ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32;
        alBufferData(id, format, data.data(), static_cast<ALsizei>(data.size() * sizeof(float)),
                     clip->frequency());
    } else {
        // Clamping comes first because a float too large for a 16-bit integer has no defined
        // conversion. The cast then truncates towards zero: 0.5 becomes 16383, 1.5 is clamped and
        // becomes 32767, and -1.0 becomes -32767.
        std::vector<ALshort> pcm(data.size());
        std::transform(data.begin(), data.end(), pcm.begin(),
                       [](float v) { return static_cast<ALshort>(std::clamp(v, -1.0f, 1.0f) * 32767.0f); });
        ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(id, format, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(ALshort)),
                     clip->frequency());
    }
    if (ALenum err = alGetError(); err != AL_NO_ERROR) {
        Log::Error("Audio: could not upload '" + clip->name() + "' (OpenAL error " + std::to_string(err) +
                   ")");
        // Nothing is cached after a failure, so the next call for this clip tries the upload
        // again.
        alDeleteBuffers(1, &id);
        return 0;
    }
    impl_->buffers.emplace(clip->id(), Impl::Buffer{clip, id});
    return id;
}

// Relies on OpenAL refusing to delete a buffer that a source still uses: the error leaves the
// entry in the map for the next sweep. Live clips keep their buffers even when nothing plays them.
void AudioDevice::Collect() {
    if (!impl_->context) return;
    MakeCurrent();
    for (auto it = impl_->buffers.begin(); it != impl_->buffers.end();) {
        if (it->second.clip.expired()) {
            alGetError();
            alDeleteBuffers(1, &it->second.id);
            // Still attached to a source somewhere: try again later rather than leak it.
            if (alGetError() != AL_NO_ERROR) {
                ++it;
                continue;
            }
            it = impl_->buffers.erase(it);
        } else {
            ++it;
        }
    }
}

bool AudioDevice::floatBuffers() const { return impl_->floatBuffers; }

int AudioDevice::bufferCount() const { return static_cast<int>(impl_->buffers.size()); }

}  // namespace engine
