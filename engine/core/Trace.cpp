/*
 * Writes log lines, states and events as JSON lines to one file, kept in a static state shared by
 * the calls. State, Event and LogLine take the same path: they return early when no file is open,
 * let Head fill in the common fields, and pass the record to Emit. Open also registers a log sink
 * that feeds LogLine, and Close removes it. The first failed write is remembered and mutes later
 * records until Close hands it back.
 */
#include "engine/core/Trace.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"

namespace engine {

namespace {
struct TraceState {
    std::ofstream out;
    std::shared_ptr<LogSink> sink;
    std::string error;  // the first write that failed
};
TraceState& T() {
    static TraceState t;
    return t;
}

class TraceSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view text) override { Trace::LogLine(level, text); }
};

// The ordered JSON type keeps insertion order, so these fields lead the line and the caller's own
// fields follow.
nlohmann::ordered_json Head(const char* kind) {
    return {{"frame", Time::frameCount()},
            {"t", Time::realtimeSinceStartupAsDouble()},
            {"gt", Time::timeAsDouble()},
            {"kind", kind}};
}

void Emit(const nlohmann::ordered_json& j) {
    auto& t = T();
    if (!t.out.is_open()) return;
    if (!t.error.empty()) return;  // one failure is enough; the rest would fail the same way
    // Library calls leave errno alone on success, so an old value would otherwise be reported as
    // the reason.
    errno = 0;
    // Indent -1 keeps the record on one line; the replace handler swaps invalid UTF-8 for a
    // replacement character instead of throwing.
    t.out << j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    t.out.flush();  // a crash must not lose the lines before it
    if (!t.out)
        t.error = std::string("writing failed (") + (errno ? std::strerror(errno) : "unknown error") + ")";
}
}  // namespace

bool Trace::Open(const std::filesystem::path& file, std::string* error) {
    // Closing first takes away an earlier sink; two sinks would write each log line twice.
    Close();
    auto& t = T();
    errno = 0;
    t.out.open(file, std::ios::out | std::ios::trunc);
    if (!t.out) {
        if (error)
            *error = "cannot open trace file " + file.string() + " (" +
                     (errno ? std::strerror(errno) : "unknown error") + ")";
        return false;
    }
    t.error.clear();
    t.sink = std::make_shared<TraceSink>();
    Log::AddSink(t.sink);
    return true;
}

std::string Trace::Close() {
    auto& t = T();
    if (t.sink) Log::RemoveSink(t.sink);
    t.sink.reset();
    if (t.out.is_open()) {
        errno = 0;
        // Closing flushes what is still buffered, so a write can fail as late as here.
        t.out.close();
        if (!t.out && t.error.empty())
            t.error =
                std::string("writing failed (") + (errno ? std::strerror(errno) : "unknown error") + ")";
    }
    std::string error = std::move(t.error);
    t.error.clear();
    return error;
}

bool Trace::enabled() { return T().out.is_open(); }

void Trace::State(std::string_view state, std::string_view last, const std::optional<std::string>& data) {
    if (!enabled()) return;
    auto j = Head("state");
    j["state"] = std::string(state);
    j["last"] = std::string(last);
    // Data is stored as a JSON string, not parsed; no data becomes null, which a reader can tell
    // from an empty string.
    j["data"] = data ? nlohmann::ordered_json(*data) : nlohmann::ordered_json(nullptr);
    Emit(j);
}

void Trace::Event(std::string_view id, const std::optional<std::string>& payload) {
    if (!enabled()) return;
    auto j = Head("event");
    j["id"] = std::string(id);
    j["payload"] = payload ? nlohmann::ordered_json(*payload) : nlohmann::ordered_json(nullptr);
    Emit(j);
}

void Trace::LogLine(LogLevel level, std::string_view text) {
    if (!enabled()) return;
    auto j = Head("log");
    j["level"] = LogLevelName(level);
    j["text"] = std::string(text);
    Emit(j);
}

}  // namespace engine
