/*
 * Sends each log line to the console sink, if enabled, and then to the added sinks in the order
 * they were added. One shared state holds the sinks, the console switch and a flag that blocks
 * re-entry. Captures are ordinary sinks that store lines for later counting or dumping.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
struct LogState {
    std::shared_ptr<ConsoleSink> console = std::make_shared<ConsoleSink>();
    bool consoleOn = true;
    std::vector<std::shared_ptr<LogSink>> sinks;
    bool writing = false;  // a sink that logs must not recurse forever
};
LogState& State() {
    // Built on first use, so logging from another file's static initialiser still finds a ready
    // state.
    static LogState s;
    return s;
}
}  // namespace

THRONG_ENUM_NAMES(LogLevel, THRONG_LOG_LEVELS, const char* LogLevelName, "info")

void ConsoleSink::Write(LogLevel level, std::string_view text) {
    if (level == LogLevel::Info && !showInfo_) return;
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // The precision bounds the print because a string_view need not end in a null character.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

void CaptureSink::Write(LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
}

int CaptureSink::Count(std::string_view fragment) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

int CaptureSink::Count(LogLevel level, std::string_view fragment) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    }));
}

std::string CaptureSink::Dump() const {
    std::string out;
    for (const auto& l : lines_) {
        out += LogLevelName(l.level);
        out += ": ";
        out += l.text;
        out += '\n';
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    // A line logged from inside a sink is dropped, not queued.
    if (s.writing) return;
    s.writing = true;
    if (s.consoleOn) s.console->Write(level, text);
    // The copy also shares ownership, so a sink removed during the loop stays alive and still gets
    // this line.
    auto sinks = s.sinks;  // a sink may remove itself while writing
    for (auto& sink : sinks) sink->Write(level, text);
    s.writing = false;
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    if (sink) State().sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    auto& v = State().sinks;
    // Drops every entry for this sink, so one added twice goes completely in a single call.
    v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}

ConsoleSink& Log::Console() { return *State().console; }
void Log::ConsoleEnabled(bool on) { State().consoleOn = on; }

// Only lines written between construction and destruction are captured; nested captures each
// receive them.
ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CaptureSink>()) { Log::AddSink(sink_); }
ScopedLogCapture::~ScopedLogCapture() { Log::RemoveSink(sink_); }

}  // namespace engine
