// The signals the terminal front answers: stop requests, window size changes, crashes.
#pragma once
#include <string>

// Seconds the program gets after a stop signal before the terminal is given back by force.
inline constexpr unsigned stop_grace_seconds = 5;
// Seconds the shutdown gets, once it has left the full screen, before the same.
inline constexpr unsigned shutdown_grace_seconds = 10;

// Installs the handlers once. `restore_bytes` is written to the terminal, and the terminal modes
// saved at start are put back, when the program must be ended by force.
void install_terminal_signals(const std::string& restore_bytes);
// Whether the forced restore should write anything (the front is showing its full screen).
void set_forced_restore_armed(bool armed);

// The read end of the pipe the handlers write to, for select / poll; -1 before installing.
int signal_wake_descriptor();
// Empties the wake pipe.
void drain_signal_wakes();

// The stop signal received (SIGTERM, SIGHUP, SIGINT), or 0.
int pending_stop_signal();
// Asks for a stop as if a signal had come (the terminal went away).
void request_stop();
// The program has reached its shutdown: give it the longer grace period.
void extend_stop_grace();

// True once after each change of the window size.
bool take_resize_request();

// Saves the terminal modes of fd 0 (once, before the terminal is first taken).
void save_terminal_modes();
// Puts the saved modes back.
void restore_saved_terminal_modes();
