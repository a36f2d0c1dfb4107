#pragma once
// Whole-file reads and crash-safe writes.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Writes `bytes` to a temporary file in the same folder, flushes it to disk, then renames it
// over `path`: a crash or a full disk leaves the old file whole. Returns false with `error`.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// The whole file, or nothing (with `error`: "not found" or the system's reason).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine
