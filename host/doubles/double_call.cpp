#include "host/doubles/double_call.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>

DoubleCall call_from_arguments(int argc, char* argv[])
{
    DoubleCall call;
    std::string name = argc > 0 && argv[0] ? argv[0] : "";
    std::size_t separator = name.find_last_of("\\/");
    call.program = separator == std::string::npos ? name : name.substr(separator + 1);
    for (int index = 1; index < argc; ++index)
        call.arguments.push_back(argv[index]);
    return call;
}

void append_call_log(const DoubleCall& call)
{
    const char* log_path = std::getenv("DOUBLE_LOG");
    if (!log_path || !*log_path)
        return;
    char directory[PATH_MAX];
    std::string line = call.program;
    line += '\t';
    line += getcwd(directory, sizeof directory) ? directory : "?";
    for (const std::string& argument : call.arguments) {
        line += '\t';
        line += argument;
    }
    line += '\n';
    int descriptor = ::open(log_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return;
    ssize_t written = ::write(descriptor, line.data(), line.size());
    (void)written;
    ::close(descriptor);
}

void sleep_seconds(double seconds)
{
    if (seconds <= 0)
        return;
    timespec remaining;
    remaining.tv_sec = static_cast<time_t>(seconds);
    remaining.tv_nsec = static_cast<long>((seconds - static_cast<double>(remaining.tv_sec)) * 1e9);
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

void crash_with(int crash_signal)
{
    // No core file: a crash is what the test asked for.
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    std::signal(crash_signal, SIG_DFL);
    ::kill(::getpid(), crash_signal);
    std::_Exit(128 + crash_signal);
}
