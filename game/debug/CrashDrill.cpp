/*
 * Turns a text setting into a kill point inside the engine's atomic file writes. The text is
 * parsed into a plan of file, step and write number, and arming gives the engine a hook that
 * compares each step it reports with that plan. A malformed setting arms nothing.
 */
#include "game/debug/CrashDrill.h"

#include <csignal>
#include <cstdlib>
#include <memory>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "game/data/DataManager.h"

namespace game {

std::optional<CrashDrill::Plan> CrashDrill::Parse(const std::string& value, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<Plan> {
        if (error) *error = "THRONG_FAULT=" + value + ": " + why;
        return std::nullopt;
    };
    // Empty and malformed text both return nothing, so the caller tells them apart by whether the
    // error is still empty.
    if (error) error->clear();
    if (value.empty()) return std::nullopt;
    const std::size_t first = value.find(':');
    if (first == std::string::npos)
        return fail("expected <file>:<step>[:<n>], such as save:after-temp-write");
    const std::string file = value.substr(0, first);
    std::string rest = value.substr(first + 1);
    std::optional<std::string> count;
    if (const std::size_t second = rest.find(':'); second != std::string::npos) {
        // "save:after-rename:3" gives count "3" and leaves rest as "after-rename"; a trailing
        // colon gives an empty count, which is refused below.
        count = rest.substr(second + 1);
        rest = rest.substr(0, second);
    }
    Plan plan;
    if (file == "save")
        plan.file = std::string(DataManager::kRecordName) + ".gd";
    else if (file == "prefs")
        plan.file = engine::Prefs::fileName;
    else
        return fail("unknown file \"" + file + "\" (save or prefs)");
    const auto step = engine::AtomicWriteStepNamed(rest);
    if (!step)
        return fail(
            "unknown step \"" + rest +
            "\" (after-temp-write, after-temp-flush, after-rename, before-folder-flush, after-folder-flush)");
    plan.step = *step;
    if (count) {
        char* end = nullptr;
        const long n = std::strtol(count->c_str(), &end, 10);
        if (count->empty() || *end != '\0' || n < 1 || n > 1000000)
            return fail("the write count must be a whole number from 1, not \"" + *count + "\"");
        plan.write = static_cast<int>(n);
    }
    return plan;
}

bool CrashDrill::InstallFromEnvironment(std::string* error) {
    const char* value = std::getenv("THRONG_FAULT");
    if (!value || !*value) return true;
    const std::optional<Plan> plan = Parse(value, error);
    if (!plan) return false;
    Arm(*plan);
    engine::Log::Warning(std::string("Crash drill armed: ") + value);
    return true;
}

void CrashDrill::Arm(const Plan& plan) {
    // Held by shared pointer so that copies of the hook keep one tally.
    auto writes = std::make_shared<int>(0);
    engine::SetAtomicWriteHook(
        [plan, writes](const std::filesystem::path& target, engine::AtomicWriteStep step) {
            if (target.filename() != plan.file) return;
            // Counted before the comparison, so later steps of the same write see its number. With
            // write 2 and after-rename, the first rename sees 1 and passes, the second sees 2 and
            // kills.
            if (step == engine::AtomicWriteStep::AfterTempWrite) ++*writes;
            if (step == plan.step && *writes == plan.write) {
                // No unwinding, no exit handlers, no flushing: what a killed process leaves.
                ::kill(::getpid(), SIGKILL);
                ::_exit(137);
            }
        });
}

void CrashDrill::Disarm() { engine::SetAtomicWriteHook(nullptr); }

}  // namespace game
