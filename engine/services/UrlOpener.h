#pragma once
// Opens a web or mail address with the system's handler, never through a shell: the address is
// handed to the opener program as one argument of its own, so nothing in it can become a command.
// Only http, https and mailto addresses are opened; anything else is refused with a reason.
//
// Tests swap the spawner so no browser ever starts:
//   UrlOpener::SetSpawner([&](const std::string& program, const std::vector<std::string>& args,
//                             std::string* error) { seen = args; return true; });
#include <functional>
#include <string>
#include <vector>

namespace engine {

class UrlOpener {
public:
    // Starts `program` with `args` (not counting the program's own name) and does not wait for it.
    // Returns false with `error` set when the program cannot be started.
    using Spawner = std::function<bool(const std::string& program, const std::vector<std::string>& args,
                                       std::string* error)>;

    // Asks the system to open `url`. Returns false with `reason` when it is refused or when the
    // opener cannot be started.
    static bool Open(const std::string& url, std::string* reason = nullptr);

    // Whether `url` may be opened at all (scheme and characters); `reason` says why not.
    static bool IsAllowed(const std::string& url, std::string* reason = nullptr);

    // Percent-escapes everything but letters, digits and "-_.~"; a space becomes "+", as form
    // encoding does.
    static std::string Escape(const std::string& text);

    // The program that opens addresses on this platform ("xdg-open" on Linux).
    static const char* OpenerProgram();

    // Replaces the spawner (an empty one restores the real one); returns the one it replaced.
    static Spawner SetSpawner(Spawner spawner);

    // The real spawner: posix_spawnp with stdin from /dev/null, reaped in the background.
    static bool SpawnDetached(const std::string& program, const std::vector<std::string>& args,
                              std::string* error);

private:
    static Spawner& spawner();
};

}  // namespace engine
