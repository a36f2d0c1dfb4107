#pragma once
// Sound files a test writes for the loader and the streams to read, in any format libsndfile
// writes (WAV, OGG Vorbis, FLAC).
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <vector>

namespace audiotest {

// `samples` interleaved, `channels` to a frame. A file that cannot be opened fails the test
// with libsndfile's reason; the path comes back either way.
inline std::filesystem::path WriteSoundFile(const std::filesystem::path& path, int format, int channels,
                                            int rate, const std::vector<float>& samples) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr) << path << ": " << sf_strerror(nullptr);
    if (!f) return path;
    sf_writef_float(f, samples.data(),
                    static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels)));
    sf_close(f);
    return path;
}

}  // namespace audiotest
