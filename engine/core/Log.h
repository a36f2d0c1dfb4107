#pragma once
// The engine's log: three levels, any number of sinks. The game's own texts go through here;
// tests read them back through a CaptureSink.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EnumList.h"

namespace engine {

// The names are the trace's level names.
#define THRONG_LOG_LEVELS(X) \
    X(Info, 0, "info")       \
    X(Warning, 1, "warning") \
    X(Error, 2, "error")

enum class LogLevel { THRONG_LOG_LEVELS(THRONG_ENUM_MEMBER) };

const char* LogLevelName(LogLevel level);  // "info", "warning", "error"; "info" for any other number

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

// Prints to stderr: warnings and errors always, information unless quiet.
class ConsoleSink : public LogSink {
public:
    explicit ConsoleSink(bool showInfo = true) : showInfo_(showInfo) {}
    void Write(LogLevel level, std::string_view text) override;
    void showInfo(bool v) { showInfo_ = v; }

private:
    bool showInfo_;
};

// Keeps every line in memory; for tests.
class CaptureSink : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    void Write(LogLevel level, std::string_view text) override;

    const std::vector<Line>& lines() const { return lines_; }
    void Clear() { lines_.clear(); }
    // How many lines hold `fragment` (at `level`, or at any level).
    int Count(std::string_view fragment) const;
    int Count(LogLevel level, std::string_view fragment) const;
    bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }
    bool Contains(LogLevel level, std::string_view fragment) const { return Count(level, fragment) > 0; }
    // Every line, one per row, for failure messages.
    std::string Dump() const;

private:
    std::vector<Line> lines_;
};

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    // The console sink that exists from the start; the app may quieten it.
    static ConsoleSink& Console();
    // Turns the console sink off and on (tests keep their output clean with it).
    static void ConsoleEnabled(bool on);
};

// Adds a capture sink for its lifetime; the usual way a test reads the log.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CaptureSink& operator*() { return *sink_; }
    CaptureSink* operator->() { return sink_.get(); }

private:
    std::shared_ptr<CaptureSink> sink_;
};

}  // namespace engine
