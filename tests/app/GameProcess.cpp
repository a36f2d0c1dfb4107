/*
 * Forks and executes the game with a filtered environment and its output sent to two files, then
 * polls for its end and returns how it ended with both texts. The constructor starts the child,
 * and either Wait or the destructor reaps it; `pid_` above 0 means that is still to be done.
 * Because the output goes to files, a test can read it while the game runs. The TestFolder that
 * holds them has to outlive the process object.
 */
#include "tests/app/GameProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace apptest {

namespace fs = std::filesystem;

namespace {
constexpr uid_t kNobody = 65534;
}

GameProcess::GameProcess(const Launch& launch, const fs::path& dir)
    : out_(dir / "out.txt"), err_(dir / "err.txt") {
    // Everything the child needs is made before fork: after it only async-signal-safe calls.
    std::vector<std::string> args{THRONG_BINARY};
    args.insert(args.end(), launch.args.begin(), launch.args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `args`, which must not change from here on.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.starts_with("DISPLAY=") || v.starts_with("WAYLAND_DISPLAY=")) continue;
        // The inherited entry is dropped so that the one added below is the only one; its other
        // options are lost with it.
        if (launch.leaksOk && v.starts_with("ASAN_OPTIONS=")) continue;
        env.push_back(v);
    }
    if (launch.leaksOk) env.push_back("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    // Only root can change to another user; anyone else is already bound by file permissions.
    const bool drop = launch.unprivileged && ::geteuid() == 0;
    const int out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || err < 0) ADD_FAILURE() << "cannot make the output files in " << dir;

    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out, 1);
        ::dup2(err, 2);
        // The user goes last, because after setuid the child may no longer change its groups.
        if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            _exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails; _exit skips the exit handlers copied from the test
        // process.
        _exit(127);
    }
    ::close(out);
    ::close(err);
    if (pid_ < 0) ADD_FAILURE() << "fork failed: " << std::strerror(errno);
}

GameProcess::~GameProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

void GameProcess::Signal(int signal) {
    // Without the check, a `pid_` of -1 would make kill signal every process it may reach.
    if (pid_ > 0) ::kill(pid_, signal);
}

Exit GameProcess::Wait(std::chrono::seconds limit) {
    Exit result;
    if (pid_ <= 0) return result;
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) break;
        if (std::chrono::steady_clock::now() > until) {
            ADD_FAILURE() << "the game did not end within " << limit.count() << " s; killed";
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The child is reaped and its id may be reused, so Signal and the destructor must leave it
    // alone.
    pid_ = -1;
    result.exited = WIFEXITED(status);
    result.code = result.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    result.out = ReadText(out_);
    result.err = ReadText(err_);
    return result;
}

Exit RunGame(const Launch& launch, const fs::path& dir) { return GameProcess(launch, dir).Wait(); }

TestFolder::TestFolder() {
    // Null outside a running test, so a TestFolder can only be made inside one.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
        if (c == '/') c = '-';
    path_ = fs::temp_directory_path() / ("throng-app-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(path_);
    fs::create_directories(path_);
    // The unprivileged child writes its own files here too.
    fs::permissions(path_, fs::perms::all);
}

TestFolder::~TestFolder() {
    std::error_code ec;
    // A folder gets its rights back when visited, before the iterator enters it.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::vector<std::string> VerdictLines(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("throng: ")) lines.push_back(line);
    return lines;
}

}  // namespace apptest
