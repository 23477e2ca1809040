// A small host program whose behaviour the run_program tests choose by its arguments.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/process/residency.h"

namespace {

void write_text(int descriptor, const std::string& text)
{
    if (::write(descriptor, text.data(), text.size()) < 0)
        std::_Exit(120);
}

// Written aside and renamed, so the parent waiting for `path` never reads half a number.
void write_own_pid(const std::string& path)
{
    std::string part = path + ".part";
    int file = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    write_text(file, std::to_string(::getpid()));
    ::close(file);
    ::rename(part.c_str(), path.c_str());
}

void wait_for_file(const std::string& path)
{
    while (::access(path.c_str(), F_OK) != 0)
        ::usleep(1000);
}

}

int main(int argc, char* argv[])
{
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "exit" && argc > 2)
        return std::atoi(argv[2]);
    if (mode == "print" && argc > 3) {
        write_text(1, argv[2]);
        write_text(2, argv[3]);
        return 0;
    }
    if (mode == "signal" && argc > 2) {
        ::raise(std::atoi(argv[2]));
        return 99;
    }
    if (mode == "report" && argc > 2) {
        std::string text;
        for (int i = 0; i < argc; ++i)
            text += std::string("arg=") + argv[i] + "\n";
        char directory[4096];
        text += std::string("cwd=") + (::getcwd(directory, sizeof directory) ? directory : "?") + "\n";
        const char* registry = std::getenv("PC98_RESIDENCY");
        text += std::string("registry=") + (registry ? registry : "") + "\n";
        int file = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
        write_text(file, text);
        ::close(file);
        return 0;
    }
    if (mode == "resident" && argc > 3) {
        pid_t resident = stay_resident(static_cast<std::uint16_t>(std::atoi(argv[3])), argv[2], "");
        if (resident == 0) {
            ::alarm(60);  // never outlives a forgotten test by long
            for (;;)
                ::pause();
        }
        return resident > 0 ? 0 : 1;
    }
    if (mode == "chatter" && argc > 2) {
        // A background child that writes without end; the closed pipe ends it.
        pid_t child = ::fork();
        if (child == 0) {
            write_own_pid(argv[2]);
            std::string line(1024, 'c');
            for (;;)
                write_text(1, line);
        }
        wait_for_file(argv[2]);
        return 0;
    }
    if (mode == "holder" && argc > 2) {
        // A background child that keeps the output pipe open after its parent has ended.
        pid_t child = ::fork();
        if (child == 0) {
            write_own_pid(argv[2]);
            ::sleep(30);
            std::_Exit(0);
        }
        wait_for_file(argv[2]);
        write_text(1, "parent\n");
        return 7;
    }
    write_text(2, "test_program: unknown mode\n");
    return 100;
}
