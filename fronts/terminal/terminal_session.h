// The curses session: the terminal taken over while the console is full screen, and given back.
#pragma once
#include <string>

#include "fronts/terminal/terminal_painter.h"

struct TerminalSession {
    bool started = false;      // curses has been set up once
    bool full_screen = false;  // the terminal shows the machine's screen now
    bool failed = false;       // curses could not be set up (unknown terminal): run without drawing
    void* screen = nullptr;    // the curses SCREEN
    TerminalPainter painter;
};

// Bytes that put the terminal back (mouse reports off, cursor on, alternate screen left),
// safe to write from a signal handler.
std::string terminal_restore_bytes();

// Takes the terminal: full screen, no echo, keys one at a time, mouse reports on.
void enter_full_screen(TerminalSession& session);
// Gives the terminal back exactly as it was before enter_full_screen.
void leave_full_screen(TerminalSession& session);
// Follows a change of the window size.
void follow_window_size(TerminalSession& session);
