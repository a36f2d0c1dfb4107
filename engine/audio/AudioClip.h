#pragma once
// A sound in memory: 32-bit float samples, mono or stereo, interleaved. Loaded from WAV, OGG
// Vorbis or FLAC through libsndfile, or made from samples (synthesis, tests). Clips are shared:
// every source playing one holds it, and the path cache holds the ones loaded by path until
// they are released.
//
// Loading a file reads its header only; the samples are decoded by a worker thread in the
// background, or by whoever asks for them first (data, samples, length), whichever comes
// first. Either way a clip's samples, and so its length, are the same, so nothing the game
// does depends on when a sound was decoded. A file that decodes short or not at all says so
// in the log when its samples are first asked for.
//
// A long file (the music) is streamed instead: its length comes from the file, nothing is
// decoded at load, and a voice playing it reads it a block at a time (AudioStream), so the
// whole track never sits in memory as samples.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // `interleaved` holds frames * channels samples in [-1, 1]. Returns null (with an error
    // logged) for a channel count other than 1 or 2, a frequency of 0 or a ragged sample count.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> interleaved,
                                                  int channels, int frequency);

    // Loads a file by its path. A path without an extension tries .ogg, .wav and .flac in that
    // order, so content can name "Sounds/sfx_click". A missing or damaged file logs an error
    // naming the file and returns null; later loads of that path return null without a word
    // (until Release or ClearCache). Loaded clips are cached by path; a second load of the
    // same path returns the same clip.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& path);
    // The same without the cache: always reads the file again.
    static std::shared_ptr<AudioClip> LoadUncached(const std::filesystem::path& path);
    // Loads `relative` (no extension needed) below the content folder: "tracks/theme_run".
    static std::shared_ptr<AudioClip> LoadResource(const std::string& relative);
    // Every sound file directly inside `folder` below the content folder ("Sounds"), each named
    // by its file name without the extension, in name order. Null when the folder is missing;
    // files that fail to load are skipped with their error logged.
    static std::optional<std::vector<std::shared_ptr<AudioClip>>> LoadResourceFolder(
        const std::string& folder);

    // The file a path resolves to (the extension search above); empty when there is none.
    static std::filesystem::path Resolve(const std::filesystem::path& path);

    // Cache control. Release drops one path (and forgets that it failed); ReleaseUnused drops every clip that
    // nothing else holds (a music track that is no longer current), and returns how many went.
    static void Release(const std::filesystem::path& path);
    static int ReleaseUnused();
    static void ClearCache();
    static int cachedCount();

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    void name(std::string v) { name_ = std::move(v); }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Frames (one sample per channel each), as engines count them.
    int samples() const {
        if (streamFrames_ > 0) return static_cast<int>(streamFrames_);
        return static_cast<int>(data().size() / static_cast<std::size_t>(channels_));
    }
    float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }
    // The samples; a file's are decoded here if the worker has not got to them yet.
    const std::vector<float>& data() const;
    // Files at least this long are streamed rather than decoded whole.
    static constexpr float kStreamFromSeconds = 10.0f;
    // Whether voices stream this clip block by block instead of holding all its samples.
    bool streamed() const { return streamFrames_ > 0; }
    // A streamed clip's trouble, told once however often its stream is opened (it loops).
    void ReportStreamError(const std::string& message) const;
    // Whether the samples are there without waiting for a decode.
    bool decoded() const;
    // Waits until every clip loaded so far has been decoded (benchmarks, tests).
    static void WaitForDecoding();
    // The file it came from; empty for clips made from samples.
    const std::filesystem::path& path() const { return path_; }
    // Unique for the process; the device keys its sound buffers by it.
    std::uint64_t id() const { return id_; }

    ~AudioClip();

    struct Pcm;  // a file's samples, shared with the worker that decodes them

private:
    AudioClip(std::string name, std::vector<float> data, int channels, int frequency);

    std::string name_;
    std::vector<float> data_;
    int channels_;
    int frequency_;
    std::filesystem::path path_;
    std::uint64_t id_;
    std::shared_ptr<Pcm> pcm_;    // null for clips made from samples
    long long streamFrames_ = 0;  // the file's length when streamed, else 0
};

}  // namespace engine
