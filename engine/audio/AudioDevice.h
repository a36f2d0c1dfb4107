#pragma once
// The sound output. Opens the system's default device; when there is none (a server, a CI
// machine) the game goes on silently: one warning line, and every source keeps its state on
// the frame clock so game logic that waits for a sound behaves the same. The loopback mode
// mixes into memory on request, which is how tests hear what was played.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

enum class AudioMode {
    Default,   // the system's default device (or `deviceName`); silent when it cannot open
    Loopback,  // mixes only when asked (Render); silent when the driver lacks loopback
    Silent,    // never opens a device; no warning
};

struct AudioOptions {
    AudioMode mode = AudioMode::Default;
    std::string deviceName;  // empty: the default device
    int loopbackFrequency = 48000;
};

class AudioDevice {
public:
    // Never fails: without a device it returns a silent one (see `active`).
    static std::unique_ptr<AudioDevice> Open(const AudioOptions& options);
    // Whether the driver can mix into memory at all (tests skip without it).
    static bool LoopbackAvailable();

    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // True when sound really goes somewhere (a device or the loopback mixer).
    bool active() const;
    bool loopback() const;
    AudioMode mode() const { return mode_; }
    // Output frequency of the mixer; 0 when silent.
    int frequency() const;
    // Distinguishes devices over the process's life; sources re-bind when it changes.
    std::uint64_t generation() const { return generation_; }

    // Loopback only: mixes `frames` frames of stereo and returns them interleaved (L, R, ...).
    // Empty when this is not a loopback device.
    std::vector<float> Render(int frames);
    // Loopback only: seconds of sound already mixed.
    double renderedSeconds() const;

    // Suspends and resumes mixing as a whole (the application going to the background).
    void Pause(bool paused);
    bool paused() const { return paused_; }

    // The sound buffer holding `clip` on this device, uploaded on first use; 0 when silent or
    // when the upload failed. Buffers of clips nobody holds any more are freed by Collect.
    std::uint32_t BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void Collect();
    int bufferCount() const;
    // Whether sound buffers take float samples; else they take 16-bit ones.
    bool floatBuffers() const;

    // Makes this device's context the current one (before any source call).
    void MakeCurrent();

private:
    struct Impl;
    explicit AudioDevice(AudioMode mode);

    AudioMode mode_;
    std::uint64_t generation_;
    bool paused_ = false;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
