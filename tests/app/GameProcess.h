#pragma once
// The real game executable as a child process: its own command line, stdout and stderr kept in
// files of the test's folder, no display (so a run never depends on the desktop it is started
// from), and optionally without root's rights (a root user may write where a player may not).
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace apptest {

struct Exit {
    bool exited = false;  // false: killed by a signal
    int code = -1;        // exit code when it exited, else the signal's number
    std::string out, err;
};

struct Launch {
    std::vector<std::string> args;
    bool unprivileged = false;  // run as the user "nobody" when the test runs as root
    bool leaksOk = false;       // GL drivers leak on their own: no leak check in the child
};

class GameProcess {
public:
    // Starts the game; `dir` keeps its output files (out.txt, err.txt).
    GameProcess(const Launch& launch, const std::filesystem::path& dir);
    ~GameProcess();  // a child still running is killed
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    void Signal(int signal);
    // Waits for the end (killing the child after `limit`).
    Exit Wait(std::chrono::seconds limit = std::chrono::seconds(600));
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::filesystem::path out_, err_;
};

// Starts the game and waits for it.
Exit RunGame(const Launch& launch, const std::filesystem::path& dir);

// A folder of the test's own, unique to this process and test, removed (with whatever rights
// were taken off inside it) when the test ends.
class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string ReadText(const std::filesystem::path& file);
// The lines of stderr that the game wrote as its own verdict ("throng: ...").
std::vector<std::string> VerdictLines(const std::string& err);

}  // namespace apptest
