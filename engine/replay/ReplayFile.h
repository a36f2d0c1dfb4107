#pragma once
// A recorded run: everything that makes a headless run of the game go the way it went, in a
// small text file (docs/replay-format.md). The game is deterministic given its seed, its content,
// the data it starts from, the length of each frame and the input of each frame; that is what is
// kept. Reading is strict: a file that is damaged, cut short or of another version is refused
// with one message that says what is wrong, and nothing of it is used.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

struct ReplayData {
    static constexpr int kVersion = 1;

    std::string game;  // the game and its version that recorded it
    std::uint32_t seed = 0;
    std::string content;                       // the content folder's fingerprint
    std::map<std::string, std::string> files;  // the data folder as the run found it
    struct Step {
        long frame;
        float seconds;
    };  // the frame length from `frame` on
    struct ScreenSize {
        long frame;
        int width, height;
    };  // the screen from `frame` on
    struct Event {
        long frame;
        InputEvent event;
    };  // an input event that arrived for `frame`
    std::vector<Step> steps;
    std::vector<ScreenSize> screens;
    std::vector<Event> events;
    long frames = 0;  // frames played

    // The data files' fingerprint (the "data version" of the run).
    std::string dataFingerprint() const;
};

// Writes a replay as the run goes: the header at once, a line per change, the end line (with the
// frame count and a checksum of every line before it) when finished. A run that dies before
// Finish leaves a file without its end line, which the reader refuses as cut short.
class ReplayWriter {
public:
    // False with `error` when the file cannot be made.
    bool Open(const std::filesystem::path& file, const ReplayData& header, std::string* error);
    void Step(long frame, float seconds);
    void Screen(long frame, int width, int height);
    void Event(long frame, const InputEvent& e);
    // Writes the end line and closes; returns why writing failed ("" when all went out).
    std::string Finish(long frames);
    bool open() const { return out_.is_open(); }

private:
    void Line(const std::string& text);
    std::ofstream out_;
    std::filesystem::path file_;
    std::uint64_t checksum_ = 0;
};

// Reads a whole replay; nullopt with `error` (naming the file and the line) when it cannot be used.
std::optional<ReplayData> ReadReplay(const std::filesystem::path& file, std::string* error);

// A fingerprint of a folder's files, names and bytes, in name order ("fnv1a64:0123456789abcdef").
std::string FolderFingerprint(const std::filesystem::path& folder);

}  // namespace engine
