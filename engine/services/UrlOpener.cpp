/*
 * Checks an address against a short list of schemes and starts the platform's opener program with
 * it. Open runs IsAllowed first, then the replacement spawner if one is set and SpawnDetached
 * otherwise; a refusal and a failed start both come back through the same reason string.
 */
#include "engine/services/UrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace engine {

namespace {

std::string LowerScheme(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    // tolower needs a value in the range of unsigned char; passing a negative char would be
    // undefined behaviour.
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

bool SchemeCharsValid(const std::string& scheme) {
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0]))) return false;
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    return true;
}

}  // namespace

UrlOpener::Spawner& UrlOpener::spawner() {
    static Spawner s;
    return s;
}

UrlOpener::Spawner UrlOpener::SetSpawner(Spawner next) {
    Spawner old = std::move(spawner());
    spawner() = std::move(next);
    return old;
}

const char* UrlOpener::OpenerProgram() {
#if defined(__APPLE__)
    return "open";
#else
    return "xdg-open";
#endif
}

bool UrlOpener::IsAllowed(const std::string& url, std::string* reason) {
    auto refuse = [&](std::string why) {
        if (reason) *reason = std::move(why);
        return false;
    };
    if (url.empty()) return refuse("empty address");
    // A URL carries no whitespace or control characters once escaped; one that does is either
    // broken or someone trying to smuggle arguments or lines through.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return refuse("address contains spaces or control characters");
    const std::string scheme = LowerScheme(url);
    // LowerScheme returns an empty string both when there is no colon and when the colon comes
    // first. The character check then refuses text such as "1a:x", since a scheme must begin with
    // a letter.
    if (scheme.empty() || !SchemeCharsValid(url.substr(0, url.find(':'))))
        return refuse("address has no scheme");
    if (scheme == "http" || scheme == "https") {
        const std::string rest = url.substr(scheme.size() + 1);
        if (rest.rfind("//", 0) != 0 || rest.size() <= 2 || rest[2] == '/')
            return refuse("web address has no host");
        return true;
    }
    if (scheme == "mailto") return true;
    return refuse("scheme '" + scheme + "' is not allowed");
}

bool UrlOpener::Open(const std::string& url, std::string* reason) {
    if (!IsAllowed(url, reason)) return false;
    std::string error;
    const Spawner& s = spawner();
    // An empty std::function tests false, which selects the real spawner.
    const bool ok = s ? s(OpenerProgram(), {url}, &error) : SpawnDetached(OpenerProgram(), {url}, &error);
    if (!ok && reason) *reason = error.empty() ? std::string("the opener could not be started") : error;
    return ok;
}

bool UrlOpener::SpawnDetached(const std::string& program, const std::vector<std::string>& args,
                              std::string* error) {
    // The argument array needs writable char pointers, so the strings are copied here. Pointers
    // are taken only after the last insertion, because a reallocation would leave them dangling,
    // and a null pointer must end the array.
    std::vector<std::string> owned;
    owned.reserve(args.size() + 1);
    owned.push_back(program);
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // Searches PATH for the program and returns the error number itself instead of setting errno,
    // hence strerror(rc) below.
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (error) *error = program + ": " + std::strerror(rc);
        return false;
    }
    // The opener hands the address to the browser and exits; reap it off the main thread so the
    // game neither waits for it nor leaves a zombie behind.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait; EINTR means try again, while any other error ends the
        // loop.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::string UrlOpener::Escape(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            // The high four bits give the first digit and the low four the second, so byte 0xE9
            // becomes "%E9".
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0f]);
        }
    }
    return out;
}

}  // namespace engine
