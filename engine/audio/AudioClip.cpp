#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> g_nextClipId{1};

std::map<std::string, std::shared_ptr<AudioClip>>& Cache() {
    static std::map<std::string, std::shared_ptr<AudioClip>> cache;
    return cache;
}

// Paths that failed to load: told once, then quietly nothing, so a game that asks for a broken
// sound again and again neither floods its log nor reads the file every time.
std::set<std::string>& Failed() {
    static std::set<std::string> failed;
    return failed;
}

const char* const kExtensions[] = {".ogg", ".wav", ".flac"};

bool IsSoundFile(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::find(std::begin(kExtensions), std::end(kExtensions), ext) != std::end(kExtensions);
}

// Closes the file however the read ends.
struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> data, int channels, int frequency)
    : name_(std::move(name)),
      data_(std::move(data)),
      channels_(channels),
      frequency_(frequency),
      id_(g_nextClipId.fetch_add(1)) {}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> interleaved,
                                                  int channels, int frequency) {
    if (channels != 1 && channels != 2) {
        Log::Error("AudioClip '" + name + "': " + std::to_string(channels) +
                   " channels; only mono and stereo play");
        return nullptr;
    }
    if (frequency <= 0) {
        Log::Error("AudioClip '" + name + "': the frequency must be above 0");
        return nullptr;
    }
    if (interleaved.size() % static_cast<std::size_t>(channels) != 0) {
        Log::Error("AudioClip '" + name + "': the sample count is not a whole number of frames");
        return nullptr;
    }
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), std::move(interleaved), channels, frequency));
}

std::filesystem::path AudioClip::Resolve(const std::filesystem::path& path) {
    std::error_code ec;
    if (path.has_extension() && std::filesystem::is_regular_file(path, ec)) return path;
    for (const char* ext : kExtensions) {
        std::filesystem::path candidate = path;
        candidate += ext;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

std::shared_ptr<AudioClip> AudioClip::LoadUncached(const std::filesystem::path& path) {
    std::filesystem::path file = Resolve(path);
    if (file.empty()) {
        Log::Error("AudioClip: no sound file at '" + path.string() + "'");
        return nullptr;
    }
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> sf(sf_open(file.c_str(), SFM_READ, &info));
    if (!sf) {
        Log::Error("AudioClip: cannot read '" + file.string() + "': " + sf_strerror(nullptr));
        return nullptr;
    }
    if (info.frames <= 0 || info.samplerate <= 0) {
        Log::Error("AudioClip: '" + file.string() + "' holds no sound");
        return nullptr;
    }
    if (info.channels != 1 && info.channels != 2) {
        Log::Error("AudioClip: '" + file.string() + "' has " + std::to_string(info.channels) +
                   " channels; only mono and stereo play");
        return nullptr;
    }
    // A hostile header could claim any length; an hour of stereo is far beyond any game sound.
    const sf_count_t maxFrames = static_cast<sf_count_t>(info.samplerate) * 3600;
    if (info.frames > maxFrames) {
        Log::Error("AudioClip: '" + file.string() + "' claims " + std::to_string(info.frames) +
                   " frames; too long");
        return nullptr;
    }
    std::vector<float> data(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    sf_count_t read = sf_readf_float(sf.get(), data.data(), info.frames);
    if (read <= 0) {
        Log::Error("AudioClip: '" + file.string() + "' is damaged: " + sf_strerror(sf.get()));
        return nullptr;
    }
    // A truncated file reads short; keep what decoded, as players do, but say so.
    if (read < info.frames) {
        Log::Warning("AudioClip: '" + file.string() + "' ends early (" + std::to_string(read) + " of " +
                     std::to_string(info.frames) + " frames)");
        data.resize(static_cast<std::size_t>(read) * static_cast<std::size_t>(info.channels));
    }
    auto clip = FromSamples(file.stem().string(), std::move(data), info.channels, info.samplerate);
    if (clip) clip->path_ = file;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& path) {
    // Keyed by the file found, so "Sounds/sfx_click" and "Sounds/sfx_click.ogg" share a clip.
    std::filesystem::path file = Resolve(path);
    std::string key = (file.empty() ? path : file).lexically_normal().string();
    if (Failed().contains(key)) return nullptr;
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto clip = LoadUncached(file.empty() ? path : file);  // logs a miss or a damaged file
    if (clip)
        cache.emplace(key, clip);
    else
        Failed().insert(key);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadResource(const std::string& relative) {
    return Load(Paths::ContentDir() / relative);
}

std::optional<std::vector<std::shared_ptr<AudioClip>>> AudioClip::LoadResourceFolder(
    const std::string& folder) {
    std::filesystem::path dir = Paths::ContentDir() / folder;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return std::nullopt;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec) && IsSoundFile(entry.path())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (const auto& f : files)
        if (auto clip = Load(f)) clips.push_back(std::move(clip));
    return clips;
}

void AudioClip::Release(const std::filesystem::path& path) {
    std::filesystem::path file = Resolve(path);
    const std::string key = (file.empty() ? path : file).lexically_normal().string();
    Cache().erase(key);
    Failed().erase(key);
}

int AudioClip::ReleaseUnused() {
    int released = 0;
    auto& cache = Cache();
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->second.use_count() == 1) {
            it = cache.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

void AudioClip::ClearCache() {
    Cache().clear();
    Failed().clear();
}

int AudioClip::cachedCount() { return static_cast<int>(Cache().size()); }

}  // namespace engine
