// Unbuffered line output, so the lines keep their order with a starter reading both streams.
#include "host/music_driver/print_line.h"

#include <string>
#include <unistd.h>

void print_line(int descriptor, const char* prefix, const char* text)
{
    std::string line = std::string(prefix) + text + "\n";
    ssize_t written = ::write(descriptor, line.data(), line.size());
    (void)written;
}

void print_line(int descriptor, const char* text)
{
    print_line(descriptor, "", text);
}
