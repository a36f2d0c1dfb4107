#pragma once
// Closing the terminal, Ctrl-C, a logout or a `kill` must end the game the way its own quit does,
// so the quit handlers run and the session is saved. The handlers only set a flag (all a signal
// handler may safely do); the main loop reads it and quits the normal way.
//
// SIGINT, SIGTERM and SIGHUP are caught. A second one of them while the game is still quitting
// ends the process at once, as the user plainly insists.
namespace engine {

class QuitSignals {
public:
    // Installs the handlers (once; later calls do nothing).
    static void Install();
    // The number of the signal that asked to quit, 0 while none has.
    static int Received();
    // The signal's name for the log ("SIGTERM"), or "" while none has come.
    static const char* ReceivedName();
    // Forgets a received signal (tests).
    static void Clear();
};

}  // namespace engine
