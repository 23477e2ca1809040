#include "machine/process/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

void close_both(int (&descriptors)[2])
{
    for (int& descriptor : descriptors)
        if (descriptor >= 0) {
            ::close(descriptor);
            descriptor = -1;
        }
}

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void become_program(const char* host_path, char* const* argv, char* const* envp,
                                 const char* host_directory, int output, int error, int report)
{
    ::dup2(output, STDOUT_FILENO);
    ::dup2(error, STDERR_FILENO);
    struct sigaction plain { };
    plain.sa_handler = SIG_DFL;
    for (int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGCHLD, SIGHUP})
        ::sigaction(signal_number, &plain, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    int failure = 0;
    if (::chdir(host_directory) != 0)
        failure = errno;
    else {
        ::execve(host_path, argv, envp);
        failure = errno;
    }
    while (::write(report, &failure, sizeof failure) < 0 && errno == EINTR) {
    }
    ::_exit(127);
}

}

std::vector<std::string> environment_with(const std::vector<std::string>& settings)
{
    std::vector<std::string> result;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        std::string text = *entry;
        bool replaced = false;
        for (const std::string& setting : settings) {
            std::size_t equals = setting.find('=');
            if (text.compare(0, equals + 1, setting, 0, equals + 1) == 0)
                replaced = true;
        }
        if (!replaced)
            result.push_back(text);
    }
    result.insert(result.end(), settings.begin(), settings.end());
    return result;
}

StartedProgram start_program(const std::string& host_path, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment, const std::string& host_directory)
{
    StartedProgram started;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& setting : environment)
        envp.push_back(const_cast<char*>(setting.c_str()));
    envp.push_back(nullptr);

    int output[2] = {-1, -1}, error[2] = {-1, -1}, report[2] = {-1, -1};
    if (::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(error, O_CLOEXEC) != 0 || ::pipe2(report, O_CLOEXEC) != 0) {
        close_both(output);
        close_both(error);
        close_both(report);
        return started;
    }
    pid_t child = ::fork();
    if (child == 0)
        become_program(host_path.c_str(), argv.data(), envp.data(), host_directory.c_str(), output[1], error[1],
                       report[1]);
    ::close(output[1]);
    ::close(error[1]);
    ::close(report[1]);
    output[1] = error[1] = report[1] = -1;
    if (child < 0) {
        close_both(output);
        close_both(error);
        close_both(report);
        return started;
    }
    // The report pipe closes unread on a successful exec (close-on-exec); a failure writes errno first.
    int failure = 0;
    ssize_t length;
    while ((length = ::read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    close_both(report);
    if (length > 0) {
        int status;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        close_both(output);
        close_both(error);
        return started;
    }
    started.process_id = child;
    started.output = output[0];
    started.error = error[0];
    return started;
}
