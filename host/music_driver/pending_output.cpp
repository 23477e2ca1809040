// The temporary file is named by the signal handler's own copy of its path, set and cleared
// with the signals blocked, so a signal always finds a whole path or none.
#include "host/music_driver/pending_output.h"

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Pairs each pending file with a static copy of its path that a signal handler can unlink.
// create() makes the file and records the path; commit() and discard() clear the record. There is
// one such copy for the whole program, so it covers one pending output at a time.
constexpr int ending_signals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr mode_t new_file_mode = 0666;  // as an ordinary created file, less the umask

char signal_path[PATH_MAX];
volatile sig_atomic_t signal_path_set = 0;

// Blocks the ending signals for its scope and puts back the mask it found, so a hold nested in
// another, as in create(), does not unblock them early.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int number : ending_signals)
            sigaddset(&held, number);
        sigprocmask(SIG_BLOCK, &held, &before_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

private:
    sigset_t before_;
};

void remember_for_signals(const std::string& path)
{
    SignalsHeld held;
    signal_path_set = 0;
    // The terminator needs a byte too; a longer path is left to discard() alone.
    if (path.size() >= sizeof signal_path)
        return;
    std::memcpy(signal_path, path.c_str(), path.size() + 1);
    signal_path_set = 1;
}

void forget_for_signals()
{
    SignalsHeld held;
    signal_path_set = 0;
}

void remove_and_end(int number)
{
    if (signal_path_set)
        ::unlink(signal_path);
    // With the default action back, the raised signal ends the program as that signal, so its
    // parent sees the true cause. It stays blocked until this handler returns.
    std::signal(number, SIG_DFL);
    std::raise(number);
}

std::string folder_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "out.wav" gives ".", "/out.wav" gives "/", "a/b.wav" gives "a".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t current_umask()
{
    // The mask can only be read by setting it, so it is put back at once.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

PendingOutput::~PendingOutput()
{
    discard();
}

bool PendingOutput::create(const std::string& final_path)
{
    discard();
    if (final_path.empty() || final_path.back() == '/')
        return false;
    std::string pattern = folder_of(final_path) + "/." + name_of(final_path) + ".XXXXXX";
    // Held from before the file exists until its path is recorded, so no signal can fall between
    // and leave the file behind.
    SignalsHeld held;
    int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0)
        return false;
    ::fchmod(descriptor, new_file_mode & ~current_umask());
    ::close(descriptor);
    final_path_ = final_path;
    temporary_path_ = pattern;
    remember_for_signals(temporary_path_);
    return true;
}

bool PendingOutput::commit()
{
    if (temporary_path_.empty())
        return false;
    bool renamed = std::rename(temporary_path_.c_str(), final_path_.c_str()) == 0;
    if (!renamed) {
        discard();
        return false;
    }
    // Cleared after the rename: a signal in between unlinks a name that is already gone, not the
    // finished file.
    forget_for_signals();
    temporary_path_.clear();
    return true;
}

void PendingOutput::discard()
{
    if (temporary_path_.empty())
        return;
    forget_for_signals();
    ::unlink(temporary_path_.c_str());
    temporary_path_.clear();
}

void remove_pending_output_on_signals()
{
    struct sigaction action { };
    action.sa_handler = remove_and_end;
    sigemptyset(&action.sa_mask);
    for (int number : ending_signals)
        sigaddset(&action.sa_mask, number);
    for (int number : ending_signals)
        sigaction(number, &action, nullptr);
}
