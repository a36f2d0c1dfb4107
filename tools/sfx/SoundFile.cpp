/*
 * Encodes interleaved float samples as an Ogg Vorbis file in a single write.
 */
#include "tools/sfx/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>

namespace sfx {

bool WriteOgg(const std::filesystem::path& path, const std::vector<float>& interleaved, int channels,
              int rate, double quality) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "sfxgen: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    // Must come before the first write, because the encoder takes its quality setting when it
    // starts.
    sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    std::vector<float> clamped(interleaved.size());
    std::transform(interleaved.begin(), interleaved.end(), clamped.begin(),
                   [](float v) { return std::clamp(v, -1.0f, 1.0f); });
    // A frame is one sample for each channel: 88200 floats in stereo make 44100 frames. `channels`
    // must not be zero.
    sf_count_t frames = static_cast<sf_count_t>(clamped.size() / static_cast<std::size_t>(channels));
    bool ok = sf_writef_float(f, clamped.data(), frames) == frames;
    if (!ok) std::fprintf(stderr, "sfxgen: short write to %s: %s\n", path.c_str(), sf_strerror(f));
    sf_close(f);
    return ok;
}

}  // namespace sfx
