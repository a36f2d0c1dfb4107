#include "engine/platform/QuitSignals.h"

#include <csignal>
#include <initializer_list>

#include <signal.h>

namespace engine {

namespace {

volatile std::sig_atomic_t received = 0;
bool installed = false;

extern "C" void OnQuitSignal(int signal) { received = signal; }

}  // namespace

void QuitSignals::Install() {
    if (installed) return;
    installed = true;
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Back to the default after the first one, so a second Ctrl-C still ends a stuck quit.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
}

int QuitSignals::Received() { return received; }

const char* QuitSignals::ReceivedName() {
    switch (received) {
        case 0:
            return "";
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}

void QuitSignals::Clear() {
    received = 0;
    // The handler resets itself on delivery: arm it again for the next one.
    if (installed) {
        installed = false;
        Install();
    }
}

}  // namespace engine
