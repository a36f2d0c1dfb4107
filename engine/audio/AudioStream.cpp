/*
 * Decodes a clip's file with libsndfile in blocks, opening it on the first Seek or Read. position_
 * mirrors the decoder's place in frames, and Seek and Read keep the two in step. Errors in
 * opening, seeking or decoding go through Fail, which closes the file and sets failed_ for good,
 * so later calls give up without reopening it.
 */
#include "engine/audio/AudioStream.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

struct AudioStream::File {
    SNDFILE* sf = nullptr;
    ~File() {
        if (sf) sf_close(sf);
    }
};

// Scans backwards, so the first match is the last page and the second the one before, whose
// granule is where the last page starts. A file that cannot be opened gives size -1 and so zeros.
AudioStream::OggTail AudioStream::ReadOggTail(const std::filesystem::path& file) {
    OggTail tail;
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const auto size = static_cast<long long>(in.tellg());
    if (size <= 0) return tail;
    const long long want = std::min<long long>(size, 65536);
    std::vector<unsigned char> buf(static_cast<std::size_t>(want));
    in.seekg(size - want);
    in.read(reinterpret_cast<char*>(buf.data()), want);
    int found = 0;
    // Starting 27 bytes before the end, the length of a page header without its segment table,
    // keeps the granule read inside the buffer.
    for (long long i = static_cast<long long>(in.gcount()) - 27; i >= 0 && found < 2; --i) {
        const unsigned char* p = buf.data() + i;
        if (std::memcmp(p, "OggS", 4) != 0) continue;
        long long granule = 0;
        // The granule is little-endian, so it is built from the top byte down: 80 BB followed by
        // zeros gives 48000.
        for (int b = 7; b >= 0; --b) granule = granule << 8 | p[6 + b];
        if (found++ == 0)
            tail.frames = granule;
        else
            tail.lastPageStart = granule;
    }
    return tail;
}

AudioStream::AudioStream(std::shared_ptr<const AudioClip> clip)
    : clip_(std::move(clip)), total_(clip_ ? clip_->samples() : 0) {}

AudioStream::~AudioStream() = default;

bool AudioStream::Open() {
    if (file_) return true;
    if (failed_ || !clip_ || clip_->path().empty()) return false;
    SF_INFO info{};
    SNDFILE* sf = sf_open(clip_->path().c_str(), SFM_READ, &info);
    if (!sf) {
        Fail(std::string("cannot be read: ") + sf_strerror(nullptr));
        return false;
    }
    file_ = std::make_unique<File>();
    file_->sf = sf;
    if (info.channels != clip_->channels() || info.samplerate != clip_->frequency()) {
        Fail("its stream does not match its header");
        return false;
    }
    // The library lands a little late when it seeks into an Ogg file's last page (the page
    // whose end is trimmed); seeks there go to the page's start and decode forward instead.
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG) {
        const OggTail tail = ReadOggTail(clip_->path());
        if (tail.lastPageStart > 0) exactSeekBefore_ = tail.lastPageStart;
    }
    return true;
}

void AudioStream::Fail(const std::string& why) {
    failed_ = true;
    file_.reset();
    char at[32];
    std::snprintf(at, sizeof(at), "%.1f", static_cast<double>(position_) / clip_->frequency());
    clip_->ReportStreamError("AudioClip: '" + clip_->path().string() + "' is damaged " + at + " s in (" +
                             why + "); its sound stops there");
}

bool AudioStream::Seek(long long frame) {
    if (!Open()) return false;
    frame = std::clamp<long long>(frame, 0, total_);
    // With the last page at 96000, a seek to 101000 goes to 96000 and the loop below decodes 5000
    // frames away, as 4096 and then 904. A seek to 50000 goes there directly.
    const long long to = exactSeekBefore_ >= 0 ? std::min(frame, exactSeekBefore_) : frame;
    if (sf_seek(file_->sf, to, SEEK_SET) < 0) {
        Fail(std::string("cannot seek: ") + sf_strerror(file_->sf));
        return false;
    }
    position_ = to;
    std::vector<float> skipped;
    while (position_ < frame) {
        const int n = static_cast<int>(std::min<long long>(frame - position_, 4096));
        skipped.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(clip_->channels()));
        const sf_count_t got = sf_readf_float(file_->sf, skipped.data(), n);
        if (got < n) {
            Fail("it ends before its length");
            return false;
        }
        position_ += n;
    }
    return true;
}

int AudioStream::Read(float* out, int frames, bool loop) {
    // Kept for ended(), which reports a looping stream as finished only once it has failed.
    loop_ = loop;
    if (frames <= 0 || !Open()) return 0;
    if (position_ >= total_) {
        if (!loop || !Seek(0)) return 0;
    }
    // Stops at the clip's end: at frame 99500 of 100000, a request for 2048 yields 500, and a
    // looping caller gets frame 0 onward from its next read.
    const auto want = static_cast<sf_count_t>(std::min<long long>(frames, total_ - position_));
    const sf_count_t got = sf_readf_float(file_->sf, out, want);
    if (got > 0) position_ += got;
    if (got < want) {
        // The file claimed more than it holds: play what came, then stop for good.
        Fail(got < 0 ? sf_strerror(file_->sf) : "it ends before its length");
        return static_cast<int>(std::max<sf_count_t>(got, 0));
    }
    return static_cast<int>(got);
}

}  // namespace engine
