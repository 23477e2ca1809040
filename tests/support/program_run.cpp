#include "tests/support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "machine/base/clock.h"

extern char** environ;

namespace {

constexpr int poll_step_milliseconds = 20;
constexpr int exec_failed_status = 127;
constexpr int directory_failed_status = 126;

double now_seconds()
{
    return static_cast<double>(host_clock_us()) / 1e6;
}

std::string name_of(const std::string& setting)
{
    return setting.substr(0, setting.find('='));
}

// Later settings of a name replace earlier ones, the given ones those of this process.
std::vector<std::string> environment_of(const ProgramCall& call)
{
    std::vector<std::string> entries;
    if (call.inherit_environment)
        for (char** entry = environ; *entry; ++entry)
            entries.push_back(*entry);
    for (const std::string& setting : call.environment) {
        std::erase_if(entries, [&](const std::string& entry) { return name_of(entry) == name_of(setting); });
        entries.push_back(setting);
    }
    return entries;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

void make_pipe(int (&ends)[2])
{
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
}

[[noreturn]] void become_program(const ProgramCall& call, char* const* argv, char* const* envp, int input, int output,
                                 int error)
{
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(error, STDERR_FILENO);
    if (!call.working_directory.empty() && chdir(call.working_directory.c_str()) != 0)
        _exit(directory_failed_status);
    if (call.file_size_limit >= 0) {
        // Writes past the limit then fail with EFBIG instead of ending the program.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{static_cast<rlim_t>(call.file_size_limit), static_cast<rlim_t>(call.file_size_limit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    execve(call.program.c_str(), argv, envp);
    _exit(exec_failed_status);
}

void close_end(int& descriptor)
{
    if (descriptor >= 0)
        close(descriptor);
    descriptor = -1;
}

// Reads what one stream has; closes it at its end.
void read_stream(int& descriptor, std::string& into)
{
    char buffer[4096];
    ssize_t count = read(descriptor, buffer, sizeof buffer);
    if (count > 0)
        into.append(buffer, static_cast<std::size_t>(count));
    else if (count == 0 || errno != EINTR)
        close_end(descriptor);
}

void feed_input(RunningProgram& running, std::size_t& written)
{
    ssize_t count = write(running.input, running.standard_input.data() + written,
                          running.standard_input.size() - written);
    if (count > 0)
        written += static_cast<std::size_t>(count);
    if (count <= 0 || written == running.standard_input.size())
        close_end(running.input);
}

void record_status(int wait_status, ProgramResult& result)
{
    if (WIFEXITED(wait_status))
        result.status = WEXITSTATUS(wait_status);
    else if (WIFSIGNALED(wait_status))
        result.signal = WTERMSIG(wait_status);
}

}

RunningProgram start_built_program(const ProgramCall& call)
{
    std::vector<std::string> argument_texts{call.program};
    argument_texts.insert(argument_texts.end(), call.arguments.begin(), call.arguments.end());
    std::vector<std::string> environment_texts = environment_of(call);
    std::vector<char*> argv = pointers_to(argument_texts);
    std::vector<char*> envp = pointers_to(environment_texts);

    int input[2], output[2], error[2] = {-1, -1};
    make_pipe(input);
    make_pipe(output);
    if (!call.errors_into_output)
        make_pipe(error);
    signal(SIGPIPE, SIG_IGN);
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0)
        become_program(call, argv.data(), envp.data(), input[0], output[1],
                       call.errors_into_output ? output[1] : error[1]);
    close(input[0]);
    close(output[1]);
    close_end(error[1]);

    RunningProgram running;
    running.pid = pid;
    running.output = output[0];
    running.error = error[0];
    running.input = input[1];
    running.standard_input = call.standard_input;
    running.stop_when_ended = call.stop_when_ended;
    if (running.standard_input.empty())
        close_end(running.input);
    return running;
}

ProgramResult finish_built_program(RunningProgram& running, double timeout_seconds)
{
    ProgramResult result;
    double deadline = now_seconds() + timeout_seconds;
    std::size_t written = 0;
    int wait_status = 0;
    bool ended = false;
    for (;;) {
        if (!ended && waitpid(running.pid, &wait_status, WNOHANG) == running.pid)
            ended = true;
        if (running.output < 0 && running.error < 0 && ended)
            break;
        if (now_seconds() > deadline) {
            if (!ended) {
                kill(running.pid, SIGKILL);
                waitpid(running.pid, &wait_status, 0);
                result.finished = false;
            }
            break;
        }
        pollfd watched[3] = {{running.output, POLLIN, 0}, {running.error, POLLIN, 0}, {running.input, POLLOUT, 0}};
        int ready = poll(watched, 3, poll_step_milliseconds);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready == 0 && ended && running.stop_when_ended)
            break;
        if (watched[0].revents & (POLLIN | POLLHUP | POLLERR))
            read_stream(running.output, result.standard_output);
        if (watched[1].revents & (POLLIN | POLLHUP | POLLERR))
            read_stream(running.error, result.standard_error);
        if (watched[2].revents & (POLLOUT | POLLERR | POLLHUP))
            feed_input(running, written);
    }
    close_end(running.input);
    close_end(running.output);
    close_end(running.error);
    if (result.finished)
        record_status(wait_status, result);
    running.pid = -1;
    return result;
}

ProgramResult run_built_program(const ProgramCall& call)
{
    RunningProgram running = start_built_program(call);
    return finish_built_program(running, call.timeout_seconds);
}

std::vector<std::string> environment_without_run_settings(const std::vector<std::string>& settings)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        if (text.rfind("PC98_", 0) != 0 && text.rfind("DOUBLE_", 0) != 0)
            entries.push_back(text);
    }
    entries.insert(entries.end(), settings.begin(), settings.end());
    return entries;
}
