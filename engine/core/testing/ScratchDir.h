#pragma once
// A folder of its own for one test: <tmp>/throng-<label>-<pid>-<n>, made fresh and removed
// with everything in it when the ScratchDir goes. The pid keeps two test programs apart, the
// counter two folders of one program, and a folder is only used when this call made it: one
// left behind by a crashed run, or made by anyone else, is stepped over, never shared.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace engine::testing {

class ScratchDir {
public:
    explicit ScratchDir(std::string_view label,
                        const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        const std::string stem = "throng-" + Clean(label) + "-" + std::to_string(::getpid()) + "-";
        for (int attempt = 0; attempt < 1000; ++attempt) {
            std::filesystem::path candidate = base / (stem + std::to_string(NextNumber()));
            std::error_code ec;
            if (std::filesystem::create_directory(candidate, ec)) {
                path_ = std::move(candidate);
                return;
            }
            if (ec)
                throw std::runtime_error("cannot make a scratch folder in " + base.string() + ": " +
                                         ec.message());
        }
        throw std::runtime_error("no free scratch folder name in " + base.string() + " for " + stem);
    }
    ~ScratchDir() {
        if (path_.empty()) return;
        // A test may have left a folder read-only on purpose; it still goes.
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(path_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    ScratchDir(ScratchDir&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ScratchDir& operator=(ScratchDir&&) = delete;

    const std::filesystem::path& path() const { return path_; }
    operator const std::filesystem::path&() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& rest) const { return path_ / rest; }
    std::string string() const { return path_.string(); }

    // The label as one safe path component: test names carry '/' and other odd characters.
    static std::string Clean(std::string_view label) {
        std::string out;
        for (char c : label.substr(0, 120)) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '-' || c == '_' || c == '.';
            out += plain ? c : '_';
        }
        return out.empty() ? "scratch" : out;
    }

private:
    static unsigned NextNumber() {
        static std::atomic<unsigned> next{0};
        return next++;
    }

    std::filesystem::path path_;
};

}  // namespace engine::testing
