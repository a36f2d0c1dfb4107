#pragma once
// Crash drills: THRONG_FAULT=<file>:<step>[:<n>] kills the game (SIGKILL, as a phone's task
// killer or a pulled battery would) at one step of the n-th atomic write (default the first) of
// one of its files, so that the save's crash safety is tested at exact points rather than by
// timing. <file> is "save" (the game data) or "prefs"; <step> is one of "after-temp-write",
// "after-temp-flush", "after-rename", "before-folder-flush", "after-folder-flush".
#include <optional>
#include <string>

#include "engine/core/FileIO.h"

namespace game {

class CrashDrill {
public:
    struct Plan {
        std::string file;  // plain file name in the data folder
        engine::AtomicWriteStep step = engine::AtomicWriteStep::AfterTempWrite;
        int write = 1;  // which write of that file, counted from 1
    };

    // Nothing for an empty value; an error text for a malformed one.
    static std::optional<Plan> Parse(const std::string& value, std::string* error);
    // Reads THRONG_FAULT and arms the drill. False (with `error`) for a malformed value: the run
    // should stop rather than play without the drill it was asked for.
    static bool InstallFromEnvironment(std::string* error);
    // Kills the process at the plan's point; Disarm takes it away.
    static void Arm(const Plan& plan);
    static void Disarm();
};

}  // namespace game
