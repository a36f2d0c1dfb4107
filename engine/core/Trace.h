#pragma once
// The run trace: one JSON object per line with `frame`, `t` (real seconds since start), `gt`
// (game time) and `kind`; by kind: "state" {state, last, data}, "event" {id, payload},
// "log" {level, text}. Written when --trace FILE is given; tools and tests read it back.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {

class Trace {
public:
    // Opens (truncates) the file; from then on log lines go to it too. On failure `error` says why.
    static bool Open(const std::filesystem::path& file, std::string* error = nullptr);
    // Closes the file; returns why writing it failed ("" when every line was written).
    static std::string Close();
    static bool enabled();

    static void State(std::string_view state, std::string_view last, const std::optional<std::string>& data);
    static void Event(std::string_view id, const std::optional<std::string>& payload);
    static void LogLine(LogLevel level, std::string_view text);
};

}  // namespace engine
