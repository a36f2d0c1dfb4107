#pragma once
// Writes finished sounds with libsndfile.
#include <filesystem>
#include <vector>

namespace sfx {

// OGG Vorbis at `quality` (0..1; 0.4 is transparent enough for game sounds). Returns false
// with a message on stderr when the file cannot be written.
bool WriteOgg(const std::filesystem::path& path, const std::vector<float>& interleaved, int channels,
              int rate, double quality);

}  // namespace sfx
