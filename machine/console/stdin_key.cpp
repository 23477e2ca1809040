#include "machine/console/stdin_key.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "machine/base/pc98.h"

namespace {

constexpr std::uint8_t line_feed = 0x0A;
constexpr std::uint8_t break_key = 0x03;  // Ctrl-C

int read_one_byte(std::uint8_t& byte)
{
    for (;;) {
        ssize_t result = ::read(STDIN_FILENO, &byte, 1);
        if (result >= 0 || errno != EINTR)
            return static_cast<int>(result);
    }
}

}

std::uint8_t read_key_from_stdin()
{
    std::uint8_t byte = 0;
    int result;
    termios saved{};
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios raw = saved;
        // The break key is read as a byte, so the terminal is back in its own mode before it acts.
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        result = read_one_byte(byte);
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        if (result > 0 && byte == break_key)
            std::raise(SIGINT);
    } else {
        result = read_one_byte(byte);
    }
    if (result <= 0)
        return key_escape;
    return byte == line_feed ? key_return : byte;
}
