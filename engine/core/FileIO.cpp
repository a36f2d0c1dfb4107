/*
 * Replaces files so that a reader finds either the old contents or the new, never a half-written
 * mix. The bytes go to a hidden temporary beside the target, are flushed, and are then renamed
 * over it; a failure before the rename removes the temporary and leaves the target alone. A hook,
 * if set, is called between the steps. The temporary's name can be turned back into its target's,
 * which is how leftovers are recognised.
 */
#include "engine/core/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace engine {

namespace {
void SetError(std::string* error, const std::string& what) {
    if (error) *error = what;
}
std::string Errno() { return std::strerror(errno); }

AtomicWriteHook& Hook() {
    static AtomicWriteHook hook;
    return hook;
}

void Step(const std::filesystem::path& target, AtomicWriteStep step) {
    if (Hook()) Hook()(target, step);
}

// Indexed by the number of the AtomicWriteStep, so the order here must follow the enum's.
constexpr const char* kStepNames[] = {"after-temp-write", "after-temp-flush", "after-rename",
                                      "before-folder-flush", "after-folder-flush"};
constexpr std::size_t kTempSuffix = 7;  // ".XXXXXX"
}  // namespace

std::optional<AtomicWriteStep> AtomicWriteStepNamed(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kStepNames); ++i)
        if (name == kStepNames[i]) return static_cast<AtomicWriteStep>(i);
    return std::nullopt;
}

const char* AtomicWriteStepName(AtomicWriteStep step) { return kStepNames[static_cast<std::size_t>(step)]; }

void SetAtomicWriteHook(AtomicWriteHook hook) { Hook() = std::move(hook); }

std::string AtomicTemporaryTarget(std::string_view name) {
    // The shortest name is nine characters: a dot, one character of target and the suffix.
    // ".save.json.a1B2c3" passes the checks below and gives "save.json".
    if (name.size() < 1 + 1 + kTempSuffix || name.front() != '.') return {};
    const std::string_view suffix = name.substr(name.size() - kTempSuffix);
    if (suffix.front() != '.') return {};
    for (char c : suffix.substr(1))
        if (!std::isalnum(static_cast<unsigned char>(c))) return {};
    return std::string(name.substr(1, name.size() - 1 - kTempSuffix));
}

bool IsAtomicTemporaryOf(std::string_view fileName, std::string_view target) {
    // An ordinary file name also yields an empty target, so an empty `target` must be refused
    // first or it would match.
    return !target.empty() && AtomicTemporaryTarget(fileName) == target;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    // In the target's own folder, because rename cannot move a file between file systems.
    std::string tmpl = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
    // mkstemp fills in the X's within `tmpl` and makes the file private to its owner; the fchmod
    // below opens it to other readers before it takes the real name.
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        SetError(error, "cannot create a temporary file in " + dir.string() + ": " + Errno());
        return false;
    }
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // One call may take fewer bytes than asked, so the loop goes on from where it stopped; a
        // signal before any byte is written just means trying again.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError(error, "cannot write " + tmpl + ": " + Errno());
            ::close(fd);
            ::unlink(tmpl.c_str());
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    Step(path, AtomicWriteStep::AfterTempWrite);
    // Must come before the rename: otherwise a crash could leave the real name pointing at
    // contents that never reached the disk.
    if (::fsync(fd) != 0) {
        SetError(error, "cannot flush " + tmpl + ": " + Errno());
        ::close(fd);
        ::unlink(tmpl.c_str());
        return false;
    }
    Step(path, AtomicWriteStep::AfterTempFlush);
    ::fchmod(fd, 0644);
    if (::close(fd) != 0) {
        SetError(error, "cannot close " + tmpl + ": " + Errno());
        ::unlink(tmpl.c_str());
        return false;
    }
    if (::rename(tmpl.c_str(), path.c_str()) != 0) {
        SetError(error, "cannot replace " + path.string() + ": " + Errno());
        ::unlink(tmpl.c_str());
        return false;
    }
    Step(path, AtomicWriteStep::AfterRename);
    // Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    // The new contents are already in place, so a folder that cannot be opened does not turn the
    // result into a failure.
    if (dfd >= 0) {
        Step(path, AtomicWriteStep::BeforeFolderFlush);
        ::fsync(dfd);
        ::close(dfd);
    }
    Step(path, AtomicWriteStep::AfterFolderFlush);
    return true;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        SetError(error, "not found");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "cannot open " + path.string() + ": " + Errno());
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    // Checks `in`, not `ss`: an empty file sets the fail bit on `ss` alone and is returned as an
    // empty string.
    if (in.bad()) {
        SetError(error, "cannot read " + path.string());
        return std::nullopt;
    }
    return ss.str();
}

}  // namespace engine
