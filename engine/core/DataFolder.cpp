/*
 * Holds one folder for this process through an flock on an open descriptor, kept in a single
 * static record. A claim takes the lock first and only then sweeps leftovers, since without it a
 * temporary file could belong to a write in progress. Claiming the held folder again skips the
 * locking and just sweeps.
 */
#include "engine/core/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/FileIO.h"

namespace engine {

namespace {
struct Lock {
    int fd = -1;
    std::filesystem::path dir;
};
Lock& L() {
    static Lock lock;
    return lock;
}

std::filesystem::path Canonical(const std::filesystem::path& dir) {
    std::error_code ec;
    // Resolves links and dots, so two spellings of one folder compare equal in Acquire; on an
    // error the path stays as given.
    std::filesystem::path c = std::filesystem::weakly_canonical(dir, ec);
    return ec ? dir : c;
}

std::vector<std::filesystem::path> RemoveLeftovers(const std::filesystem::path& dir,
                                                   const std::function<bool(std::string_view)>& isOwnFile) {
    std::vector<std::filesystem::path> removed;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // Never through a link, never into a folder: only a plain file the writer itself made.
        if (it->symlink_status(ec).type() != std::filesystem::file_type::regular) continue;
        const std::string name = it->path().filename().string();
        const std::string target = AtomicTemporaryTarget(name);
        // With no `isOwnFile` nothing is removed.
        if (target.empty() || !isOwnFile || !isOwnFile(target)) continue;
        std::error_code rc;
        if (std::filesystem::remove(it->path(), rc)) removed.push_back(it->path());
    }
    return removed;
}
}  // namespace

DataFolder::Claim DataFolder::Acquire(const std::filesystem::path& dir,
                                      const std::function<bool(std::string_view)>& isOwnFile) {
    Claim claim;
    const std::filesystem::path canonical = Canonical(dir);
    // The old folder is let go before the new one is tried, so a failed claim of another folder
    // leaves none held.
    if (L().fd >= 0 && L().dir != canonical) Release();
    if (L().fd < 0) {
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            claim.message = "cannot open " + dir.string() + ": " + std::strerror(errno);
            return claim;
        }
        // LOCK_NB makes a folder held elsewhere fail at once instead of waiting for the other
        // process to end.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Saved now because close may change errno.
            const int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK) {
                claim.status = Status::HeldByAnother;
                claim.message = "another copy of the game is using " + dir.string();
            } else {
                claim.message = "cannot lock " + dir.string() + ": " + std::strerror(err);
            }
            return claim;
        }
        // The descriptor stays open on purpose: the lock lasts only as long as it does.
        L().fd = fd;
        L().dir = canonical;
    }
    claim.status = Status::Ours;
    claim.removed = RemoveLeftovers(dir, isOwnFile);
    return claim;
}

void DataFolder::Release() {
    if (L().fd >= 0) ::close(L().fd);  // closing drops the lock
    L() = Lock{};
}

std::filesystem::path DataFolder::held() { return L().fd >= 0 ? L().dir : std::filesystem::path(); }

}  // namespace engine
