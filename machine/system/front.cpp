#include "machine/system/front.h"

#include <unistd.h>

void default_write_host_stream(int fd, std::string_view text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t result = ::write(fd == 2 ? STDERR_FILENO : STDOUT_FILENO, text.data() + written, text.size() - written);
        if (result <= 0)
            return;
        written += static_cast<std::size_t>(result);
    }
}

void Front::write_host_stream(int fd, std::string_view text)
{
    default_write_host_stream(fd, text);
}
