#include "program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

extern char** environ;

namespace {

// Reads both pipes to their end, killing the child once the safety limit has passed.
void collect_output(pid_t child, int output_pipe, int error_pipe, int safety_limit_seconds, ProgramRun& run)
{
    pollfd pipes[2] = {{output_pipe, POLLIN, 0}, {error_pipe, POLLIN, 0}};
    std::string* targets[2] = {&run.output, &run.errors};
    std::time_t give_up = std::time(nullptr) + safety_limit_seconds;
    int open_pipes = 2;
    while (open_pipes > 0) {
        if (std::time(nullptr) > give_up) {
            ::kill(child, SIGKILL);
            run.ended = false;
            break;
        }
        if (::poll(pipes, 2, 1000) < 0 && errno != EINTR)
            break;
        for (int index = 0; index < 2; ++index) {
            if (pipes[index].fd < 0 || pipes[index].revents == 0)
                continue;
            char buffer[4096];
            ssize_t got = ::read(pipes[index].fd, buffer, sizeof buffer);
            if (got > 0) {
                targets[index]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(pipes[index].fd);
                pipes[index].fd = -1;
                --open_pipes;
            }
        }
    }
    for (pollfd& pipe : pipes)
        if (pipe.fd >= 0)
            ::close(pipe.fd);
}

std::vector<char*> pointers_to(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}

ProgramRun run_with_environment(const std::string& program, const std::vector<std::string>& arguments,
                                const std::vector<std::string>& environment, const std::string& directory,
                                int safety_limit_seconds)
{
    ProgramRun run;
    std::vector<std::string> argument_texts = arguments;
    if (argument_texts.empty())
        argument_texts.push_back(program);
    std::vector<std::string> environment_texts = environment;
    std::vector<char*> argument_vector = pointers_to(argument_texts);
    std::vector<char*> environment_vector = pointers_to(environment_texts);

    int output_pipe[2], error_pipe[2];
    if (::pipe2(output_pipe, O_CLOEXEC) != 0)
        return run;
    if (::pipe2(error_pipe, O_CLOEXEC) != 0) {
        ::close(output_pipe[0]);
        ::close(output_pipe[1]);
        return run;
    }
    pid_t child = ::fork();
    if (child == 0) {
        int null_input = ::open("/dev/null", O_RDONLY);
        ::dup2(null_input, 0);
        ::dup2(output_pipe[1], 1);
        ::dup2(error_pipe[1], 2);
        if (::chdir(directory.c_str()) != 0)
            ::_exit(126);
        ::execve(program.c_str(), argument_vector.data(), environment_vector.data());
        ::_exit(127);
    }
    ::close(output_pipe[1]);
    ::close(error_pipe[1]);
    if (child < 0) {
        ::close(output_pipe[0]);
        ::close(error_pipe[0]);
        return run;
    }
    collect_output(child, output_pipe[0], error_pipe[0], safety_limit_seconds, run);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        run.exit_status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    return run;
}

int start_with_environment(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment, const std::string& directory)
{
    std::vector<std::string> argument_texts = arguments;
    if (argument_texts.empty())
        argument_texts.push_back(program);
    std::vector<std::string> environment_texts = environment;
    std::vector<char*> argument_vector = pointers_to(argument_texts);
    std::vector<char*> environment_vector = pointers_to(environment_texts);
    pid_t child = ::fork();
    if (child == 0) {
        int null_device = ::open("/dev/null", O_RDWR);
        for (int standard = 0; standard <= 2; ++standard)
            ::dup2(null_device, standard);
        if (::chdir(directory.c_str()) != 0)
            ::_exit(126);
        ::execve(program.c_str(), argument_vector.data(), environment_vector.data());
        ::_exit(127);
    }
    return child;
}

int wait_for_exit(int process_id, int safety_limit_seconds)
{
    int status = 0;
    for (int waited = 0; ::waitpid(process_id, &status, WNOHANG) == 0; ++waited) {
        if (waited >= safety_limit_seconds * 100) {
            ::kill(process_id, SIGKILL);
            ::waitpid(process_id, &status, 0);
            return -1;
        }
        ::usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> clean_environment_with(const std::vector<std::string>& settings)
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
