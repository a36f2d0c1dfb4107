#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include "engine/audio/AudioStream.h"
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

bool IsOggFile(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".ogg";
}

// Channels and rate from an Ogg Vorbis file's first page: the stream's identification header.
bool ReadVorbisHeader(const std::filesystem::path& file, SF_INFO& info, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    unsigned char page[27 + 255 + 30] = {};
    in.read(reinterpret_cast<char*>(page), sizeof(page));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got < 27 || std::memcmp(page, "OggS", 4) != 0) return why = "not an Ogg file", false;
    const std::size_t packet = 27 + page[26];
    const unsigned char* id = page + packet;
    if (got < packet + 30 || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0)
        return why = "not an Ogg Vorbis stream", false;
    auto u32 = [](const unsigned char* b) {
        return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
               static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    };
    info.channels = id[11];
    const std::uint32_t rate = u32(id + 12);
    if (u32(id + 7) != 0 || info.channels == 0 || rate == 0 || rate > 768000)
        return why = "a damaged Vorbis header", false;
    info.samplerate = static_cast<int>(rate);
    return true;
}

// Why a header cannot be played ("" when it can), naming the file.
bool Playable(const std::filesystem::path& file, const SF_INFO& info, std::string& why) {
    if (info.frames <= 0 || info.samplerate <= 0)
        return why = "AudioClip: '" + file.string() + "' holds no sound", false;
    // A hostile header could claim any length; an hour of stereo is far beyond any game sound.
    const sf_count_t maxFrames = static_cast<sf_count_t>(info.samplerate) * 3600;
    if (info.frames > maxFrames) {
        why =
            "AudioClip: '" + file.string() + "' claims " + std::to_string(info.frames) + " frames; too long";
        return false;
    }
    return true;
}
}  // namespace

struct AudioClip::Pcm {
    std::filesystem::path file;
    int channels = 1;
    int frequency = 1;

    enum class State { Waiting, Decoding, Ready };
    std::mutex mutex;
    std::condition_variable ready;
    State state = State::Waiting;
    std::atomic<bool> done{false};
    std::vector<float> data;
    // What went wrong, said on the thread that first asks for the samples: the log (and the
    // trace) then reads the same however the decoding went.
    std::string warning, error;
    std::atomic<bool> told{false};
    std::atomic<bool> streamTold{false};

    void Decode() {
        SF_INFO info{};
        std::unique_ptr<SNDFILE, SndFileCloser> sf(sf_open(file.c_str(), SFM_READ, &info));
        if (!sf) {
            error = "AudioClip: cannot read '" + file.string() + "': " + sf_strerror(nullptr);
            return;
        }
        if (!Playable(file, info, error)) return;
        if (info.channels != channels || info.samplerate != frequency) {
            error = "AudioClip: '" + file.string() + "' is damaged: its stream does not match its header";
            return;
        }
        data.assign(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(channels), 0.0f);
        const sf_count_t read = sf_readf_float(sf.get(), data.data(), info.frames);
        if (read <= 0) {
            error = "AudioClip: '" + file.string() + "' is damaged: " + sf_strerror(sf.get());
            data.clear();
            return;
        }
        // A truncated file reads short; keep what decoded, as players do, but say so.
        if (read < info.frames) {
            warning = "AudioClip: '" + file.string() + "' ends early (" + std::to_string(read) + " of " +
                      std::to_string(info.frames) + " frames)";
            data.resize(static_cast<std::size_t>(read) * static_cast<std::size_t>(channels));
        }
    }

    // Decodes here unless someone else is at it; returns with the samples there.
    void Obtain() {
        std::unique_lock lock(mutex);
        if (state == State::Waiting) {
            state = State::Decoding;
            lock.unlock();
            Decode();
            lock.lock();
            state = State::Ready;
            done.store(true, std::memory_order_release);
            ready.notify_all();
        } else {
            ready.wait(lock, [this] { return state == State::Ready; });
        }
    }

    // The worker's share: decodes only what nobody has started.
    void DecodeIfWaiting() {
        {
            std::lock_guard lock(mutex);
            if (state != State::Waiting) return;
        }
        Obtain();
    }
};

