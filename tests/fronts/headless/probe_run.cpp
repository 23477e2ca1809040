#include "tests/fronts/headless/probe_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string temporary_file(const std::string& contents)
{
    char pattern[] = "/tmp/pc98-probe-XXXXXX";
    int descriptor = mkstemp(pattern);
    if (descriptor >= 0) {
        ssize_t written = ::write(descriptor, contents.data(), contents.size());
        (void)written;
        ::close(descriptor);
    }
    return pattern;
}

// A probe that hangs is ended after this long, so the test fails instead of holding the run.
constexpr int probe_limit_milliseconds = 60000;
constexpr int wait_step_milliseconds = 5;

bool wait_bounded(pid_t child, int& wait_status)
{
    for (int waited = 0; waited < probe_limit_milliseconds; waited += wait_step_milliseconds) {
        if (waitpid(child, &wait_status, WNOHANG) == child)
            return true;
        usleep(wait_step_milliseconds * 1000);
    }
    return false;
}

}

std::string read_text_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

ProbeResult run_probe(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                      const std::string& input)
{
    std::string input_path = temporary_file(input);
    std::string output_path = temporary_file("");
    std::string error_path = temporary_file("");
    pid_t child = fork();
    if (child == 0) {
        int in = ::open(input_path.c_str(), O_RDONLY);
        int out = ::open(output_path.c_str(), O_WRONLY | O_TRUNC);
        int err = ::open(error_path.c_str(), O_WRONLY | O_TRUNC);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        std::string program = PROBE_PATH;
        argv.push_back(program.data());
        std::vector<std::string> copies = arguments;
        for (std::string& argument : copies)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<std::string> settings = environment;
        settings.push_back("PC98_FRONT=headless");
        settings.push_back("LANG=C.UTF-8");
        std::vector<char*> envp;
        for (std::string& setting : settings)
            envp.push_back(setting.data());
        envp.push_back(nullptr);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    ProbeResult result;
    int wait_status = 0;
    if (!wait_bounded(child, wait_status)) {
        kill(child, SIGKILL);
        waitpid(child, &wait_status, 0);
        wait_status = -1;
    }
    result.status = wait_status >= 0 && WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    result.output = read_text_file(output_path);
    result.errors = read_text_file(error_path);
    for (const std::string& path : {input_path, output_path, error_path})
        std::remove(path.c_str());
    return result;
}
