#pragma once
// Whole-file reads and crash-safe writes.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Writes `bytes` to a temporary file in the same folder, flushes it to disk, then renames it
// over `path`: a crash or a full disk leaves the old file whole. Returns false with `error`.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// The points of an atomic write where a crash leaves a different picture on disk.
enum class AtomicWriteStep {
    AfterTempWrite,     // the temporary file holds every byte, not yet flushed
    AfterTempFlush,     // the temporary file is on disk, the target still the old file
    AfterRename,        // the target names the new file
    BeforeFolderFlush,  // the folder is open, its entry not yet flushed
    AfterFolderFlush,   // all done
};
// "after-temp-write", ...; nothing for an unknown name.
std::optional<AtomicWriteStep> AtomicWriteStepNamed(std::string_view name);
const char* AtomicWriteStepName(AtomicWriteStep step);

// Called at each step of every atomic write with the target path, so that tests and crash drills
// can stop the process exactly there. Empty puts the writer back to plain.
using AtomicWriteHook = std::function<void(const std::filesystem::path& target, AtomicWriteStep step)>;
void SetAtomicWriteHook(AtomicWriteHook hook);

// The temporaries WriteFileAtomic makes for a file named `target` are ".<target>.XXXXXX"
// (six letters or digits), beside it.
bool IsAtomicTemporaryOf(std::string_view fileName, std::string_view target);
// The file named `fileName` would be, were it a temporary; "" when it is none.
std::string AtomicTemporaryTarget(std::string_view fileName);

// The whole file, or nothing (with `error`: "not found" or the system's reason).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine
