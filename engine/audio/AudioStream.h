#pragma once
// Reads a streamed clip's file a block at a time, from any frame, looping when asked. One per
// voice playing the clip; the voice keeps a few decoded blocks queued ahead of the mixer.
//
// A file that stops decoding before the length it claims (damaged or cut short) ends the
// stream there, with one error naming the file for the clip however often it is reopened.
#include <filesystem>
#include <memory>

namespace engine {

class AudioClip;

class AudioStream {
public:
    explicit AudioStream(std::shared_ptr<const AudioClip> clip);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Goes to `frame` (clamped into the clip); false when the file cannot be read there.
    bool Seek(long long frame);
    // Decodes up to `frames` frames into `out` (frames * channels floats), all from one stretch
    // of the clip: a read never spans the loop point. At the end it goes back to the start when
    // `loop`, else it returns 0 from then on; it also returns 0 once the file has failed.
    int Read(float* out, int frames, bool loop);

    // The granule positions of an Ogg file's last page and the page before it: the file's
    // length in frames, and where its last page starts. Zeros where the tail holds no page.
    struct OggTail {
        long long frames = 0;
        long long lastPageStart = 0;
    };
    static OggTail ReadOggTail(const std::filesystem::path& file);

    // The frame the next Read starts at.
    long long position() const { return position_; }
    bool failed() const { return failed_; }
    bool ended() const { return failed_ || (!loop_ && position_ >= total_); }

private:
    bool Open();
    void Fail(const std::string& why);

    std::shared_ptr<const AudioClip> clip_;
    struct File;
    std::unique_ptr<File> file_;
    long long total_ = 0;
    long long exactSeekBefore_ = -1;  // seeks from here on decode forward from here
    long long position_ = 0;
    bool failed_ = false;
    bool loop_ = false;
};

}  // namespace engine
