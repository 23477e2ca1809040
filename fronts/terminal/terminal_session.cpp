#include "fronts/terminal/terminal_session.h"

#include <curses.h>
#include <malloc.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "fronts/terminal/terminal_signals.h"

namespace {

// xterm mouse reports: button press and release (1000) in the SGR encoding (1006).
constexpr char mouse_reports_on[] = "\x1b[?1000h\x1b[?1006h";
constexpr char mouse_reports_off[] = "\x1b[?1006l\x1b[?1000l";
constexpr int curses_escape_delay_ms = 25;
// The screen curses starts with, for the size of its output buffer (about 26 KB).
constexpr int curses_buffer_lines = 100;
constexpr int curses_buffer_columns = 250;
// A terminal whose size nothing tells.
constexpr int fallback_lines = 24;
constexpr int fallback_columns = 80;

std::string capability(const char* name)
{
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1))
        return {};
    return value;
}

// Ctrl+Z is a key of the machine (1Ah), not the shell's suspend.
void keep_suspend_key_for_the_machine()
{
    termios modes;
    if (tcgetattr(STDIN_FILENO, &modes) != 0)
        return;
    modes.c_cc[VSUSP] = _POSIX_VDISABLE;
#ifdef VDSUSP
    modes.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

// Curses keeps an output buffer sized for the screen it starts with, about 2.3 KB for 80x25:
// a first screen of box lines and Japanese text overflows it and goes out in pieces. Started
// as a large screen (follow_window_size gives it the true size before anything is drawn), it
// holds the first screen whole, and that goes to the terminal in one write.
SCREEN* start_with_a_large_output_buffer()
{
    const char* saved_lines = std::getenv("LINES");
    const char* saved_columns = std::getenv("COLUMNS");
    std::string line_setting = saved_lines != nullptr ? saved_lines : "";
    std::string column_setting = saved_columns != nullptr ? saved_columns : "";
    setenv("LINES", std::to_string(curses_buffer_lines).c_str(), 1);
    setenv("COLUMNS", std::to_string(curses_buffer_columns).c_str(), 1);
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (saved_lines != nullptr)
        setenv("LINES", line_setting.c_str(), 1);
    else
        unsetenv("LINES");
    if (saved_columns != nullptr)
        setenv("COLUMNS", column_setting.c_str(), 1);
    else
        unsetenv("COLUMNS");
    return screen;
}

// The terminal's size; where it does not say, the settings', then its description's.
std::pair<int, int> terminal_lines_and_columns()
{
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        return {size.ws_row, size.ws_col};
    auto setting = [](const char* name, const char* capability_name, int fallback) {
        const char* value = std::getenv(name);
        int number = value != nullptr ? std::atoi(value) : 0;
        if (number <= 0)
            number = tigetnum(capability_name);
        return number > 0 ? number : fallback;
    };
    return {setting("LINES", "lines", fallback_lines), setting("COLUMNS", "cols", fallback_columns)};
}

void start_curses(TerminalSession& session)
{
    session.started = true;
    SCREEN* screen = start_with_a_large_output_buffer();
    if (screen != nullptr && capability("cup").empty()) {
        // A terminal without cursor addressing cannot show a screen.
        endwin();
        delscreen(screen);
        screen = nullptr;
    }
    if (screen == nullptr) {
        session.failed = true;
        const char* name = getenv("TERM");
        std::fprintf(stderr, "The terminal \"%s\" cannot show the screen; the program is ended.\n", name ? name : "");
        return;
    }
    session.screen = screen;
    set_term(screen);
    // Until curses has once come back from endwin it sends every cursor movement by itself;
    // after it, each update goes out in one write.
    endwin();
    set_escdelay(curses_escape_delay_ms);
    typeahead(-1);  // curses never reads the input: the front decodes it itself
    prepare_painter(session.painter);
}

}

std::string terminal_restore_bytes()
{
    std::string bytes = mouse_reports_off;
    bytes += "\x1b[0m";
    bytes += capability("rmkx");
    bytes += capability("cnorm");
    bytes += capability("rmcup");
    return bytes;
}

void enter_full_screen(TerminalSession& session)
{
    if (session.full_screen)
        return;
    save_terminal_modes();
    if (!session.started)
        start_curses(session);
    if (session.failed) {
        install_terminal_signals("");
        return;
    }
    session.full_screen = true;
    install_terminal_signals(terminal_restore_bytes());
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    leaveok(stdscr, TRUE);
    curs_set(0);
    keep_suspend_key_for_the_machine();
    follow_window_size(session);
    // Queued with the rest: the first screen goes out in one write when it is drawn.
    putp(mouse_reports_on);
    set_forced_restore_armed(true);
}

void leave_full_screen(TerminalSession& session)
{
    if (!session.full_screen)
        return;
    session.full_screen = false;
    set_forced_restore_armed(false);
    putp(mouse_reports_off);  // after what curses still holds, the reports turned on among it
    curs_set(1);
    endwin();
    std::fflush(stdout);
    restore_saved_terminal_modes();
}

void follow_window_size(TerminalSession& session)
{
    auto [line_count, column_count] = terminal_lines_and_columns();
    resizeterm(line_count, column_count);
    // The windows curses started with at the large size shrank: their memory goes back now,
    // not only when the heap's top happens to be free.
    malloc_trim(0);
    reset_painter(session.painter);
}
