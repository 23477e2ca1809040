// Runs of the built quenda as processes of their own, so several can run at once, be signalled,
// or run as another user. The answer comes from a file; what it writes goes to files.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

struct QuendaLaunch {
    std::string directory;  // the working directory
    std::vector<std::string> arguments;
    std::string keys;                     // standard input
    uid_t user = static_cast<uid_t>(-1);  // -1: this test's own user
    gid_t group = static_cast<gid_t>(-1);
    // Made read-only for the run alone, in a mount namespace of its own (root only).
    std::string read_only_folder{};
};

// Why `user` cannot reach `path` (a folder on the way that others may not enter), or "" when it can.
std::string why_unreachable(uid_t user, const std::string& path);

class QuendaProcess {
public:
    // Starts quenda; `output_stem` names the files for its input and streams (stem + ".in" ...).
    QuendaProcess(const QuendaLaunch& launch, const std::string& output_stem);
    ~QuendaProcess();
    QuendaProcess(const QuendaProcess&) = delete;
    QuendaProcess& operator=(const QuendaProcess&) = delete;

    pid_t pid() const { return pid_; }
    // What it has written on standard output so far.
    std::string output_so_far() const;
    void send(int signal_number) const;
    static constexpr int hung = 999;
    // The status of a run whose read-only folder could not be made so (no mount namespace here).
    static constexpr int no_read_only_folder = 124;
    // Waits for the end: the exit status, 128 + the signal that ended it, or `hung`.
    int wait();
    std::string standard_output() const;
    std::string standard_error() const;

private:
    // Another user runs a copy in a folder of its own, since the build may lie where only its
    // owner can enter (a clone in /root).
    std::string program_folder_;
    std::string stem_;
    pid_t pid_ = -1;
    int status_ = -1;
};
