#include "program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace {

// A program that has not ended by then hangs; it is stopped so the test can fail, not wait forever.
constexpr int hang_limit_milliseconds = 30000;

void child(const ProgramCall& call, int input, int output, int error)
{
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(error, STDERR_FILENO);
    if (!call.working_directory.empty() && chdir(call.working_directory.c_str()) != 0)
        _exit(126);
    setenv("PC98_FRONT", "headless", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    for (const std::string& setting : call.environment)
        putenv(const_cast<char*>(setting.c_str()));
    if (call.file_size_limit >= 0) {
        // Writes past the limit then fail with EFBIG instead of ending the program.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{static_cast<rlim_t>(call.file_size_limit), static_cast<rlim_t>(call.file_size_limit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(call.program.c_str()));
    for (const std::string& argument : call.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execve(call.program.c_str(), argv.data(), environ);
    _exit(127);
}

void make_pipe(int (&ends)[2])
{
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
}

}

ProgramResult run_built_program(const ProgramCall& call)
{
    int input[2], output[2], error[2];
    make_pipe(input);
    make_pipe(output);
    make_pipe(error);
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0)
        child(call, input[0], output[1], error[1]);
    close(input[0]);
    close(output[1]);
    close(error[1]);

    ProgramResult result;
    std::size_t written = 0;
    int input_end = input[1];
    if (call.standard_input.empty()) {
        close(input_end);
        input_end = -1;
    }
    signal(SIGPIPE, SIG_IGN);
    int open_streams = 2;
    int waited = 0;
    while (open_streams > 0) {
        pollfd watched[3] = {{output[0], POLLIN, 0}, {error[0], POLLIN, 0}, {input_end, POLLOUT, 0}};
        int ready = poll(watched, input_end >= 0 ? 3 : 2, 100);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0 && (waited += 100) >= hang_limit_milliseconds) {
            kill(pid, SIGKILL);
            result.finished = false;
            break;
        }
        for (int stream = 0; stream < 2; ++stream) {
            if (watched[stream].fd < 0 || !(watched[stream].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            ssize_t count = read(watched[stream].fd, buffer, sizeof buffer);
            if (count <= 0) {
                close(watched[stream].fd);
                (stream == 0 ? output[0] : error[0]) = -1;
                --open_streams;
            } else {
                (stream == 0 ? result.standard_output : result.standard_error).append(buffer, static_cast<std::size_t>(count));
            }
        }
        if (input_end >= 0 && (watched[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t count = write(input_end, call.standard_input.data() + written, call.standard_input.size() - written);
            if (count > 0)
                written += static_cast<std::size_t>(count);
            if (count <= 0 || written == call.standard_input.size()) {
                close(input_end);
                input_end = -1;
            }
        }
    }
    if (input_end >= 0)
        close(input_end);
    if (output[0] >= 0)
        close(output[0]);
    if (error[0] >= 0)
        close(error[0]);
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return result;
}