namespace {

// One background thread that decodes clips in the order they were loaded. It holds no clip,
// only the samples being made, so a clip released meanwhile goes as it would have.
class Decoder {
public:
    static constexpr int kWorkerNice = 10;
    static constexpr const char* kWorkerName = "sound decoder";
    static Decoder& Get() {
        static Decoder decoder;
        return decoder;
    }
    ~Decoder() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    void Add(const std::shared_ptr<AudioClip::Pcm>& pcm) {
        std::lock_guard lock(mutex_);
        queue_.push_back(pcm);
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        wake_.notify_one();
    }
    void WaitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }

private:
    void Run() {
        // Decoding ahead is background work: it yields to the frame (launch, the first stage's
        // frames), and whatever a frame needs before the worker has it is decoded where asked.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kWorkerNice);
        ::pthread_setname_np(::pthread_self(), kWorkerName);
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            std::weak_ptr<AudioClip::Pcm> next = queue_.front();
            queue_.pop_front();
            busy_ = true;
            lock.unlock();
            if (auto pcm = next.lock()) pcm->DecodeIfWaiting();
            lock.lock();
            busy_ = false;
            if (queue_.empty()) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::weak_ptr<AudioClip::Pcm>> queue_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace

AudioClip::~AudioClip() = default;

const std::vector<float>& AudioClip::data() const {
    if (!pcm_) return data_;
    if (!pcm_->done.load(std::memory_order_acquire)) pcm_->Obtain();
    if (!pcm_->told.exchange(true)) {
        if (!pcm_->error.empty()) Log::Error(pcm_->error);
        if (!pcm_->warning.empty()) Log::Warning(pcm_->warning);
    }
    return pcm_->data;
}

void AudioClip::ReportStreamError(const std::string& message) const {
    if (!pcm_ || pcm_->streamTold.exchange(true)) return;
    Log::Error(message);
}

bool AudioClip::decoded() const { return !pcm_ || pcm_->done.load(std::memory_order_acquire); }

void AudioClip::WaitForDecoding() { Decoder::Get().WaitIdle(); }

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
    std::string why;
    if (IsOggFile(file)) {
        // Opening an Ogg Vorbis file with the library sets up its whole decoder; the first page
        // says all a load needs, and the decoder is the worker's business.
        if (!ReadVorbisHeader(file, info, why)) {
            Log::Error("AudioClip: cannot read '" + file.string() + "': " + why);
            return nullptr;
        }
    } else {
        std::unique_ptr<SNDFILE, SndFileCloser> sf(sf_open(file.c_str(), SFM_READ, &info));
        if (!sf) {
            Log::Error("AudioClip: cannot read '" + file.string() + "': " + sf_strerror(nullptr));
            return nullptr;
        }
        if (!Playable(file, info, why)) {
            Log::Error(why);
            return nullptr;
        }
    }
    if (info.channels != 1 && info.channels != 2) {
        Log::Error("AudioClip: '" + file.string() + "' has " + std::to_string(info.channels) +
                   " channels; only mono and stereo play");
        return nullptr;
    }
    // The header is all a load reads; the samples follow on the worker, or on first use.
    auto clip =
        std::shared_ptr<AudioClip>(new AudioClip(file.stem().string(), {}, info.channels, info.samplerate));
    clip->path_ = file;
    clip->pcm_ = std::make_shared<Pcm>();
    clip->pcm_->file = file;
    clip->pcm_->channels = info.channels;
    clip->pcm_->frequency = info.samplerate;
    // A long sound is streamed by whoever plays it; decoding it whole would only fill memory.
    long long frames =
        IsOggFile(file) ? AudioStream::ReadOggTail(file).frames : static_cast<long long>(info.frames);
    SF_INFO length = info;
    length.frames = frames;
    if (frames >= static_cast<long long>(kStreamFromSeconds * static_cast<float>(info.samplerate)) &&
        Playable(file, length, why)) {
        clip->streamFrames_ = frames;
        return clip;
    }
    Decoder::Get().Add(clip->pcm_);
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
