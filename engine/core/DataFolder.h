#pragma once
// One running game per data folder. The game holds an advisory lock on the folder for as long as
// it runs: two games writing one save would each overwrite the other's progress, and only while
// we hold it can a temporary file there be known to be a crash's leftover rather than another
// game's save in progress.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DataFolder {
public:
    enum class Status {
        Ours,           // locked by this process (leftovers removed)
        HeldByAnother,  // another process holds it: do not write here
        Unlockable,     // the folder cannot be opened or locked (missing, no permission, ...)
    };
    struct Claim {
        Status status = Status::Unlockable;
        std::vector<std::filesystem::path> removed;  // leftovers taken away
        std::string message;                         // why, when not Ours
    };

    // Locks `dir` for this process and removes the temporaries of atomic writes a crash left
    // there, but only those of files `isOwnFile` (a plain file name) says are ours: the folder may
    // be one the player shares with other things. Claiming the folder held already is a no-op
    // lock with a fresh sweep; claiming another releases the first.
    static Claim Acquire(const std::filesystem::path& dir,
                         const std::function<bool(std::string_view)>& isOwnFile);
    static void Release();
    // The folder this process holds, or empty.
    static std::filesystem::path held();
};

}  // namespace engine
